#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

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

}  // namespace transfer

namespace transfer {
// The investigator code of the running program (empty without a main window).
QString CurrentUserCode();
}  // namespace transfer
