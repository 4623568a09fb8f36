#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

// Runs work, statements of db's default transaction made and run by the
// caller (a Statement of its own, read by column name): when it fails because
// the connection was lost, the database's reconnect handler runs as it does
// for Database::execute, and work runs once more when nothing uncommitted
// went with the connection. work must be safe to run twice: it makes its
// statements afresh and writes nothing before its last step.
template <class Work>
auto Reconnecting(Database& db, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const DbError& e) {
        if (!db.recoverConnection(e))
            throw;
    }
    return work();
}
