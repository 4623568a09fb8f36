#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "app/browse/TdlgLocate.h"

// What the Search dialog that search opens offers: each field's caption and
// name in the order offered, and the caption chosen first. The dialog is
// closed again.
struct SearchOffer {
    QStringList captions, names;
    QString current;
};

inline SearchOffer OfferedBySearch(QAction* search) {
    SearchOffer offer;
    QTimer::singleShot(0, search, [&] {
        auto* dlg = qobject_cast<TdlgLocate*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (int i = 0; i < dlg->cbField->count(); ++i) {
            offer.captions << dlg->cbField->itemText(i);
            offer.names << dlg->cbField->itemData(i).toString();
        }
        offer.current = dlg->cbField->currentText();
        dlg->btnClose->click();
    });
    search->trigger();
    return offer;
}
