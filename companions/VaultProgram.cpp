/*
 * Runs a command-line companion from start to exit code and supplies the steps its body can call:
 * reading and checking settings, choosing the archive name, finding and opening the database, and
 * adding assessment comments to a backup. RunVaultProgram sets up Qt, sends the backup engine's
 * messages to Report and turns exceptions into exit codes. The steps therefore report nothing
 * themselves: they throw VaultFailure with a specific code, or RavloError for a general failure.
 * Interrupted work is settled twice, first without a database and again once OpenVaultDatabase has
 * one.
 */
#include "companions/VaultProgram.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <limits>

#include "app/data/RavloHelpers.h"
#include "app/shell/RavloStartup.h"
#include "exchange/TZipServices.h"
#include "exchange/XMLDataTransfer.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ServerPath.h"
#include "platform/db/StepRecovery.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"

namespace vault {

namespace {

const QString kGeneral = QStringLiteral("General");

// Stays false until RunVaultProgram has built the QApplication, so an earlier Report writes to
// stderr only and never tries to open a box.
bool g_boxes = false;

// A display the progress window and message boxes can use; the offscreen
// and minimal platforms have none.
bool displayAvailable() {
    // A platform named in the environment decides alone, whatever displays exist. The prefix test
    // also catches names with options, such as "offscreen:...".
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void removeXmlFiles(const QString& folder) {
    QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) dir.remove(f);
}

}  // namespace

void Report(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(text));
    std::fflush(stderr);
    if (g_boxes)
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

// A settings file that does not exist is accepted and leaves the defaults in force. One that
// exists must be a regular file that really opens, so an unreadable file is not mistaken for empty
// settings.
VaultSettings ReadVaultSettings(const QString& iniFile) {
    const QFileInfo info(iniFile);
    if (info.exists() &&
        (!info.isFile() || !info.isReadable() || !QFile(iniFile).open(QIODevice::ReadOnly)))
        throw VaultFailure{QStringLiteral("The settings file %1 cannot be read.").arg(iniFile),
                           ExitSettings};
    const IniFile ini(iniFile);
    VaultSettings s;
    s.RemoteDatabase = ini.readString(kGeneral, QStringLiteral("RemoteDatabase")).trimmed();
    s.DBFileName =
        ini.readString(kGeneral, QStringLiteral("DBFileName"), StartupSettings().DBFileName)
            .trimmed();
    // The default passed above serves a missing key; this one serves a key holding nothing but
    // spaces, which trimming has emptied.
    if (s.DBFileName.isEmpty())
        s.DBFileName = StartupSettings().DBFileName;
    s.BackupNumber = ini.readString(kGeneral, QStringLiteral("BackupNumber")).trimmed();
    return s;
}

void RequireWritableSettings(const QString& iniFile) {
    const QFileInfo info(iniFile);
    // A file that does not exist yet can be created only if its folder is writable, so the folder
    // is tested in its place.
    const bool writable = info.exists() ? info.isFile() && info.isWritable()
                                        : QFileInfo(info.absolutePath()).isWritable();
    if (!writable)
        throw VaultFailure{QStringLiteral("The settings file %1 cannot be written.").arg(iniFile),
                           ExitSettings};
}

// Text such as "12a" is refused, and so is an empty one; callers for whom empty means "no backup
// yet" must handle that first, as NextBackupNumber does.
int CheckedBackupNumber(const QString& backupNumber, const QString& iniFile) {
    bool ok = false;
    const int n = backupNumber.toInt(&ok);
    // The number becomes part of a file name: only a whole number may.
    if (!ok)
        throw VaultFailure{QStringLiteral("The backup number \"%1\" in %2 is not a number.")
                               .arg(backupNumber, iniFile),
                           ExitSettings};
    return n;
}

QString NextBackupNumber(const QString& backupNumber, const QString& iniFile) {
    if (backupNumber.isEmpty())
        return QStringLiteral("1");
    const int n = CheckedBackupNumber(backupNumber, iniFile);
    // At 2147483647 the addition below would overflow a signed int.
    if (n == std::numeric_limits<int>::max())
        throw VaultFailure{QStringLiteral("The backup number \"%1\" in %2 cannot be raised.")
                               .arg(backupNumber, iniFile),
                           ExitSettings};
    // The result is rebuilt from the parsed value, so leading zeros go: "007" gives "8".
    return QString::number(n + 1);
}

// Exactly one argument names the archive, resolved against the current folder unless already
// absolute. With none, or more than one, the number decides: "8" gives InstallBackup8.zip in the
// Backup folder.
QString ArchiveName(const QStringList& arguments, const QString& number) {
    if (arguments.size() == 1)
        return QDir::current().absoluteFilePath(arguments.first());
    return ProgramFolder::file(QStringLiteral("Backup\\InstallBackup") + number +
                               QStringLiteral(".zip"));
}

QString LocateDatabase(const VaultSettings& settings) {
    const QString folder =
        LocateDatabaseFolder(settings.RemoteDatabase, ProgramFolder::path(), settings.DBFileName);
    if (folder.isEmpty())
        throw VaultFailure{
            QStringLiteral("No database was found: %1 is neither in %2 nor in its Data folder.")
                .arg(settings.DBFileName, ProgramFolder::path()),
            ExitNoDatabase};
    // A server path is returned as it stands: the file name is not appended, and no local file
    // check could apply to it.
    if (isServerPath(folder))
        return folder;
    const QString file = AddBackslash(folder, false) + settings.DBFileName;
    if (!QFileInfo(file).isFile())
        throw VaultFailure{QStringLiteral("No database was found: %1 does not exist.").arg(file),
                           ExitNoDatabase};
    return file;
}

void OpenVaultDatabase(Database& db, const QString& name, const IniFile& ini) {
    // The password lives in the settings, never in the program, and is only
    // handed to a server.
    if (isServerPath(name))
        db.setServerPassword(
            ini.readString(QStringLiteral("Database"), QStringLiteral("Password")));
    db.open(name);
    // A restore, backup or transfer stopped by force is settled before the
    // companion reads the database or its files.
    SettleStoppedSteps(&db);
}

// Acts only when RavloColumnInfo has exactly one row for the COMMENT column of SADATA and it names
// something other than SA_COMMENT; otherwise the archive is left untouched. The staged file must
// already be an archive that can be opened; the other name serves only in messages.
void ExportAssessmentComments(Database& db, TdmBackupRestore& engine, const QString& staged,
                              const QString& archive) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("select ColumnName from RavloColumnInfo where TableName = :T and "
                               "ColumnName = :C"),
                {{QStringLiteral("T"), QStringLiteral("SADATA")},
                 {QStringLiteral("C"), QStringLiteral("COMMENT")}});
    if (rows.size() != 1 || rows.first().value(0).toString().trimmed().compare(
                                QLatin1String("SA_COMMENT"), Qt::CaseInsensitive) == 0)
        return;

    QString folder = engine.TempFolder;
    if (folder.isEmpty())
        folder = ProgramFolder::file(QStringLiteral("Backup\\Temp\\"));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    // The zip step below takes every *.xml in the folder, so leftovers from an earlier run would
    // end up in the archive.
    removeXmlFiles(folder);
    // Removes the exported files on every way out, including the throw at the end and a failing
    // query.
    struct Cleanup {
        QString folder;
        ~Cleanup() { removeXmlFiles(folder); }
    } cleanup{folder};

    {
        // The alias makes the exported field SA_Comment, whatever the column is called in the
        // database; SAREF gets the same below.
        Query q(db, QStringLiteral("select Revkey,SaKey,Answer,Comment as SA_Comment from SaData"));
        SaveQueryAsXml(q, folder + QStringLiteral("SADATA.xml"));
    }
    {
        Query q(db, QStringLiteral(
                        "select SAKEY,FACTOR,ORDER_,SECTION,CRITICAL,SHORTQ,LONGQ,BADANSWER,\n"
                        "  QUESTGUIDE,DOCUMENTS,ANSWER,LONGQ_SPANISH,SHORTQ_SPANISH,COMMENT as "
                        "SA_COMMENT\n"
                        "from SaRef"));
        SaveQueryAsXml(q, folder + QStringLiteral("SAREF.xml"));
    }

    // The zip service's boxes stay off: the failure is reported once, here.
    TZipServices& zip = *ZipServices();
    const bool showErrors = zip.ShowErrors;
    zip.ShowErrors = false;
    bool ok = zip.OpenArchive(staged);
    if (ok) {
        // The archive is closed even when zipping fails, but not when it never opened.
        ok = zip.Zip(folder + QStringLiteral("*.xml"));
        zip.CloseArchive();
    }
    // The user knows the archive by its own name, not the one it is written as.
    const QString errors = zip.Errors().join(QLatin1Char('\n')).replace(staged, archive);
    // The service is shared, so its setting is put back before the throw below can leave the
    // function.
    zip.ShowErrors = showErrors;
    if (!ok)
        throw RavloError(QStringLiteral("The assessment comments could not be added to %1:\n%2")
                             .arg(archive, errors));
}

int RunVaultProgram(int argc, char** argv, const QString& name,
                    const std::function<int(const QStringList& arguments)>& body) {
    // No window of its own: the progress window and messages show only where
    // a display exists; elsewhere the offscreen platform stands in.
    const bool display = displayAvailable();
    // Must come before the QApplication is built, because its constructor picks the platform.
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral(RAVLO_VERSION_TEXT));
    // Set only now, since a message box needs a living QApplication.
    g_boxes = display;

    TdmBackupRestore* engine = dmBackupRestore();
    engine->OnMessage = [](const QString& text) { Report(text); };

    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name; ArchiveName counts the rest.
    arguments.removeFirst();
    try {
        // What needs no database is settled at once, whatever the companion
        // goes on to find.
        SettleStoppedSteps();
        // The body's return value becomes the exit code. A VaultFailure brings its own code, while
        // the other exceptions caught below all end as ExitFailed.
        return body(arguments);
    } catch (const VaultFailure& f) {
        Report(f.message);
        return f.code;
    } catch (const RavloError& e) {
        Report(e.message());
        return ExitFailed;
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
}

}  // namespace vault
