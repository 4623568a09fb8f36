/*
 * Drives the review list window through its actions and checks the grid, the REVIEW table, the PDF
 * folder and the messages shown. openList() builds a list whose questions are answered yes and
 * recorded in m_messages, select() marks rows by key, and archived() reads the stored flag past
 * the window. One session serves the whole class, so changes to the data carry over from test to
 * test and the order of the slots matters. cleanup() removes windows, hooks and the current key,
 * but does not restore rows.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "Controls.h"
#include "ListClicks.h"
#include "ReviewSession.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FieldLink.h"
#include "review/ReviewHooks.h"
#include "review/list/ReviewActions.h"
#include "review/list/ReviewListRegistration.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/window/TfrmMdiReview.h"

// The review list on the shared sample reviews.
class TestReviewList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Qt Test runs the slots in the order declared here. This one needs kC, which
    // deleteTakesAllOfTheReview() removes for good, and it must leave no review archived, because
    // changeStatusWithoutSelection() expects to find none.
    void archiveAndUnarchive();
    void designedGridShowsTheListsColumns();
    void changeStatusWithoutSelection();
    void sortSurvivesViewChange();
    void optionBarShowsEveryButton();
    void deleteTakesAllOfTheReview();
    void openReviewBlocksOthers();
    void refreshReachesOpenLists();

private:
    TbrwManageSubjects* openList();
    int rowOf(TbrwManageSubjects* list, const QString& key);
    void select(TbrwManageSubjects* list, const QStringList& keys);
    QString archived(const QString& key);

    std::unique_ptr<ReviewSession> m_s;
    // Guarded pointers, since a list may already be gone when cleanup() deletes what is left.
    QList<QPointer<QWidget>> m_windows;
    // Filled both by the review window's message hook and by the list's AskUser, so a test sees
    // messages and questions in one sequence.
    QStringList m_messages;
};

namespace {
const QString kA = "S44X60ZZ000AA", kB = "S44X61ZZ000AA", kC = "S44X63ZZ000AA",
              kListF = "S44X64ZZ000AA", kListG = "S44X65ZZ000AA";
}

void TestReviewList::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
}

void TestReviewList::init() {
    m_messages.clear();
    // The hook is shared by all review windows and captures this object, so cleanupTestCase() has
    // to take it out again.
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
}

void TestReviewList::cleanup() {
    // The review window is not in m_windows; it is reached through the global pointer and closed
    // before the lists are deleted.
    if (frmMdiReview)
        frmMdiReview->close();
    for (const auto& w : m_windows) delete w.data();
    m_windows.clear();
    // No event loop runs between tests, so deletions queued by deleteLater() have to be delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Registered targets may refer to local variables of the test that has just ended.
    ReviewHooks::clear();
    CurrentRevKey.clear();
}

void TestReviewList::cleanupTestCase() {
    TfrmMdiReview::MessageHook() = nullptr;
    m_s.reset();
}

TbrwManageSubjects* TestReviewList::openList() {
    auto* list = new TbrwManageSubjects(nullptr, true, true);
    m_windows << list;
    // Answering yes lets a deletion run without a dialog that would wait for a user.
    list->AskUser = [this](const QString& text, bool) {
        m_messages << text;
        return true;
    };
    // The list gets a function that makes its data module, not a finished one; the object passed
    // in becomes the owner.
    list->ShowDataset([](QObject* o) -> QObject* { return new TdmRavloMain(*AppDatabase, o); },
                      "qyOpenReviews");
    return list;
}

// Gives a row counted from 0, or -1 when the current view does not hold the key, which the tests
// use to show that a review has left the list.
int TestReviewList::rowOf(TbrwManageSubjects* list, const QString& key) {
    Dataset* ds = list->BrowseDataset();
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->textAt(r, ds->fieldByName("REVKEY")) == key)
            return r;
    return -1;
}

// Adds to the selection instead of replacing it, so several keys end up marked together. A key
// must be in the current view, or the check fails with that key as its text.
void TestReviewList::select(TbrwManageSubjects* list, const QStringList& keys) {
    for (const QString& k : keys) {
        const int row = rowOf(list, k);
        QVERIFY2(row >= 0, qPrintable(k));
        list->BrowseGrid->selectRowNumber(row);
    }
}

// Asks the table itself, so the answer does not depend on which view the list is showing.
QString TestReviewList::archived(const QString& key) {
    return m_s->dm()
        .GetFieldValue("select ARCHIVED from REVIEW where REVKEY = :K", "ARCHIVED", {{"K", key}})
        .toString();
}

void TestReviewList::archiveAndUnarchive() {
    // Counts only rows with a null flag. That equals the current view as long as no row has been
    // un-archived yet, because un-archiving stores "F" and not null.
    const int all =
        m_s->dm().dbRavloData().value("select count(*) from REVIEW where ARCHIVED is null").toInt();
    TbrwManageSubjects* list = openList();
    QCOMPARE(list->objectName(), QStringLiteral("brwManageSubjects"));
    NAMED(current, QAction, list, "acCurrent");
    NAMED(archivedView, QAction, list, "acArchived");
    NAMED(changeStatus, QAction, list, "acChangeStatus");
    NAMED(btnCurrent, QToolButton, list, "btnCurrent");
    NAMED(btnArchived, QToolButton, list, "btnArchived");
    NAMED(btnChangeStatus, QToolButton, list, "btnChangeStatus");
    QCOMPARE(list->BrowseDataset()->recordCount(), all);  // ARCHIVED null counts as current
    QVERIFY(btnCurrent->isChecked());
    QCOMPARE(btnChangeStatus->text(), QStringLiteral("Archive Companies"));
    QCOMPARE(list->BrowseDataset()->fieldByName("AUDITTYPE")->displayLabel(),
             QStringLiteral("Subtype"));

    const QStringList three = {kA, kB, kC};
    select(list, three);
    changeStatus->trigger();
    // Archiving asks no question and reports nothing when it succeeds.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    for (const QString& k : three) {
        QCOMPARE(archived(k), QStringLiteral("T"));
        QCOMPARE(rowOf(list, k), -1);
    }
    QCOMPARE(list->BrowseDataset()->recordCount(), all - 3);
    // The selection must not survive the change, or the next command would act on rows that have
    // left the view.
    QCOMPARE(list->BrowseGrid->selectedCount(), 0);

    archivedView->trigger();
    QVERIFY(btnArchived->isChecked());
    QVERIFY(!btnCurrent->isChecked());
    QCOMPARE(btnChangeStatus->text(), QStringLiteral("Un-archive Companies"));
    QCOMPARE(btnChangeStatus->toolTip(), QStringLiteral("Un-archive Companies"));
    // Exactly the three just archived, so the sample data had no archived review before.
    QCOMPARE(list->BrowseDataset()->recordCount(), 3);
    NAMED(tools, TBrowseToolBar, list, "EditToolbar");
    // Looks at the button on the bar and not at the action, because in the archived view the two
    // differ for editing.
    QVERIFY(!tools->widgetForAction(list->acAdd)->isEnabled());
    QVERIFY(!tools->widgetForAction(list->acEdit)->isEnabled());
    QVERIFY(list->acEdit->isEnabled());  // a double click still opens a row

    select(list, three);
    changeStatus->trigger();
    for (const QString& k : three) QCOMPARE(archived(k), QStringLiteral("F"));
    QCOMPARE(list->BrowseDataset()->recordCount(), 0);
    current->trigger();
    // The three rows now hold "F" while the others are still null, and the total is back to what
    // it was, so both values count as current.
    QCOMPARE(list->BrowseDataset()->recordCount(), all);
    QVERIFY(tools->widgetForAction(list->acAdd)->isEnabled());
}

void TestReviewList::designedGridShowsTheListsColumns() {
    // Before a layout is saved the grid shows the designed columns, each over
    // a field of the list's statement, and every field carries its label.
    IniFile(ProgramFolder::file("Ravlo.ini")).eraseSection("brwManageSubjects");
    TbrwManageSubjects* list = openList();
    Dataset* ds = list->BrowseDataset();
    QStringList shown;
    for (const DbGridColumn& c : list->BrowseGrid->columns()) {
        // A designed column whose field is not in the statement would have nothing to show, so the
        // name of the missing field becomes the failure text.
        QVERIFY2(ds->findField(c.fieldName), qPrintable(c.fieldName));
        shown << c.fieldName + '=' + c.title;
    }
    // Column titles are separate from field labels: NAME_ is titled "Company Name" in the grid but
    // labelled "Carrier Name" in the list below.
    QCOMPARE(shown, QStringList({"FED_NUM=NVR #", "NAME_=Company Name", "REVDATE=Review Date",
                                 "STATUS=Status", "REVIEWTYPE=Review Type", "AUDITTYPE=Subtype"}));
    const QList<std::pair<const char*, const char*>> labels{{"REVKEY", "Review ID"},
                                                            {"NAME_", "Carrier Name"},
                                                            {"NAME_DBA", "Doing business as"},
                                                            {"ST_NUM", "State Number"},
                                                            {"REVTYPE2", "Audit Type (Internal)"},
                                                            {"SINUM", "SI Code"}};
    for (const auto& [field, label] : labels)
        QCOMPARE(ds->fieldByName(field)->displayLabel(), QString(label));
}

void TestReviewList::changeStatusWithoutSelection() {
    TbrwManageSubjects* list = openList();
    NAMED(changeStatus, QAction, list, "acChangeStatus");
    list->BrowseDataset()->setRecNo(2);  // the cursor alone selects nothing
    changeStatus->trigger();
    QCOMPARE(m_messages, QStringList{"No records selected."});
    // Nothing may be archived, the row under the cursor included.
    QVERIFY(
        m_s->dm().dbRavloData().value("select count(*) from REVIEW where ARCHIVED = 'T'").toInt() ==
        0);
}

void TestReviewList::sortSurvivesViewChange() {
    TbrwManageSubjects* list = openList();
    Dataset* ds = list->BrowseDataset();
    QVERIFY(ListClicks::clickTitle(list->BrowseGrid, "NAME_"));
    // The second click on the same title turns the order round, which the " desc" ending below
    // confirms.
    QVERIFY(ListClicks::clickTitle(list->BrowseGrid, "NAME_"));
    const QString top = ds->textAt(0, ds->fieldByName("NAME_"));
    QVERIFY2(list->OrderByItem.endsWith(" desc"), qPrintable(list->OrderByItem));
    NAMED(current, QAction, list, "acCurrent");
    NAMED(archivedView, QAction, list, "acArchived");
    // Going to the other view and back changes the rows shown twice; the chosen order has to be
    // kept through both.
    archivedView->trigger();
    current->trigger();
    QCOMPARE(ds->textAt(0, ds->fieldByName("NAME_")), top);
    // In descending order the first name is not below the last. Equal names pass too.
    QVERIFY(ds->textAt(0, ds->fieldByName("NAME_")) >=
            ds->textAt(ds->recordCount() - 1, ds->fieldByName("NAME_")));
}

void TestReviewList::optionBarShowsEveryButton() {
    // In either view, with the captions of that view, every option has its
    // own button on the bar, none of them behind the bar's extension.
    TbrwManageSubjects* list = openList();
    NAMED(current, QAction, list, "acCurrent");
    NAMED(archivedView, QAction, list, "acArchived");
    list->resize(1000, 600);
    list->show();
    NAMED(options, TBrowseToolBar, list, "OptionToolbar");
    // A new list starts in the current view, so going to the archived view first makes both
    // triggers real changes.
    for (QAction* view : {archivedView, current}) {
        view->trigger();
        // Lets the bar lay itself out for the new captions before positions are read.
        QApplication::processEvents();
        for (QAction* a : options->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QWidget* button = options->widgetForAction(a);
            // A button that does not fit is hidden by the tool bar or lies past its right edge, so
            // both are checked.
            QVERIFY2(button && button->isVisible() && button->geometry().right() < options->width(),
                     qPrintable(a->text() + " is hidden in the " + view->text() + " view"));
        }
    }
}

void TestReviewList::deleteTakesAllOfTheReview() {
    Database& db = m_s->dm().dbRavloData();
    // Every review table with a REVKEY column, and the rows each holds of a
    // review that stays.
    QStringList tables;
    // Takes the backed-up tables from FILELIST and keeps those that have a REVKEY column according
    // to Firebird's own system table. A review table added there later is covered without a change
    // here. The trim removes padding blanks, which would otherwise stay in the names.
    for (const QVariantList& r :
         db.rows("select trim(f.FILENAME) from FILELIST f where f.BACKUP = 'Y' and exists "
                 "(select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = f.FILENAME "
                 "and rf.RDB$FIELD_NAME = 'REVKEY')"))
        tables << r.value(0).toString();
    // Guards against a query that finds too little, which would let the loops below pass without
    // checking much.
    QVERIFY(tables.contains("ADDRESSES") && tables.contains("RCMDDATA"));
    // A table name cannot be bound as a parameter, so it goes through checkedTable() before it
    // joins the statement.
    auto countOf = [&](const QString& table, const QString& key) {
        return db
            .value("select count(*) from " + db.checkedTable(table) + " where REVKEY = :K",
                   {{"K", key}})
            .toInt();
    };
    QMap<QString, int> kept;
    int cRows = 0;
    for (const QString& t : tables) {
        // Counted before the deletion, so that the other review can be shown to have lost no row
        // in any table.
        kept[t] = countOf(t, kListG);
        cRows += countOf(t, kC);
    }
    // The review must have rows beyond a few, or the zero counts afterwards would prove little.
    QVERIFY(cRows > 3);

    const QString pdf = ProgramFolder::file("PDF");
    QDir().mkpath(pdf);
    // The first two belong to the review and must go, the numbered ZIP included. The .txt file has
    // the right key but another extension, and the last file belongs to another review; both must
    // stay.
    for (const QString& n : {kC + ".pdf", kC + "_2.ZIP", kC + ".txt", kListG + ".pdf"}) {
        QFile f(pdf + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TRecentReviews recent;
    recent.Entries[0] = {kC, "now"};
    recent.Entries[1] = {kListG, "then"};
    // The global points at a local object, so it is set back to null right after the deletion,
    // before any check can leave the test.
    RecentReviews = &recent;

    TbrwManageSubjects* list = openList();
    select(list, {kC});
    QString error;
    // Keeps an error raised by the action as text, so the test can fail with its message. The
    // handler captures a local variable and is therefore removed straight after the trigger.
    FieldLink::setErrorHandler([&](QWidget*, const RavloError& e) { error = e.message(); });
    list->acDelete->trigger();
    FieldLink::setErrorHandler({});
    RecentReviews = nullptr;
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One question for the whole selection, and no other message.
    QCOMPARE(m_messages, QStringList{"Delete the selected records?"});
    QCOMPARE(rowOf(list, kC), -1);
    for (const QString& t : tables) {
        QCOMPARE(countOf(t, kC), 0);
        QCOMPARE(countOf(t, kListG), kept[t]);
    }
    QCOMPARE(QDir(pdf).entryList(QDir::Files, QDir::Name),
             QStringList({kC + ".txt", kListG + ".pdf"}));
    QCOMPARE(recent.Keys(), QStringList{kListG});
    // Only capital letters and digits name files to delete.
    for (const char* bad : {"s44x65", "S44X65ZZ000A*", "", "../S44"})
        QVERIFY(ReviewActions::DeleteReviewFiles(pdf, bad).isEmpty());
    // One of the refused names is this review's key with its last letter replaced by a star; the
    // file it would match is still there.
    QVERIFY(QFile::exists(pdf + "/" + kListG + ".pdf"));
}

void TestReviewList::openReviewBlocksOthers() {
    int selectorRuns = 0;
    ReviewHooks::ReviewContext seen;
    // Stands in for the report selector: it counts the calls and keeps the last context, so a
    // blocked print shows as an unchanged count.
    ReviewHooks::registerReviewTarget(TfrmMdiReview::kReportSelector,
                                      [&](const ReviewHooks::ReviewContext& c) {
                                          ++selectorRuns;
                                          seen = c;
                                      });
    auto* window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(kA);
    QCOMPARE(CurrentRevKey, kA);

    TbrwManageSubjects* list = openList();
    NAMED(printReports, QAction, list, "acPrintReports");
    const QString blocked = QLatin1String(ReviewActions::kAlreadyOpen);
    // Record numbers start at 1 and rowOf() counts from 0, hence the added one.
    list->BrowseDataset()->setRecNo(rowOf(list, kListF) + 1);
    list->acEdit->trigger();
    printReports->trigger();
    // Editing and printing are each refused with the same message, and neither moves the current
    // key away from the open review.
    QCOMPARE(m_messages, (QStringList{blocked, blocked}));
    QCOMPARE(CurrentRevKey, kA);
    QCOMPARE(selectorRuns, 0);

    // The open review itself may print.
    m_messages.clear();
    list->BrowseDataset()->setRecNo(rowOf(list, kA) + 1);
    printReports->trigger();
    QCOMPARE(selectorRuns, 1);
    QCOMPARE(seen.revKey, kA);
    QCOMPARE(CurrentRevKey, kA);

    // A deleted selection holding the open review deletes nothing.
    select(list, {kA, kListF});
    list->acDelete->trigger();
    QCOMPARE(m_messages.size(), 2);
    // kListF is not open, yet it stays as well: one open review in the selection stops the whole
    // deletion.
    QVERIFY(m_s->dm().ReviewExists(kA) && m_s->dm().ReviewExists(kListF));

    // Without a review window: the key is set and the letters reach the selector.
    window->close();
    // Closing only queues the deletion; delivering it is what makes the global window pointer
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmMdiReview);
    list->BrowseDataset()->setRecNo(rowOf(list, kListF) + 1);
    printReports->trigger();
    QCOMPARE(selectorRuns, 2);
    // Printing itself now makes the row under the cursor the current review.
    QCOMPARE(CurrentRevKey, kListF);
    QCOMPARE(seen.reviewType, QStringLiteral("F"));
    QCOMPARE(seen.subType, QStringLiteral("Z"));
}

void TestReviewList::refreshReachesOpenLists() {
    // What a restore or an import asks for: every open list shows the data
    // as it is now, without being closed and opened again.
    RegisterReviewList();
    // The hook is registered by the line above, and the refresh request further down reaches this
    // list through it.
    TbrwManageSubjects* list = openList();
    Database& db = m_s->dm().dbRavloData();
    const int before = list->BrowseDataset()->recordCount();
    QVERIFY(before > 0);
    const QString statusBefore = list->findChild<QLabel*>("StatusPanel0")->text();
    // The key of the first row shown, which is sure to be in the view whatever earlier tests have
    // changed.
    const QString shown =
        list->BrowseDataset()->textAt(0, list->BrowseDataset()->fieldByName("REVKEY"));
    // Changes the row past the list, as a restore or an import would.
    db.execute("update REVIEW set ARCHIVED = 'T' where REVKEY = :K", {{"K", shown}});
    db.commitRetaining();
    QCOMPARE(list->BrowseDataset()->recordCount(), before);  // nothing re-read yet
    RefreshReviewBrowses();
    // The archived row has left the current view, so the count falls by one.
    QCOMPARE(list->BrowseDataset()->recordCount(), before - 1);
    QVERIFY(list->findChild<QLabel*>("StatusPanel0")->text() != statusBefore);
    // The hook is global and would otherwise stay set after this test.
    SetRefreshReviewBrowsesHook(nullptr);
}

QTEST_MAIN(TestReviewList)
#include "tst_reviewlist.moc"
