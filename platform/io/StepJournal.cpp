/*
 * Makes a change to several files and settings all or nothing, even when the program dies halfway.
 * The calls that stage, remove, store and decide only fill a record in memory; write() puts it on
 * the disk as a journal, and must come before place() moves the old files aside and the new ones
 * in. The step then ends by going forward or back, which the destructor sees to if the caller did
 * not. A later start reads the journals that remain, decides each by the evidence recorded in it
 * and runs the same forward or back code. Throughout, a locked file beside the journal marks a
 * step as still running, and left-overs are only cleared when no such lock is held.
 */
#include "platform/io/StepJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Removes a file a step made, or a restore's folder with what it holds.
bool removePath(const QString& path) {
    // A link to a folder loses just the link. A real folder is removed only when its name ends in
    // ".restoring", so a wrong path in a journal cannot empty some other folder; any other folder
    // gives false.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return path.endsWith(QLatin1String(".restoring")) && QDir(path).removeRecursively();
    return ::unlink(encoded(path).constData()) == 0;
}

bool exists(const QString& path) {
    // lstat does not follow links, so a link whose target is gone still counts as something
    // standing at the path, and a rename onto it is treated as replacing a file.
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0;
}

QString randomHex() {
    // Six lower-case digits, padded with zeros: 255 gives "0000ff". setAsidePattern() relies on
    // exactly this form.
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16,
                                    QLatin1Char('0'));
}

// ---------------------------------------------------------------- crash points

QHash<QString, int>& passes() {
    static QHash<QString, int> counted;
    return counted;
}

}  // namespace

void CrashPoint(const QString& name) {
    // The environment is read once, at the first crash point passed; a change made later in the
    // process has no effect.
    static const QString armed = QString::fromLocal8Bit(qgetenv("RAVLO_CRASH_POINT"));
    static const QByteArray seen = qgetenv("RAVLO_CRASH_POINTS_SEEN");
    if (armed.isEmpty() && seen.isEmpty())
        return;
    // The first pass keeps the plain name and later ones are numbered, so the third pass of
    // "a.placed" is "a.placed#3" and a test can stop at a chosen repetition.
    const int pass = ++passes()[name];
    const QString here = pass == 1 ? name : name + QStringLiteral("#") + QString::number(pass);
    if (!seen.isEmpty()) {
        // Opened for appending at each point, so the lines of several runs or processes collect in
        // one file. The line is written before the exit below, so the point that kills the process
        // is listed too.
        const int fd = ::open(seen.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const QByteArray line = here.toUtf8() + '\n';
            [[maybe_unused]] const ssize_t n = ::write(fd, line.constData(), size_t(line.size()));
            ::close(fd);
        }
    }
    // _exit runs no destructors, so no StepJournal rolls back and no lock file is removed by name:
    // the disk is left as a killed process leaves it, while the system drops the locks.
    if (here == armed)
        ::_exit(kCrashPointExit);
}

// ---------------------------------------------------------------- lock

namespace {

// A lock file made under a name of its own, locked, and only then given its
// name: every lock file a start sees is locked by its step from the start.
int makeLockFile(const QString& target) {
    const QString fresh = target + QStringLiteral(".new");
    // O_EXCL refuses a name already in use (EEXIST), so two steps never share one lock file.
    const int fd = ::open(encoded(fresh).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The lock belongs to the open file and not to its name, so it survives the rename. If a start
    // locked the new file first, flock waits until that start has deleted it, and the rename then
    // fails because the name is gone.
    if (::flock(fd, LOCK_EX) != 0 ||
        ::rename(encoded(fresh).constData(), encoded(target).constData()) != 0) {
        // A start took the new file for a left-over meanwhile.
        ::unlink(encoded(fresh).constData());
        ::close(fd);
        // Set after the clean-up, whose calls may change errno. StepLock takes EAGAIN as a reason
        // to try again under another name.
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

// Opens path and takes its lock if no one holds it: the descriptor, or -1
// when it is held (or gone).
int takeIfFree(const QString& path) {
    // Reading rights are enough for flock. Since the lock belongs to this one opening of the file,
    // a step in the same process counts as holding it too. The caller must close the descriptor to
    // give the lock up.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // Callers leave the file alone on -1, whatever the cause, so a file that cannot be opened
        // is never taken for a left-over.
        return -1;
    }
    return fd;
}

}  // namespace

StepLock::StepLock(const QString& step) {
    const QString dir = StepJournals::folder();
    QDir().mkpath(dir);
    int error = 0;
    // A name in use or a lock file lost to a start gets a new random name, up to 20 times. Any
    // other error, such as a folder that cannot be written, would come back each time and ends the
    // loop at once.
    for (int attempt = 0; attempt < 20 && m_fd < 0; ++attempt) {
        m_path = QDir(dir).filePath(QStringLiteral("%1.%2.%3.lock")
                                        .arg(step)
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(randomHex()));
        m_fd = makeLockFile(m_path);
        error = errno;
        if (m_fd < 0 && error != EEXIST && error != EAGAIN)
            break;
    }
    if (m_fd < 0)
        throw RavloError(SafeFile::failureText(m_path, qt_error_string(error)));
}

// The name goes while the lock is still held, so no start can find the file unlocked in between
// and take its step for an interrupted one.
StepLock::~StepLock() {
    ::unlink(encoded(m_path).constData());
    ::close(m_fd);
}

// ---------------------------------------------------------------- journal

struct StepJournal::Data {
    struct File {
        // Empty when the step writes the target itself (overwrite()).
        QString staged;
        QString target;
        // Chosen by stage() before anything moves, so that the journal can name the old file's new
        // place in advance.
        QString aside;  // empty: nothing stood at target
    };
    struct Setting {
        QString file, section, key, value;
    };
    // The evidence that the step took place: File compares the identity of a file on the disk,
    // Rows asks the database, Now needs no proof, and Nothing means it goes back.
    enum class By { Nothing, File, Rows, Now };

    QString step;
    QString database;
    QList<File> files;
    QStringList remove;
    QList<Setting> settings;
    By by = By::Nothing;
    QString decisionFile;
    // Device and inode together identify the file itself, whatever name it has.
    qulonglong device = 0;
    qulonglong inode = 0;
    QString table;
    qint64 transaction = 0;
    // Kept in memory only and not written to the journal: a journal found on the disk is by that
    // fact not settled.
    bool settled = false;

    QJsonObject toJson() const;
    static Data fromJson(const QJsonObject& o);
    // Whether the step took place; nullopt when rows cannot tell.
    std::optional<bool> tookPlace(const StepJournals::RowsDecision& rows) const;
    void forward() const;
    void back() const noexcept;
};

namespace {

QString byName(StepJournal::Data::By by) {
    switch (by) {
        case StepJournal::Data::By::File:
            return QStringLiteral("file");
        case StepJournal::Data::By::Rows:
            return QStringLiteral("rows");
        case StepJournal::Data::By::Now:
            return QStringLiteral("now");
        case StepJournal::Data::By::Nothing:
            break;
    }
    return QStringLiteral("nothing");
}

// The folders whose entries changed, written to the disk.
void syncFolders(const QSet<QString>& folders) {
    for (const QString& f : folders) SyncFolder(f);
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

QJsonObject StepJournal::Data::toJson() const {
    QJsonArray fileList;
    for (const File& f : files)
        fileList.append(
            QJsonObject{{"staged", f.staged}, {"target", f.target}, {"aside", f.aside}});
    QJsonArray settingList;
    for (const Setting& s : settings)
        settingList.append(QJsonObject{
            {"file", s.file}, {"section", s.section}, {"key", s.key}, {"value", s.value}});
    QJsonObject decision{{"by", byName(by)}};
    if (by == By::File) {
        decision.insert("file", decisionFile);
        // Written as text, as the inode and transaction are, because a JSON number read as a
        // double is exact only up to 2^53 and these values may be larger.
        decision.insert("device", QString::number(device));
        decision.insert("inode", QString::number(inode));
    } else if (by == By::Rows) {
        decision.insert("table", table);
        decision.insert("transaction", QString::number(transaction));
    }
    return QJsonObject{{"step", step},
                       {"database", database},
                       {"decision", decision},
                       {"files", fileList},
                       {"remove", QJsonArray::fromStringList(remove)},
                       {"settings", settingList}};
}

// Reads back what toJson() wrote, so a field added to one must be added to the other. Missing keys
// give empty values, and a decision that is absent or unknown leaves By::Nothing, which makes the
// step go back.
StepJournal::Data StepJournal::Data::fromJson(const QJsonObject& o) {
    Data d;
    d.step = o.value("step").toString();
    d.database = o.value("database").toString();
    for (const QJsonValue& v : o.value("files").toArray()) {
        const QJsonObject f = v.toObject();
        d.files.append({f.value("staged").toString(), f.value("target").toString(),
                        f.value("aside").toString()});
    }
    for (const QJsonValue& v : o.value("remove").toArray()) d.remove.append(v.toString());
    for (const QJsonValue& v : o.value("settings").toArray()) {
        const QJsonObject s = v.toObject();
        d.settings.append({s.value("file").toString(), s.value("section").toString(),
                           s.value("key").toString(), s.value("value").toString()});
    }
    const QJsonObject decision = o.value("decision").toObject();
    const QString by = decision.value("by").toString();
    if (by == QLatin1String("file")) {
        d.by = By::File;
        d.decisionFile = decision.value("file").toString();
        d.device = decision.value("device").toString().toULongLong();
        d.inode = decision.value("inode").toString().toULongLong();
    } else if (by == QLatin1String("rows")) {
        d.by = By::Rows;
        d.table = decision.value("table").toString();
        d.transaction = decision.value("transaction").toString().toLongLong();
    } else if (by == QLatin1String("now")) {
        d.by = By::Now;
    }
    return d;
}

std::optional<bool> StepJournal::Data::tookPlace(const StepJournals::RowsDecision& rows) const {
    switch (by) {
        case By::Nothing:
            return false;
        case By::Now:
            return true;
        case By::File: {
            struct stat st {};
            // A rename keeps device and inode, so the target has the recorded pair exactly when
            // the new file has taken its name. If the old file still stands there, its inode
            // differs; if nothing does, stat fails. Both mean the step did not take place.
            return ::stat(encoded(decisionFile).constData(), &st) == 0 &&
                   qulonglong(st.st_dev) == device && qulonglong(st.st_ino) == inode;
        }
        case By::Rows:
            // Without a way to ask the database the answer stays open, and the caller must keep
            // the journal for a later start.
            if (!rows)
                return std::nullopt;
            return rows(database, table, transaction);
    }
    return false;
}

// Can be run again after a stop at any point: a staged file already placed no longer exists and is
// passed over, settings are written again with the same values, and files already deleted are
// simply not found. A failed rename throws before any old file is deleted.
void StepJournal::Data::forward() const {
    QSet<QString> folders;
    for (const File& f : files) {
        // Not placed yet: it takes its name now, over whatever stands there.
        if (!f.staged.isEmpty() && exists(f.staged)) {
            if (::rename(encoded(f.staged).constData(), encoded(f.target).constData()) != 0)
                throw RavloError(SafeFile::failureText(f.target, qt_error_string(errno)));
            folders.insert(folderOf(f.target));
        }
    }
    // The new names reach the disk before the old files are deleted below; otherwise a power loss
    // could keep the deletion and lose the rename.
    syncFolders(folders);
    for (const Setting& s : settings) {
        IniFile ini(s.file);
        ini.writeString(s.section, s.key, s.value);
    }
    CrashPoint(step + QStringLiteral(".settling"));
    for (const File& f : files)
        if (!f.aside.isEmpty())
            ::unlink(encoded(f.aside).constData());
    for (const QString& path : remove) removePath(path);
}

void StepJournal::Data::back() const noexcept {
    QSet<QString> folders;
    // Newest first, because one target may be staged twice. The first entry then holds the
    // original aside and the second holds the first new file; undone in this order, the original
    // comes back last and stays.
    for (auto f = files.crbegin(); f != files.crend(); ++f) {
        const QByteArray target = encoded(f->target);
        // The disk shows how far the entry got. An aside file that exists goes back. One that is
        // recorded but absent was never moved or is already back, so the target is left alone.
        // With no aside recorded, a staged file that still exists means the target was not yet
        // placed, and it is left alone too.
        if (!f->aside.isEmpty() && exists(f->aside)) {
            // The old file comes back over the new one, or into its empty place.
            if (::rename(encoded(f->aside).constData(), target.constData()) != 0)
                qWarning("The file \"%s\" could not come back from \"%s\": %s",
                         qPrintable(f->target), qPrintable(f->aside),
                         qPrintable(qt_error_string(errno)));
            folders.insert(folderOf(f->target));
        } else if (f->aside.isEmpty() && (f->staged.isEmpty() || !exists(f->staged))) {
            // Placed where nothing stood: it goes.
            ::unlink(target.constData());
            folders.insert(folderOf(f->target));
        }
        // Still there only if it was not placed; otherwise the unlink finds nothing, which does no
        // harm.
        if (!f->staged.isEmpty())
            ::unlink(encoded(f->staged).constData());
    }
    syncFolders(folders);
    for (const QString& path : remove) removePath(path);
}

StepJournal::StepJournal(const QString& step) : d(std::make_unique<Data>()) {
    // The lock is taken before anything is staged, and its random name also names the journal. If
    // no lock can be had, StepLock throws and no journal object comes into being.
    d->step = step;
    m_lock = std::make_unique<StepLock>(step);
}

// Ends a step its caller left open, for instance through an exception. A file decision is checked
// on the disk and decideNow() goes forward. Everything else goes back, a rows decision included,
// since there is no database to ask here: once its transaction is committed, the caller must call
// rollForward() itself.
StepJournal::~StepJournal() {
    if (d->settled)
        return;
    try {
        if (d->by == Data::By::File && d->tookPlace({}).value_or(false))
            rollForward();
        else if (d->by == Data::By::Now)
            rollForward();
        else
            rollBack();
    } catch (...) {
        // The journal stays: the next start settles it.
    }
}

const QString& StepJournal::step() const {
    return d->step;
}

void StepJournal::setDatabase(const QString& path) {
    d->database = path;
}

// For work files that are of no use whichever way the step ends: both forward() and back() delete
// them. A path given twice is kept once.
void StepJournal::removeAtEnd(const QString& path) {
    if (!d->remove.contains(path))
        d->remove.append(path);
}

// Only records the pair; nothing moves until place(). The target is made absolute so that a start
// with another working folder still finds it. An empty aside tells back() to delete the target, so
// it must mean that nothing stood there when the step was staged.
void StepJournal::stage(const QString& staged, const QString& target) {
    Data::File f{staged, QFileInfo(target).absoluteFilePath(), {}};
    if (exists(f.target)) {
        const QFileInfo info(f.target);
        do {
            // In the target's own folder, so the rename stays within one file system. For
            // "bill.pdf" the name is, say, ".bill.pdf.0a1b2c.old", the form removeLeftOvers()
            // looks for.
            f.aside =
                info.dir().filePath(QStringLiteral(".%1.%2.old").arg(info.fileName(), randomHex()));
        } while (exists(f.aside));
    }
    d->files.append(f);
}

// With no staged file, place() only moves the old file aside and leaves the name free for the step
// to write. Going back then restores the old file or, if there was none, deletes what was written.
void StepJournal::overwrite(const QString& target) {
    stage(QString(), target);
}

void StepJournal::storeSettingAtEnd(const QString& iniFile, const QString& section,
                                    const QString& key, const QString& value) {
    d->settings.append({iniFile, section, key, value});
}

// Must be called while the new file still has its staged name, so before place(), and before
// write() if a later start is to know of it. It throws when the file is not there.
void StepJournal::decideByFile(const QString& target, const QString& file) {
    struct stat st {};
    if (::stat(encoded(file).constData(), &st) != 0)
        throw RavloError(SafeFile::failureText(file, qt_error_string(errno)));
    d->by = Data::By::File;
    d->decisionFile = QFileInfo(target).absoluteFilePath();
    d->device = qulonglong(st.st_dev);
    d->inode = qulonglong(st.st_ino);
}

// Only noted here; the journal on the disk carries it after the next write().
void StepJournal::decideByRows(const QString& table, qint64 transaction) {
    d->by = Data::By::Rows;
    d->table = table;
    d->transaction = transaction;
}

// Turns the destructor's default from back to forward. A later start learns of it only if write()
// is called after this.
void StepJournal::decideNow() {
    d->by = Data::By::Now;
}

QString StepJournal::journalPath() const {
    // The journal shares the lock's name, so each can be found from the other: "a.123.0000ff.lock"
    // gives "a.123.0000ff.journal".
    QString path = m_lock->path();
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".journal");
}

void StepJournal::write() {
    // A step with nothing to settle needs no journal on the disk.
    if (d->files.isEmpty() && d->remove.isEmpty() && d->settings.isEmpty()) {
        CrashPoint(d->step + QStringLiteral(".journal-written"));
        return;
    }
    // Replaces a journal written earlier by the same step, so write() may be called again once
    // more is known.
    WriteWholeFile(journalPath(), QJsonDocument(d->toJson()).toJson(QJsonDocument::Compact));
    // The journal's name must be on the disk before place() moves the first file. Otherwise a
    // power loss could leave files moved with no record of where they went.
    SyncFolder(StepJournals::folder());
    CrashPoint(d->step + QStringLiteral(".journal-written"));
}

void StepJournal::place() {
    QSet<QString> folders;
    int placed = 0;
    // Undoes the first count entries, newest first for the same reason as in back(). An entry with
    // neither an old nor a staged file had nothing moved and is skipped.
    const auto putBack = [&](int count) {
        for (int i = count - 1; i >= 0; --i) {
            const Data::File& f = d->files[i];
            if (!f.aside.isEmpty())
                ::rename(encoded(f.aside).constData(), encoded(f.target).constData());
            else if (!f.staged.isEmpty())
                ::unlink(encoded(f.target).constData());
        }
    };
    for (const Data::File& f : std::as_const(d->files)) {
        // ENOENT is let through: the old file went after stage() saw it, so there is nothing to
        // put aside.
        if (!f.aside.isEmpty() &&
            ::rename(encoded(f.target).constData(), encoded(f.aside).constData()) != 0 &&
            errno != ENOENT) {
            // Saved first, as the calls in putBack() can change errno and the message would name
            // the wrong reason.
            const int error = errno;
            putBack(placed);
            throw RavloError(SafeFile::failureText(f.target, qt_error_string(error)));
        }
        // Passed for the first file only, where the old file is away and the new one not yet in; a
        // later file would show the same state.
        if (placed == 0)
            CrashPoint(d->step + QStringLiteral(".old-aside"));
        if (f.staged.isEmpty()) {
            // The step writes it itself.
            folders.insert(folderOf(f.target));
            ++placed;
            continue;
        }
        if (::rename(encoded(f.staged).constData(), encoded(f.target).constData()) != 0) {
            const int error = errno;
            // The current entry is not yet counted in placed, so its old file is put back here. If
            // the third file fails, placed is 2: the third goes back first, then the second and
            // the first.
            if (!f.aside.isEmpty())
                ::rename(encoded(f.aside).constData(), encoded(f.target).constData());
            putBack(placed);
            throw RavloError(SafeFile::failureText(f.target, qt_error_string(error)));
        }
        folders.insert(folderOf(f.target));
        if (placed == 0)
            CrashPoint(d->step + QStringLiteral(".placed"));
        ++placed;
    }
    // Once for each folder, after all renames, however many files it took.
    syncFolders(folders);
    if (placed > 0)
        CrashPoint(d->step + QStringLiteral(".all-placed"));
}

// The order matters: if forward() throws, the flag stays false and the journal stays on the disk,
// so the destructor tries once more and after that the next start does.
void StepJournal::rollForward() {
    d->forward();
    d->settled = true;
    ::unlink(encoded(journalPath()).constData());
}

// Called from the destructor, perhaps while another exception is under way, so it must not throw;
// back() reports a file it cannot restore as a warning.
void StepJournal::rollBack() noexcept {
    d->back();
    d->settled = true;
    ::unlink(encoded(journalPath()).constData());
}

bool StepJournal::settled() const {
    return d->settled;
}

// ---------------------------------------------------------------- starts

namespace StepJournals {

QString folder() {
    return ProgramFolder::file(QStringLiteral("Backup/Steps"));
}

// removeLeftOvers() clears this name from "Backup/Temp".
QString restoreCopyName() {
    return QStringLiteral(".restore-copy.fbk");
}

// For "/data/shop.fdb" this gives "/data/.shop.fdb.restoring". The ending is what lets
// removePath() delete the folder with its contents.
QString restoringFolder(const QString& database) {
    const QFileInfo info(database);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".restoring");
}

// The file's existence is not enough: a killed step leaves its lock file behind, but the system
// has released the lock. Steps of this same process count as running too.
bool anyRunning() {
    const QDir dir(folder());
    for (const QString& name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const int fd = takeIfFree(dir.filePath(name));
        if (fd < 0) {
            // Held, unless it went meanwhile.
            if (exists(dir.filePath(name)))
                return true;
            continue;
        }
        ::close(fd);
    }
    return false;
}

// Journals come first and locks without a journal after them, so that a lock is not cleared while
// its journal still waits. The result lists each settled step with its direction, such as "a:
// back".
QStringList settleInterrupted(const RowsDecision& rows) {
    QStringList settled;
    const QDir dir(folder());
    if (!dir.exists())
        return settled;
    // Lock files of steps stopped before they had their name.
    for (const QString& name : dir.entryList({QStringLiteral("*.lock.new")}, QDir::Files)) {
        // A lock held here belongs to a step about to rename its file. If the step has not locked
        // it yet, it loses the file and starts again under another name.
        const int fd = takeIfFree(dir.filePath(name));
        if (fd < 0)
            continue;
        ::unlink(encoded(dir.filePath(name)).constData());
        ::close(fd);
    }
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
        const QString journal = dir.filePath(name);
        QString lock = journal;
        lock.chop(int(qstrlen(".journal")));
        lock += QStringLiteral(".lock");
        // A missing lock file does not stop the settling: a step whose own destructor failed
        // removes its lock but leaves its journal.
        int fd = -1;
        if (exists(lock)) {
            // Held until the journal is dealt with, so that a second program starting meanwhile
            // sees the lock and leaves this step alone.
            fd = takeIfFree(lock);
            if (fd < 0)
                continue;  // its step runs
        }
        QFile file(journal);
        const QJsonObject o = file.open(QIODevice::ReadOnly)
                                  ? QJsonDocument::fromJson(file.readAll()).object()
                                  : QJsonObject();
        file.close();
        bool done = true;
        if (!o.isEmpty()) {
            const StepJournal::Data data = StepJournal::Data::fromJson(o);
            const std::optional<bool> tookPlace = data.tookPlace(rows);
            try {
                // Undecided for want of rows: journal and lock file both stay for a start that can
                // ask the database.
                if (!tookPlace)
                    done = false;
                else if (*tookPlace)
                    data.forward();
                else
                    data.back();
            } catch (const RavloError& e) {
                qWarning("The interrupted step \"%s\" could not be settled: %s",
                         qPrintable(data.step), qPrintable(e.message()));
                done = false;
            }
            if (tookPlace && done)
                settled.append(data.step + (*tookPlace ? QStringLiteral(": forward")
                                                       : QStringLiteral(": back")));
        }
        // The journal goes before its lock file. A stop between the two leaves a lock without a
        // journal, which the next loop clears; the other order would show an unfinished step
        // without its lock.
        if (done) {
            ::unlink(encoded(journal).constData());
            if (fd >= 0)
                ::unlink(encoded(lock).constData());
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Locks without a journal: steps that ended before they wrote one.
    for (const QString& name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QString journal = dir.filePath(name);
        journal.chop(int(qstrlen(".lock")));
        // This journal could not be settled above, or its step runs; its lock file stays with it.
        if (exists(journal + QStringLiteral(".journal")))
            continue;
        // A step that has started but not yet written its journal is told from a dead one by the
        // lock it holds.
        const int fd = takeIfFree(dir.filePath(name));
        if (fd < 0)
            continue;
        ::unlink(encoded(dir.filePath(name)).constData());
        ::close(fd);
    }
    // A journal's own temporary file, cut short.
    for (const QString& name :
         dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)) {
        // SafeFile keeps its temporary file locked while it writes, so a free one has no writer
        // left.
        const int fd = takeIfFree(dir.filePath(name));
        if (fd < 0)
            continue;
        ::unlink(encoded(dir.filePath(name)).constData());
        ::close(fd);
    }
    return settled;
}

namespace {

// ".<name>.<six hex>.old", a file a step put aside.
const QRegularExpression& setAsidePattern() {
    // The first group takes as much as it can, so dots in the name survive: ".a.b.pdf.0a1b2c.old"
    // gives "a.b.pdf".
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.[0-9a-f]{6}\\.old$"));
    return pattern;
}

// Every file a journal that stays (its step runs, or no start could decide
// it yet) still names.
QSet<QString> namedByJournals() {
    // Paths are cleaned here and again at each lookup, so that "PDF//a.pdf" and "PDF/a.pdf"
    // compare equal. An empty staged or aside path adds an empty entry, which matches no file.
    QSet<QString> named;
    const QDir dir(folder());
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const StepJournal::Data d =
            StepJournal::Data::fromJson(QJsonDocument::fromJson(file.readAll()).object());
        for (const StepJournal::Data::File& f : d.files)
            named << QDir::cleanPath(f.staged) << QDir::cleanPath(f.target)
                  << QDir::cleanPath(f.aside);
        for (const QString& r : d.remove) named << QDir::cleanPath(r);
    }
    return named;
}

}  // namespace

QStringList removeLeftOvers(const QStringList& files) {
    QStringList removed;
    // A running step may not have written its journal yet, so its files could not be told from
    // left-overs; nothing is touched until a start finds no step running.
    if (anyRunning())
        return removed;
    const QSet<QString> named = namedByJournals();
    const auto removeFile = [&](const QString& path) {
        // A file still named by a journal is needed to settle that step later and must stay.
        if (named.contains(QDir::cleanPath(path)))
            return;
        if (::unlink(encoded(path).constData()) == 0)
            removed.append(path);
    };
    // Temporary files no one writes any more (a writer holds a lock on its own).
    const auto removeUnwritten = [&](const QDir& dir) {
        for (const QString& name :
             dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)) {
            // The lock is kept until the file is gone.
            const int fd = takeIfFree(dir.filePath(name));
            if (fd < 0)
                continue;
            removeFile(dir.filePath(name));
            ::close(fd);
        }
    };
    const QDir pdf(ProgramFolder::file(QStringLiteral("PDF")));
    if (pdf.exists()) {
        removeUnwritten(pdf);
        for (const QString& name :
             pdf.entryList({QStringLiteral(".*.old")}, QDir::Files | QDir::Hidden)) {
            const QRegularExpressionMatch m = setAsidePattern().match(name);
            if (!m.hasMatch())
                continue;
            // If "bill.pdf" is free, ".bill.pdf.0a1b2c.old" gets that name back; if it is taken,
            // the old file is deleted. Either way the old path goes into the returned list.
            const QString target = pdf.filePath(m.captured(1));
            if (named.contains(QDir::cleanPath(pdf.filePath(name))))
                continue;
            // A file put aside whose name is free is the only copy left.
            if (!exists(target) &&
                ::rename(encoded(pdf.filePath(name)).constData(), encoded(target).constData()) == 0)
                removed.append(pdf.filePath(name));
            else
                removeFile(pdf.filePath(name));
        }
    }
    const QDir backup(ProgramFolder::file(QStringLiteral("Backup")));
    if (backup.exists())
        removeUnwritten(backup);
    const QDir temp(ProgramFolder::file(QStringLiteral("Backup/Temp")));
    if (temp.exists()) {
        removeUnwritten(temp);
        // These work files carry no lock of their own; that no step runs, checked at the top, and
        // that no journal names them is what allows their removal.
        for (const QString& name : temp.entryList(
                 QStringList{QStringLiteral("*.xml"), QStringLiteral("*.info"), restoreCopyName()},
                 QDir::Files | QDir::Hidden))
            removeFile(temp.filePath(name));
    }
    // The caller's own candidates. They go through removePath(), so a restore's folder is removed
    // whole while any other folder is refused and not listed.
    for (const QString& path : files)
        if (exists(path) && !named.contains(QDir::cleanPath(path)) && removePath(path))
            removed.append(path);
    return removed;
}

}  // namespace StepJournals
