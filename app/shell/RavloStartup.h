#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class IniFile;
class QWidget;
class TdmRavloFrm;
class TfrmRavlo;
struct ShellHooks;
enum class WriteConflictChoice;

// The start-up rules of the program, kept apart from the main window so that
// they can be checked without one.

// The settings the main window reads at creation.
struct StartupSettings {
    bool ScaleForms = true;
    QString FontName = QStringLiteral("MS Sans Serif");
    int FontSize = 10;
    bool FontBold = false;
    bool BoldEdit = false;
    int AutoStart = 1;
    QString RemoteDatabase;
    QString DBFileName = QStringLiteral("RavloIBData.GDB");
};

// Writes the first-run and every-start keys, then reads the settings, in that
// order: [Rating] IncludeStateCA/IncludeUpdated once, [General] CHR_NAME always.
StartupSettings ApplyStartupSettings(IniFile& ini);

// The folder (or "server:path") of the database: RemoteDatabase when set, else
// the program folder, else its "Data" subfolder; empty when the file is in
// neither.
QString LocateDatabaseFolder(const QString& remoteDatabase, const QString& programFolder,
                             const QString& dbFileName);
extern const QString NoDatabaseMessage;
// Why a database file that exists cannot be opened for reading and writing
// (the system's reason); empty when it can, or when there is no such file.
QString DatabaseFileProblem(const QString& file);
// The start-up message for such a file: it exists, but cannot be opened.
QString UnopenableDatabaseMessage(const QString& file, const QString& reason);

// A system date before 12 February 2004 means a clock that was never set.
bool ClockIsWrong(const QDate& today);
extern const QString ClockMessage;

enum class AutoStartWindow { None, StartPage, ReviewList, LastReview };
AutoStartWindow AutoStartFor(int autoStart);
// [General] ExitWarning as the preferences show it: the close question is
// asked unless the file says 0; a missing key or one that is no number takes
// the shared default (ask).
bool ExitWarningAsks(const IniFile& ini);

// The investigator code the program works as. The public edition is always
// "ZZ0000"; the agency edition takes [General] UserCode of "Ravlo.ini"
// (trimmed, upper-cased) when it passes the investigator-code rule, and is
// empty otherwise.
QString InvestigatorCode(bool publicEdition, const IniFile& ini, Database& db);
// Why a review cannot be started with this code, naming the setting to fill;
// empty when the code carries the digits new review keys need.
QString InvestigatorCodeProblem(const QString& code, const QString& iniPath);

// Cuts a leading "C" from custom recommendation keys, one character per start.
// A key whose shortened form already exists is left as it is and listed in
// collisions, so one such pair does not stop the others or fail every start.
struct KeyStripResult {
    bool tableMissing = false;
    QStringList renamed;     // old keys that were shortened
    QStringList collisions;  // old keys left because the short key exists
};
KeyStripResult StripCustomRecommendationPrefix(Database& db);

// Errors before the main window runs: appended to "RavloStartup.log" in the
// program folder and shown in a plain message box (unless quiet).
void WriteStartupLog(const QString& text);
void ReportStartupError(const QString& text, bool showBox = true);

// Message texts keep the "\r" line breaks of the stored texts; widgets want "\n".
QString DisplayText(const QString& text);

// Closing the main window ends the program, whatever other top-level windows
// (help, log, upload status) are still open.
void QuitWithMainWindow(TfrmRavlo& mainWindow);

// The shell hooks that the main data module serves: before the final commit
// of a close, the module's tables post their pending edits and close. A row
// changed by another user under an edit is answered by AskAboutWriteConflict.
void ConnectShellHooks(ShellHooks& hooks, TdmRavloFrm& dataModule);

// "This record was changed by another user since you opened it.": Reload
// (the default, and Escape) or Overwrite; a record the other user deleted is
// said to be deleted, and Overwrite saves it again.
WriteConflictChoice AskAboutWriteConflict(QWidget* parent, bool rowGone = false);
