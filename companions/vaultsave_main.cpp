// vaultsave [ARCHIVE]: backs the users' data up into a backup archive.
#include "companions/VaultProgram.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

using namespace vault;

int main(int argc, char** argv) {
    return RunVaultProgram(argc, argv, QStringLiteral("vaultsave"), [](const QStringList& args) {
        const QString iniFile = ProgramFolder::file(QStringLiteral("Ravlo.ini"));
        const VaultSettings settings = ReadVaultSettings(iniFile);
        RequireWritableSettings(iniFile);
        const QString number = NextBackupNumber(settings.BackupNumber, iniFile);
        const QString archive = ArchiveName(args, number);

        IniFile ini(iniFile);
        Database db;
        OpenVaultDatabase(db, LocateDatabase(settings), ini);
        TdmBackupRestore& engine = *dmBackupRestore();
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        engine.ShowProgress = true;
        // The users' data and their reference data.
        if (!engine.BackupComponents(backup::bcUserData | backup::bcUserRefData, archive))
            throw VaultFailure{QStringLiteral("The backup %1 was not written.").arg(archive)};
        ExportAssessmentComments(db, engine, archive);

        // Only a finished archive takes up a number.
        ini.reload();
        ini.writeString(QStringLiteral("General"), QStringLiteral("BackupNumber"), number);
        if (IniFile(iniFile).readString(QStringLiteral("General"),
                                        QStringLiteral("BackupNumber")) != number)
            throw VaultFailure{
                QStringLiteral("The backup %1 was written, but its number could not be stored "
                               "in %2.")
                    .arg(archive, iniFile)};
        return int(ExitOk);
    });
}
