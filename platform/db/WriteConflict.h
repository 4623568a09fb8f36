#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class DbError;
class Dataset;

// A row that another attachment changed or deleted since a dataset read it,
// met when the dataset writes an edit or deletes the row. Changes made by the
// dataset's own connection never count: its windows share one transaction.
struct WriteConflict {
    Dataset* dataset = nullptr;
    QString table;
    bool deleting = false;  // a delete rather than an update
    bool rowGone = false;   // the other user deleted the row
    QStringList columns;    // the columns whose stored values differ from those read
};

enum class WriteConflictChoice {
    Reload,     // read the stored row again; this edit (or delete) is dropped
    Overwrite,  // write this edit, or delete, over the other user's change
};

namespace WriteConflicts {

// "This record was changed by another user since you opened it."
QString message();

// The question asked when a conflict is met. Without a handler the write
// fails with message() and the edit stays as the user left it.
using Handler = std::function<WriteConflictChoice(const WriteConflict&)>;
void setHandler(Handler handler);
const Handler& handler();

// What a post or delete says, in place of the engine's text, when another
// transaction holds the row (the edit stays). The program sets its own words:
// text, and naming (with %1 for the other user's workstation) for when the
// server tells where the holder works.
void setLockMessage(const QString& text, const QString& naming = {});
QString lockMessage();

// The words for a lock met (error, a lock conflict of db): lockMessage(),
// naming the workstation of the attachment that holds the row where the
// server's monitoring tables tell it (the transaction the engine names, else
// the one other attachment with a remote address). Reading them never fails.
QString lockWords(Database& db, const DbError& error);

// Another user's step commits as soon as it ends: a write that meets its
// lock waits a little and tries again, for up to lockWaitMs in all. True
// while the caller may try again (after a pause); since starts on the first
// call.
constexpr int kLockWaitMs = 2000;
bool waitForLock(QElapsedTimer& since);

}  // namespace WriteConflicts
