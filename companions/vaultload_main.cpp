// vaultload [ARCHIVE]: restores every table of a backup archive.
#include <QFileInfo>

#include "companions/VaultProgram.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

using namespace vault;

// Runs its body inside RunVaultProgram, so a VaultFailure thrown here ends the program with its
// message and exit code. The archive is checked before the connection opens, so a mistyped name is
// refused without opening the database.
int main(int argc, char** argv) {
    return RunVaultProgram(argc, argv, QStringLiteral("vaultload"), [](const QStringList& args) {
        const QString iniFile = ProgramFolder::file(QStringLiteral("Ravlo.ini"));
        const VaultSettings settings = ReadVaultSettings(iniFile);
        // The number names the last install backup as it stands.
        if (args.size() != 1 && !settings.BackupNumber.isEmpty())
            CheckedBackupNumber(settings.BackupNumber, iniFile);
        // With no argument and a BackupNumber of 7 this gives "Backup/InstallBackup7.zip"; with
        // exactly one argument the number plays no part.
        const QString archive = ArchiveName(args, settings.BackupNumber);

        // Located before the archive is looked for: when both are absent, the exit code is
        // ExitNoDatabase.
        const QString database = LocateDatabase(settings);
        if (!QFileInfo(archive).isFile())
            throw VaultFailure{QStringLiteral("The backup archive %1 does not exist.").arg(archive),
                               ExitNoArchive};

        const IniFile ini(iniFile);
        Database db;
        OpenVaultDatabase(db, database, ini);
        TdmBackupRestore& engine = *dmBackupRestore();
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        engine.ShowProgress = true;
        // The review actions come back exactly as the archive holds them.
        engine.FoldReviewActions = false;
        const RestoreResult result = engine.RestoreArchive(archive);
        // Closed before the result is examined, so an incomplete restore closes it too.
        db.close();
        if (!result.ok()) {
            QStringList parts;
            if (!result.failed.isEmpty())
                parts << QStringLiteral("not restored: %1")
                             .arg(result.failed.join(QStringLiteral(", ")));
            if (!result.notFound.isEmpty())
                parts << QStringLiteral("not found: %1")
                             .arg(result.notFound.join(QStringLiteral(", ")));
            // Carries the default code, ExitFailed. With SADATA failed and SAREF not found, the
            // brackets read "not restored: SADATA; not found: SAREF".
            throw VaultFailure{QStringLiteral("The restore from %1 did not complete (%2).")
                                   .arg(archive, parts.join(QStringLiteral("; ")))};
        }
        return int(ExitOk);
    });
}
