#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

// The one way the program writes a file. The bytes go to a temporary file
// beside the target (".<name>.<random>.part"); every write is checked, and
// commit() syncs the file, compares the size on disk with the bytes written
// and only then renames it over the target. Any failure removes the temporary
// file, leaves the target as it was and throws RavloError naming the target
// and the system's reason ("No space left on device").
//
// It is a seekable QIODevice, so that QPdfWriter, QImage, QTextStream or a
// zip library can write through it; unbuffered unless a write buffer is asked
// for. A write that fails returns -1 and the failure is kept: commit() reports
// the first one, so a caller that ignores the result of write() still never
// publishes a cut file.
// Destroyed without commit(), the temporary file goes.
//
//     SafeFile file(path);               // throws when the folder takes no file
//     file.write(head);
//     file.write(rows);
//     file.commit();                     // throws; the target is whole or untouched
class SafeFile : public QIODevice {
public:
    // Durable files are synced to disk before they replace their target.
    // Scratch files (read again at once and deleted, in the work folder) skip
    // the sync; every write is still checked and the rename still happens.
    enum class Sync { Durable, Scratch };

    explicit SafeFile(const QString& target, Sync sync = Sync::Durable);
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    const QString& target() const { return m_target; }
    // The mode the file gets; by default an existing target's mode, else the
    // usual mode for new files.
    void setPermissions(QFileDevice::Permissions permissions);

    // Everything but the rename: the file is synced, its size checked and
    // closed. Throws as commit() does. A finished file that is never
    // committed still goes when the object ends.
    void finish();
    // finish(), then the file takes the target's name.
    void commit();
    // After finish(): hands the whole file over under its temporary name
    // (beside the target), for a step that gives it its name later
    // (StepJournal); the object no longer removes it.
    QString takeFinished();
    // Gives up: the temporary file goes and the target stays as it was.
    void discard();

    // Writers that hand on many small pieces (a PDF writer) gather them into
    // writes of up to this many bytes; a failure is then returned by the
    // write that sends them, or by commit(). 0 (the default): every write goes
    // to the file at once.
    static constexpr qint64 kStreamBuffer = 64 * 1024;
    void setWriteBuffer(qint64 bytes = kStreamBuffer);

    // Throws the failure of an earlier write as commit() would (the temporary
    // file goes); nothing when every write so far succeeded.
    void throwIfFailed();
    // True once a write failed; reason() says why.
    bool failed() const { return m_error != 0; }
    QString reason() const;
    // The text every failure of this write path carries.
    static QString failureText(const QString& target, const QString& reason);

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override { return m_end; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    [[noreturn]] void fail(const QString& reason);
    // Writes size bytes at offset at, each write checked; false on failure (kept).
    bool writeAt(const char* data, qint64 size, qint64 at);
    // Sends the gathered bytes; false when they or an earlier write failed.
    bool flushBuffer();
    void removeTemporary();
    void releaseLock();

    QString m_target;
    QString m_temporary;
    Sync m_sync;
    int m_fd = -1;
    // A second descriptor of the temporary file, holding a lock on it until
    // it takes its name or goes: a start never removes a file being written.
    int m_lockFd = -1;
    qint64 m_end = 0;  // the furthest byte written
    int m_error = 0;   // errno of the first failed write
    bool m_finished = false;
    bool m_committed = false;
    QByteArray m_buffer;  // gathered writes, starting at m_bufferAt
    qint64 m_bufferAt = 0;
    qint64 m_bufferLimit = 0;
};

// target written whole with bytes, or left as it was (RavloError).
void WriteWholeFile(const QString& target, const QByteArray& bytes,
                    SafeFile::Sync sync = SafeFile::Sync::Durable,
                    QFileDevice::Permissions permissions = {});
// A copy of source as target, through the same path; a source that cannot be
// read is named as such.
void CopyWholeFile(const QString& source, const QString& target);

// Gives target's name to the file from (in the same folder), over whatever
// held it, and writes the folder's entry to the disk: after a power loss the
// name holds one file or the other, whole. RavloError with the system's
// reason when the name could not be moved.
void RenameDurably(const QString& from, const QString& target);
// Writes a folder's entries to the disk (a file made or renamed in it).
void SyncFolder(const QString& folder);

// Appends bytes to target (made when missing) as one entry of a log: whole,
// or not at all. A write the disk takes only in part is cut back to the
// file's old end, so a cut entry never runs into the next one. Returns the
// failure as failureText says it; empty when the entry was written.
QString AppendWholeEntry(const QString& target, const QByteArray& bytes);

// For tests: while it lives, every SafeFile whose target's file name matches
// nameMask (wildcards, without regard to case) fails as a full disk makes a
// file fail once room bytes of it are written: the write that crosses takes
// what fits, then fails with error (ENOSPC unless given). An appended file
// (AppendWholeEntry) fails once it would grow beyond room bytes.
class SafeFileFault {
public:
    SafeFileFault(const QString& nameMask, qint64 room, int error = 0);
    ~SafeFileFault();
    SafeFileFault(const SafeFileFault&) = delete;
    SafeFileFault& operator=(const SafeFileFault&) = delete;
};
