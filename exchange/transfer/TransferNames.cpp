/*
 * Builds and cleans the file names used for exports and backups, lists the backup archives of a
 * folder, and loads an archive's manifest into a table ready for ticking. Listing and loading both
 * look inside a file through the shared dmBackupRestore() engine. The loader then hands its table
 * to SetAllTicked(), which needs it open.
 */
#include "exchange/transfer/TransferNames.h"

#include <QDir>
#include <QFileInfo>

#include "platform/io/RavloError.h"

#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/MemTable.h"

namespace transfer {

const QString kBadFileNameChars = QStringLiteral("/\\:*?\"<>|");

// 15:07:09.005 on December 4 2026 gives "12-04-2026_15-07-09-005"; the milliseconds keep two
// exports of the same second apart.
QString ExportArchiveStem(const QDateTime& when) {
    return when.toString(QStringLiteral("MM-dd-yyyy_HH-mm-ss-zzz"));
}

// 15:07 on December 4 2026 gives "December 4 2026 at 3-07 pm". The date must be valid, because its
// month (1 to 12) indexes the table.
QString DefaultBackupName(const QDateTime& when) {
    // English whatever the locale: the name is shared between installations.
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    const QDate d = when.date();
    const QTime t = when.time();
    // Hours 0 and 12 both show as 12: 00:05 reads "12-05 am" and 12:05 reads "12-05 pm".
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1 %2 %3 at %4-%5 %6")
        .arg(QLatin1String(kMonths[d.month() - 1]))
        .arg(d.day())
        .arg(d.year())
        .arg(hour12)
        // Two digits: "9-5 pm" reads as a span of hours, "9-05 pm" as a time.
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

QString BadFileNameWarning() {
    QStringList chars;
    for (QChar c : kBadFileNameChars) chars.append(QString(c));
    return QStringLiteral("A file cannot contain the following characters: ") +
           chars.join(QStringLiteral(", "));
}

// A name made up only of such characters comes back empty.
QString StripBadFileNameChars(const QString& name) {
    QString out;
    for (QChar c : name)
        if (!kBadFileNameChars.contains(c))
            out.append(c);
    return out;
}

QStringList ListBackupArchives(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // The blank test matters because QDir takes an empty path as the working directory.
    if (folder.trimmed().isEmpty() || !dir.exists() || !QFileInfo(folder).isReadable())
        return out;
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.zip")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        if (dmBackupRestore()->HasBackupInfo(f.absoluteFilePath()))
            out.append(f.absoluteFilePath());
    return out;
}

}  // namespace transfer

#include "app/shell/TfrmRavlo.h"

QString transfer::CurrentUserCode() {
    return frmRavlo ? frmRavlo->UserCode : QString();
}

QString transfer::ArchiveErrorText(const QString& archive, const QString& message) {
    return QStringLiteral("Cannot read the backup archive ") + QDir::toNativeSeparators(archive) +
           QStringLiteral(":\n") + message;
}

bool transfer::LoadArchiveManifest(MemTable& table, const QString& archive, QString* error) {
    TdmBackupRestore* engine = dmBackupRestore();
    table.close();
    table.emptyTable();
    try {
        engine->ReadManifest(archive);  // refuses an unsound manifest, naming the archive
        if (!engine->LoadManifest(table, archive))
            throw RavloError(QStringLiteral("The archive holds no readable manifest: ") + archive);
    } catch (const std::exception& e) {
        if (error)
            *error = ArchiveErrorText(archive, QString::fromUtf8(e.what()));
        // A failure can come after rows were loaded, so the table is emptied again.
        table.close();
        table.emptyTable();
        return false;
    }
    // SetAllTicked() does nothing on a closed table, so opening comes first. It also keeps the
    // current row, hence the explicit first() after it.
    table.open();
    SetAllTicked(table, true);
    table.first();
    return true;
}
