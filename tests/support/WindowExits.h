#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
class QWidget;
class ReviewFixture;
class TdmRavloFrm;
class TfrmRavlo;

// Every window left every way a user can: a window is opened the way the
// program opens it (a menu command, a button, a double click; modal windows
// run their own loop meanwhile) and left by Cancel or Close, by Escape, by
// the title bar's close button, or by OK. Whatever the way, the program must
// not crash, the window must go, no modal loop may be left running, and for
// every way but OK the stored rows of the review (and the lists the window
// edits) must be exactly what they were.
namespace WindowExits {

enum class Way { Cancel, Escape, TitleBar, Ok };
QString wayName(Way way);

struct Window {
    // The window as the galleries name it, and its class (the newest window
    // that inherits it, top-level or MDI child, is the one left).
    QString name{};
    const char* cls = nullptr;
    // Brings the program to where the user starts from (a review open on a
    // page), before the rows are read; runs before every way.
    std::function<void()> prepare{};
    // Opens it as the user does; may not return until the window is gone.
    std::function<void()> open{};
    QList<Way> ways = {Way::Cancel, Way::Escape, Way::TitleBar};
    // Why a way the window has is not tried, or (no ways) why the window is
    // not opened here at all.
    QString why{};
    // The review whose rows must stay, and whole tables that must stay too.
    QString revKey{};
    QStringList tables{};
    // The Cancel/Close and OK buttons by object name; without one the
    // button is found by its caption, or the window's acCancel/acClose action.
    QString cancel{};
    QString ok{};
    // Texts (starts) of message boxes that may come up on the way; they are
    // answered No, Cancel or OK, in that order of choice. Any other box fails.
    QStringList boxes{};
    // Texts (starts) of questions answered Yes: a window's own "leave?".
    QStringList yes{};
    // Other windows that may come up on the way out, as "<class>.<button>":
    // the button pressed; "<class>." leaves that window alone (the window it
    // runs inside). Any other window that comes up fails.
    QStringList presses{};
    // The window stays as one hidden instance instead of going.
    bool staysHidden = false;
    // Leaving it the first time stores what the window writes by rule on
    // every close (statuses, counts): it is left once before the rows are
    // compared.
    QString settle{};
    // Runs after each way out (OK included), before the rows are read again:
    // puts back what an OK changed, so that the next way starts alike.
    std::function<void()> after{};

    bool settled = false;  // the test's own mark
};

// Leaves window by way and checks everything above; QTest failures report.
void leave(Window& window, Way way);

// The stored rows of the review in every table that has a REVKEY column,
// and every row of the tables named, one sorted line per row.
QStringList dump(Database& db, const QString& revKey, const QStringList& tables);

// Adds the rows of a data-driven test: "<window> / <way>" per way, and one
// row per window without ways (skipped with its reason). The columns are the
// index into windows (int "window") and the way (int "way", -1 for none).
void addRows(const QList<Window>& windows);
// Runs the current row of addRows on windows.
void runRow(QList<Window>& windows);

// The program as a user has it: the fixture reviews, the data module, every
// folder registered and the main window with its start page. Given a
// database on a server ("host/port:path") and its password, the program
// works on that database instead (as "Ravlo.ini" names it), while fixture()
// stays a local copy beside it.
class Shell {
public:
    Shell(const QString& remoteDatabase = {}, const QString& password = {});
    ~Shell();
    ReviewFixture& fixture() { return *m_fixture; }
    TdmRavloFrm& dm() { return *m_dm; }
    TfrmRavlo& main() { return *m_main; }
    Database& db();
    // Opens a review as the review list does and waits until it is shown.
    QWidget* openReview(const QString& revKey);
    // Closes the review window, if one is open.
    void closeReview();
    // Ends as the program does once its main window has closed: the main
    // window goes with every window still in it, as they stand.
    void end();
    // Presses the open review window's command action (when it is enabled)
    // and waits for the worksheet window of class cls it opens; null when
    // none opens.
    QWidget* openWorksheet(const char* action, const char* cls);

private:
    std::unique_ptr<ReviewFixture> m_fixture;
    std::unique_ptr<TdmRavloFrm> m_dm;
    std::unique_ptr<TfrmRavlo> m_main;
};

// Shows the tab of that caption in the open review window as a click does
// (nothing when it is shown already); QTest failures report.
void showReviewTab(const QString& caption);

// Opens a window from inside another modal one: runs openOuter (which shows
// a modal window of outerCls), then openInner inside it, and once the window
// openInner showed has gone again, cancels the outer window.
std::function<void()> inside(const char* outerCls, std::function<void()> openOuter,
                             std::function<void()> openInner);

// Closes window as a user would and answers what comes up meanwhile: the
// buttons of presses ("<class>.<button>") and every message box with Yes or OK.
// For the steps that bring the program to a row's start.
void closeAnswering(QWidget* window, const QStringList& presses = {});

// The widget of objectName inside the newest visible window that inherits
// cls, or null.
QWidget* find(const char* cls, const QString& objectName = {});
// Clicks later, from the event loop (a click that runs a modal window must
// not block the caller).
void clickLater(QWidget* button);

}  // namespace WindowExits
