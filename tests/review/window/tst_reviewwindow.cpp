/*
 * Opens reviews in the review window and checks what the user and the database then see: tabs,
 * captions, messages, commands, saving and closing. Each test registers the part windows and
 * target windows it needs through ReviewHooks and only then calls open(), as the window makes its
 * parts while it opens. init() empties the hooks, gives the test a ReviewSession and diverts the
 * window's messages into m_messages; cleanup() closes the window before the session goes. Parts,
 * callbacks and tests meet in a few globals: g_calls for the order of calls, frmMdiReview for the
 * open window, CurrentRevKey for its review.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbasePartForm.h"
#include "app/rules/FederalUser.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/ReviewHooks.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/parta/PartARegistration.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewWindowRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "review/window/TfrmPartNotBuilt.h"

namespace {

// One log for the recording parts and the registered callbacks together, so a test can compare the
// order of calls across tabs. Tests clear it before a step and then compare the whole list, which
// also catches calls that should not happen.
QStringList g_calls;
// The part of this tab leaves a write of its opening uncommitted, or a record
// of the review in edit ("edit"), as a part filling defaults does.
QString g_pendingAfterOpening, g_pendingKind;

// A part window that records every protocol call as "<tab>:<call>".
class RecordingPart : public TbasePartForm {
public:
    // The edit is named after the tab without its spaces: "Part A" gives "edPartA", "RCMD" gives
    // "edRCMD". partCallOrder looks such a name up through the validation module.
    RecordingPart(QWidget* owner, const QString& tab) : TbasePartForm(owner), m_tab(tab) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ed") + QString(tab).remove(u' '));
    }
    // init() empties g_pendingAfterOpening, and no tab has an empty name, so a part only logs
    // unless a test has picked its tab.
    void OpenPartData() override {
        log("OpenPartData");
        if (m_tab != g_pendingAfterOpening)
            return;
        // The edit is made on the shared review table, not on a table of this part. The other
        // branch sets NAME_ to itself: the data stay as they were, but there is a write to commit.
        if (g_pendingKind == u"edit")
            dmRavloFrm->tblReview->edit();
        else
            AppDatabase->execute(
                QStringLiteral("update REVIEW set NAME_ = NAME_ where REVKEY = :K"),
                {{QStringLiteral("K"), CurrentRevKey}});
    }
    void SaveData(bool reopen) override { log(reopen ? "SaveData(true)" : "SaveData(false)"); }
    // The flag is read at the moment of the call, so the log tells a check that may show its
    // dialog from one made with the dialog switched off. Returning true lets the window go on with
    // what it was doing.
    bool SaveAndValidate() override {
        log(dmValidateReviews().ShowResults ? "SaveAndValidate+dialog" : "SaveAndValidate");
        return true;
    }
    bool SaveAndValidateQuietly() override {
        log("SaveAndValidateQuietly");
        return true;
    }
    void log(const char* call) { g_calls << m_tab + u':' + QLatin1String(call); }

private:
    QString m_tab;
};

// Part B and Part C are each registered under two class names, as the window picks the class by
// the review. Both names log under the same tab caption, so the expected lists hold whichever is
// chosen.
void registerRecordingParts() {
    const QList<std::pair<const char*, const char*>> parts = {
        {"TfrmRevPartA", "Part A"},
        {"TfrmPartB", "Part B"},
        {"TFrmSAQuest2004", "Part B"},
        {"TfrmQuestions", "SCR"},
        {"TfrmRcmd", "RCMD"},
        {"TfrmPartC", "Part C"},
        {"TfrmPartKESTRIN", "Part C"},
        {"TfrmCTFRData", "CTFR"},
        {"TfrmInactive", "Inactivation Request"},
    };
    for (const auto& [cls, tab] : parts) {
        const QString name = QLatin1String(tab);
        // Left empty except for SCR. A part without an opener gets OpenPartData from the window;
        // with one, the opener is called instead, so SCR logs
        // "SCR:OpenQuestions(S44X61ZZ000AA,A,P)" and no "SCR:OpenPartData".
        ReviewHooks::PartOpener opener;
        if (name == u"SCR")
            opener = [](TbasePartForm* p, const ReviewHooks::ReviewContext& r) {
                g_calls << QStringLiteral("SCR:OpenQuestions(%1,%2,%3)")
                               .arg(r.revKey, r.reviewType, r.subType);
                Q_UNUSED(p);
            };
        // The name is captured by copy, because the factory runs when a review opens, long after
        // this turn of the loop has ended.
        ReviewHooks::registerPartWindow(
            QLatin1String(cls), [name](QWidget* owner) { return new RecordingPart(owner, name); },
            opener);
    }
}

// Opens and closes the window's menu `name` as a user does: its items are
// refreshed as it opens.
void openMenu(QWidget* window, const char* name) {
    // A menu that is not found ends the helper quietly, leaving the commands in the state they
    // had.
    auto* menu = Controls::find<QMenu>(window, QLatin1String(name), __FILE__, __LINE__);
    if (!menu)
        return;
    // popup() returns at once, where exec() would wait for a choice. Opening the menu emits
    // aboutToShow, the moment at which the commands' enabled states are worked out, so tests call
    // this before they look at isEnabled().
    menu->popup(QPoint(0, 0));
    menu->hide();
}

// Reviews that the session's database already holds: type A with subtype P, type C, type F and
// type I, in this order. Tests that change one of these rows get a session of their own.
const QString kAuditP = QStringLiteral("S44X61ZZ000AA");
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");
const QString kCtfrF = QStringLiteral("S44X64ZZ000AA");
const QString kInactivation = QStringLiteral("S44X67ZZ000AA");

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a "_data" slot first to get
// the rows of its test. init() and cleanup() run around each row, not just around each function.
class TestReviewWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void tabsPerType_data();
    void tabsPerType();
    void partCallOrder();
    void pendingChangesOfTheOpeningAreSaved_data();
    void pendingChangesOfTheOpeningAreSaved();
    void badKeysCloseTheWindow_data();
    void badKeysCloseTheWindow();
    void reviewWithoutTypeCloses();
    void uploadedReviewWarnsAndOpens();
    void targetsGetTheReview();
    void failingSaveKeepsTheWindow();
    void unregisteredPartSaysSo();
    void statusCaption_data();
    void statusCaption();
    void commandStates();
    void ctNumberIsShared();
    void titleFollowsTheNameTypedInPartA();
    void shellHooks();
    void everyTabStopShowsTheFocus();
    void reviewMadeAfterAnOpeningOpens();

private:
    TfrmMdiReview* open(const QString& key);
    void settle();
    bool shareable() const;
    // Owns the database and data modules a test works on. It must outlive the review window, whose
    // parts use those tables.
    std::unique_ptr<ReviewSession> m_s;
    // The test function m_s was made for; a session is kept only from one row to the next of that
    // same function.
    QByteArray m_sessionFunction;
    // Texts of the messages the window wanted to show, in order. With the hook in place no box
    // waits for a click, and a test can demand exactly one message or none.
    QStringList m_messages;
};

void TestReviewWindow::init() {
    g_calls.clear();
    g_pendingAfterOpening.clear();
    g_pendingKind.clear();
    m_messages.clear();
    ReviewHooks::clear();
    // The hook captures this object, so cleanup() takes it out again after each row.
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& text) {
        m_messages << text;
    };
    // statusCaption calls plain functions with values from its table, so it is spared the cost of
    // a session.
    const QByteArray function = QTest::currentTestFunction();
    if (function == "statusCaption")
        return;
    // The rows of a table that only opens reviews share one session.
    if (!m_s || !shareable() || m_sessionFunction != function) {
        // Destroys the old session before the new one is built. The assignment alone would
        // construct the new session while the old one still existed.
        m_s.reset();
        m_s = std::make_unique<ReviewSession>();
        m_sessionFunction = function;
    }
}

// True for the functions whose rows only open reviews and write nothing of their own. A function
// that changes rows must stay out of this list, or its later rows would start from changed data.
bool TestReviewWindow::shareable() const {
    const QByteArray function = QTest::currentTestFunction();
    return function == "tabsPerType" || function == "badKeysCloseTheWindow";
}

// The order matters: the window is closed and really deleted while the session's tables still
// exist, then the globals are cleared, and the session goes last.
void TestReviewWindow::cleanup() {
    // close() is refused when a part cannot save, for example after a test that failed half way.
    // The window is then deleted outright so that the next test does not inherit it.
    if (frmMdiReview && !frmMdiReview->close())
        delete frmMdiReview;
    settle();
    CurrentRevKey.clear();
    ReviewHooks::clear();
    TfrmMdiReview::MessageHook() = nullptr;
    if (!shareable())
        m_s.reset();
}

// cleanup() keeps the session of a shareable function for its next row. If such a function runs
// last, as when it is named alone on the command line, the session is released here.
void TestReviewWindow::cleanupTestCase() {
    m_s.reset();
}

void TestReviewWindow::settle() {
    // Objects given to deleteLater() are normally deleted only once control is back in the event
    // loop, which does not happen inside a test function. processEvents() alone may leave them
    // alive, so their delete events are sent by hand first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns the global and not w, because a review that cannot be opened closes its window, and
// settle() then deletes it: w would dangle, while frmMdiReview is null. Callers therefore test the
// result to learn whether the review opened.
TfrmMdiReview* TestReviewWindow::open(const QString& key) {
    auto* w = new TfrmMdiReview(nullptr, true, true);
    w->OpenReview(key);
    settle();
    return frmMdiReview;
}

void TestReviewWindow::tabsPerType_data() {
    // The tabs and the checked tabs are written in tab order, joined with "|", so one string
    // comparison covers names, number and order.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QString>("checked");  // tabs with the check mark
    QTest::addColumn<QString>("status");
    QTest::newRow("A/N") << "S44X60ZZ000AA"
                         << "Part A|Part B|RCMD|Part C"
                         << "Part A"
                         << "Audit Incomplete";
    QTest::newRow("A/P with SCR") << "S44X61ZZ000AA"
                                  << "Part A|Part B|SCR|RCMD|Part C"
                                  << "Part A|Part B|SCR|RCMD|Part C"
                                  << "Audit Complete";
    QTest::newRow("C") << "S44X63ZZ000AA"
                       << "Part A|Part B|RCMD|Part C"
                       << "Part A|Part B|RCMD|Part C"
                       << "Review Printed";
    QTest::newRow("F") << "S44X64ZZ000AA"
                       << "Part A|Part B|RCMD|Part C|CTFR"
                       << "CTFR"
                       << "Review Incomplete";
    QTest::newRow("G with SCR") << "S44X65ZZ000AA"
                                << "Part A|Part B|SCR|RCMD|Part C|CTFR"
                                << "Part A|RCMD"
                                << "Review Incomplete";
    QTest::newRow("I alone") << "S44X67ZZ000AA"
                             << "Inactivation Request"
                             << "Inactivation Request"
                             << "Request Complete";
    // An empty third column means that no tab may bear the check mark.
    QTest::newRow("J always SCR") << "S44X68ZZ000AA"
                                  << "Part A|Part B|SCR|RCMD|Part C"
                                  << ""
                                  << "Review Incomplete";
    QTest::newRow("K always SCR") << "S44X69ZZ000AA"
                                  << "Part A|Part B|SCR|RCMD|Part C"
                                  << ""
                                  << "Review Incomplete";
    QTest::newRow("N/S always SCR") << "S44X6AZZ000AA"
                                    << "Part A|Part B|SCR|RCMD|Part C"
                                    << ""
                                    << "Review Incomplete";
}

void TestReviewWindow::tabsPerType() {
    QFETCH(QString, key);
    QFETCH(QString, tabs);
    QFETCH(QString, checked);
    QFETCH(QString, status);
    TfrmMdiReview* w = open(key);
    QVERIFY(w);
    NAMED(tabBar, TThemedPanel, w, "tpTabs");
    NAMED(statusCaption, QLabel, w, "lblAuth");
    NAMED(check, QPushButton, w, "bbMissing");
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join("|")));
    QCOMPARE(CurrentRevKey, key);
    QStringList captions, ticks;
    for (int i = 0; i < tabBar->buttonCount(); ++i) {
        TThemedButton* b = tabBar->getButton(i);
        captions << b->caption();
        // Image 3 is the check mark that the "checked" column lists.
        if (b->imageIndex() == 3)
            ticks << b->caption();
    }
    QCOMPARE(captions.join(u'|'), tabs);
    QCOMPARE(ticks.join(u'|'), checked);
    QCOMPARE(statusCaption->text(), status);
    // A window just opened stands on its first tab, so the button names that part: "Check Part A
    // Data", or "Check Inactivation Request Data" for the review with a single tab.
    QCOMPARE(check->text(), QStringLiteral("Check %1 Data").arg(captions.first()));
    QCOMPARE(w->CurrentTabCaption(), captions.first());
    // One part form for each tab straight after opening: the parts are made then, not when their
    // tab is first clicked.
    QCOMPARE(w->findChildren<TbasePartForm*>().size(), captions.size());
    // The name comes from the stored row, so this table need not repeat the names in the database.
    const QString name =
        m_s->db().value("select NAME_ from REVIEW where REVKEY = :K", {{"K", key}}).toString();
    QVERIFY2(w->windowTitle().contains(QStringLiteral(" - ")) && w->windowTitle().contains(name),
             qPrintable(w->windowTitle()));
}

void TestReviewWindow::partCallOrder() {
    registerRecordingParts();
    // The callback copies its context here to be compared after the command, and logs "selector"
    // so that its place after the part's own check is shown as well.
    ReviewHooks::ReviewContext selector;
    ReviewHooks::registerReviewTarget(QString::fromLatin1(TfrmMdiReview::kReportSelector),
                                      [&selector](const ReviewHooks::ReviewContext& c) {
                                          g_calls << QStringLiteral("selector");
                                          selector = c;
                                      });
    TfrmMdiReview* w = open(kAuditP);
    QVERIFY(w);
    NAMED(tabBar, TThemedPanel, w, "tpTabs");
    NAMED(check, QPushButton, w, "bbMissing");
    // The parts open in tab order, Part A first. This list is also the five calls that
    // pendingChangesOfTheOpeningAreSaved skips.
    QCOMPARE(g_calls, QStringList({"Part A:OpenPartData", "Part B:OpenPartData",
                                   "SCR:OpenQuestions(" + kAuditP + ",A,P)", "RCMD:OpenPartData",
                                   "Part C:OpenPartData"}));
    // Used below by tab index: 0 is Part A, 1 is Part B and 3 is RCMD.
    const QList<TbasePartForm*> parts = w->findChildren<TbasePartForm*>();
    QCOMPARE(parts.size(), 5);
    QVERIFY(parts.at(0)->isVisible());

    // Tab change: the part left is checked without the dialog; the new one shows.
    g_calls.clear();
    tabBar->getButton(1)->click();
    QCOMPARE(g_calls, QStringList({"Part A:SaveAndValidate"}));
    QVERIFY(tabBar->getButton(1)->checked());
    QVERIFY(parts.at(1)->isVisible());
    QVERIFY(!parts.at(0)->isVisible());
    QCOMPARE(check->text(), QString("Check Part B Data"));
    QCOMPARE(w->action("acListMissingData")->text(), QString("Check Part B Data"));
    // The logged call has no "+dialog", so the flag was off while Part A was checked; here it must
    // be on again, or the user's own check below would show no result.
    QVERIFY(dmValidateReviews().ShowResults);
    // A click on the tab shown changes nothing.
    g_calls.clear();
    tabBar->getButton(1)->click();
    QVERIFY(g_calls.isEmpty());
    // A second click on a checkable button would normally uncheck it; the tab shown has to stay
    // marked.
    QVERIFY(tabBar->getButton(1)->checked());

    // Check of the current part: the dialog may appear.
    w->action("acListMissingData")->trigger();
    // The same method as on a tab change, but with ShowResults on, which the log adds as
    // "+dialog".
    QCOMPARE(g_calls, QStringList({"Part B:SaveAndValidate+dialog"}));

    // Reports: the part is checked quietly, then the selector opens.
    g_calls.clear();
    openMenu(w, "Reports1");
    QVERIFY(w->action("acReports")->isEnabled());
    w->action("acReports")->trigger();
    // Quiet here means SaveAndValidate with ShowResults off. SaveAndValidateQuietly is a different
    // call, made on closing.
    QCOMPARE(g_calls, QStringList({"Part B:SaveAndValidate", "selector"}));
    QCOMPARE(selector.revKey, kAuditP);
    QCOMPARE(selector.reviewType, QString("A"));
    QCOMPARE(selector.subType, QString("P"));
    // This audit has an SCR tab, and the context passes that on to the selector.
    QVERIFY(selector.includeScr);
    QVERIFY(!selector.syncEnabled);
    QCOMPARE(selector.owner, static_cast<QWidget*>(w));

    // Validation finds the controls of every part by name, in tab order, case ignored.
    const auto findControl = TdmValidateReviews::ReviewWindow().findControl;
    // "EDRCMD" has to find "edRCMD", which belongs to the fourth part and not to the tab shown,
    // Part B.
    QCOMPARE(findControl("EDRCMD"), parts.at(3)->findChild<QLineEdit*>("edRCMD"));
    QVERIFY(!findControl("nothing"));

    // Close: the current part quietly, then every part saves without reopening.
    g_calls.clear();
    // A QPointer turns null when its object is deleted, so it can prove after settle() that the
    // window is gone, where w could no longer be used.
    QPointer<TfrmMdiReview> guard(w);
    QVERIFY(w->close());
    settle();
    // Six calls: one check of the tab shown, then five saves in tab order. The false is the reopen
    // argument, as there is no use in reading data again for a window that closes.
    QCOMPARE(g_calls, QStringList({"Part B:SaveAndValidateQuietly", "Part A:SaveData(false)",
                                   "Part B:SaveData(false)", "SCR:SaveData(false)",
                                   "RCMD:SaveData(false)", "Part C:SaveData(false)"}));
    QVERIFY(!guard);
    QVERIFY(!frmMdiReview);
    QVERIFY(CurrentRevKey.isEmpty());
    QVERIFY(!dmValidateReviews().ShowResults);
}

void TestReviewWindow::pendingChangesOfTheOpeningAreSaved_data() {
    QTest::addColumn<QString>("kind");
    // The word "write" is compared nowhere: OpenPartData takes any kind other than "edit" as a
    // write.
    QTest::newRow("uncommitted write") << QStringLiteral("write");
    QTest::newRow("record in edit") << QStringLiteral("edit");
}

void TestReviewWindow::pendingChangesOfTheOpeningAreSaved() {
    // A part that leaves something to write when it opens: every part saves
    // and reads its data again, as the parts' tables then changed.
    QFETCH(QString, kind);
    registerRecordingParts();
    g_pendingAfterOpening = QStringLiteral("RCMD");
    g_pendingKind = kind;
    QVERIFY(open(kAuditP));
    // The first five entries are the calls of the opening itself, so mid(5) starts at the saves.
    // RCMD is only the fourth part to open, yet saving begins after the fifth has opened, and it
    // covers the tabs that left nothing pending too.
    QCOMPARE(g_calls.mid(5),
             QStringList({"Part A:SaveData(true)", "Part B:SaveData(true)", "SCR:SaveData(true)",
                          "RCMD:SaveData(true)", "Part C:SaveData(true)"}));
    // SaveData of a recording part only logs, so the record put in edit may still be so. It is
    // given up here before cleanup() closes the window.
    if (dmRavloFrm->tblReview->isEditing())
        dmRavloFrm->tblReview->cancel();
}

void TestReviewWindow::badKeysCloseTheWindow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Cannot open Review/Audit, RevKey is missing.";
    // Blanks count as no key at all, so the message is the one for an empty key and not the one
    // for a key without a review.
    QTest::newRow("blank") << "   "
                           << "Cannot open Review/Audit, RevKey is missing.";
    QTest::newRow("unknown") << "S44X6ZZZ000AA"
                             << "Cannot find Review/Audit. Invalid RevKey.\rRevKey = S44X6ZZZ000AA";
    // Twelve characters with quotes in them, then 300 more: 312 in all. The key must pass through
    // the lookup as plain data, find nothing, and come back whole in the message.
    const QString quoted = QStringLiteral("x' or '1'='1") + QString(300, u'Q');
    QTest::newRow("malformed") << quoted
                               << "Cannot find Review/Audit. Invalid RevKey.\rRevKey = " + quoted;
}

void TestReviewWindow::badKeysCloseTheWindow() {
    QFETCH(QString, key);
    QFETCH(QString, message);
    auto* w = new TfrmMdiReview(nullptr, true, true);
    // Set before the key is opened, since w must not be touched once settle() has deleted the
    // window. open() would not do here, as it returns only the global.
    QPointer<TfrmMdiReview> guard(w);
    w->OpenReview(key);
    settle();
    // Compares the whole list, so a second message about the same key would fail too.
    QCOMPARE(m_messages, QStringList(message));
    QVERIFY(!guard);
    QVERIFY(!frmMdiReview);
    QVERIFY(CurrentRevKey.isEmpty());
}

void TestReviewWindow::reviewWithoutTypeCloses() {
    // The window has no tabs for type 'Z' and treats the review as one without a type.
    m_s->db().execute("update REVIEW set REVTYPE = 'Z' where REVKEY = :K", {{"K", kCompliance}});
    // Committed first, so the opening finds a stored row and not a change still in its
    // transaction.
    m_s->db().commit();
    QVERIFY(!open(kCompliance));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith("This Review/Audit has no review type"));

    // With the change of type registered: cancelled closes, a chosen type opens.
    m_messages.clear();
    // Steers the second callback below, which holds it by reference: empty acts as Cancel, a
    // letter is stored as the new review type.
    QString choice;
    // The wizard closed without Cancel and without a type (the program's
    // ending closes every dialog so): the review closes, and the wizard is
    // not shown again.
    int shown = 0;
    // This callback sets neither a type nor WizardCancelled. Should the window ask again and
    // again, the fourth call cancels, so the test ends with shown at 4 and fails on the count
    // instead of hanging.
    ReviewHooks::registerReviewTarget(QString::fromLatin1(TfrmMdiReview::kChangeOfType),
                                      [&shown](const ReviewHooks::ReviewContext&) {
                                          // Shown again and again, it would never end.
                                          if (++shown > 3)
                                              frmMdiReview->WizardCancelled = true;
                                      });
    QVERIFY(!open(kCompliance));
    QCOMPARE(shown, 1);
    QVERIFY(m_messages.isEmpty());
    // Registered under the same name as the callback above; the rest of the test relies on this
    // one taking its place.
    ReviewHooks::registerReviewTarget(QString::fromLatin1(TfrmMdiReview::kChangeOfType),
                                      [this, &choice](const ReviewHooks::ReviewContext& c) {
                                          // Inside a callback a failing QCOMPARE leaves only the
                                          // callback: the failure is recorded, but the test itself
                                          // runs on.
                                          QCOMPARE(c.revKey, kCompliance);
                                          if (choice.isEmpty()) {
                                              frmMdiReview->WizardCancelled = true;
                                              return;
                                          }
                                          m_s->dm().ExecSQL(
                                              "update REVIEW set REVTYPE = :T where REVKEY = :K",
                                              {{"T", choice}, {"K", c.revKey}});
                                      });
    // choice is still empty, so the wizard is cancelled and the review, with no usable type,
    // closes.
    QVERIFY(!open(kCompliance));
    choice = "I";
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    NAMED(tabBar, TThemedPanel, w, "tpTabs");
    QCOMPARE(tabBar->buttonCount(), 1);
    QCOMPARE(w->CurrentTabCaption(), QString("Inactivation Request"));
    QVERIFY(m_messages.isEmpty());

    // A change the user asked for and then cancelled reloads the old tabs.
    choice.clear();
    openMenu(w, "Review1");
    w->action("acChangeReviewType")->trigger();
    QCOMPARE(frmMdiReview, w);
    QCOMPARE(tabBar->buttonCount(), 1);
    QCOMPARE(CurrentRevKey, kCompliance);
}

void TestReviewWindow::uploadedReviewWarnsAndOpens() {
    // 'M' is the status shown as "Review Uploaded". Such a review gives one warning and still
    // opens with its four tabs.
    m_s->db().execute("update REVIEW set S_COMPLETE = 'M' where REVKEY = :K", {{"K", kCompliance}});
    m_s->db().commit();
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith(
        "This Review/Audit has been successfully uploaded to ZOLTA."));
    NAMED(tabBar, TThemedPanel, w, "tpTabs");
    NAMED(statusCaption, QLabel, w, "lblAuth");
    QCOMPARE(tabBar->buttonCount(), 4);
    QCOMPARE(statusCaption->text(), QString("Review Uploaded"));
}

void TestReviewWindow::targetsGetTheReview() {
    // Contexts and class names grow side by side, so the last entries of both lists belong to the
    // same command.
    QList<ReviewHooks::ReviewContext> opened;
    QStringList names;
    for (const char* cls : {"TdlgDrugWorksheet", TfrmMdiReview::kWorksheetPicklist,
                            TfrmMdiReview::kSpellCheckReview, TfrmMdiReview::kViolationsDiscovered})
        ReviewHooks::registerReviewTarget(
            QLatin1String(cls), [&opened, &names, cls](const ReviewHooks::ReviewContext& c) {
                opened << c;
                names << QLatin1String(cls);
            });
    registerRecordingParts();

    // An audit: worksheets open without synchronisation; no table of violations.
    TfrmMdiReview* w = open(kAuditP);
    QVERIFY(w);
    openMenu(w, "Worksheets1");
    // Its window is registered above, so it is the type of the review that disables the command.
    QVERIFY(!w->action("acViolationsDiscovered")->isEnabled());
    QVERIFY(w->action("acDrugAlcoholWorksheet")->isEnabled());
    w->action("acDrugAlcoholWorksheet")->trigger();
    QCOMPARE(names, QStringList("TdlgDrugWorksheet"));
    QVERIFY(!opened.last().syncEnabled);
    QCOMPARE(opened.last().owner, static_cast<QWidget*>(w));
    // No imported profile: the picklist says so.
    w->action("acWorksheetPicklist")->trigger();
    QCOMPARE(m_messages,
             QStringList("The review was not started with a Company Profile from ZOLTA imported "
                         "through RAVLO 6.2 or higher."));
    // Five tabs: the spell check validates the fourth part afterwards.
    g_calls.clear();
    w->action("acSpellCheckReview")->trigger();
    QCOMPARE(names.last(), QString(TfrmMdiReview::kSpellCheckReview));
    // The part is found by position: the fourth of Part A, Part B, SCR, RCMD and Part C is RCMD,
    // although Part A is the tab shown.
    QCOMPARE(g_calls, QStringList("RCMD:SaveAndValidateQuietly"));
    QVERIFY(w->close());
    settle();

    // A compliance review with an imported profile.
    names.clear();
    w = open(kCompliance);
    openMenu(w, "Worksheets1");
    QVERIFY(w->action("acViolationsDiscovered")->isEnabled());
    w->action("acViolationsDiscovered")->trigger();
    w->action("acWorksheetPicklist")->trigger();
    w->action("acDrugAlcoholWorksheet")->trigger();
    QCOMPARE(names, QStringList({TfrmMdiReview::kViolationsDiscovered,
                                 TfrmMdiReview::kWorksheetPicklist, "TdlgDrugWorksheet"}));
    // The same worksheet as for the audit, but a compliance review opens it with synchronisation
    // on.
    QVERIFY(opened.last().syncEnabled);
    QCOMPARE(opened.last().subType, QString("Z"));
    QVERIFY(w->close());
    settle();

    // Fewer than four tabs: no part is validated after the spell check.
    g_calls.clear();
    w = open(kInactivation);
    // The opening has logged calls of its own. They are dropped so that whatever is left must come
    // from the spell check.
    g_calls.clear();
    w->action("acSpellCheckReview")->trigger();
    QVERIFY(g_calls.isEmpty());
}

void TestReviewWindow::failingSaveKeepsTheWindow() {
    // Part A edits the review row; an over-long name cannot be posted.
    ReviewHooks::registerPartWindow(
        "TfrmRevPartA",
        [](QWidget* owner) {
            // The part belongs to the window through its owner. Its table is not kept in a
            // variable: the opener and the test get it back from PartDataSets().
            auto* part = new TbasePartForm(owner);
            new Table(*AppDatabase, "REVIEW", part);
            return part;
        },
        [](TbasePartForm* part, const ReviewHooks::ReviewContext& r) {
            // Puts the table on the row of the review being opened, as a part that edits the
            // review row must do before it shows anything.
            Dataset* t = part->PartDataSets().first();
            t->open();
            QVERIFY(t->locate("REVKEY", r.revKey));
        });
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    Dataset* review = w->findChildren<TbasePartForm*>().first()->PartDataSets().first();
    QVERIFY(review->locate("REVKEY", kCompliance));
    review->edit();
    // 200 characters are more than the field takes. The failure comes when closing posts the
    // record, so close() returns false and the user gets one message.
    review->setValue("NAME_", QString(200, u'N'));
    QVERIFY(!w->close());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(frmMdiReview, w);
    QCOMPARE(CurrentRevKey, kCompliance);
    // All four parts are still there: a refused close may not have taken down some of them on the
    // way.
    QCOMPARE(w->findChildren<TbasePartForm*>().size(), 4);
    // The record is still in edit with the text as typed, so the user can correct it instead of
    // typing it again.
    QVERIFY(review->isEditing());
    QCOMPARE(review->value("NAME_").toString(), QString(200, u'N'));
    // Mended, it closes.
    review->setValue("NAME_", "O'MALLEY FREIGHT LINES INC");
    QVERIFY(w->close());
    settle();
    QVERIFY(!frmMdiReview);
    // Read back by a query on the session's database, which shows that the second close stored the
    // name, apostrophe included.
    QCOMPARE(m_s->db()
                 .value("select NAME_ from REVIEW where REVKEY = :K", {{"K", kCompliance}})
                 .toString(),
             QString("O'MALLEY FREIGHT LINES INC"));
}

void TestReviewWindow::unregisteredPartSaysSo() {
    TfrmMdiReview* w = open(kInactivation);
    QVERIFY(w);
    auto* part = w->findChild<TfrmPartNotBuilt*>();
    QVERIFY(part);
    QCOMPARE(part->PartClass(), QString("TfrmInactive"));
    NAMED(notBuilt, QLabel, part, "lblNotBuilt");
    QVERIFY(notBuilt->text().contains("nothing of this part is saved"));
    // Commands whose windows are not registered stay disabled.
    openMenu(w, "Review1");
    // Both commands open a window that must be registered first; closing needs none and stays
    // available.
    QVERIFY(!w->action("acReports")->isEnabled());
    QVERIFY(!w->action("acChangeReviewType")->isEnabled());
    QVERIFY(w->action("acCloseReview")->isEnabled());
    // The caption depends on the review type, here an inactivation request. The "&" marks the
    // letter used as the keyboard shortcut.
    QCOMPARE(w->action("acReports")->text(), QString("&Inactivation Report"));
    QCOMPARE(w->action("acNotesCurrentSection")->text(), QString("Inactivation Request &Note"));
}

void TestReviewWindow::statusCaption_data() {
    QTest::addColumn<QString>("type");
    // A QVariant column, so that a database null and an empty string can be told apart as inputs.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The style enum as a number: 0 for the ordinary caption, 1 for the blue of an uploaded
    // review, 2 for a status that is not known.
    QTest::addColumn<int>("style");
    QTest::newRow("null") << "C" << QVariant() << "Review Incomplete" << 0;
    QTest::newRow("empty") << "C" << QVariant("") << "Review Incomplete" << 0;
    QTest::newRow("blank") << "H" << QVariant(" ") << "Review Incomplete" << 0;
    QTest::newRow("audit complete") << "A" << QVariant("C") << "Audit Complete" << 0;
    QTest::newRow("request printed") << "I" << QVariant("P") << "Request Printed" << 0;
    QTest::newRow("uploaded in blue") << "J" << QVariant("M") << "Review Uploaded" << 1;
    QTest::newRow("unknown") << "C" << QVariant("X") << "Unknown" << 2;
    QTest::newRow("first letter decides") << "C" << QVariant("Complete") << "Review Complete" << 0;
}

void TestReviewWindow::statusCaption() {
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(int, style);
    const ReviewStatusCaption c = StatusCaptionFor(type, value);
    QCOMPARE(c.text, text);
    QCOMPARE(int(c.style), style);
    // These checks do not depend on the row and simply run again with each. Lower case "us" counts
    // as well as "DV"; "ZZ" does not.
    QCOMPARE(IsFederalUser("us0123"), true);
    QCOMPARE(IsFederalUser("DV0001"), true);
    QCOMPARE(IsFederalUser("ZZ0000"), false);
}

void TestReviewWindow::commandStates() {
    ReviewCommandState s;
    s.reviewOpen = true;
    // With these windows all registered, a command that stays off below is off because of the
    // review type or another field of the state.
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands)
        s.registered << c.worksheetClass;
    s.registered << TfrmMdiReview::kViolationsDiscovered << TfrmMdiReview::kLocallyDefinedData;
    // Works on the one state by reference, so fields changed between the calls below take effect
    // in the next call. It also leaves its last type in the state.
    auto enabled = [&s](const char* type) {
        s.revType = QLatin1String(type);
        const auto st = ComputeReviewCommandStates(s);
        QStringList on;
        // Each command that is on is noted by four letters after "ac": "acViolationsDiscovered"
        // gives "Viol", "acHMWorksheet" gives "HMWo", "acLocallyDefinedData" gives "Loca".
        for (const char* a : {"acViolationsDiscovered", "acDrugAlcoholWorksheet", "acHMWorksheet",
                              "acLocallyDefinedData"})
            if (st.value(QLatin1String(a)))
                on << QLatin1String(a).mid(2, 4);
        return on.join(u',');
    };
    QCOMPARE(enabled("C"), QString("Viol,Drug,HMWo"));
    QCOMPARE(enabled("A"), QString("Drug,HMWo"));
    QCOMPARE(enabled("I"), QString(""));
    QCOMPARE(enabled("H"), QString("Viol,HMWo"));
    QCOMPARE(enabled("F"), QString("Viol"));
    // Type C above gave no "Loca" although that window is registered: the command also needs files
    // of local fields.
    s.localFieldFiles = true;
    QCOMPARE(enabled("K"), QString("Viol,HMWo,Loca"));
    // Without an open review the four commands go off together, even for type C, which had three
    // of them on.
    s.reviewOpen = false;
    QCOMPARE(enabled("C"), QString(""));
    // The spell-check enable test has no side effect: it only looks.
    s.focusKind = "text";
    s.focusReadOnly = false;
    // reviewOpen is still false here, so the spell check depends on the focused text field and not
    // on a review.
    QVERIFY(ComputeReviewCommandStates(s).value("acSpellCheck"));
    QVERIFY(!ComputeReviewCommandStates(s).value("acViewCarrierProfile"));

    // In the window: opening the Edit menu leaves the focused edit's dataset alone.
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    Table* review = m_s->dm().tblReview;
    // A real edit on the shared review table, owned by the window. With the focus in it, a refresh
    // of the Edit menu that put the dataset in edit to test its commands would be caught below.
    auto* edit = new DbEdit(w);
    edit->setDataSource(m_s->dm().dsReview);
    edit->setDataField("NAME_");
    edit->show();
    edit->setFocus();
    openMenu(w, "Edit1");
    QVERIFY(!review->isEditing());
}

void TestReviewWindow::ctNumberIsShared() {
    // Part A's CT number and the CTFR part's are one field of one row, the
    // CTFR part's: what is typed in Part A shows in the CTFR part at once and
    // is stored before Part A's own check reads it.
    RegisterPartA();
    RegisterCtfr();
    dmValidateReviews().ShowResults = false;
    TfrmMdiReview* w = open(kCtfrF);
    QVERIFY(w);
    w->resize(1200, 800);
    w->show();
    // Typing and tabbing away work on the keyboard focus, which a widget has only in an active
    // window, so the test waits for that first.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Both parts have an edit called dbeCTNum, so a search from the window could return either.
    // The part is picked by its caption first and the edit looked up inside it.
    const auto ctNumberOf = [w](const char* part) -> DbEdit* {
        for (TbasePartForm* form : w->findChildren<TbasePartForm*>())
            if (form->property("PartCaption").toString() == QLatin1String(part))
                return form->findChild<DbEdit*>(QStringLiteral("dbeCTNum"));
        return nullptr;
    };
    DbEdit* inPartA = ctNumberOf("Part A");
    DbEdit* inCtfr = ctNumberOf("CTFR");
    QVERIFY(inPartA && inCtfr && inPartA != inCtfr);
    QCOMPARE(inPartA->text(), QString("CT1004"));
    QTRY_VERIFY(inPartA->isVisible());
    Controls::typeInto(inPartA, "4242");
    // The text is passed to the dataset when the edit loses the focus, so the other part is looked
    // at only after this.
    QVERIFY(Controls::tabAway(inPartA));
    QCOMPARE(inCtfr->text(), QString("4242"));
    w->action(QStringLiteral("acListMissingData"))->trigger();
    // Asks the database and not the shared dataset, which would show the typed number even if it
    // had not been stored.
    QCOMPARE(m_s->dm()
                 .dbRavloData()
                 .value("select CT_NUM from CTFR where REVKEY = :R", {{"R", kCtfrF}})
                 .toString(),
             QString("4242"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
}

// Tab walks the review window with Part A in front: each stop is a control
// the user sees, and it shows that it has the keyboard (nothing out of sight
// or unmarked after "Check Part A Data").
// The review window's title is the review window's own: it follows the
// names as Part A stores them, without Part A setting it.
void TestReviewWindow::titleFollowsTheNameTypedInPartA() {
    RegisterPartA();
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Looked up inside Part A by its caption, so an edit of the same name in another part cannot
    // be taken by mistake.
    DbEdit* dba = nullptr;
    for (TbasePartForm* part : w->findChildren<TbasePartForm*>())
        if (part->property("PartCaption").toString() == QLatin1String("Part A"))
            dba = part->findChild<DbEdit*>(QStringLiteral("dbeDBAName"));
    QVERIFY(dba);
    QTRY_VERIFY(dba->isVisible());
    Controls::typeInto(dba, "RENAMED HAULING");
    QVERIFY(Controls::tabAway(dba));
    // Waits, as the title may follow only after events have been handled.
    QTRY_VERIFY2(w->windowTitle().contains("RENAMED HAULING"), qPrintable(w->windowTitle()));
    QCOMPARE(m_s->dm()
                 .dbRavloData()
                 .value("select NAME_DBA from REVIEW where REVKEY = :R", {{"R", kCompliance}})
                 .toString(),
             QString("RENAMED HAULING"));
}

void TestReviewWindow::everyTabStopShowsTheFocus() {
    RegisterPartA();
    TfrmMdiReview* w = open(kCompliance);
    QVERIFY(w);
    w->resize(1200, 800);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    NAMED(check, QPushButton, w, "bbMissing");
    // The walk starts and ends at this button. The tab reason matters, as a style may mark the
    // focus only when it came by the keyboard.
    check->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(check->hasFocus());
    // Faults are collected and reported together at the end, so one run names each bad stop
    // instead of the first alone.
    QStringList faults;
    QStringList walked;
    // The walk normally ends when Tab comes back to the button; the limit of 100 stops keeps a
    // circle that misses it from running for ever.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        QVERIFY(stop);
        if (stop == check)
            break;
        const QString name = stop->objectName();
        walked << name;
        // The visible region is empty for a hidden widget and for one wholly clipped by its
        // parents, such as a field scrolled out of view.
        if (stop->visibleRegion().isEmpty())
            faults << name + ": out of sight";
        // The stop is pictured with the focus and again after the focus has moved to the button.
        // Two equal pictures mean that nothing tells the user where the keyboard is.
        const QImage focused = stop->grab().toImage();
        check->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(check->hasFocus());
        if (stop->grab().toImage() == focused)
            faults << name + ": no focus mark";
        // Gives the focus back, so that the next Tab goes on from this stop and not from the
        // button, which would visit the first stop again and again.
        stop->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(stop->hasFocus());
    }
    // Shows that the walk got into the fields of Part A; a short circle among the window's own
    // buttons would find no faults either.
    QVERIFY2(walked.contains("dbeName"), qPrintable(walked.join(", ")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestReviewWindow::shellHooks() {
    RegisterReviewWindow();
    // The "::" is needed because this test method has the same name and hides the global function.
    // The reference is to the program's one set of hooks, which is why the set is emptied again at
    // the end.
    ShellHooks& h = ::shellHooks();
    QVERIFY(!h.reviewWindowOpen());
    h.openReview(kCompliance);
    settle();
    QVERIFY(h.reviewWindowOpen());
    QCOMPARE(CurrentRevKey, kCompliance);
    // Closing the parts already clears the current review. The window itself is closed by its own
    // hook below, and counts as gone once settle() has run.
    h.closePartForms();
    QVERIFY(CurrentRevKey.isEmpty());
    QVERIFY(h.closeReviewWindow());
    settle();
    QVERIFY(!h.reviewWindowOpen());
    ::shellHooks() = ShellHooks{};
}

void TestReviewWindow::reviewMadeAfterAnOpeningOpens() {
    // A review made after another was opened and closed (as the wizard makes
    // one) opens: the review table is read again.
    QVERIFY(open(kCompliance));
    QVERIFY(frmMdiReview->close());
    settle();
    const QString key = QStringLiteral("1C9ZZ000ZZ");
    Database& db = m_s->dm().dbRavloData();
    db.execute(
        "insert into REVIEW (REVKEY, NAME_, REVTYPE, S_COMPLETE) values "
        "(:K, 'MADE LATER LLC', 'C', 'I')",
        {{"K", key}});
    // Committed before the opening, so the new row is already stored when the window looks for it.
    db.commitRetaining();
    QVERIFY(open(key));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
    QCOMPARE(CurrentRevKey, key);
    NAMED(tabBar, TThemedPanel, frmMdiReview, "tpTabs");
    QVERIFY(tabBar->buttonCount() > 0);
}

// Makes the QApplication that the widgets need and runs the test slots. The class is defined in a
// .cpp file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestReviewWindow)
#include "tst_reviewwindow.moc"
