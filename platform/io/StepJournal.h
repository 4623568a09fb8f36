#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A step that changes more than one file (a restore, a backup and its number,
// a transfer, a PDF with its row) is made whole at every instant by a small
// journal in the program folder's "Backup/Steps", written to the disk before
// the step's first rename. It says what goes where: each new file, whole and
// synced under a temporary name beside its target, the place where the file
// it replaces waits meanwhile, the files the step leaves that go at its end,
// and what decides whether the step took place. The step then renames, and
// settles the journal: forward (the old files go) or back (the new files go
// and the old ones come back). A step that was stopped by force is settled
// the same way by the next start of the program or a companion
// (StepJournals::settleInterrupted), by the same rule.
//
//     StepJournal journal(QStringLiteral("restore"));
//     journal.stage(stagedPdf, pdf);            // whole beside its target
//     journal.decideByFile(database, fresh);    // done once fresh has its name
//     journal.write();                          // on the disk before any rename
//     journal.place();                          // the PDFs take their names
//     RenameDurably(fresh, database);
//     journal.rollForward();                    // the old PDFs go
//
// While a step runs it holds a lock (flock) that a start never takes from
// it: a start settles only the journals of steps that ended, and removes
// left-overs only while no step runs.

// Tests stop a step at its named points: when the environment names the
// point in RAVLO_CRASH_POINT ("restore.database-renamed", or with "#N" its
// N-th passing), the process ends there at once, as a kill would, with
// kCrashPointExit. When RAVLO_CRASH_POINTS_SEEN names a file, every point
// passed is added to it as a line, so that a test learns a step's points by
// running it once.
inline constexpr int kCrashPointExit = 86;
void CrashPoint(const QString& name);

// A lock held while a step works with files that a start must not remove.
// The lock file (in "Backup/Steps") exists only while locked.
class StepLock {
public:
    // Throws RavloError when the folder cannot take the lock file.
    explicit StepLock(const QString& step);
    ~StepLock();
    StepLock(const StepLock&) = delete;
    StepLock& operator=(const StepLock&) = delete;
    // The lock file; the step's journal is the same name ending ".journal".
    const QString& path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

class StepJournal {
public:
    // Takes the step's lock; nothing is written before write().
    explicit StepJournal(const QString& step);
    // A journal not settled yet is settled by its decision: a step that ends
    // without rollForward() (it failed) goes back unless its decision says
    // that it took place (see decideByFile).
    ~StepJournal();
    StepJournal(const StepJournal&) = delete;
    StepJournal& operator=(const StepJournal&) = delete;

    const QString& step() const;
    // The database the step changes (for a decision by rows).
    void setDatabase(const QString& path);
    // A file the step makes that goes at its end, whichever way it ends (a
    // restore's folder, ".<name>.restoring", goes with what it holds).
    void removeAtEnd(const QString& path);
    // A new file, whole and synced at staged (in target's folder), that takes
    // target's name at place(); a file at target waits aside until the end.
    void stage(const QString& staged, const QString& target);
    // A file the step writes at target itself (through SafeFile, which
    // replaces it whole): a file standing there is put aside at place() and
    // comes back if the step goes back; where none stood, the new file goes.
    void overwrite(const QString& target);
    // A setting written when the step goes forward (after its files).
    void storeSettingAtEnd(const QString& iniFile, const QString& section, const QString& key,
                           const QString& value);
    // The step took place once target is the file that file is now (the
    // rename of file over target is its last move).
    void decideByFile(const QString& target, const QString& file);
    // The step took place once the transaction committed: a row of table
    // then carries it as its record version.
    void decideByRows(const QString& table, qint64 transaction);
    // The step takes place from here on, whatever stops it.
    void decideNow();

    // Writes the journal to the disk (again, after a change).
    void write();
    // Every staged file takes its target's name; a file standing there is
    // renamed aside first. Throws RavloError naming the file that could not,
    // with the files placed before it put back.
    void place();
    // The step took place: staged files not placed yet take their names, the
    // old files and the step's left-overs go, its settings are written, and
    // the journal goes.
    void rollForward();
    // The step did not take place: placed files go, the old ones come back,
    // the step's left-overs go, and the journal goes.
    void rollBack() noexcept;
    bool settled() const;

    struct Data;

private:
    QString journalPath() const;

    std::unique_ptr<Data> d;
    std::unique_ptr<StepLock> m_lock;
};

namespace StepJournals {

// "Backup/Steps" in the program folder.
QString folder();

// Whether a step of this installation runs now (in any process).
bool anyRunning();

// The answer of a start that holds a journal's database: whether the
// transaction committed; nullopt when this start cannot tell (another
// database), which leaves the journal for a later start.
using RowsDecision = std::function<std::optional<bool>(const QString& database,
                                                       const QString& table, qint64 transaction)>;

// Settles the journal of every step that ended without settling it (stopped
// by force), forward or back by its decision; journals of running steps are
// left alone. Returns the steps settled, as "<step>: forward" or
// "<step>: back".
QStringList settleInterrupted(const RowsDecision& rows = {});

// Removes what stopped steps leave and no journal names, while no step runs:
// in the program folder's "PDF", "Backup" and "Backup/Temp" hidden temporary
// files (".<name>.<random>.part") that no one is writing, and in "PDF" the
// files a step had put aside (".<name>.<random>.old"), which take their name
// back when it is free and go otherwise; in "Backup/Temp" the packets
// ("*.xml", "*.info") and the copy of a restore; and the files given (a
// restore's folder with what it holds). Returns the files removed or put
// back.
QStringList removeLeftOvers(const QStringList& files = {});

// The work file of a restore's copy of the database, in "Backup/Temp".
QString restoreCopyName();
// The folder beside the database, the owner's alone, that holds the new file
// a restore writes before it takes the database's name (".<name>.restoring").
QString restoringFolder(const QString& database);

}  // namespace StepJournals
