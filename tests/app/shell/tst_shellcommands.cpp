// The commands of the main window and of the start page, pressed as a user
// presses them (a menu action, a click on a link) in the states the program
// is in (nothing open but the start page, a review open, the review's driver
// list in front), with whether each is shown and enabled there and what it
// brings up or changes.
#include <QTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "CommandWatch.h"
#include "Controls.h"
#include "Edition.h"
#include "TransferParts.h"
#include "WindowExits.h"
#include "app/data/RavloGlobals.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/transfer/TbaseDataTransferDialog.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "review/list/TRecentReviews.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/window/TfrmMdiReview.h"

namespace {
// The key of the review behind the "review" state. startPageRecentReview uses the same one as
// REVIEW.REVKEY, so a REVIEW row with this key has to exist in the test database.
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");
// The key opened for the "drivers" state, where enter goes on to trigger acDrivers on the review
// window. It has to be a review whose acDrivers brings up a TbrwDrivers child.
const QString kDrivers = QStringLiteral("ZZ0000-03201");
}  // namespace

// All tests share one running shell, so every data row starts from what the row before left
// behind. A row sets the edition, brings the program to its state, looks up the action or label by
// object name, compares shown and enabled, and then presses it under a CommandWatch that records
// the windows coming up. cleanup brings the program back to the start page alone, and a row for
// the "start" state relies on that.
class TestShellCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void mainCommands_data();
    void mainCommands();
    void listsGreyWhileOpen_data();
    void listsGreyWhileOpen();
    void startPageLinks_data();
    void startPageLinks();
    void startPageRecentReview();
    void recordDialogs_data();
    void recordDialogs();
    void recordDialogKeys_data();
    void recordDialogKeys();
    void transferKeys_data();
    void transferKeys();

private:
    // Brings the program to the state: "start" (the start page only),
    // "review" (a review open), "drivers" (its driver list in front).
    void enter(const QString& state);
    TfrmStartPage* startPage();
    void closeChildren(const QList<QPointer<QWidget>>& children);
    // Built in initTestCase and released in cleanupTestCase, so it spans all rows. The tests use
    // it without a null check.
    std::unique_ptr<WindowExits::Shell> m_shell;
};

void TestShellCommands::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
    // One custom recommendation, for its list's Edit.
    m_shell->db().execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT, RCMDTEXT) values (:K, :S, :T)",
                          {{"K", QStringLiteral("90")},
                           {"S", QStringLiteral("Logs")},
                           {"T", QStringLiteral("Keep logs.")}});
    // The record is committed here because the acCustomRecommendations "acEdit" row of
    // recordDialogs needs a record to open: it expects the action to be enabled and the edit
    // caption to come up.
    m_shell->db().commitRetaining();
}

void TestShellCommands::cleanupTestCase() {
    m_shell.reset();
}

// Qt Test runs this after every data row, including one that a failed check left halfway. Windows
// which such a row did not close are therefore closed here and do not reach the next row.
void TestShellCommands::cleanup() {
    m_shell->closeReview();
    QMdiArea* area = m_shell->main().mdiArea();
    // The start page stays; every other child goes.
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() && !s->widget()->inherits("TfrmStartPage"))
            WindowExits::closeAnswering(s->widget());
    // Windows released with deleteLater would otherwise stay until control returns to the event
    // loop. Sending the deferred deletes now makes them go before the command states are worked
    // out below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes last, so that the states are set from what is still open. Done before the closing, it
    // could leave commands such as acNew grey for the next "start" row.
    m_shell->main().UpdateCommandStates();
}

// The list holds QPointers because a window may already have gone, by itself or with another one
// closed earlier in the loop. Such an entry reads as null and is skipped.
void TestShellCommands::closeChildren(const QList<QPointer<QWidget>>& children) {
    for (const QPointer<QWidget>& w : children)
        if (w)
            WindowExits::closeAnswering(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Any state other than "start" and "drivers" opens kCompliance, so a misspelt state in a data row
// would run as "review".
void TestShellCommands::enter(const QString& state) {
    // Nothing to do: cleanup has left only the start page open.
    if (state == u"start")
        return;
    QVERIFY(m_shell->openReview(state == u"drivers" ? kDrivers : kCompliance));
    if (state == u"drivers") {
        // The list's activation may arrive through the event loop, so it is polled for below. The
        // active child can be null in the meantime, which is why that is tested first.
        frmMdiReview->action(QStringLiteral("acDrivers"))->trigger();
        QTRY_VERIFY(
            m_shell->main().mdiArea()->activeSubWindow() &&
            m_shell->main().mdiArea()->activeSubWindow()->widget()->inherits("TbrwDrivers"));
    }
}

// Finds the page by the type of each child's widget and returns the first match, or null when
// there is none. Callers check the result before using it.
TfrmStartPage* TestShellCommands::startPage() {
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (auto* page = qobject_cast<TfrmStartPage*>(s->widget()))
            return page;
    return nullptr;
}

// Each command of the main window's menus: shown and enabled as the state
// and the edition give, and what pressing it brings up.
void TestShellCommands::mainCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    // What comes up ("<class>: <caption>", "mdi ..." for a child, "box: ...").
    QTest::addColumn<QStringList>("comesUp");
    // An empty comesUp means that mainCommands checks only shown and enabled and does not press
    // the command; acRavloCentral is the exception, with a branch of its own. Hidden and disabled
    // rows leave it out too, since the test ends before the press.
    const auto row = [](const char* command, const char* state, bool publicEdition, bool visible,
                        bool enabled, const QStringList& comesUp = {}) {
        QTest::addRow("%s, %s, %s", command, state, qPrintable(EditionName(publicEdition)))
            << QString::fromLatin1(command) << QString::fromLatin1(state) << publicEdition
            << visible << enabled << comesUp;
    };
    // Each row is made once per edition, and pub also serves to work out the expected values. With
    // !pub as the visible value, acUsers is expected to be hidden when pub is true and shown when
    // it is false.
    for (bool pub : kEditions) {
        // File
        row("acNew", "start", pub, true, true, {"TwizStartNewReview: Start New Review/Audit"});
        row("acNew", "review", pub, true, false);
        row("acManageReviewsAudits", "start", pub, true, true,
            {"mdi TbrwManageSubjects: Reviews/Audits"});
        row("acManageReviewsAudits", "review", pub, true, true,
            {"mdi TbrwManageSubjects: Reviews/Audits"});
        row("acImportXMLProfile", "start", pub, true, true,
            {"TdlgXmlProfileImport: Import from Company Profile (XML)"});
        row("acImportRavloXML", "start", pub, true, true,
            {"TdlgImportReviews: Import Reviews/Audits"});
        row("acImportSystemXML", "start", pub, true, true,
            {"TdlgImportSystemData: Import System data from XML"});
        row("acImportBrimholt", "start", pub, true, true,
            {"TdlgImportBrimholt: Import from Brimholt"});
        for (const char* c :
             {"acImportXMLProfile", "acImportRavloXML", "acImportSystemXML", "acImportBrimholt"})
            row(c, "review", pub, true, false);
        row("acImportLocalFields", "review", pub, true, true,
            {"QFileDialog: Select .zip file to open"});
        row("acExportZOLTA", "start", pub, !pub, true,
            {"TdlgWebServiceUpload: Review/Audit upload to ZOLTA"});
        row("acExportRavloXML", "start", pub, true, true,
            {"TdlgExportReviews: Export Reviews/Audits"});
        row("acExportSystemXML", "start", pub, true, true,
            {"TdlgExportSystemData: Export System data to XML"});
        row("acExportEmail", "start", pub, true, true,
            {"TdlgExportReviewsToEmail: Export Reviews/Audits to Email"});
        // Only acExportZOLTA depends on the edition here. With pub true its visible value is false
        // || false, so hidden; for the other three the first operand is already true, so they are
        // shown in both editions. All four are expected to be disabled while a review is open.
        for (const char* c :
             {"acExportZOLTA", "acExportRavloXML", "acExportSystemXML", "acExportEmail"})
            row(c, "review", pub, QLatin1String(c) != "acExportZOLTA" || !pub, false);
        // Tools
        row("acAssignments", "start", pub, true, false);
        row("acUsers", "start", pub, !pub, true, {"mdi TbrwUsers: Users"});
        row("acLocations", "start", pub, !pub, true,
            {"mdi TbaseRavloBrowse: QORDA Office Locations"});
        row("acFieldAdministrators", "start", pub, !pub, true,
            {"mdi TbaseRavloBrowse: Field Administrators"});
        row("acCountries", "review", pub, true, true, {"mdi TbrwCountries: Countries"});
        row("acRavloCentral", "review", pub, true, true);
        // Hidden in both editions, so its enabled value is not compared.
        row("acViolationSync", "start", pub, false, false);
        row("acBackupRestore", "start", pub, true, true, {"TwizBackupRestore: Backup/Restore"});
        row("acBackupRestore", "review", pub, true, false);
        row("acPreferences", "review", pub, true, true, {"TfrmPref: Preferences"});
        // Reports: off while the review's driver list is in front.
        row("acRptSafetyAuditStatus", "start", pub, true, true,
            {"TrptSaftyAuditStatus: Safety Audit Status"});
        row("acRptSafetyAuditStatus", "drivers", pub, true, false);
        // Window, Help
        row("acWindowList", "start", pub, true, true,
            {"box: Current Window List: \n"
             "frmRavlo  -  TfrmRavlo\n"
             "frmStartPage  -  TfrmStartPage\n"});
        row("acHelpAbout", "start", pub, true, true, {"TfrmAbout: About RAVLO"});
        // No window is listed for this command and the next, so they are checked for being shown
        // and enabled but are not triggered.
        row("acHelpLindarWebsite", "start", pub, !pub, true);
        row("acHelpSoftwareDownload", "start", pub, !pub, true);
    }
}

// Goes from the weakest demand to the strongest: the action exists, is shown, is enabled, and
// brings up exactly the listed windows. Each step returns early when the row expects nothing
// beyond it.
void TestShellCommands::mainCommands() {
    QFETCH(QString, command);
    QFETCH(QString, state);
    QFETCH(bool, publicEdition);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QStringList, comesUp);
    // Has to be a named local. The edition must hold through enter, the state update and the
    // press, while a temporary would be destroyed at the end of this line.
    EditionScope edition(publicEdition);
    enter(state);
    TfrmRavlo& main = m_shell->main();
    main.UpdateCommandStates();  // the edition is read when the states are set
    if (state == u"drivers")
        QTRY_VERIFY(main.mdiArea()->activeSubWindow()->widget()->inherits("TbrwDrivers"));
    QAction* a = main.action(command);
    QVERIFY2(a, qPrintable(command));
    QCOMPARE(a->isVisible(), visible);
    if (!visible)
        return;  // a hidden command is not reached, whatever its state
    QCOMPARE(a->isEnabled(), enabled);
    if (!enabled)
        return;
    // The review is put in front first. Otherwise the final check could pass without the command
    // doing anything, because the start page might already be the active child.
    if (command == u"acRavloCentral") {
        // One start page: the command brings it to the front.
        main.mdiArea()->setActiveSubWindow(frmMdiReview->subWindow());
        QVERIFY(!main.mdiArea()->activeSubWindow()->widget()->inherits("TfrmStartPage"));
        a->trigger();
        QTRY_VERIFY(main.mdiArea()->activeSubWindow()->widget()->inherits("TfrmStartPage"));
        return;
    }
    if (comesUp.isEmpty())
        return;
    CommandWatch watch(main.mdiArea());
    // The whole list is compared, so a further message box or a second window fails the row just
    // as a missing one does.
    const QStringList seen = watch.press([a] { a->trigger(); });
    QCOMPARE(seen, comesUp);
    closeChildren(watch.mdiChildren);
}

// An administration list greys its command while it is open, and its
// command comes back when it closes.
void TestShellCommands::listsGreyWhileOpen_data() {
    QTest::addColumn<QString>("command");
    for (const char* c :
         {"acUsers", "acLocations", "acFieldAdministrators", "acCustomRecommendations",
          "acCustomViolations", "acDocuments", "acCountries"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Follows one action through three moments: enabled before the list opens, disabled while it is
// open, enabled again after it closes.
void TestShellCommands::listsGreyWhileOpen() {
    QFETCH(QString, command);
    // false is the edition in which acUsers, acLocations and acFieldAdministrators are shown;
    // mainCommands_data expects them hidden in the other.
    EditionScope edition(false);
    TfrmRavlo& main = m_shell->main();
    main.UpdateCommandStates();
    QAction* a = main.action(command);
    QVERIFY(a && a->isVisible() && a->isEnabled());
    CommandWatch watch(main.mdiArea());
    watch.press([a] { a->trigger(); });
    // Exactly one child has to come up. With none, the disabled check below would say nothing
    // about an open list.
    QCOMPARE(watch.mdiChildren.size(), 1);
    QVERIFY(!a->isEnabled());
    closeChildren(watch.mdiChildren);
    // Polled, because the command may only come back once the event loop has dealt with the
    // closing.
    QTRY_VERIFY(a->isEnabled());
}

// Each link of the start page: shown as the edition gives, and what a click
// brings up.
void TestShellCommands::startPageLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("comesUp");
    const auto row = [](const char* link, bool publicEdition, bool visible,
                        const QStringList& comesUp = {}) {
        QTest::addRow("%s, %s", link, qPrintable(EditionName(publicEdition)))
            << QString::fromLatin1(link) << publicEdition << visible << comesUp;
    };
    for (bool pub : kEditions) {
        row("lbZoltaAssign", pub, true, {"TwizStartNewReview: Start New Review/Audit"});
        row("Label29", pub, true, {"mdi TbrwManageSubjects: Reviews/Audits"});
        row("Label33", pub, !pub, {"TdlgExportReviewsToEmail: Export Reviews/Audits to Email"});
        row("lblBackupNow", pub, true, {"TwizBackupRestore: Backup/Restore"});
        row("lbRestoreNow", pub, true, {"TwizBackupRestore: Backup/Restore"});
        row("Label31", pub, !pub, {"TdlgWebServiceUpload: Review/Audit upload to ZOLTA"});
        row("lblUploadErrors", pub, !pub, {"mdi TdlgZoltaUploadErrors: ZOLTA Upload Errors"});
        row("lbSendComments", pub, !pub, {"TdlgQuickEmail: Send Comments/Requests"});
        // Has no window to expect, so the label is checked for being shown and is not clicked.
        row("lblGetRavlo", pub, !pub);
    }
}

void TestShellCommands::startPageLinks() {
    QFETCH(QString, link);
    QFETCH(bool, publicEdition);
    QFETCH(bool, visible);
    QFETCH(QStringList, comesUp);
    EditionScope edition(publicEdition);
    // An upload was made, so its errors can be looked at.
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("LastUpload"),
                     QDateTime::currentDateTime().addDays(-1).toString(Qt::ISODate));
    TfrmStartPage* page = startPage();
    QVERIFY(page);
    // Called after the edition and LastUpload have been set, so that the labels compared below
    // reflect both.
    page->RefreshPage();
    auto* label = page->findChild<QLabel*>(link);
    QVERIFY2(label, qPrintable(link));
    // isHidden tells only whether the label itself was hidden. isVisible would also be false when
    // a parent is not on screen, which says nothing about the edition.
    QCOMPARE(!label->isHidden(), visible);
    if (!visible || comesUp.isEmpty())
        return;
    QVERIFY(label->isEnabled());
    // QMdiArea wraps each child in a QMdiSubWindow, so the page's parent is the window to activate
    // before the click.
    m_shell->main().mdiArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(page->parentWidget()));
    CommandWatch watch(m_shell->main().mdiArea());
    const QStringList seen =
        watch.press([label] { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); });
    QCOMPARE(seen, comesUp);
    closeChildren(watch.mdiChildren);
}

// A recent review's name opens it; its "Print Reports" runs the report
// selector of that review.
void TestShellCommands::startPageRecentReview() {
    Database& db = m_shell->db();
    // Has to come before RefreshPage: the first action is expected to read "Print Reports" for a
    // review in this state.
    db.execute("update REVIEW set S_COMPLETE = 'C' where REVKEY = :K", {{"K", kCompliance}});
    QVERIFY(RecentReviews);
    // Puts the review on the recent list; the checks below expect it in the first place, under
    // lblName1 and lblAction1.
    RecentReviews->AddReview(kCompliance);
    TfrmStartPage* page = startPage();
    QVERIFY(page);
    page->RefreshPage();
    NAMED(print, QLabel, page, "lblAction1");
    NAMED(name1, QLabel, page, "lblName1");
    QCOMPARE(print->text(), QStringLiteral("Print Reports"));
    {
        const QString name =
            db.value("select NAME_ from REVIEW where REVKEY = :K", {{"K", kCompliance}}).toString();
        // Kept to this block so that the watch is destroyed before the click on the name, which
        // opens a review window.
        CommandWatch watch(m_shell->main().mdiArea());
        const QStringList seen = watch.press([&] {
            QTest::mouseClick(print, Qt::LeftButton, {}, {2, 2});
        });
        QCOMPARE(seen, QStringList("TdlgReportSelector: Reports for " + name));
    }
    QCOMPARE(CurrentRevKey, kCompliance);
    // The click on "Print Reports" has set this key. It is cleared so that opening the review by
    // its name cannot lean on the value left over.
    CurrentRevKey.clear();
    QTest::mouseClick(name1, Qt::LeftButton, {}, {2, 2});
    QTRY_VERIFY(frmMdiReview);
    QCOMPARE(frmMdiReview->RevKey, kCompliance);
}

// The record dialogs of the administration lists, opened by the list's Add
// and Edit: the caption of the mode, and whether "Add Another" is offered.
void TestShellCommands::recordDialogs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("listAction");
    // Empty: the list offers no such command.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("addAnotherShown");
    QTest::addColumn<bool>("addAnotherEnabled");
    // The two flags default to false, which suits the acEdit rows, where "Add Another" is not
    // offered, and the rows with an empty caption, where no dialog is opened.
    const auto row = [](const char* command, const char* listAction, const char* caption,
                        bool shown = false, bool enabled = false) {
        QTest::addRow("%s, %s", command, listAction)
            << QString::fromLatin1(command) << QString::fromLatin1(listAction)
            << QString::fromLatin1(caption) << shown << enabled;
    };
    row("acUsers", "acAdd", "Add User Record", true, true);
    row("acUsers", "acEdit", "Edit User record");
    row("acLocations", "acAdd", "Add QORDA Location Record", true, true);
    row("acLocations", "acEdit", "Edit QORDA Location record");
    row("acFieldAdministrators", "acAdd", "");
    row("acFieldAdministrators", "acEdit", "Edit name and address of Field Administrator");
    // The three rating letters are edited, never added.
    row("acDocuments", "acAdd", "");
    row("acDocuments", "acEdit", "Edit Document record");
    row("acCountries", "acAdd", "");
    row("acCountries", "acEdit", "Edit Country Commonality record");
    row("acCustomRecommendations", "acAdd", "Add Custom Recommendation Record", true, true);
    row("acCustomRecommendations", "acEdit", "Edit Custom Recommendation record");
    row("acCustomViolations", "acAdd", "Add Custom Violation Record", true, true);
    row("acCustomViolations", "acEdit", "Edit Custom Violation record");
}

// Works in two layers: one watch catches the list that the main command opens, a second one the
// record dialog that the list's own action opens.
void TestShellCommands::recordDialogs() {
    QFETCH(QString, command);
    QFETCH(QString, listAction);
    QFETCH(QString, caption);
    QFETCH(bool, addAnotherShown);
    QFETCH(bool, addAnotherEnabled);
    EditionScope edition(false);
    TfrmRavlo& main = m_shell->main();
    main.UpdateCommandStates();
    QTRY_VERIFY(main.action(command)->isEnabled());  // the last row's list has gone
    CommandWatch lists(main.mdiArea());
    lists.press([&] { main.action(command)->trigger(); });
    // Ends the outer watch before the second one starts, so that the record dialog is handled by
    // one watch only. The list it found stays readable in mdiChildren.
    lists.stop();
    QCOMPARE(lists.mdiChildren.size(), 1);
    QWidget* list = lists.mdiChildren.first();
    auto* a = list->findChild<QAction*>(listAction);
    QVERIFY(a);
    // Checks both directions. For acCountries with acAdd the caption is empty, so the action must
    // be hidden or disabled; for acEdit it must be shown and enabled.
    QCOMPARE(a->isVisible() && a->isEnabled(), !caption.isEmpty());
    if (!caption.isEmpty()) {
        CommandWatch watch(main.mdiArea());
        bool shown = false, enabled = false;
        // The button is read while the dialog is up, because after the press the dialog has closed
        // and isVisible would be false. Without a btnAdd both flags stay false.
        watch.onWindow = [&](QWidget* w) {
            if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("btnAdd"))) {
                shown = b->isVisible();
                enabled = b->isEnabled();
            }
            return false;
        };
        const QStringList seen = watch.press([a] { a->trigger(); });
        QCOMPARE(seen.size(), 1);
        // Drops the class name in front: "TfrmAbout: About RAVLO" would give "About RAVLO". The
        // section runs to the end, so a caption that itself contains ": " stays whole.
        QCOMPARE(seen.first().section(QStringLiteral(": "), 1), caption);
        QCOMPARE(shown, addAnotherShown);
        QCOMPARE(enabled, addAnotherEnabled);
    }
    closeChildren(lists.mdiChildren);
}

// The keys of the transfer dialogs, typed in their grid: the views, Select
// All and Un-select All, and Search.
void TestShellCommands::transferKeys_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // "view <n>", "all ticked", "none ticked", or the window that comes up.
    QTest::addColumn<QString>("effect");
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    for (const char* command : {"acExportRavloXML", "acExportEmail"}) {
        // The tag is also input: transferKeys searches it for "Shift+F4," and "Ctrl+A," and types
        // those keys first, while the columns hold only the last key. Rewording a tag can
        // therefore change what the row does.
        const auto row = [command](const char* what, int key, int modifiers, const char* effect) {
            QTest::addRow("%s: %s", command, what)
                << QString::fromLatin1(command) << key << modifiers << QString::fromLatin1(effect);
        };
        // The "Unavailable" view is not offered: its key does nothing.
        row("Shift+F2", Qt::Key_F2, shift, "view 0");
        // The number is the button's place in the views array of transferKeys, counted from 0: 2
        // is sbPrevious and 3 is sbAll.
        row("Shift+F3", Qt::Key_F3, shift, "view 2");
        row("Shift+F4", Qt::Key_F4, shift, "view 3");
        // Moves to view 3 first. The dialog opens in view 0, so Shift+F1 alone would give the
        // expected result even if the key did nothing.
        row("Shift+F4, Shift+F1", Qt::Key_F1, shift, "view 0");
        row("Shift+F4, Ctrl+A", Qt::Key_A, ctrl, "all ticked");
        // Ticks everything first, so that none ticked is the work of Ctrl+U. This is the only tag
        // with a comma after "Ctrl+A"; in the row above, Ctrl+A is the row's own key and is typed
        // once.
        row("Shift+F4, Ctrl+A, Ctrl+U", Qt::Key_U, ctrl, "none ticked");
        row("Ctrl+S", Qt::Key_S, ctrl, "TdlgLocate: Locate Field Value");
    }
    QTest::newRow("acExportSystemXML: Shift+F4")
        << "acExportSystemXML" << int(Qt::Key_F4) << shift << "view 3";
    QTest::newRow("acExportSystemXML: Shift+F4, Ctrl+A")
        << "acExportSystemXML" << int(Qt::Key_A) << ctrl << "all ticked";
}

// The keys have to be typed while the dialog is open, that is during the press. The window
// callback therefore schedules the typing, reads the outcome into locals and cancels the dialog;
// the comparisons follow after the press.
void TestShellCommands::transferKeys() {
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TfrmRavlo& main = m_shell->main();
    QAction* a = main.action(command);
    QVERIFY(a && a->isEnabled());
    CommandWatch watch(main.mdiArea());
    QString result;
    // -1 means not read yet. A rows value of 0 or more shows that the scheduled step ran and found
    // a grid with a model.
    int rows = -1, ticked = -1;
    watch.onWindow = [&](QWidget* w) {
        auto* dialog = qobject_cast<TbaseDataTransferDialog*>(w);
        // Other windows, such as the TdlgLocate that Ctrl+S brings up, are left to the watch.
        if (!dialog)
            return false;
        // A zero timer runs once the event loop has control again, after this callback has
        // returned. With the dialog as its context, the step is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, dialog, [&, dialog] {
            DbGrid* grid = TransferParts::grid(dialog);
            if (!grid)
                return;
            grid->setFocus();
            // The keys the row's tag names before its own.
            if (tag.contains(QStringLiteral("Shift+F4,")))
                QTest::keyClick(grid, Qt::Key_F4, Qt::ShiftModifier);
            if (tag.contains(QStringLiteral("Ctrl+A,")))
                QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
            // Taken after the preparing keys, so that only windows brought up by the row's own key
            // count towards the result.
            const qsizetype before = watch.seen.size();
            QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // Gives the event loop time to carry out what the key started before the buttons and
            // ticks are read.
            QTest::qWait(30);
            // The view whose button is down, counted as the buttons stand.
            int view = -1;
            const char* views[] = {"sbAvailable", "sbUnavailable", "sbPrevious", "sbAll"};
            // A missing button is passed over and view stays -1 when none is down. After Shift+F4
            // only sbAll is down, at i = 3, which gives "view 3".
            for (int i = 0; i < 4; ++i)
                if (auto* b = dialog->findChild<QToolButton*>(QLatin1String(views[i]));
                    b && b->isChecked())
                    view = i;
            result = QStringLiteral("view %1").arg(view);
            // A window that came up takes the place of the view, so Ctrl+S yields "TdlgLocate:
            // Locate Field Value".
            if (watch.seen.size() > before)
                result = watch.seen.mid(before).join(QStringLiteral(" | "));
            Dataset* listed = TransferParts::rows(dialog);
            // Read before the dialog is cancelled. Without a dataset the count is -1, so "none
            // ticked" fails instead of passing on 0.
            ticked = listed ? transfer::TickedCount(*listed) : -1;
            rows = grid->model() ? grid->model()->rowCount() : -1;
            Controls::trigger(dialog, "acCancel", __FILE__, __LINE__);
        });
        // True because the step scheduled above closes the dialog itself.
        return true;
    };
    watch.press([a] { a->trigger(); });
    QTRY_VERIFY(rows >= 0);
    if (effect == u"all ticked") {
        // Without rows the next comparison would be 0 with 0 and prove nothing about Ctrl+A.
        QVERIFY(rows > 0);
        QCOMPARE(ticked, rows);
    } else if (effect == u"none ticked") {
        QCOMPARE(ticked, 0);
    } else {
        QCOMPARE(result, effect);
    }
}

// The record dialog's keys in edit mode: F11 saves and closes, Esc cancels
// and closes; F12 (Add Another) is not offered there. The rows stay as they
// were (nothing was changed).
void TestShellCommands::recordDialogKeys_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    for (const char* command : {"acCountries", "acDocuments", "acLocations"}) {
        QTest::addRow("%s, F11", command)
            << QString::fromLatin1(command) << int(Qt::Key_F11) << true;
        QTest::addRow("%s, Esc", command)
            << QString::fromLatin1(command) << int(Qt::Key_Escape) << true;
        QTest::addRow("%s, F12", command)
            << QString::fromLatin1(command) << int(Qt::Key_F12) << false;
    }
}

// Opens the list, takes a copy of the tables, types one key in the record dialog, and then
// compares whether it closed, which boxes came up and the tables' contents.
void TestShellCommands::recordDialogKeys() {
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(bool, closes);
    EditionScope edition(false);
    TfrmRavlo& main = m_shell->main();
    main.UpdateCommandStates();
    QTRY_VERIFY(main.action(command)->isEnabled());
    CommandWatch lists(main.mdiArea());
    lists.press([&] { main.action(command)->trigger(); });
    lists.stop();
    QCOMPARE(lists.mdiChildren.size(), 1);
    auto* edit = lists.mdiChildren.first()->findChild<QAction*>(QStringLiteral("acEdit"));
    QVERIFY(edit && edit->isEnabled());
    // Covers the tables behind the three lists under test. F11 saves, so comparing the full
    // contents shows that saving an unedited record changes nothing.
    const QStringList rowsBefore = WindowExits::dump(
        m_shell->db(), QString(),
        {QStringLiteral("ISO_COUNTRIES"), QStringLiteral("DOCUMENTS"), QStringLiteral("QORDALOG")});
    bool closed = false;
    QStringList boxes;
    CommandWatch watch(main.mdiArea());
    watch.onWindow = [&](QWidget* w) {
        // A message box is noted by its title, and the test expects none: neither a question on
        // cancelling nor a complaint on saving.
        if (qobject_cast<QMessageBox*>(w)) {
            boxes << w->windowTitle();
            return false;
        }
        // The key may close and delete the dialog, so it is held by a QPointer, which the timer
        // step tests again after the key.
        QPointer<QWidget> dialog(w);
        QTimer::singleShot(0, w, [&, dialog] {
            // The key goes to the field that has the focus in the dialog, as it would for a user,
            // or to the dialog itself when no field has it.
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
            QTest::keyClick(focus, Qt::Key(key));
            QTest::qWait(30);
            // Deleted and merely hidden both count as closed.
            closed = !dialog || !dialog->isVisible();
            // After F12 the dialog is still open and is cancelled here, so that the press can
            // finish.
            if (dialog && dialog->isVisible())
                dialog->findChild<QAction*>(QStringLiteral("acCancel"))->trigger();
        });
        return true;
    };
    watch.press([edit] { edit->trigger(); });
    // Needed because closed starts as false, which is also what the F12 rows expect; without this
    // check they would pass even if no dialog had opened.
    QTRY_VERIFY(watch.seen.size() >= 1);
    QCOMPARE(closed, closes);
    QCOMPARE(boxes, QStringList());
    QCOMPARE(WindowExits::dump(m_shell->db(), QString(),
                               {QStringLiteral("ISO_COUNTRIES"), QStringLiteral("DOCUMENTS"),
                                QStringLiteral("QORDALOG")}),
             rowsBefore);
    closeChildren(lists.mdiChildren);
}

// Supplies main with a QApplication, which the widgets need. The Q_OBJECT class is defined in this
// .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestShellCommands)
#include "tst_shellcommands.moc"
