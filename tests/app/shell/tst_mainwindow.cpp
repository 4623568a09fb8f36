/*
 * Exercises the main window and the start-up functions around it against a real test database and
 * settings file, with message boxes replaced by lambdas that record text or give fixed answers.
 * Before each row a new database is made and its folder becomes the program folder; the data
 * module, the command registry, the shell hooks and the current review key are shared global state
 * and are reset with it. Tests write settings and install hooks first, then create the window, and
 * call FormCreate where the start-up steps matter. Rules that need no window, such as command
 * states or year expansion, are called directly.
 */
#include <QTest>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "Edition.h"
#include "Gallery.h"
#include "TestDb.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/DateWindow.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/MenuMerger.h"
#include "platform/ui/ShellMessage.h"

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandStates_data();
    void commandStates();
    void windowFollowsRegistrationAndReviewState();
    void adminListCodes_data();
    void adminListCodes();
    void autoStart_data();
    void autoStart();
    void exitWarning_data();
    void exitWarning();
    void recentReviewClick_data();
    void recentReviewClick();
    void firstRunIniWrites();
    void twoDigitYears_data();
    void twoDigitYears();
    void clockCheck_data();
    void clockCheck();
    void databaseLocation_data();
    void databaseLocation();
    void startupErrors_data();
    void startupErrors();
    void qoxLookup_data();
    void qoxLookup();
    void customRecommendationKeys();
    void menuMerge();
    void mainWindowShows_data();
    void mainWindowShows();

private:
    std::unique_ptr<TfrmRavlo> createWindow();
    // Builds a new object on each call and asks ProgramFolder for the path each time, so it
    // follows a later setPath and reads the file as it stands now.
    IniFile ini() { return IniFile(ProgramFolder::file("Ravlo.ini")); }

    // Declared before m_dm so that, with members destroyed in reverse order, the database folder
    // outlives the data module using it.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TdmRavloFrm> m_dm;
    QStringList m_errors;
    // Receives both Warn and Inform texts, so one empty list proves that neither was raised.
    QStringList m_warnings;
};

// Qt Test runs this before each data row, not just once per function, so a row never inherits
// commands, hooks or messages from the one before.
void TestMainWindow::init() {
    m_t = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_t->folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    // This global and AppDatabase refer to objects owned by m_dm, so they are good only until
    // cleanup resets it.
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    CommandRegistry::clear();
    // Assigning a default ShellHooks through the returned reference replaces the whole shared set
    // at once; a hook added later is reset too.
    shellHooks() = ShellHooks{};
    CurrentRevKey.clear();
    m_errors.clear();
    m_warnings.clear();
}

// Commands and hooks go first because their lambdas may capture locals of the test that has just
// ended. The data module then goes before the database it works on.
void TestMainWindow::cleanup() {
    CommandRegistry::clear();
    shellHooks() = ShellHooks{};
    m_dm.reset();
    m_t.reset();
}

// Gives a window whose dialogs are replaced, without running FormCreate; tests that need the
// start-up steps call it themselves. The lambdas hold this, so the window must not outlive the
// test object. Ask answers Yes unless a test replaces it afterwards.
std::unique_ptr<TfrmRavlo> TestMainWindow::createWindow() {
    auto w = std::make_unique<TfrmRavlo>();
    w->StartupError = [this](const QString& t) { m_errors << t; };
    w->Warn = [this](const QString& t) { m_warnings << t; };
    w->Inform = [this](const QString& t) { m_warnings << t; };
    w->Ask = [](const QString&) { return true; };
    return w;
}

// The first six columns fill a ShellState, the seventh names the command to look up, and the last
// two are its expected state. Enabled and visible are separate results: a command can be hidden
// while still counting as enabled.
void TestMainWindow::commandStates_data() {
    QTest::addColumn<bool>("reviewOpen");
    QTest::addColumn<bool>("revKeySet");
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<QString>("userCode");
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    const QString zz = "ZZ0000";
    // No review open.
    QTest::newRow("new, no review")
        << false << false << true << zz << 0 << true << "acNew" << true << true;
    QTest::newRow("import, no review")
        << false << false << true << zz << 0 << true << "acImportBrimholt" << true << true;
    QTest::newRow("backup, no key")
        << false << false << true << zz << 0 << true << "acBackupRestore" << true << true;
    // Without a handler a command is greyed but stays visible, so the menu keeps its shape.
    QTest::newRow("no handler") << false << false << true << zz << 0 << false << "acNew" << false
                                << true;
    QTest::newRow("no handler, start page")
        << false << false << true << zz << 0 << false << "acRavloCentral" << false << true;
    QTest::newRow("own handler needs none")
        << false << false << true << zz << 0 << false << "acImportLocalFields" << true << true;
    QTest::newRow("about") << false << false << true << zz << 0 << false << "acHelpAbout" << true
                           << true;
    // The names in this row and the five after it are not in the list that commandStates
    // registers, so their registered flag gives them no handler.
    QTest::newRow("assignments") << false << false << true << zz << 0 << true << "acAssignments"
                                 << false << true;
    QTest::newRow("violation sync")
        << false << false << true << zz << 0 << true << "acViolationSync" << false << false;
    QTest::newRow("brimholt export")
        << false << false << false << zz << 0 << true << "acExportBrimholt" << false << false;
    QTest::newRow("user worksheets") << false << false << true << zz << 0 << true
                                     << "miUserDesignedWorksheets" << false << false;
    QTest::newRow("no recent reviews")
        << false << false << true << zz << 0 << true << "miRecentReviews" << false << true;
    QTest::newRow("qox not found")
        << false << false << true << zz << 0 << true << "QOX1" << false << true;
    // Review open.
    QTest::newRow("new, review open")
        << true << true << true << zz << 1 << true << "acNew" << false << true;
    QTest::newRow("profile import, review open")
        << true << true << true << zz << 1 << true << "acImportXMLProfile" << false << true;
    QTest::newRow("email export, review open")
        << true << true << true << zz << 1 << true << "acExportEmail" << false << true;
    // With the same open review that blocks acNew and the profile import, this import stays
    // available.
    QTest::newRow("pelvo untouched")
        << true << true << true << zz << 1 << true << "acImportPelvo" << true << true;
    QTest::newRow("review list stays")
        << true << true << true << zz << 1 << true << "acManageReviewsAudits" << true << true;
    QTest::newRow("backup, key set")
        << true << true << true << zz << 1 << true << "acBackupRestore" << false << true;
    // The key alone blocks backup: no review window is open here, yet the command is disabled
    // because a review key is set.
    QTest::newRow("backup, key without window")
        << false << true << true << zz << 0 << true << "acBackupRestore" << false << true;
    QTest::newRow("preferences, review open")
        << true << true << true << zz << 1 << true << "acPreferences" << true << true;
    // Window menu.
    QTest::newRow("tile without children")
        << false << false << true << zz << 0 << true << "acWindowTileVertical" << false << true;
    QTest::newRow("close all with child")
        << false << false << true << zz << 2 << true << "acWindowCloseAll" << true << true;
    // Unlike tiling, the window list is useful with no children, as it can still name the main
    // window.
    QTest::newRow("window list without children")
        << false << false << true << zz << 0 << true << "acWindowList" << true << true;
    // The separator changes only in visibility: hidden with no child windows, shown with one, and
    // enabled in both cases.
    QTest::newRow("separator without children")
        << false << false << true << zz << 0 << true << "miWindowSeparator" << true << false;
    QTest::newRow("separator with child")
        << false << false << true << zz << 1 << true << "miWindowSeparator" << true << true;
    // Edition.
    QTest::newRow("public: export menu")
        << false << false << true << zz << 0 << true << "miExport" << true << false;
    QTest::newRow("agency: export menu")
        << false << false << false << zz << 0 << true << "miExport" << true << true;
    QTest::newRow("public: zolta upload")
        << false << false << true << zz << 0 << true << "acExportZOLTA" << true << false;
    QTest::newRow("public: users")
        << false << false << true << zz << 0 << true << "acUsers" << true << false;
    QTest::newRow("agency: users")
        << false << false << false << zz << 0 << true << "acUsers" << true << true;
    QTest::newRow("public: locations")
        << false << false << true << zz << 0 << true << "acLocations" << true << false;
    QTest::newRow("public: field admins")
        << false << false << true << zz << 0 << true << "acFieldAdministrators" << true << false;
    QTest::newRow("public: upload errors")
        << false << false << true << zz << 0 << true << "acZoltaUploadErrors" << true << false;
    QTest::newRow("public: website")
        << false << false << true << zz << 0 << true << "acHelpLindarWebsite" << true << false;
    QTest::newRow("public: download")
        << false << false << true << zz << 0 << true << "acHelpSoftwareDownload" << true << false;
    QTest::newRow("agency: download")
        << false << false << false << zz << 0 << true << "acHelpSoftwareDownload" << true << true;
    QTest::newRow("public: custom violations")
        << false << false << true << zz << 0 << true << "acCustomViolations" << true << true;
    QTest::newRow("public: countries")
        << false << false << true << zz << 0 << true << "acCountries" << true << true;
    // Documents by investigator code.
    QTest::newRow("documents, ZZ")
        << false << false << true << zz << 0 << true << "acDocuments" << true << true;
    QTest::newRow("documents, US")
        << false << false << false << "US1234" << 0 << true << "acDocuments" << true << false;
    QTest::newRow("documents, XX")
        << false << false << false << "XX0001" << 0 << true << "acDocuments" << true << false;
    // Same edition as the US and XX rows but visible, so it is the investigator code, not the
    // edition, that hides this command.
    QTest::newRow("documents, empty code")
        << false << false << false << "" << 0 << true << "acDocuments" << true << true;
}

void TestMainWindow::commandStates() {
    QFETCH(bool, reviewOpen);
    QFETCH(bool, revKeySet);
    QFETCH(bool, publicEdition);
    QFETCH(QString, userCode);
    QFETCH(int, children);
    QFETCH(bool, registered);
    QFETCH(QString, command);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    ShellState s;
    s.reviewWindowOpen = reviewOpen;
    // The state field has the opposite sense to the column, hence the negation.
    s.revKeyEmpty = !revKeySet;
    s.publicEdition = publicEdition;
    s.userCode = userCode;
    s.mdiChildCount = children;
    if (registered)
        for (const char* n :
             {"acNew", "acImportBrimholt", "acImportXMLProfile", "acExportEmail", "acImportPelvo",
              "acManageReviewsAudits", "acBackupRestore", "acPreferences", "acExportZOLTA",
              "acUsers", "acLocations", "acFieldAdministrators", "acZoltaUploadErrors",
              "acCustomViolations", "acCountries", "acDocuments", "acRavloCentral"})
            s.registered.insert(n);
    const auto states = ComputeCommandStates(s);
    // Checked first because value() on an absent name would return a default state, and a misspelt
    // command could then look like a real result.
    QVERIFY2(states.contains(command), qPrintable(command));
    QCOMPARE(states.value(command).enabled, enabled);
    QCOMPARE(states.value(command).visible, visible);
}

// Registering a command updates the action at once. The hook's answer and CurrentRevKey change
// without any signal, so the window looks at them again when a menu is about to open, which the
// test imitates by emitting aboutToShow.
void TestMainWindow::windowFollowsRegistrationAndReviewState() {
    auto w = createWindow();
    QAction* acNew = w->action("acNew");
    QVERIFY(acNew);
    QVERIFY(!acNew->isEnabled());  // nothing registered: never a silent no-op
    int runs = 0;
    CommandRegistry::registerCommand("acNew", [&runs] { ++runs; });
    QVERIFY(acNew->isEnabled());
    acNew->trigger();
    QCOMPARE(runs, 1);

    bool reviewOpen = true;
    // Captured by reference, so the assignment to reviewOpen further down changes what the window
    // is told without installing the hook again.
    shellHooks().reviewWindowOpen = [&reviewOpen] { return reviewOpen; };
    CurrentRevKey = "KEY1";
    emit w->menu("miFile")->aboutToShow();
    emit w->menu("miSystem")->aboutToShow();
    QVERIFY(!acNew->isEnabled());
    // A new handler must not simply switch its action on: the review key is still set, so the
    // whole rule has to be applied again and the action stays disabled.
    CommandRegistry::registerCommand("acBackupRestore", [] {});
    QVERIFY(!w->action("acBackupRestore")->isEnabled());
    reviewOpen = false;
    CurrentRevKey.clear();
    // One signal from this menu has to bring back both commands, not just acNew.
    emit w->menu("miFile")->aboutToShow();
    QVERIFY(acNew->isEnabled());
    QVERIFY(w->action("acBackupRestore")->isEnabled());

    // The audit status report follows its switch and its handler.
    CommandRegistry::registerCommand("acRptSafetyAuditStatus", [] {});
    QVERIFY(w->action("acRptSafetyAuditStatus")->isEnabled());
    // The handler stays registered throughout, so this shows that the switch can disable the
    // report by itself and that turning it back on restores it.
    w->EnableAuditStatusReport(false);
    QVERIFY(!w->action("acRptSafetyAuditStatus")->isEnabled());
    w->EnableAuditStatusReport(true);
    QVERIFY(w->action("acRptSafetyAuditStatus")->isEnabled());

    // A failing handler is reported, never swallowed.
    CommandRegistry::registerCommand("acPreferences",
                                     [] { throw RavloError("Cannot open the settings."); });
    // The exception has to be caught inside the window, because Qt does not support exceptions
    // leaving a slot. Its text must arrive as a warning unchanged.
    w->action("acPreferences")->trigger();
    QCOMPARE(m_warnings, QStringList{"Cannot open the settings."});
}

// Codes 1 to 5 each name a list command; 0 and 6 lie just outside that range and must give an
// empty name.
void TestMainWindow::adminListCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("command");
    QTest::newRow("1 locations") << 1 << "acLocations";
    QTest::newRow("2 field administrators") << 2 << "acFieldAdministrators";
    QTest::newRow("3 custom violations") << 3 << "acCustomViolations";
    QTest::newRow("4 custom recommendations") << 4 << "acCustomRecommendations";
    QTest::newRow("5 documents") << 5 << "acDocuments";
    QTest::newRow("6 nothing") << 6 << "";
    QTest::newRow("0 nothing") << 0 << "";
}

void TestMainWindow::adminListCodes() {
    QFETCH(int, code);
    QFETCH(QString, command);
    QCOMPARE(AdminListCommand(code), command);
    auto w = createWindow();
    // The lists the public edition shows; Locations and Field Administrators
    // are hidden there and cannot be opened.
    const QStringList lists = {"acCustomViolations", "acCustomRecommendations", "acDocuments",
                               "acCountries"};
    for (const QString& name : lists) {
        // A handler is needed before the trigger, since an action without one is disabled from the
        // start and the check below would prove nothing.
        CommandRegistry::registerCommand(name, [] {});
        w->action(name)->trigger();
        QVERIFY2(!w->action(name)->isEnabled(), qPrintable(name));  // one list window at a time
    }
    // The event must be on the heap because postEvent takes ownership of it. sendPostedEvents then
    // delivers it at once, so the next check needs no event loop.
    QCoreApplication::postEvent(w.get(), new ShellMessage(ShellMessage::AdminListClosed, code));
    QCoreApplication::sendPostedEvents(w.get());
    // Just the list named by the code comes back. Code 3 enables acCustomViolations and leaves the
    // other three disabled; codes 1 and 2 name commands outside this set, so, like 0 and 6, they
    // enable none of it.
    for (const QString& name : lists) QCOMPARE(w->action(name)->isEnabled(), name == command);
    // Countries (like Users) comes back from its own close, not by a code.
    w->CommandWindowClosed("acCountries");
    QVERIFY(w->action("acCountries")->isEnabled());
}

void TestMainWindow::autoStart_data() {
    QTest::addColumn<QString>("value");  // "-" leaves the key out
    QTest::addColumn<QString>("lastKey");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("publicEdition");
    // The agency edition works as the investigator its settings name.
    QTest::newRow("agency: 1: start page") << "1"
                                           << ""
                                           << "acRavloCentral" << false;
    QTest::newRow("agency: 3: last review") << "3"
                                            << "REV1"
                                            << "review REV1" << false;
    // A missing key opens the same thing as the value 1.
    QTest::newRow("missing: start page") << "-"
                                         << ""
                                         << "acRavloCentral" << true;
    QTest::newRow("1: start page") << "1"
                                   << ""
                                   << "acRavloCentral" << true;
    QTest::newRow("2: review list") << "2"
                                    << ""
                                    << "acManageReviewsAudits" << true;
    QTest::newRow("3: last review") << "3"
                                    << "REV1"
                                    << "review REV1" << true;
    // With no recent review nothing opens; the start page is not used as a substitute.
    QTest::newRow("3 without recent") << "3"
                                      << ""
                                      << "" << true;
    // A recent review exists in this row and the next, so opening nothing is due to the value and
    // not to a lack of something to open.
    QTest::newRow("0: nothing") << "0"
                                << "REV1"
                                << "" << true;
    QTest::newRow("7: nothing") << "7"
                                << "REV1"
                                << "" << true;
}

void TestMainWindow::autoStart() {
    QFETCH(QString, value);
    QFETCH(QString, lastKey);
    QFETCH(QString, opened);
    QFETCH(bool, publicEdition);
    // Needs a name: an unnamed temporary would be destroyed at the end of the statement, before
    // the window is created.
    const EditionScope edition(publicEdition);
    if (value != "-")
        ini().writeString("General", "AutoStart", value);
    QStringList calls;
    // The handlers record their names instead of opening windows, so the list shows what was
    // started and how many times.
    CommandRegistry::registerCommand("acRavloCentral", [&calls] { calls << "acRavloCentral"; });
    CommandRegistry::registerCommand("acManageReviewsAudits",
                                     [&calls] { calls << "acManageReviewsAudits"; });
    QString section;
    shellHooks().loadRecentReviews = [&section](const QString& s) { section = s; };
    shellHooks().lastReviewKey = [lastKey] { return lastKey; };
    shellHooks().openReview = [&calls](const QString& key) { calls << "review " + key; };
    QString loggedUser;
    shellHooks().attachErrorLog = [&loggedUser](const QString& user, const QString&) {
        loggedUser = user;
    };

    const QString user = publicEdition ? QString("ZZ0000") : QString("VA1234");
    // Written before FormCreate, which takes the investigator from the settings in this edition.
    // The public rows write no code and expect ZZ0000.
    if (!publicEdition)
        ini().writeString("General", "UserCode", user);
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QVERIFY(w->FirstActivation);
    w->FormActivate();
    // Repeated on purpose: if the first-activation guard failed, the opened item would appear
    // twice in calls.
    w->FormActivate();  // later activations do nothing
    QCOMPARE(calls, opened.isEmpty() ? QStringList{} : QStringList{opened});
    QVERIFY(!w->FirstActivation);
    QCOMPARE(w->UserCode, user);
    QCOMPARE(loggedUser, user);
    // The recent reviews are loaded under the path of the open database, so lists of different
    // databases stay apart.
    QCOMPARE(section, m_dm->dbRavloData().path());
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_warnings.isEmpty());  // the clock is right
}

void TestMainWindow::exitWarning_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("1, No keeps running") << "1" << false << true << false;
    QTest::newRow("1, Yes closes") << "1" << true << true << true;
    // What the preferences show is what is in force: a key that is missing,
    // empty or no number means the shared default, which asks.
    QTest::newRow("missing asks") << "<missing>" << false << true << false;
    QTest::newRow("empty asks") << "" << false << true << false;
    // The prepared answer is No, yet the window closes, which shows that the question is not put
    // at all.
    QTest::newRow("0 closes at once") << "0" << false << false << true;
    QTest::newRow("Y is no number: asks") << "Y" << true << true << true;
}

void TestMainWindow::exitWarning() {
    QFETCH(QString, value);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    if (value == QLatin1String("<missing>"))
        ini().deleteKey("General", "ExitWarning");
    else
        ini().writeString("General", "ExitWarning", value);
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QStringList questions;
    // Replaces the Yes from createWindow. It records the question as well, so a close that asks
    // twice would fail the comparison.
    w->Ask = [&](const QString& q) {
        questions << q;
        return answer;
    };
    bool partsClosed = false;
    shellHooks().reviewWindowOpen = [] { return true; };
    // Stands in for closing the review forms and clears the key itself, so both partsClosed and
    // CurrentRevKey show whether the close got this far.
    shellHooks().closePartForms = [&partsClosed] {
        partsClosed = true;
        CurrentRevKey.clear();
        return true;
    };
    // The program block's own wiring: the data module posts its tables.
    ConnectShellHooks(shellHooks(), *m_dm);
    // A pending change made on the shared transaction must be durable after the close.
    m_dm->dbRavloData().execute("insert into MEMO (REVKEY, MEMO) values ('CLOSETEST', 'x')");
    // So must a data-module table left in edit state.
    m_dm->tblMemo->open();
    // An appended row lives in the table object until it is posted. Closing therefore has to post
    // first and commit afterwards, or CLOSEEDIT would be lost.
    m_dm->tblMemo->append();
    m_dm->tblMemo->setValue("REVKEY", "CLOSEEDIT");
    CurrentRevKey = "KEY1";
    w->show();
    // close() returns false when the close event is refused, which is how a No answer shows here.
    const bool result = w->close();
    QCOMPARE(result, closed);
    QCOMPARE(questions, asked ? QStringList{"Close Ravlo?"} : QStringList{});
    QCOMPARE(partsClosed, closed);
    QCOMPARE(m_dm->tblMemo->isActive(), !closed);
    QCOMPARE(CurrentRevKey.isEmpty(), closed);
    // A second connection sees committed data only. Looking through m_dm instead would find
    // CLOSETEST even without a commit and prove nothing.
    auto other = m_t->attachAgain();
    QCOMPARE(other->exists("select 1 from MEMO where REVKEY = 'CLOSETEST'"), closed);
    QCOMPARE(other->exists("select 1 from MEMO where REVKEY = 'CLOSEEDIT'"), closed);
}

void TestMainWindow::recentReviewClick_data() {
    QTest::addColumn<bool>("reviewOpen");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closes");  // the open review window agrees to close
    QTest::addColumn<QString>("calls");
    QTest::newRow("no review open") << false << false << true << "open KEY2";
    QTest::newRow("open, No keeps it") << true << false << true << "";
    QTest::newRow("open, Yes replaces it") << true << true << true << "close,open KEY2";
    // The user agreed but the review window did not close, so the new review must not be opened
    // over it.
    QTest::newRow("open, refuses to close") << true << true << false << "close";
}

void TestMainWindow::recentReviewClick() {
    QFETCH(bool, reviewOpen);
    QFETCH(bool, answer);
    QFETCH(bool, closes);
    QFETCH(QString, calls);
    auto w = createWindow();
    QStringList questions;
    w->Ask = [&](const QString& q) {
        questions << q;
        return answer;
    };
    QStringList done;
    shellHooks().reviewWindowOpen = [reviewOpen] { return reviewOpen; };
    shellHooks().closeReviewWindow = [&done, closes] {
        done << "close";
        return closes;
    };
    shellHooks().openReview = [&done](const QString& key) { done << "open " + key; };
    // The expected order is ask, close, open. Each step depends on the one before, so a No leaves
    // the list empty and a refused close leaves just its own entry.
    w->RecentReviewClick("KEY2");
    QCOMPARE(done.join(','), calls);
    // The question appears just when there is a review to lose; without one the click opens KEY2
    // directly.
    QCOMPARE(questions, reviewOpen ? QStringList{"Close current review/audit?"} : QStringList{});
}

void TestMainWindow::firstRunIniWrites() {
    {
        // Starts with a CHR_NAME that differs from the expected one, to show that start-up
        // overwrites it rather than filling in a missing key.
        IniFile f = ini();
        f.writeString("General", "CHR_NAME", "#");
    }
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QCOMPARE(ini().readString("Rating", "IncludeStateCA"), QString("1"));
    QCOMPARE(ini().readString("Rating", "IncludeUpdated"), QString("1"));
    QCOMPARE(ini().readString("General", "CHR_NAME"), QString("&-'"));
    QVERIFY(QFileInfo(ProgramFolder::file("PDF")).isDir());
    // A later change by the user is kept at the next start.
    ini().writeString("Rating", "IncludeStateCA", "0");
    // Unlike IncludeStateCA, this key is not left to the user: the next start puts the fixed value
    // back over the &.
    ini().writeString("General", "CHR_NAME", "&");
    w.reset();
    StartupSettings s;
    {
        // The inner block ends the life of this IniFile before the file is read again through a
        // new one.
        IniFile f = ini();
        s = ApplyStartupSettings(f);
    }
    QCOMPARE(ini().readString("Rating", "IncludeStateCA"), QString("0"));
    QCOMPARE(ini().readString("General", "CHR_NAME"), QString("&-'"));
    QVERIFY(s.ScaleForms);  // absent key counts as "1"
    QCOMPARE(s.AutoStart, 1);
    QCOMPARE(s.DBFileName, QString("RavloIBData.GDB"));
    ini().writeString("General", "ScaleForms", "0");
    {
        IniFile f = ini();
        QVERIFY(!ApplyStartupSettings(f).ScaleForms);
    }
    // A start that finds its keys set leaves a hand-made file as it is:
    // comments, blank lines, CR LF and a Windows-1252 byte.
    const QByteArray byHand(
        "; edited by hand\r\n[General]\r\nCHR_NAME=&-'\r\nOffice=Montr\xe9\x61l\r\n\r\n"
        "[Rating]\r\nIncludeStateCA=0\r\nIncludeUpdated=1\r\n");
    QFile file(ProgramFolder::file("Ravlo.ini"));
    // Opened without the Text flag, here and for reading below, so Qt translates no line ends and
    // the comparison covers the exact bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(byHand);
    file.close();
    {
        IniFile f = ini();
        // The three keys that start-up looks after already hold acceptable values, so there is
        // nothing to write. Saving the file anyway could normalise its line ends or re-encode the
        // 0xE9 byte.
        ApplyStartupSettings(f);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), byHand);
}

// The window reaches four years past the current year and moves with it. In 2010, 14 gives 2014
// but 15 falls back to 1915; in 2026, 30 gives 2030 and 31 gives 1931.
void TestMainWindow::twoDigitYears_data() {
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("year");
    QTest::newRow("15 in 2010") << 15 << 2010 << 1915;
    QTest::newRow("99 in 2010") << 99 << 2010 << 1999;
    QTest::newRow("00 in 2010") << 0 << 2010 << 2000;
    QTest::newRow("14 in 2010") << 14 << 2010 << 2014;
    QTest::newRow("30 in 2026") << 30 << 2026 << 2030;
    QTest::newRow("31 in 2026") << 31 << 2026 << 1931;
}

void TestMainWindow::twoDigitYears() {
    QFETCH(int, typed);
    QFETCH(int, currentYear);
    QFETCH(int, year);
    QCOMPARE(ExpandTwoDigitYear(typed, currentYear), year);
}

void TestMainWindow::clockCheck_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("wrong");
    QTest::newRow("day before") << QDate(2004, 2, 11) << true;
    // The limit itself is accepted: 12 February 2004 is right and the day before is wrong.
    QTest::newRow("the day itself") << QDate(2004, 2, 12) << false;
    QTest::newRow("long ago") << QDate(1980, 1, 1) << true;
    // Its month, 12, is later than the limit's month, 2, so this row fails if the parts are
    // compared without putting the year first.
    QTest::newRow("December 2003") << QDate(2003, 12, 2) << true;
    QTest::newRow("today") << QDate::currentDate() << false;
}

void TestMainWindow::clockCheck() {
    QFETCH(QDate, today);
    QFETCH(bool, wrong);
    QCOMPARE(ClockIsWrong(today), wrong);
    QCOMPARE(ClockMessage, QString("Your system clock is set incorrectly.  Please reset"));
}

void TestMainWindow::databaseLocation_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("fileIn");  // "", "top" or "Data"
    QTest::addColumn<QString>("expected");
    // A database file also exists in the folder here, so the row proves that a remote name takes
    // precedence and is returned unchanged.
    QTest::newRow("remote wins") << "server:/db/x.gdb"
                                 << "top"
                                 << "server:/db/x.gdb";
    QTest::newRow("program folder") << ""
                                    << "top"
                                    << "%top";
    // This result ends in a slash while the program folder comes back without one, so a caller
    // joining a file name has to allow for both.
    QTest::newRow("data subfolder") << ""
                                    << "Data"
                                    << "%top/Data/";
    QTest::newRow("nowhere") << ""
                             << ""
                             << "";
}

void TestMainWindow::databaseLocation() {
    QFETCH(QString, remote);
    QFETCH(QString, fileIn);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    if (!fileIn.isEmpty()) {
        const QString folder = fileIn == "top" ? dir.path() : dir.path() + "/" + fileIn;
        QDir().mkpath(folder);
        // An empty file is enough, because the lookup goes by the file's presence and does not
        // need a valid database.
        QFile f(folder + "/RavloIBData.GDB");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The temporary folder's name is known only at run time, so the rows carry %top and it is
    // replaced here.
    expected.replace("%top", dir.path());
    QCOMPARE(LocateDatabaseFolder(remote, dir.path(), "RavloIBData.GDB"), expected);
}

void TestMainWindow::startupErrors_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message");
    QTest::newRow("no database") << "none" << false << NoDatabaseMessage;
    QTest::newRow("broken database") << "broken" << false << "Cannot start the RAVLO database.";
    QTest::newRow("database cannot be opened") << "unopenable" << false << "The RAVLO database \"";
    // The one row where start-up succeeds: the error is reported, but a missing PDF folder does
    // not keep the program from running.
    QTest::newRow("PDF folder cannot be made") << "pdf" << true << "Cannot create ";
}

void TestMainWindow::startupErrors() {
    QFETCH(QString, setup);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (setup == "pdf") {
        // Uses a copy of the working test database, so opening it succeeds and the PDF folder is
        // the sole cause of trouble.
        QVERIFY(QFile::copy(m_t->path(), dir.filePath("RavloIBData.GDB")));
        // QFile::copy carries the source's permissions over, so the copy is explicitly made
        // readable and writable.
        QFile::setPermissions(dir.filePath("RavloIBData.GDB"),
                              QFile::ReadOwner | QFile::WriteOwner);
        QFile pdf(dir.filePath("PDF"));  // a file where the folder belongs
        QVERIFY(pdf.open(QIODevice::WriteOnly));
    } else if (setup == "unopenable") {
        // A folder where the file belongs cannot be opened even by root,
        // which reads and writes every file whatever its mode.
        QVERIFY(QDir(dir.path()).mkdir("RavloIBData.GDB"));
    } else if (setup == "broken") {
        QFile f(dir.filePath("RavloIBData.GDB"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // Overrides the folder chosen in init. It has to come before createWindow and FormCreate,
    // which then look for the database and settings here.
    ProgramFolder::setPath(dir.path());
    // Gives the QOX lookup something to find, so the empty QoxPath checked below means the lookup
    // was skipped and not that it failed.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Software\\ZEJ", "ZEJPATH", "/opt/qox");
    auto w = createWindow();
    QCOMPARE(w->FormCreate(), starts);
    // Exactly one message: a failed step must not set off further errors from the steps that
    // depend on it.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(message), qPrintable(m_errors.first()));
    if (setup == "unopenable")
        QVERIFY2(m_errors.first().contains("exists but cannot be opened:\r"),
                 qPrintable(m_errors.first()));
    // The steps after the folder are skipped for this start.
    QVERIFY(w->QoxPath.isEmpty());
    // Start-up errors are kept in a log beside the settings.
    WriteStartupLog("probe line");
    QFile log(ProgramFolder::file("RavloStartup.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("probe line"));
}

void TestMainWindow::qoxLookup_data() {
    QTest::addColumn<QString>("wow");    // "-" no section
    QTest::addColumn<QString>("plain");  // "-" no section
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clickMessage");
    // A dash leaves the section out, whereas an empty string writes the section with an empty
    // value. The two differ: without a section the command is disabled, with an empty value it is
    // enabled but has no path.
    QTest::newRow("none") << "-"
                          << "-" << false << ""
                          << "";
    QTest::newRow("64-bit view wins") << "/opt/a"
                                      << "/opt/b" << true << "/opt/a"
                                      << "Could not start QOX.";
    // An empty value in the first section does not hide a usable one in the second.
    QTest::newRow("empty 64-bit value falls back") << ""
                                                   << "/opt/b" << true << "/opt/b"
                                                   << "Could not start QOX.";
    QTest::newRow("plain only") << "-"
                                << "/opt/b" << true << "/opt/b"
                                << "Could not start QOX.";
    // The section exists, so the command is enabled, but neither place gives a path. The click
    // then reports a missing executable instead of a failed start.
    QTest::newRow("key without value") << ""
                                       << "-" << true << ""
                                       << "Unable to find QOX executable.";
}

void TestMainWindow::qoxLookup() {
    QFETCH(QString, wow);
    QFETCH(QString, plain);
    QFETCH(bool, enabled);
    QFETCH(QString, path);
    QFETCH(QString, clickMessage);
    {
        IniFile f = ini();
        if (wow != "-")
            f.writeString("Software\\Wow6432Node\\ZEJ", "ZEJPATH", wow);
        if (plain != "-")
            f.writeString("Software\\ZEJ", "ZEJPATH", plain);
    }
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QCOMPARE(w->QoxPath, path);
    QCOMPARE(w->action("QOX1")->isEnabled(), enabled);
    // The first row triggers a disabled action and expects no message. The rows with a path name
    // programs that are not expected to start, so a click gives the failure text.
    w->action("QOX1")->trigger();
    QCOMPARE(m_warnings.join(','), clickMessage);
}

void TestMainWindow::customRecommendationKeys() {
    Database& db = m_t->db();
    // A missing table is an accepted outcome, reported through tableMissing rather than thrown;
    // otherwise the table must be there.
    QVERIFY(StripCustomRecommendationPrefix(db).tableMissing || db.tableExists("RCMDCUST"));
    if (!db.tableExists("RCMDCUST"))
        db.execute(
            "CREATE TABLE RCMDCUST (RCMDKEY VARCHAR(5) NOT NULL PRIMARY KEY, SHORTTEXT "
            "VARCHAR(66))");
    // Commits the new table first, since an InterBase-style database does not let later statements
    // use a table whose creation is still uncommitted.
    db.commitRetaining();
    db.execute("delete from RCMDCUST");
    // The keys cover one prefix (C5), two (CC7), none (12), a clash (C3 beside 3) and a lower-case
    // letter (i4).
    for (const char* key : {"C5", "CC7", "12", "C3", "3", "i4"})
        db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values (:K, 'x')",
                   {{"K", QString(key)}});
    db.commitRetaining();
    auto keys = [&db] {
        QStringList out;
        for (const QVariantList& r : db.rows("select RCMDKEY from RCMDCUST order by RCMDKEY"))
            out << r.value(0).toString();
        return out;
    };
    KeyStripResult r = StripCustomRecommendationPrefix(db);
    QVERIFY(!r.tableMissing);
    QCOMPARE(r.collisions, QStringList{"C3"});
    // One leading C goes per run: C5 becomes 5 and CC7 becomes C7. C3 would become the existing
    // key 3, so it is left alone and reported as a collision; 12 and i4 do not change.
    QCOMPARE(keys(), (QStringList{"12", "3", "5", "C3", "C7", "i4"}));
    // A second run is not a no-op: the C7 left by the first one loses its remaining C and becomes
    // 7, while C3 still collides with 3.
    r = StripCustomRecommendationPrefix(db);
    QCOMPARE(r.collisions, QStringList{"C3"});
    QCOMPARE(keys(), (QStringList{"12", "3", "5", "7", "C3", "i4"}));
    // The changes were made durable.
    auto other = m_t->attachAgain();
    QCOMPARE(other->value("select count(*) from RCMDCUST where RCMDKEY = '7'").toInt(), 1);
}

// Checks the merge rule on plain lists first, then in a live window with child windows. The number
// beside each menu is its position group, and it decides both order and replacement.
void TestMainWindow::menuMerge() {
    QMenu file("&File"), tools("&Tools"), reports("&Reports"), window("Window"), help("&Help");
    QMenu edit("&Edit"), review("&Review"), worksheets("Worksheets"), reviewReports("Reports");
    const QList<MenuGroup> mainMenus = {
        {&file, 0}, {&tools, 3}, {&reports, 6}, {&window, 7}, {&help, 8}};
    // Edit, Review and Worksheets have numbers the main menus do not use, so they are slotted in
    // by number. Reports shares 6 with the main &Reports and takes its place.
    const QList<MenuGroup> child = {
        {&edit, 1}, {&review, 2}, {&worksheets, 5}, {&reviewReports, 6}};
    auto titles = [](const QList<MenuGroup>& l) {
        QStringList t;
        for (const MenuGroup& g : l) t << g.menu->title();
        return t;
    };
    QCOMPARE(titles(MenuMerger::merged(mainMenus, child)),
             (QStringList{"&File", "&Edit", "&Review", "&Tools", "Worksheets", "Reports", "Window",
                          "&Help"}));
    QCOMPARE(titles(MenuMerger::merged(mainMenus, {})),
             (QStringList{"&File", "&Tools", "&Reports", "Window", "&Help"}));

    // The real window merges the active child's menus and restores its own.
    auto w = createWindow();
    auto barTitles = [&w] {
        QStringList t;
        for (QAction* a : w->menuBar()->actions()) t << a->text();
        return t;
    };
    const QStringList own = {"&File", "&Tools", "&Reports", "Window", "&Help"};
    QCOMPARE(barTitles(), own);
    w->show();
    auto* childWidget = new QWidget;
    // Parented to the child widget, so the menus are destroyed along with it and need no separate
    // clean-up.
    auto* childEdit = new QMenu("&Edit", childWidget);
    auto* childReports = new QMenu("Reports", childWidget);
    // Attached before the widget joins the MDI area, so they are in place by the time the window
    // becomes active.
    MenuMerger::setWindowMenus(childWidget, {{childEdit, 1}, {childReports, 6}});
    QMdiSubWindow* sub = w->mdiArea()->addSubWindow(childWidget);
    sub->show();
    w->mdiArea()->setActiveSubWindow(sub);
    // Polls, because activation and the merge may need the event loop to run. Only the active
    // child's menus are merged, and &Review and Worksheets are absent since this child has none.
    QTRY_COMPARE(barTitles(),
                 (QStringList{"&File", "&Edit", "&Tools", "Reports", "Window", "&Help"}));
    QVERIFY(w->action("acWindowTileVertical")->isEnabled());
    auto* second = w->mdiArea()->addSubWindow(new QWidget);
    second->show();
    // The viewport is the space child windows are placed in, so sizes are compared with it and not
    // with the outer frame of the area.
    const QRect area = w->mdiArea()->viewport()->rect();
    w->action("acWindowTileVertical")->trigger();
    QCOMPARE(sub->geometry().height(), area.height());
    // The widths must add up to the whole area, so a pixel left over from an odd width has to go
    // to one of the windows: 801 could split into 400 and 401, not 400 twice.
    QCOMPARE(sub->geometry().width() + second->geometry().width(), area.width());
    w->action("acWindowTileHorizontal")->trigger();
    QCOMPARE(sub->geometry().width(), area.width());
    QCOMPARE(sub->geometry().height() + second->geometry().height(), area.height());
    // Removed so that sub is the one remaining child, and the menus seen at the end depend on it
    // alone.
    delete second;
    w->mdiArea()->setActiveSubWindow(sub);
    sub->close();
    // close() by itself may leave the object alive until the event loop runs. Deleting it here
    // removes the child at once, and Qt drops events still pending for a destroyed object.
    delete sub;
    QTRY_COMPARE(barTitles(), own);
}

void TestMainWindow::mainWindowShows_data() {
    QTest::addColumn<bool>("publicEdition");
    for (bool publicEdition : kEditions)
        QTest::newRow(qPrintable(EditionName(publicEdition))) << publicEdition;
}

void TestMainWindow::mainWindowShows() {
    QFETCH(bool, publicEdition);
    // Set before the window is created, because its label and commands are expected to match the
    // edition from the start.
    const EditionScope edition(publicEdition);
    // The build draws the logo beside the programs.
    const QString logo = QCoreApplication::applicationDirPath() + "/Ravlo6Logo.jpg";
    QVERIFY2(QFile::exists(logo), qPrintable(logo));
    // QFile::copy refuses to overwrite, so this relies on the new program folder each row gets.
    // The logo must be in place before FormCreate.
    QVERIFY(QFile::copy(logo, ProgramFolder::file("Ravlo6Logo.jpg")));
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    // At default settings the whole window stays inside the work area.
    const QRect area = FitToWorkArea();
    // geometry() leaves out the title bar and borders, so the frame margins are added before
    // testing whether the window fits.
    QVERIFY(area.contains(w->geometry().marginsAdded(WindowFrameMargins(w.get()))));
    const QPixmap shown = w->findChild<QLabel*>("RavloImage")->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), QSize(480, 300));
    w->show();
    // Showing the window leads to its first activation through the event loop, so the flag is
    // polled rather than read at once.
    QTRY_VERIFY(!w->FirstActivation);
    QCOMPARE(w->windowTitle(), QString("RAVLO"));
    QCOMPARE(w->statusPanel(0)->text(), QString("Welcome to RAVLO!"));
    QVERIFY(!w->statusPanel(3)->text().isEmpty());
    // "Public Version" and the agency's own commands follow the edition.
    QCOMPARE(w->findChild<QLabel*>("Label1")->isVisible(), publicEdition);
    QCOMPARE(MainWindowMenu, w->menu("miWindow"));
    QCOMPARE(w->action("acUsers")->isVisible(), !publicEdition);
    QVERIFY(w->action("acCustomViolations")->isVisible());
    // Hints go to the first panel.
    QStatusTipEvent tip("Leave RAVLO.");
    QCoreApplication::sendEvent(w.get(), &tip);
    QCOMPARE(w->statusPanel(0)->text(), QString("Leave RAVLO."));
    w->action("acWindowList")->trigger();
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY(m_warnings.first().startsWith("Current Window List: \rfrmRavlo  -  TfrmRavlo\r"));
    // A later start's request restores a minimised window.
    w->showMinimized();
    // Waits until the window really is minimised; otherwise the later check could pass before
    // anything had been restored.
    QTRY_VERIFY(w->isMinimized());
    QCoreApplication::postEvent(w.get(), new ShellMessage(ShellMessage::BringToFront, 0));
    QTRY_VERIFY(!w->isMinimized());
    Gallery::check(w.get(), "TfrmRavlo-restored", QString());
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
