#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTest>
#include <functional>

#include "Controls.h"
#include "Gallery.h"
#include "app/forms/TbaseRavloDialog.h"

class Dataset;

// A gallery row of a record dialog: the dialog make() builds, prepared on ds
// in mode with the data module.
struct RecordDialogRow {
    const char* cls;
    const char* caption;
    std::function<TbaseRavloDialog*()> make;
    Dataset* ds;
    int mode = TbaseRavloDialog::dmEdit;
};

// The rows in order, each dialog cancelled once its picture is taken (and
// its fields have been through the fields net); stops at the first failure.
inline void RecordDialogRows(const QList<RecordDialogRow>& rows, QObject* dataModule) {
    for (const RecordDialogRow& r : rows) {
        QPointer<TbaseRavloDialog> dlg;
        Gallery::row(QLatin1String(r.cls), QLatin1String(r.caption), [&]() -> QWidget* {
            dlg = r.make();
            dlg->PrepareRecord(r.ds, r.mode, dataModule);
            return dlg;
        });
        if (QTest::currentTestFailed())
            return;
        if (dlg)
            Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
