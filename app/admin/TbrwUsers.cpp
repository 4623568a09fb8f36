#include "app/admin/TbrwUsers.h"

#include "app/admin/TdlgUsers.h"
#include "app/browse/TwwDBgridEx.h"

TbrwUsers::TbrwUsers(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setWindowTitle(QStringLiteral("Users"));
}

void TbrwUsers::acDeleteExecute() {
    QStringList codes;
    GetSelectedValues(QStringLiteral("SICODE"), codes, false);
    if (!codes.contains(QLatin1String(kBuiltInUser))) {
        TbaseRavloBrowse::acDeleteExecute();
        return;
    }
    // Asked first, as for any delete; then nothing at all is deleted.
    if (!DeleteTable.isEmpty() && !KeyFields.isEmpty() &&
        AskUser(QStringLiteral("Delete the selected records?"), true))
        AskUser(QStringLiteral("User US0999 can not be deleted."), false);
    UpdateRecordCount();
}
