#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class SafeFile;
class StepJournal;

// A zip file on disk, opened for one operation at a time. Failures come back
// as a code and a text (never as exceptions), so callers can collect them.
struct ZipResult {
    int code = 0;  // 0 success; see the constants below
    QString text;
    bool ok() const { return code == 0 || code == NothingToDo || code == Skipped; }
    static constexpr int NothingToDo = 526;  // no file or entry matched
    static constexpr int Skipped = 527;      // some files were skipped; the rest is done
    static constexpr int CannotOpen = 11;
    static constexpr int CannotRead = 12;
    static constexpr int CannotWrite = 13;
    static constexpr int UnsafeEntry = 14;  // an entry that would land outside the target folder
};

namespace ZipArchive {

// Adds the files of folder matching mask (wildcards, case-insensitive) as flat
// entries; an entry of the same name is replaced. The archive is created when
// missing. added receives the entry names. The archive is written through
// SafeFile: a failure leaves the archive as it was (CannotWrite, the write
// path's text naming the file and the reason).
ZipResult add(const QString& zipFile, const QString& folder, const QString& mask,
              QStringList* added = nullptr);
// Files of a folder matching a mask, for the add below.
struct FileSpec {
    QString folder;
    QString mask;
};
class DeflatedFiles;
// The same for several folders and masks in one writing of the archive (each
// add writes the whole archive anew and syncs it): entries in the order of
// specs; NothingToDo only when no spec matches a file. A file that deflated
// holds (by its path) goes in as deflated there, the others are deflated now.
ZipResult add(const QString& zipFile, const QList<FileSpec>& specs, QStringList* added = nullptr,
              DeflatedFiles* deflated = nullptr);

// Files deflated ahead, on a thread of their own, while their writer goes on
// with the next one; add() then copies their deflated data into the archive
// instead of deflating them itself. A file handed on must not change any
// more. Whatever fails here is simply deflated again by add(), which reports
// it. Held in memory (deflated) until the object goes.
class DeflatedFiles {
public:
    DeflatedFiles();
    ~DeflatedFiles();  // waits for the file being deflated
    DeflatedFiles(const DeflatedFiles&) = delete;
    DeflatedFiles& operator=(const DeflatedFiles&) = delete;
    void deflate(const QString& path);

    struct State;

private:
    friend ZipResult add(const QString&, const QList<FileSpec>&, QStringList*, DeflatedFiles*);
    std::shared_ptr<State> m_state;
};
// How extracted files are written, both through SafeFile (each replaces its
// target only once whole): Synced files are synced to disk first; Working
// files (read again at once and then deleted, such as a restore's manifest)
// are not.
enum class Written { Synced, Working };
// Extracts the entries matching mask into folder, overwriting files (a
// symbolic link there is replaced, never followed). Entries holding folders,
// "." or "..", absolute paths or drive letters are refused and reported. A
// file that cannot be written stops the extraction with CannotWrite and the
// write path's text (file and reason); the files before it stay.
ZipResult extract(const QString& zipFile, const QString& mask, const QString& folder,
                  QStringList* extracted = nullptr, Written written = Written::Synced);

// Extracted files not yet in place: each is whole and synced under a
// temporary name beside its target. Handed to a step's journal, they take
// their names with the step (StepJournal::place) or go with it; files never
// handed over go when the object ends.
class StagedFiles {
public:
    StagedFiles();
    StagedFiles(StagedFiles&&) noexcept;
    StagedFiles& operator=(StagedFiles&&) noexcept;
    ~StagedFiles();
    const QStringList& names() const { return m_names; }
    bool isEmpty() const { return m_files.isEmpty(); }
    // file: finished (SafeFile::finish), not committed.
    void add(const QString& name, std::unique_ptr<SafeFile> file);
    // Every file to journal, each beside its target; they are the journal's
    // from here on.
    void handTo(StepJournal& journal);

private:
    struct Staged {
        QString staged;
        QString target;
    };
    QStringList m_names;
    QList<Staged> m_files;
};
// extract() into staged: nothing takes its name in folder before
// staged->commit(), so a caller can write its records first and a failure
// before leaves the folder as it was.
ZipResult stage(const QString& zipFile, const QString& mask, const QString& folder,
                StagedFiles* staged);
// Reads the first entry mask picks into content instead of a file, for an
// entry that is only read once, such as a packet of a restore. It fails as
// extract() would, the same entries refused; NothingToDo when none matched.
ZipResult read(const QString& zipFile, const QString& mask, QByteArray* content);
// For each mask, the size the archive states for the first entry extract()
// and read() would take for it (0 when it states none), or -1 when there is
// none; an unsafe entry counts, so that reading it tells of its refusal.
ZipResult statedSizes(const QString& zipFile, const QStringList& masks, QList<qint64>* sizes);
// The sum of the sizes the archive states for every entry mask picks (what
// extracting them all takes on the disk; unsafe entries are not counted).
ZipResult statedTotal(const QString& zipFile, const QString& mask, qint64* total);
// The entry names of the archive, in archive order.
ZipResult list(const QString& zipFile, QStringList* names);

// True when name matches a Windows-style mask ("*.xml", "Manifest.xml").
bool matchesMask(const QString& name, const QString& mask);

}  // namespace ZipArchive
