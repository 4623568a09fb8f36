// vaultsave [ARCHIVE]: backs the users' data up into a backup archive.
#include "companions/VaultProgram.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/StepJournal.h"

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
        // The archive and its number are one step: a stop at any instant
        // leaves both as they were or both done.
        StepJournal journal(QStringLiteral("vaultsave"));
        // The users' data and their reference data.
        if (!engine.BackupComponents(backup::bcUserData | backup::bcUserRefData, archive, &journal))
            throw VaultFailure{QStringLiteral("The backup %1 was not written.").arg(archive)};
        ExportAssessmentComments(db, engine, TdmBackupRestore::StagingArchive(archive), archive);

        // Only a finished archive takes up a number.
        journal.storeSettingAtEnd(iniFile, QStringLiteral("General"),
                                  QStringLiteral("BackupNumber"), number);
        journal.decideNow();
        journal.write();
        journal.place();
        journal.rollForward();
        if (IniFile(iniFile).readString(QStringLiteral("General"),
                                        QStringLiteral("BackupNumber")) != number)
            throw VaultFailure{
                QStringLiteral("The backup %1 was written, but its number could not be stored "
                               "in %2.")
                    .arg(archive, iniFile)};
        return int(ExitOk);
    });
}
