/*
 * Tests the start page through its labels, found by object name, and through real mouse clicks.
 * One ReviewSession with its database serves the whole class, while init gives each test a new
 * recent list and cleanup drops windows, handlers and global pointers. A test usually prepares
 * review rows, adds keys to the list, opens the page and then checks texts, messages and stored
 * values. Database changes outlive a test unless it puts them back, so tests set the statuses they
 * depend on.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/TTransparentPanel.h"
#include "review/ReviewHooks.h"
#include "review/list/ReviewActions.h"
#include "review/list/TRecentReviews.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/window/TfrmMdiReview.h"

namespace {
// A label (or link) of the page by its object name. When the page has none
// the test fails there, naming it, and an empty label stands in, so that the
// checks after it fail instead of crashing.
QLabel* label(const QWidget* page, const QString& name) {
    if (auto* l = Controls::find<QLabel>(page, name, __FILE__, __LINE__))
        return l;
    // One static label serves every failed lookup and is never deleted, so a pointer to it stays
    // valid for the rest of the run.
    static auto* missing = new QLabel;
    return missing;
}
// Clicks a link as a user does.
void click(QLabel* link) {
    QTest::mouseClick(link, Qt::LeftButton, {}, {2, 2});
}
}  // namespace

// Qt Test calls initTestCase first and cleanupTestCase last wherever they are declared. init and
// cleanup run around each data row too, not just around each test function.
class TestStartPage : public QObject {
    Q_OBJECT
private slots:
    void actionLink_data();
    void actionLink();
    void lastDone_data();
    void lastDone();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void noRecentReview();
    void recentRowsAndArchive();
    void actionFollowsTheReviewThatMovesUp();
    void openReviewKeepsItsKey();
    void editions();
    void actionColumnShowsWhole();
    void recentTableAtEveryWidth_data();
    void recentTableAtEveryWidth();
    void builtOfTransparentPanels();
    void linksFollowThePointer_data();
    void linksFollowThePointer();
    void linkRunsOnTheLeftRelease_data();
    void linkRunsOnTheLeftRelease();

private:
    TfrmStartPage* openPage();
    // Lives from initTestCase to cleanupTestCase, so what one test commits is seen by the next.
    std::unique_ptr<ReviewSession> m_s;
    // Owns the list that the global RecentReviews points to during a test.
    std::unique_ptr<TRecentReviews> m_recent;
    // Guarded pointers turn null when a window is destroyed early, so deleting them in cleanup
    // cannot free a page twice.
    QList<QPointer<QWidget>> m_windows;
    // Texts that the page and the review window would show in a box. The hooks set in init append
    // here, in order, and init empties it.
    QStringList m_messages;
};

namespace {
const QString kA = "S44X60ZZ000AA", kB = "S44X61ZZ000AA", kC = "S44X63ZZ000AA";
}

// The status selects caption, tag and enabled state together: tags 1 to 4 go with a caption, and 0
// with none. The archived flag makes a difference only for status "M".
void TestStartPage::actionLink_data() {
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("sComplete");
    QTest::addColumn<QString>("archived");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("hint");
    const QString profile = "View Carrier Profile", none = "No Carrier Profile found in Pelvo.";
    // The status "C" would give Print Reports, but a review that was not found takes precedence
    // and is treated like an incomplete one.
    QTest::newRow("missing") << false << "C"
                             << "" << profile << 1 << false << none;
    QTest::newRow("empty") << true << ""
                           << "T" << profile << 1 << false << none;
    QTest::newRow("I") << true << "I"
                       << "" << profile << 1 << false << none;
    QTest::newRow("C") << true << "C"
                       << "T"
                       << "Print Reports" << 2 << true << "";
    // The caption is a single space, not an empty string, and keeps tag 3 although the link is
    // disabled.
    QTest::newRow("P") << true << "P"
                       << ""
                       << " " << 3 << false << "";
    QTest::newRow("M current") << true << "M"
                               << "F"
                               << "Archive Review" << 4 << true << "";
    // An empty archived value counts as not archived, so the result equals that of "F".
    QTest::newRow("M null") << true << "M"
                            << ""
                            << "Archive Review" << 4 << true << "";
    QTest::newRow("M archived") << true << "M"
                                << "T"
                                << "" << 0 << false << "";
    QTest::newRow("unknown status") << true << "X"
                                    << ""
                                    << "" << 0 << false << "";
}

// The labels are reused from refresh to refresh: whatever review a row
// showed before, its link shows only what its review now gives.
void TestStartPage::actionLink() {
    QFETCH(bool, found);
    QFETCH(QString, sComplete);
    QFETCH(QString, archived);
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(bool, enabled);
    QFETCH(QString, hint);
    // Each earlier status leaves something different behind: "I" a disabled link with a hint, "C"
    // and "M" an enabled one with tag 2 or 4. A property that the second call failed to reset
    // would show up here.
    for (const char* before : {"I", "C", "M"}) {
        QLabel label;
        TfrmStartPage::ApplyActionState(&label, true, before, "F");
        TfrmStartPage::ApplyActionState(&label, found, sComplete, archived);
        const QString shown =
            QString("\"%1\", tag %2, %3, hint \"%4\" after a review of status %5")
                .arg(label.text())
                .arg(label.property("Tag").toInt())
                .arg(label.isEnabled() ? "enabled" : "disabled", label.toolTip(), before);
        // Checked as one condition so that a failure prints the label's whole state along with the
        // status it had before.
        QVERIFY2(label.text() == caption && label.property("Tag").toInt() == tag &&
                     label.isEnabled() == enabled && label.toolTip() == hint,
                 qPrintable(shown));
    }
}

// The expected counts fit a distance to the midnight that begins today, rounded to whole days.
// Yesterday 15:00 lies 9 hours before it, 0.375 days, giving 0; yesterday 09:00 lies 15 hours
// before it, 0.625 days, giving 1. Today 21:05 lies 0.88 days after it and would round to -1, so
// negative counts must end at 0.
void TestStartPage::lastDone_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    const QDate today(2026, 12, 14), yesterday(2026, 12, 13);
    QTest::newRow("yesterday 15:00") << QDateTime(yesterday, QTime(15, 0))
                                     << "(Last was 0 days ago, on December 13 2026 at 3:00 pm)";
    QTest::newRow("yesterday 09:00") << QDateTime(yesterday, QTime(9, 0))
                                     << "(Last was 1 days ago, on December 13 2026 at 9:00 am)";
    QTest::newRow("today") << QDateTime(today, QTime(8, 5))
                           << "(Last was 0 days ago, on December 14 2026 at 8:05 am)";
    // An afternoon moment of today is still today, never "-1 days ago".
    QTest::newRow("today 21:05") << QDateTime(today, QTime(21, 5))
                                 << "(Last was 0 days ago, on December 14 2026 at 9:05 pm)";
    // A null moment returns the second text alone, without the "(Last was " prefix.
    QTest::newRow("never") << QDateTime() << "never";
}

void TestStartPage::lastDone() {
    QFETCH(QDateTime, moment);
    // Today is passed in as a fixed date, which keeps the result independent of the clock.
    QTEST(TfrmStartPage::LastDoneText("(Last was ", "never", moment, QDate(2026, 12, 14)), "text");
}

void TestStartPage::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
}

void TestStartPage::init() {
    m_messages.clear();
    // Both hooks write to the same list, so a test sees messages in the order they were raised,
    // whichever window raised them. They capture this and are reset in cleanupTestCase.
    TfrmStartPage::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    m_recent = std::make_unique<TRecentReviews>();
    m_recent->SectionName = m_s->path();
    // A plain pointer without ownership; m_recent must outlive every use of it.
    RecentReviews = m_recent.get();
}

// The order matters: windows go first, while the list and the handlers they may use still exist.
// Only then are the globals cleared.
void TestStartPage::cleanup() {
    if (frmMdiReview)
        frmMdiReview->close();
    for (const auto& w : m_windows) delete w.data();
    m_windows.clear();
    // Objects waiting on deleteLater are destroyed here and now, instead of lingering into the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared before the list is destroyed, so the global never points to freed memory.
    RecentReviews = nullptr;
    m_recent.reset();
    CurrentRevKey.clear();
    // Handlers registered by the tests capture local variables by reference. Left in place, they
    // could be called after those variables are gone.
    ReviewHooks::clear();
    CommandRegistry::clear();
}

void TestStartPage::cleanupTestCase() {
    TfrmStartPage::MessageHook() = nullptr;
    TfrmMdiReview::MessageHook() = nullptr;
    m_s.reset();
}

// Reviews, statuses and the commands that a test wants on the page from the start must be in place
// before this call, because the rows are checked straight after it. The page is noted in m_windows
// at once, so cleanup deletes it even when the test stops early.
TfrmStartPage* TestStartPage::openPage() {
    auto* page = new TfrmStartPage(nullptr, true, true);
    m_windows << page;
    page->resize(1000, 700);
    page->ShowForm();
    return page;
}

void TestStartPage::noRecentReview() {
    TfrmStartPage* page = openPage();
    QCOMPARE(page->windowTitle(), QStringLiteral("Start Page"));
    // With an empty list the first row's date label carries the message, and the other rows are
    // hidden.
    QCOMPARE(label(page, "lblDate1")->text(),
             QStringLiteral("You have not opened any Reviews or Audits yet."));
    QVERIFY(!label(page, "lblName1")->isVisible());
    for (int n = 2; n <= 4; ++n) QVERIFY(!label(page, QString("lblDate%1").arg(n))->isVisible());
    QCOMPARE(label(page, "lblBackupDate")->text(),
             QStringLiteral("(You have not done a Backup yet.)"));
    // A command without a handler leaves its link disabled.
    QVERIFY(!label(page, "lblBackupNow")->isEnabled());
    // Registering after the page is open must enable the link at once, without a call to
    // RefreshPage.
    CommandRegistry::registerCommand("acQuickBackup", [] {});
    QVERIFY(label(page, "lblBackupNow")->isEnabled());
    // No date-time at all counts as never.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "LastBackup", "soon");
    // The page reads the stored value again here; "soon" cannot be read as a date-time and must
    // leave the text unchanged.
    page->RefreshPage();
    QCOMPARE(label(page, "lblBackupDate")->text(),
             QStringLiteral("(You have not done a Backup yet.)"));
}

void TestStartPage::recentRowsAndArchive() {
    Database& db = m_s->dm().dbRavloData();
    // Not put back at the end: the shared session keeps kA at "M" and, after the click below,
    // archived.
    db.execute("update REVIEW set S_COMPLETE = 'M' where REVKEY = :K", {{"K", kA}});
    db.commitRetaining();
    // No review has this key. The newest addition goes to row 1, so the order becomes kA, kB, GONE
    // before loading drops the last.
    m_recent->AddReview("GONE");
    m_recent->AddReview(kB);  // S_COMPLETE "C"
    m_recent->AddReview(kA);  // "M", not archived
    // Stored moments of a review the list no longer finds are dropped when loaded.
    TfrmStartPage* page = openPage();
    QCOMPARE(m_recent->Keys(), (QStringList{kA, kB}));
    QCOMPARE(label(page, "lblName1")->text(), QStringLiteral("PRAIRIE WIND HAULING LLC"));
    QCOMPARE(label(page, "lblAction1")->text(), QStringLiteral("Archive Review"));
    QCOMPARE(label(page, "lblName2")->text(), QStringLiteral("CASCADE RIDGE TRANSPORT INC"));
    QCOMPARE(label(page, "lblAction2")->text(), QStringLiteral("Print Reports"));
    QVERIFY(!label(page, "lblType2")->text().isEmpty());
    QVERIFY(!label(page, "lblDate3")->isVisible());

    // Print Reports runs the selector for its review, then shows it again.
    QString printed;
    ReviewHooks::registerReviewTarget(
        TfrmMdiReview::kReportSelector,
        [&](const ReviewHooks::ReviewContext& c) { printed = c.revKey; });
    // Row 2 holds kB, so both the context handed to the target and CurrentRevKey must carry that
    // key, not the key of the first row.
    click(label(page, "lblAction2"));
    QCOMPARE(printed, kB);
    QCOMPARE(CurrentRevKey, kB);

    // Archiving has four visible effects, checked in turn: the message, the stored flag, the key
    // leaving the list, and kB moving up to row 1.
    click(label(page, "lblAction1"));
    QCOMPARE(m_messages, QStringList{"Review/Audit Archived."});
    QCOMPARE(m_s->dm().GetFieldValue("select ARCHIVED from REVIEW where REVKEY = :K", "ARCHIVED",
                                     {{"K", kA}}),
             QVariant("T"));
    QCOMPARE(m_recent->Keys(), QStringList{kB});
    QCOMPARE(label(page, "lblName1")->text(), QStringLiteral("CASCADE RIDGE TRANSPORT INC"));

    // A review deleted meanwhile shows as unknown until the list reloads.
    m_recent->Entries[1] = {"S44X6ZZZ000ZZ", "x"};
    // The entry at index 1, which is row 2, was written directly and so escaped the check made on
    // loading. RefreshPage draws it without dropping it.
    page->RefreshPage();
    QCOMPARE(label(page, "lblName2")->text(), QStringLiteral("<Unknown>"));
    QCOMPARE(label(page, "lblType2")->text(), QStringLiteral("<Unknown>"));
    QCOMPARE(label(page, "lblStatus2")->text(), QStringLiteral("Incomplete"));
    QVERIFY(!label(page, "lblAction2")->isEnabled());
}

// Archiving row 1 moves the reviews below it up: an uploaded review that
// lands on a row that last showed an incomplete one archives as well.
void TestStartPage::actionFollowsTheReviewThatMovesUp() {
    Database& db = m_s->dm().dbRavloData();
    // The reviews are shared with the tests that follow: they get their
    // statuses back.
    const QList<QVariantList> kept =
        db.rows("select REVKEY, S_COMPLETE, ARCHIVED from REVIEW where REVKEY in (:A, :B, :C)",
                {{"A", kA}, {"B", kB}, {"C", kC}});
    // Runs on any exit, including the early return of a failed QCOMPARE, so later tests find the
    // old statuses. The rows are captured by copy; the database is a reference into m_s, which
    // outlives the test.
    const auto restore = qScopeGuard([&db, kept] {
        for (const QVariantList& r : kept)
            db.execute("update REVIEW set S_COMPLETE = :S, ARCHIVED = :R where REVKEY = :K",
                       {{"S", r.value(1)}, {"R", r.value(2)}, {"K", r.value(0)}});
        db.commitRetaining();
    });
    for (const auto& [key, status] : {std::pair{kA, "M"}, std::pair{kB, "I"}, std::pair{kC, "M"}})
        db.execute("update REVIEW set S_COMPLETE = :S, ARCHIVED = 'F' where REVKEY = :K",
                   {{"S", status}, {"K", key}});
    db.commitRetaining();
    // Added in reverse, because the newest comes first: kA lands on row 1, kB on row 2 and kC on
    // row 3.
    m_recent->AddReview(kC);
    m_recent->AddReview(kB);
    m_recent->AddReview(kA);
    TfrmStartPage* page = openPage();
    QVERIFY(!label(page, "lblAction2")->isEnabled());  // kB, incomplete
    // kA leaves the list, so kC moves from row 3 to row 2, onto the label that was just disabled
    // with a hint for kB.
    click(label(page, "lblAction1"));
    QCOMPARE(m_recent->Keys(), (QStringList{kB, kC}));
    QLabel* moved = label(page, "lblAction2");
    QCOMPARE(moved->text(), QStringLiteral("Archive Review"));
    QVERIFY(moved->isEnabled());
    QCOMPARE(moved->toolTip(), QString());
    // The second message and the flag stored for kC prove that the reused label is bound to the
    // review it now shows, not to kB.
    click(moved);
    QCOMPARE(m_messages, (QStringList{"Review/Audit Archived.", "Review/Audit Archived."}));
    QCOMPARE(m_s->dm().GetFieldValue("select ARCHIVED from REVIEW where REVKEY = :K", "ARCHIVED",
                                     {{"K", kC}}),
             QVariant("T"));
    QCOMPARE(m_recent->Keys(), QStringList{kB});
}

void TestStartPage::openReviewKeepsItsKey() {
    m_recent->AddReview(kB);
    m_recent->AddReview(kC);
    int selectorRuns = 0;
    ReviewHooks::registerReviewTarget(TfrmMdiReview::kReportSelector,
                                      [&](const ReviewHooks::ReviewContext&) { ++selectorRuns; });
    // Not added to m_windows; cleanup closes it through frmMdiReview.
    auto* window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(kA);
    // Drops whatever opening kA reported, so the comparison below sees only the messages of the
    // two clicks.
    m_messages.clear();
    QCOMPARE(m_recent->GetLastReviewKey(), kC);  // not registered: the list is this test's own
    TfrmStartPage* page = openPage();
    // Row 1 is kC and row 2 is kB, while kA is open. Both clicks must be refused with the same
    // message, and the current key must not change even for a moment that leaves a trace: it is
    // still kA and the selector never ran.
    click(label(page, "lblName1"));
    click(label(page, "lblAction2"));  // kB, "Print Reports"
    const QString blocked = QLatin1String(ReviewActions::kAlreadyOpen);
    QCOMPARE(m_messages, (QStringList{blocked, blocked}));
    QCOMPARE(CurrentRevKey, kA);
    QCOMPARE(selectorRuns, 0);
    QCOMPARE(frmMdiReview, window);
}

void TestStartPage::editions() {
    TfrmStartPage* page = openPage();
    const QStringList agency = {"Label33",         "lblSepLabel33",  "Label31",
                                "lblUploadErrors", "lblUploadDate",  "lblHeadUploads",
                                "lblGetRavlo",     "lbSendComments", "lblHeadSupport"};
    const QStringList everyone = {"lbZoltaAssign", "Label29",       "lblBackupNow",
                                  "lbRestoreNow",  "lblBackupDate", "lblHeadReviews"};
    // Starting with true and then switching to false also proves that hidden labels come back.
    for (bool publicEdition : {true, false}) {
        page->ApplyEdition(publicEdition);
        for (const QString& n : agency)
            QVERIFY2(label(page, n)->isHidden() == publicEdition, qPrintable(n));
        for (const QString& n : everyone) QVERIFY2(!label(page, n)->isHidden(), qPrintable(n));
    }
    QCOMPARE(label(page, "lblHeadReviews")->text(), QStringLiteral("Reviews & Audits"));
}

void TestStartPage::actionColumnShowsWhole() {
    // The widest action and a blank one (a printed review).
    Database& db = m_s->dm().dbRavloData();
    // Status "I" gives the caption "View Carrier Profile" and "P" the single space, which must not
    // be underlined. Neither status is put back afterwards.
    db.execute("update REVIEW set S_COMPLETE = 'I' where REVKEY = :K", {{"K", kA}});
    db.execute("update REVIEW set S_COMPLETE = 'P' where REVKEY = :K", {{"K", kB}});
    db.commitRetaining();
    m_recent->AddReview(kB);
    m_recent->AddReview(kA);
    TfrmStartPage* page = openPage();
    QCOMPARE(label(page, "lblAction1")->text(), QStringLiteral("View Carrier Profile"));
    QCOMPARE(label(page, "lblAction2")->text(), QStringLiteral(" "));
    QVERIFY(!label(page, "lblAction2")->font().underline());
    QVERIFY(label(page, "lblAction1")->font().underline());
    for (int width : {1366, 1000, 800}) {
        page->resize(width, 700);
        // Lets the layout settle at the new width before any geometry is read.
        QApplication::processEvents();
        const QWidget* panel = label(page, "lblAction1")->parentWidget();
        for (const char* name : {"lblHead4", "lblStatus1", "lblAction1"}) {
            const QLabel* l = label(page, name);
            // right() is the last pixel inside a label, x + width - 1. A label at 900 that is 100
            // wide ends at 999 and just fits a panel 1000 wide, hence the strict comparison.
            QVERIFY2(l->geometry().right() < panel->width() &&
                         l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     qPrintable(QString("%1 is cut at a width of %2").arg(name).arg(width)));
        }
        QVERIFY(label(page, "lblStatus1")->geometry().right() < label(page, "lblAction1")->x());
    }
}

void TestStartPage::recentTableAtEveryWidth_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("maximised") << Gallery::mdiRoom().width();
    QTest::newRow("designed") << 1000;
    // Half of a 1366 pixel room; the next row is a third of it, 455.33 cut to 455.
    QTest::newRow("tiled beside one") << 683;
    QTest::newRow("tiled beside two") << 455;
    QTest::newRow("narrow") << 300;
}

// Whatever the window's width (Window > Tile Vertical), the recent reviews'
// titles and cells never lie over each other and show their texts whole,
// the longest type and status included; where the window is too narrow the
// page scrolls sideways to the rest.
void TestStartPage::recentTableAtEveryWidth() {
    QFETCH(int, width);
    const QString ctfr = "S44X64ZZ000AA", withCtfr = "S44X65ZZ000AA";
    Database& db = m_s->dm().dbRavloData();
    const QVariantList kept =
        db.rows("select S_COMPLETE, ARCHIVED from REVIEW where REVKEY = :K", {{"K", kC}}).value(0);
    const auto restore = qScopeGuard([&db, kept] {
        db.execute("update REVIEW set S_COMPLETE = :S, ARCHIVED = :R where REVKEY = :K",
                   {{"S", kept.value(0)}, {"R", kept.value(1)}, {"K", kC}});
        db.commitRetaining();
    });
    db.execute("update REVIEW set S_COMPLETE = 'M', ARCHIVED = 'F' where REVKEY = :K", {{"K", kC}});
    db.commitRetaining();
    // The last key added is on top: ctfr takes row 1, withCtfr row 2, kC row 3 and kB row 4. The
    // checks of lblType1 and lblStatus3 rely on this order.
    for (const QString& key : {kB, kC, withCtfr, ctfr}) m_recent->AddReview(key);
    TfrmStartPage* page = openPage();
    page->resize(width, 700);
    QApplication::processEvents();
    Gallery::check(page, QString("TfrmStartPage-%1").arg(width), "Start Page");
    // A failure inside the helper returns only from the helper, so the test has to stop itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(label(page, "lblType1")->text(), QStringLiteral("Cargo Tank Facility Review"));
    QCOMPARE(label(page, "lblStatus3")->text(), QStringLiteral("Printed and Uploaded"));
    const QWidget* panel = label(page, "lblHead1")->parentWidget();
    QStringList faults;
    // Row 0 stands for the titles, which have four labels; the review rows 1 to 4 have five, date
    // and name being separate.
    for (int n = 0; n <= 4; ++n) {
        const QStringList names =
            n == 0 ? QStringList{"lblHead1", "lblHead2", "lblHead3", "lblHead4"}
                   : QStringList{QString("lblDate%1").arg(n), QString("lblName%1").arg(n),
                                 QString("lblType%1").arg(n), QString("lblStatus%1").arg(n),
                                 QString("lblAction%1").arg(n)};
        // Starts at -1 so that a first label at x 0 passes the overlap check.
        int right = -1;
        for (const QString& name : names) {
            const QLabel* l = label(page, name);
            if (l->width() < l->fontMetrics().horizontalAdvance(l->text()))
                faults << QString("%1 cuts \"%2\"").arg(name, l->text());
            // right is the last pixel of the label before. If that is 199, a label at 199 overlaps
            // it and one at 200 does not.
            if (l->x() <= right)
                faults << QString("%1 lies over the column left of it").arg(name);
            if (l->geometry().right() >= panel->width())
                faults << QString("%1 runs past the table").arg(name);
            right = l->geometry().right();
        }
    }
    // Faults are gathered over the whole table first, so one failure lists each of them.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // What the window cannot show is reached by scrolling.
    NAMED(scroller, QScrollArea, page, "sbPage");
    const int room = scroller->viewport()->width();
    // The scroll range is the content width less the visible width: 700 in a viewport of 300 gives
    // 400, and content that fits gives 0.
    QCOMPARE(scroller->horizontalScrollBar()->maximum(),
             std::max(0, panel->parentWidget()->width() - room));
    // The table's width must not force the page wider than asked, or a tiled window could not
    // shrink to its share.
    QVERIFY(page->width() <= width);
}

// The page is the white window with see-through panels on it: the main
// panel, the title with the version panel, the recent reviews and the tasks,
// and it shows white where they are.
void TestStartPage::builtOfTransparentPanels() {
    TfrmStartPage* page = openPage();
    QApplication::processEvents();
    QStringList panels;
    for (const TTransparentPanel* p : page->findChildren<TTransparentPanel*>())
        panels << p->objectName();
    // Sorting removes the dependence on creation order. The comparison is case-sensitive, so the
    // capital V comes before the names starting with p.
    panels.sort();
    QCOMPARE(panels, (QStringList{"VersionPanel", "pMain", "pRecent", "pTasks", "pTitle"}));
    const QImage shot = page->grab().toImage();
    NAMED(tasks, TTransparentPanel, page, "pTasks");
    // Right of the task links, inside the window.
    const QPoint blank =
        tasks->mapTo(page, QPoint(std::min(tasks->width(), page->width()) - 40, 2));
    // The point lies 40 pixels in from the right edge of the panel or of the page, whichever is
    // narrower, because a panel wider than the page would put it outside the picture.
    QCOMPARE(shot.pixelColor(blank), QColor(Qt::white));
    NAMED(version, TTransparentPanel, page, "VersionPanel");
    QVERIFY(version->caption().startsWith("RAVLO "));
    QCOMPARE(shot.pixelColor(version->mapTo(page, QPoint(1, 1))), QColor(Qt::black));
    // The caption must fit its panel, since text cut at the edge would still pass the check of how
    // it starts.
    QVERIFY(version->width() >= version->fontMetrics().horizontalAdvance(version->caption()));
}

// The main function and the moc include need only the class declaration, so the slots defined
// below them are still found and run.
QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"

void TestStartPage::linksFollowThePointer_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("task") << "lbZoltaAssign";
    QTest::newRow("review's name") << "lblName1";
    QTest::newRow("review's action") << "lblAction1";
    QTest::newRow("support") << "lbSendComments";
}

// A link turns red with a pointing hand while the pointer is over it, and
// back to blue with the page's cursor when it leaves.
void TestStartPage::linksFollowThePointer() {
    QFETCH(QString, link);
    // Without a review the row 1 links would have nothing to show, and two of the data rows use
    // them.
    m_recent->AddReview(kB);
    TfrmStartPage* page = openPage();
    QLabel* l = label(page, link);
    // Reads the Active group explicitly, so the answer does not depend on whether the test window
    // has the focus.
    auto colour = [l] { return l->palette().color(QPalette::Active, QPalette::WindowText); };
    QCOMPARE(colour(), QColor(Qt::blue));
    // The attribute is set only when a widget has a cursor of its own. Unset, the label inherits
    // the page's cursor, which is what leaving must restore.
    QVERIFY(!l->testAttribute(Qt::WA_SetCursor));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)));
    // Events are sent straight to the label, so the position of the real pointer plays no part.
    QCoreApplication::sendEvent(l, &enter);
    QCOMPARE(colour(), QColor(Qt::red));
    QCOMPARE(l->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(l, &leave);
    QCOMPARE(colour(), QColor(Qt::blue));
    QVERIFY(!l->testAttribute(Qt::WA_SetCursor));
    // Labels that are no links stay as they are.
    QLabel* plain = label(page, "lblType1");
    const QColor before = plain->palette().color(QPalette::Active, QPalette::WindowText);
    QCoreApplication::sendEvent(plain, &enter);
    QCOMPARE(plain->palette().color(QPalette::Active, QPalette::WindowText), before);
}

void TestStartPage::linkRunsOnTheLeftRelease_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("left click") << Qt::LeftButton << true << false << 1 << QStringList();
    QTest::newRow("right click") << Qt::RightButton << true << false << 0 << QStringList();
    QTest::newRow("middle click") << Qt::MiddleButton << true << false << 0 << QStringList();
    // No handler is registered for this row; that is what disables the link.
    QTest::newRow("disabled") << Qt::LeftButton << false << false << 0 << QStringList();
    QTest::newRow("failing command told")
        << Qt::LeftButton << true << true << 1 << QStringList("No new review today.");
}

// "Start a new Review/Audit" runs the main window's command on the left
// button's release over it; what the command raises is told.
void TestStartPage::linkRunsOnTheLeftRelease() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, enabled);
    QFETCH(bool, fails);
    int runs = 0;
    // Must happen before the page opens, because the enabled state is checked right after. The
    // counter is captured by reference and outlives the clicks.
    if (enabled)
        CommandRegistry::registerCommand("acNew", [&runs, fails] {
            // Counted before the throw, so the failing row still expects one run besides its
            // message.
            ++runs;
            if (fails)
                throw RavloError("No new review today.");
        });
    TfrmStartPage* page = openPage();
    QLabel* link = label(page, "lbZoltaAssign");
    QCOMPARE(link->isEnabled(), enabled);
    // Sends a press and a release at the same point; with the right or middle button the same pair
    // must leave the counter at 0.
    QTest::mouseClick(link, button, {}, {2, 2});
    QTEST(runs, "runs");
    QTEST(m_messages, "messages");
}
