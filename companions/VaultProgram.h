#pragma once

#include <QString>
#include <functional>

class Database;
class IniFile;
class TdmBackupRestore;

// The shared frame of the companion programs vaultsave and vaultload: they
// back the database up and restore it without the application, driving the
// same backup engine. They meet the application only through files in the
// program folder: "Ravlo.ini", the database file and the backup archive.
namespace vault {

// Exit codes. Every refusal prints its reason on standard error first.
enum ExitCode {
    ExitOk = 0,
    ExitFailed = 1,      // the backup or restore failed or did not complete
    ExitSettings = 2,    // "Ravlo.ini" cannot be read or written, or holds a bad number
    ExitNoDatabase = 3,  // no database file where the settings point
    ExitNoArchive = 4,   // vaultload: the archive does not exist
};

// [General] of "Ravlo.ini".
struct VaultSettings {
    QString RemoteDatabase;
    QString DBFileName;
    QString BackupNumber;  // as written in the file, trimmed
};

// A refusal that ends the program with its code.
struct VaultFailure {
    QString message;
    int code = ExitFailed;
};

// The settings of the program folder's "Ravlo.ini"; a file that exists but
// cannot be read is refused (a missing file gives the defaults).
VaultSettings ReadVaultSettings(const QString& iniFile);

// Refuses a settings file that cannot be written (vaultsave checks before it
// starts, so that a finished archive always gets its number).
void RequireWritableSettings(const QString& iniFile);

// The backup number as an integer; refuses text that is not a whole number
// (it becomes part of a file name).
int CheckedBackupNumber(const QString& backupNumber, const QString& iniFile);

// The number the next install backup takes: "1" after an empty value,
// otherwise the value plus one. Refuses text that is not a whole number.
QString NextBackupNumber(const QString& backupNumber, const QString& iniFile);

// The archive: the one argument when exactly one is given (relative to the
// working folder), else "Backup/InstallBackup" + number + ".zip" in the
// program folder.
QString ArchiveName(const QStringList& arguments, const QString& number);

// The database file as the application finds it: RemoteDatabase when set
// (a folder gets DBFileName appended; "host:path" is used as it stands), else
// the program folder's file, else the one in its "Data" folder. Refuses when
// a local file is not there.
QString LocateDatabase(const VaultSettings& settings);

// Opens the connection: the user name is enough for the embedded engine; a
// server gets the password of [Database] Password, as the application does.
void OpenVaultDatabase(Database& db, const QString& name, const IniFile& ini);

// Older databases keep the assessment comment in COMMENT. When SADATA still
// has it, SADATA and SAREF are written again with the column named
// SA_COMMENT and put into the archive (written at staged, on its way to
// archive) in place of the packets the backup wrote; otherwise nothing
// changes. Raises RavloError naming archive when it cannot.
void ExportAssessmentComments(Database& db, TdmBackupRestore& engine, const QString& staged,
                              const QString& archive);

// Runs a companion program: makes the application object (a window system
// only where a display exists), points the engine's messages at standard
// error (and a message box where there is a display), runs body and turns
// its refusals and errors into a message and an exit code.
int RunVaultProgram(int argc, char** argv, const QString& name,
                    const std::function<int(const QStringList& arguments)>& body);

// Shows a message the way the program reports: standard error always, a box
// too where there is a display.
void Report(const QString& text);

}  // namespace vault
