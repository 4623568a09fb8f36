// Every report a user can start, from each entry that reaches the report
// selector (the review window's "Report List", the start page's "Print
// Reports", the review list's "Print Reports"): each report the selector
// lists runs through the one runner, with its registered caption and the
// prerequisite test, and what comes up is compared with a table. The
// worksheets' report commands and the notes list are the other entries
// (tst_worksheetcommands, tst_reviewcommands).
#include <QTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include "CommandWatch.h"
#include "Controls.h"
#include "WindowExits.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/window/TfrmMdiReview.h"

namespace {
// A compliance review whose parts are all incomplete, so that every
// required report refuses with its reason, and a safety audit.
const QString kEntriesCompliance = QStringLiteral("S44X63ZZ000AA");
const QString kEntriesAudit = QStringLiteral("S44X60ZZ000AA");

// What each report the selector lists brings up: its report window under
// the registered caption, or the refusal of its prerequisite test.
using Refusals = QHash<QString, QStringList>;
struct Run {
    QString title;
    QStringList comesUp;
};
}  // namespace

class TestReportEntries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyReportFromEveryEntry_data();
    void everyReportFromEveryEntry();
    void selectorCommands_data();
    void selectorCommands();

private:
    // Opens the selector from entry for revKey; runs every report it lists
    // and returns, per report title, what came up.
    QList<Run> runAll(const QString& entry, const QString& revKey, QString& selectorCaption);
    std::unique_ptr<WindowExits::Shell> m_shell;
};

void TestReportEntries::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
    Database& db = m_shell->db();
    db.execute(
        "update REVIEW set S_A = 'I', S_B = 'I', S_C = 'I', S_RCMD = 'I', S_TOV = 'I', "
        "S_COMPLETE = 'C' where REVKEY = :K",
        {{"K", kEntriesCompliance}});
    db.execute("update REVIEW set S_COMPLETE = 'C' where REVKEY = :K", {{"K", kEntriesAudit}});
    db.commitRetaining();
}

void TestReportEntries::cleanupTestCase() {
    m_shell.reset();
}

void TestReportEntries::cleanup() {
    m_shell->closeReview();
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() && !s->widget()->inherits("TfrmStartPage"))
            WindowExits::closeAnswering(s->widget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
}

QList<Run> TestReportEntries::runAll(const QString& entry, const QString& revKey,
                                     QString& selectorCaption) {
    QList<Run> runs;
    TfrmRavlo& main = m_shell->main();
    CommandWatch watch(main.mdiArea());
    bool done = false;
    watch.onWindow = [&](QWidget* w) {
        auto* selector = qobject_cast<TdlgReportSelector*>(w);
        if (!selector)
            return false;
        selectorCaption = selector->windowTitle();
        // From the event loop: each run shows its own modal window.
        QTimer::singleShot(0, selector, [&, selector] {
            auto* tree = selector->findChild<QTreeWidget*>(QStringLiteral("ReportsTree"));
            auto* run = selector->findChild<QPushButton*>(QStringLiteral("btnRun"));
            if (!tree || !run)
                return;
            // The report nodes: the leaves under a root or a category.
            QStringList titles;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->parent() && (*it)->childCount() == 0)
                    titles << (*it)->text(0);
            for (const QString& title : titles) {
                Controls::clickItem(tree, Controls::leaf(tree, title));
                const qsizetype before = watch.seen.size();
                if (run->isEnabled())
                    Controls::click(run);
                QTest::qWait(20);
                runs << Run{title, watch.seen.mid(before)};
            }
            selector->reject();
            done = true;
        });
        return true;
    };
    if (entry == u"review window") {
        m_shell->openReview(revKey);
        QAction* reports = frmMdiReview->action(QStringLiteral("acReports"));
        watch.press([reports] { reports->trigger(); });
    } else if (entry == u"start page") {
        // The page offers "Print Reports" for a complete review.
        m_shell->db().execute("update REVIEW set S_COMPLETE = 'C' where REVKEY = :K",
                              {{"K", revKey}});
        m_shell->db().commitRetaining();
        RecentReviews->AddReview(revKey);
        TfrmStartPage* page = nullptr;
        for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
            if (auto* p = qobject_cast<TfrmStartPage*>(s->widget()))
                page = p;
        if (!page)
            return runs;
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(page->parentWidget()));
        page->RefreshPage();
        auto* print = page->findChild<QLabel*>(QStringLiteral("lblAction1"));
        if (!print || print->text() != u"Print Reports")
            return runs;
        watch.press([print] { QTest::mouseClick(print, Qt::LeftButton, {}, {2, 2}); });
    } else {
        QAction* manage = main.action(QStringLiteral("acManageReviewsAudits"));
        watch.press([manage] { manage->trigger(); });
        auto* list = watch.mdiChildren.isEmpty()
                         ? nullptr
                         : qobject_cast<TbrwManageSubjects*>(watch.mdiChildren.first().data());
        if (!list)
            return runs;
        Dataset* ds = list->BrowseDataset();
        const Field* key = ds->fieldByName(QStringLiteral("REVKEY"));
        // A click on the review's row, as a user chooses it.
        for (int row = 0; row < ds->recordCount(); ++row)
            if (ds->valueAt(row, key).toString() == revKey) {
                DbGrid* grid = list->BrowseGrid;
                const QModelIndex cell = grid->model()->index(row, 0);
                grid->scrollTo(cell);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(cell).center());
            }
        if (ds->value(QStringLiteral("REVKEY")).toString() != revKey)
            return runs;
        QAction* print = list->findChild<QAction*>(QStringLiteral("acPrintReports"));
        if (!print || !print->isEnabled())
            return runs;
        watch.press([print] { print->trigger(); });
    }
    (void)QTest::qWaitFor([&done] { return done; }, 30000);
    return runs;
}

void TestReportEntries::everyReportFromEveryEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("revKey");
    // The reports that do not open: their title and what they show instead.
    QTest::addColumn<Refusals>("refused");
    // The driver qualification report that asks for checked drivers: no
    // driver is checked in either review.
    const QStringList noDriverChecked{"box: Please mark all the checked drivers in the worksheet."};
    const Refusals compliance{
        {"Part A - General",
         {"box: Part A data is incomplete.  Please finish entering in the data."}},
        // The rating asks first (answered No: go on), then the report refuses.
        {"Part B - Violations",
         {"box: The vehicle inspection information is used in the\rrating methodology.  There "
          "are no vehicle inspections listed\rin Part A.\r\rDo you want to cancel the report "
          "and change this information?",
          "box: report Part A - General must be printed before this report."}},
        {"Fitness Rating Explanation",
         {"box: The Part B report must be printed before this report can be printed."}},
        {"Violations by Section #", noDriverChecked},
        {"Part B - Recommendations",
         {"box: Recommendation data is incomplete.  Please finish entering in the data."}},
        {"Part C - Summary",
         {"box: Part A report must be printed before the Part C report can be printed."}},
    };
    for (const char* entry : {"review window", "start page", "review list"}) {
        QTest::addRow("%s, compliance review", entry) << entry << kEntriesCompliance << compliance;
    }
    const Refusals audit{
        {"Part B - Questions & Answers",
         {"box: Safety Audit data is incomplete.  Please finish entering in the data."}},
        {"Part B - Proposed Result",
         {"box: The Part B report must be printed before this report."}},
        {"Part B - Recommendations",
         {"box: Recommendation data is incomplete.  Please finish entering in the data."}},
        {"Part C - Summary",
         {"box: Part A report must be printed before the Part C report can be printed."}},
        {"Violations by Section #", noDriverChecked},
    };
    QTest::addRow("review list, safety audit") << "review list" << kEntriesAudit << audit;
}

void TestReportEntries::everyReportFromEveryEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, revKey);
    QFETCH(Refusals, refused);
    const QString name = m_shell->db()
                             .value("select NAME_ from REVIEW where REVKEY = :K", {{"K", revKey}})
                             .toString();
    QString caption;
    const QList<Run> runs = runAll(entry, revKey, caption);
    QCOMPARE(caption, "Reports for " + name);
    QVERIFY(!runs.isEmpty());
    QStringList faults;
    for (const Run& run : runs) {
        QStringList wanted = refused.value(run.title);
        if (wanted.isEmpty())
            for (const TReportRegistration& r : ReportRegistrationTable())
                if (r.Title == run.title)
                    wanted = {"report: " + r.Caption};
        if (run.comesUp != wanted)
            faults << run.title + ": " + run.comesUp.join(" | ") + " (wanted " +
                          wanted.join(" | ") + ")";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The selector's own commands: a click on a node offers Run only for a
// report; a double click on a report runs it, on any other node nothing;
// Close closes.
void TestReportEntries::selectorCommands_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("runEnabled");
    QTest::addColumn<QStringList>("doubleClick");
    QTest::newRow("root") << "Supplemental" << false << QStringList{};
    QTest::newRow("category") << "Hours of Service" << false << QStringList{};
    QTest::newRow("report") << "Driver Listing" << true << QStringList{"report: Driver List"};
}

void TestReportEntries::selectorCommands() {
    QFETCH(QString, node);
    QFETCH(bool, runEnabled);
    QFETCH(QStringList, doubleClick);
    auto* selector = new TdlgReportSelector(&m_shell->main());
    selector->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TdlgReportSelector> owned(selector);
    selector->Prepare(kEntriesCompliance, QString(), QStringLiteral("C"), QStringLiteral("Z"));
    selector->show();
    NAMED(tree, QTreeWidget, selector, "ReportsTree");
    NAMED(btnRun, QPushButton, selector, "btnRun");
    NAMED(btnClose, QPushButton, selector, "btnClose");
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == node)
            item = *it;
    QVERIFY(item);
    if (item->parent())
        item->parent()->setExpanded(true);  // as a click on its category does
    QVERIFY(!btnRun->isEnabled());
    const QRect cell = tree->visualItemRect(item);
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(btnRun->isEnabled(), runEnabled);
    CommandWatch watch;
    const QStringList seen = watch.press(
        [&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center()); });
    QCOMPARE(seen, doubleClick);
    QTest::mouseClick(btnClose, Qt::LeftButton);
    QVERIFY(!selector->isVisible());
}

QTEST_MAIN(TestReportEntries)
#include "tst_reportentries.moc"
