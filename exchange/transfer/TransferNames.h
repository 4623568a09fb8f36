#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class MemTable;

// File names of the transfer dialogs and the backup wizard, and the listing
// of backup archives in a folder.
namespace transfer {

// "mm-dd-yyyy_hh-nn-ss-zzz" of the time (24-hour clock), the system-data
// export's archive name without ".zip".
QString ExportArchiveStem(const QDateTime& when);
// The wizard's default backup name: "December 4 2026 at 3-7 pm" (English
// month, no leading zeros, 12-hour clock).
QString DefaultBackupName(const QDateTime& when);

// The characters a backup name may not hold, in the order the warning lists
// them, and that warning.
extern const QString kBadFileNameChars;
QString BadFileNameWarning();
// The name without any of those characters.
QString StripBadFileNameChars(const QString& name);

// The backup archives of a folder: "*.zip" files that hold "backup.info",
// full paths sorted by name. Empty when the folder is missing or unreadable.
QStringList ListBackupArchives(const QString& folder);

// Loads the archive's manifest into table (defined by the packet, every row
// ticked). False, with the engine's message naming the archive in error,
// when the archive holds no sound manifest; table is then empty.
// "Cannot read the backup archive <archive>:" over the engine's message
// (which may name only a file extracted from it).
QString ArchiveErrorText(const QString& archive, const QString& message);
bool LoadArchiveManifest(MemTable& table, const QString& archive, QString* error);

// The investigator code of the running program (empty without a main window).
QString CurrentUserCode();
}  // namespace transfer
