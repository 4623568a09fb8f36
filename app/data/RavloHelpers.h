#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

// Small shared routines for text, numbers, files, windows and processes.

// Text and lists (positions 1-based, comparisons exact).
QString PadRight(const QString& s, QChar ch, int len);
QString PadLeft(const QString& s, QChar ch, int len);
QString RightChars(const QString& s, int count);
QString RemoveChar(const QString& s, QChar ch);
QString RemoveChars(const QString& s, const QString& chars);
bool IsAllDigits(const QString& s);
bool IsNumericText(const QString& s);
int IndexOfString(const QStringList& values, const QString& s);
int IndexOfContained(const QString& text, const QStringList& values);
void SplitText(const QString& text, QStringList& list, const QString& separator, bool keepEmpty);
QString ZeroPad3(int n);

// Numbers. CompareRounded decides at the given decimals after rounding, so
// 0.29 and 0.28 differ and 4.35 equals 4.349 at two decimals.
int CompareRounded(int decimals, double a, double b);
// mode > 0 up, 0 nearest, < 0 down; step 0 leaves value as it is.
double RoundToStep(int mode, double value, double step);

// Files and folders. Paths use '/'.
QString AddBackslash(const QString& path, bool mustExist);
void ListFiles(QStringList* list, const QString& folder, const QString& mask);
void DeleteFiles(const QString& folder, const QString& mask);
bool DatabaseFolderExists(const QString& path);
bool IsValidFileName(const QString& name);

// Windows and controls.
void TrySetFocus(QWidget* control);
void EnableChildControls(QWidget* parent, bool enable);
void FlushActiveControl();
// Centres a top-level window, frame included, in the desktop's work area.
void CenterInWorkArea(QWidget* form);
QRect FitToWorkArea();  // reads the desktop's work area; changes nothing
// The client rectangle of a window whose frame (the window manager's title
// bar and borders around it) exactly fills area.
QRect ClientRectFilling(const QRect& area, const QMargins& frame);
// The frame's top-left that centres a frame of that size in area.
QPoint CenteredFramePos(const QRect& area, const QSize& frameSize);
// The margins the window manager draws around a top-level window (none
// before it is shown, or without a window manager).
QMargins WindowFrameMargins(const QWidget* window);
void ScaleForm(QWidget* form, int screenWidth, bool a = false, bool b = false);
// "OK"/"Cancel" confirmation titled "Confirm"; true for OK.
bool ConfirmOkCancel(QWidget* owner, const QString& text);
// Hook filled by the review list: refreshes every open review list window.
void SetRefreshReviewBrowsesHook(void (*hook)());

// A lost database connection never ends the program: the windows keep their
// rows and the user's typing, the user is told once, and the next step that
// reaches the database attaches again and writes the typing.
// True from the moment a loss was told until the database answers again.
bool ConnectionLost();
void SetConnectionLost(bool lost);
// How the user is told of a loss (the main window's warning); once per loss.
void SetConnectionLostHandler(std::function<void(const QString& text)> handler);
// Tells text through the handler unless this loss was told already.
void TellConnectionLost(const QString& text);
enum class LossAnswer {
    NotLost,      // the connection is alive: the failure is another one
    Reconnected,  // attached again, typing written: the step may be tried again
    StillLost     // the database does not answer; the user has been told
};
// After a failure (cause, when known): when the connection is gone, attaches
// again keeping every window's datasets and writes their pending edits; when
// the database still does not answer, tells the user once what is kept.
LossAnswer AnswerConnectionLoss(const std::exception* cause = nullptr);
// Runs a step: a lost connection is answered as above and the step runs
// once more after a reconnect; false while the database does not answer
// (the step left undone, the user told). Any other failure, or a failure of
// the second run, reaches the caller.
bool RunAnsweringConnectionLoss(const std::function<void()>& step);
// Runs a step that only reads (a window's re-read on activation) so: while
// the database does not answer it is left undone.
void ReadAnsweringConnectionLoss(const std::function<void()>& step);
void RefreshReviewBrowses();

// Datasets. Unlike a silent helper, these let a failure through: a post that
// fails is reported and the edits stay for the user to mend.
class Dataset;
void SafeAppend(Dataset& ds);
void SafeEdit(Dataset& ds);
void SafePost(Dataset& ds);
// Puts the control's dataset into edit state unless the control is read-only;
// true when the control has a ReadOnly property (which is false).
bool BeginControlEdit(QWidget* control);
QString RtfToPlainText(const QString& rtf);

// Writes the chosen drivers of a review to the hand-off table "ZARVOTmp.Dbf"
// of folder (mode "H…" history, "S…" status) and marks them ZARVO "1"
// (unless markDrivers is false: a caller that marks them only once the
// program has started). True when the table holds at least one row.
bool ExportDriversToZarvo(const QString& revKey, const QString& folder,
                          const QStringList& driverKeys, const QString& mode,
                          bool markDrivers = true);

// Links a review to its carrier profile in the profile viewer's tables (the
// folder of the "PROFILEDATA" alias, [Aliases] in "Ravlo.ini"). False when the
// alias, the review's profile or the profile rows are missing.
bool LinkPelvoProfile(const QString& revKey);

// Processes and settings.
void WaitWithMessages(int milliseconds);
// True when another process of this user holds name; otherwise this process
// now holds it until it ends (SingleInstance::held() then answers requests).
bool IsAlreadyRunning(const QString& name);
// Starts fileName with an argument list (never through a shell); with wait,
// blocks until it ends. False when the file is missing or does not start.
bool RunProgram(const QString& fileName, const QStringList& params, const QString& folder,
                bool wait);
// Opens a document or folder with the desktop's default program.
bool OpenDocument(const QString& fileName);
// Registry values live in "Ravlo.ini", in a section named after the key path.
QString ReadRegistryString(const QString& keyPath, const QString& valueName);
void RegisterProgramLocation();
QString GetPelvoExePath();

// Scrambling kept for the file formats that use it.
QString ScrambleText(const QString& text, unsigned char key);
QString UnscrambleText(const QString& text, unsigned char key);

// Merges PDF files, in order, into folder + baseName + ".pdf". A single file
// is copied as the merged file, so every review gets its combined PDF. The
// file is whole or not written at all (the previous one stays); throws
// RavloError naming the file that failed and why.
void MergePdfFiles(const QStringList& files, const QString& folder, const QString& baseName);

// Version texts, made once at start.
struct VersionTexts {
    QString VersionNumber;
    QString BuildText;
    QString FileDateText;
    QString VersionText;
    QString AppVersionText;
    QString ShortVersionText;
    QString FullVersionNumber;
};
const VersionTexts& Versions();
// " PUBLIC" marks the texts of the public edition only.
VersionTexts BuildVersionStrings(const QString& version, const QString& executable,
                                 bool publicEdition);

// One settings file kept open for repeated Boolean reads.
void OpenCachedIni(const QString& fileName);
bool CachedIniReadBool(const QString& fileName, const QString& section, const QString& key,
                       bool def);
void CloseCachedIni();
