#include "app/data/SharedRows.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

bool AddCommittedRow(Dataset& ds, const std::function<void(Dataset&)>& fill) {
    ds.append();
    try {
        if (fill)
            fill(ds);
        ds.post();
    } catch (const DbError& e) {
        ds.cancel();
        if (!e.isDuplicateKey() && !e.isLockConflict())
            throw;
        // Another user showed the window first: theirs is the row.
        ds.refresh();
        return false;
    } catch (...) {
        ds.cancel();
        throw;
    }
    if (Database* db = ds.database())
        db->commitRetaining();
    return true;
}

bool AddMissingRows(Database& db, const std::function<void()>& insert) {
    try {
        db.inSavepoint(QStringLiteral("SHARED_ROWS"), insert);
    } catch (const DbError& e) {
        if (!e.isDuplicateKey() && !e.isLockConflict())
            throw;
        return false;
    }
    db.commitRetaining();
    return true;
}
