#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "app/browse/TdlgLocate.h"

// What the Search dialog that search opens offers: each field's caption and
// name in the order offered, the caption chosen first and the caption of the
// button that searches on. The dialog is closed again.
struct SearchOffer {
    QStringList captions, names;
    QString current;
    QString nextButton;
};

inline SearchOffer OfferedBySearch(QAction* search) {
    SearchOffer offer;
    QTimer::singleShot(0, search, [&] {
        auto* dlg = qobject_cast<TdlgLocate*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto* fields = dlg->findChild<QComboBox*>(QStringLiteral("cbField"));
        auto* close = dlg->findChild<QPushButton*>(QStringLiteral("btnClose"));
        auto* next = dlg->findChild<QPushButton*>(QStringLiteral("btnNext"));
        if (!fields || !close || !next)
            return;
        offer.nextButton = next->text();
        for (int i = 0; i < fields->count(); ++i) {
            offer.captions << fields->itemText(i);
            offer.names << fields->itemData(i).toString();
        }
        offer.current = fields->currentText();
        close->click();
    });
    search->trigger();
    return offer;
}
