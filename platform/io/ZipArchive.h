#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
// missing. added receives the entry names.
ZipResult add(const QString& zipFile, const QString& folder, const QString& mask,
              QStringList* added = nullptr);
// How extracted files are written: Synced files replace their target only
// once complete and on disk; Working files (read again at once and then
// deleted, such as packets of a restore) are written in place, unsynced.
enum class Written { Synced, Working };
// Extracts the entries matching mask into folder, overwriting files (a
// symbolic link there is replaced, never followed). Entries holding folders,
// "." or "..", absolute paths or drive letters are refused and reported.
ZipResult extract(const QString& zipFile, const QString& mask, const QString& folder,
                  QStringList* extracted = nullptr, Written written = Written::Synced);
// Reads the first entry mask picks into content instead of a file, for an
// entry that is only read once, such as a packet of a restore. It fails as
// extract() would, the same entries refused; NothingToDo when none matched.
ZipResult read(const QString& zipFile, const QString& mask, QByteArray* content);
// For each mask, the size the archive states for the first entry extract()
// and read() would take for it (0 when it states none), or -1 when there is
// none; an unsafe entry counts, so that reading it tells of its refusal.
ZipResult statedSizes(const QString& zipFile, const QStringList& masks, QList<qint64>* sizes);
// The entry names of the archive, in archive order.
ZipResult list(const QString& zipFile, QStringList* names);

// True when name matches a Windows-style mask ("*.xml", "Manifest.xml").
bool matchesMask(const QString& name, const QString& mask);

}  // namespace ZipArchive
