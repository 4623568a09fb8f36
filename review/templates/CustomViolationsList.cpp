/*
 * Builds two windows for the main window: a browse list over the custom violations, and the
 * violation template window. The list gets its table, key and hidden columns first, then
 * ShowForMainWindow receives two factories, one for the edit dialog and one for the data module,
 * with the name of the query to show. Both functions return the window they made.
 */
#include "review/templates/CustomViolationsList.h"

#include <QPointer>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/io/RavloError.h"
#include "review/templates/TdlgCustomViolations.h"
#include "review/templates/TfrmViolationTemplates.h"

TbaseRavloBrowse* OpenCustomViolationsList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbaseRavloBrowse(owner, true, true);
    // Becomes null if the list is destroyed while it is being shown, so the delete in the catch
    // block then does nothing instead of freeing it twice.
    QPointer<TbaseRavloBrowse> guard(list);
    list->setWindowTitle(QStringLiteral("Custom Violations"));
    // The form name tells the main window which menu item to enable again.
    list->setObjectName(QStringLiteral("brwCustomViolations"));
    list->DeleteTable = QStringLiteral("VIOLCM");
    list->KeyFields = {QStringLiteral("VKEY")};
    list->HiddenFields = {QStringLiteral("VKEY"), QStringLiteral("DESCRIPTN"),
                          QStringLiteral("FEDEQKEY"), QStringLiteral("UPDATE_")};
    list->setProperty("HelpContext", 65);
    try {
        list->ShowForMainWindow(
            [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCustomViolations(o); },
            [](QObject* o) -> QObject* {
                // Tested when the factory runs, because the data module is built on a reference to
                // the database.
                if (!AppDatabase)
                    throw RavloError(QStringLiteral("The database is not open."));
                return new TdmRavloMain(*AppDatabase, o);
            },
            QStringLiteral("qyCustomViolations"), notifyWindow);
    } catch (...) {
        delete guard.data();
        throw;
    }
    return list;
}

TfrmViolationTemplates* OpenViolationTemplates(QWidget* owner) {
    auto* w = new TfrmViolationTemplates(owner);
    w->FormCreate();
    return w;
}
