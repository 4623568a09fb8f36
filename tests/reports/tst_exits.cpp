// The report selector and every report dialog of the registry, opened as a
// user opens them (the review window's Reports; the review list's Print
// Reports, then a report of the selector's tree), and the report of the main
// window, left every way: see WindowExits.h.
#include <QTest>

#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include "WindowExits.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/list/ReviewActions.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/TfrmMdiReview.h"

using WindowExits::Way;
using WindowExits::Window;

namespace {

// A review of the fixture as the selector sees it: key, type, sub-type,
// Include_SCR.
struct Sample {
    QString revKey, type, subType, includeScr;
};

QString letter(const QVariant& v) {
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QStringLiteral("Z") : t.left(1);
}

// Every review of the fixture; the reports' own samples (one filled review of
// each rated type) first.
QList<Sample> samples(Database& db) {
    QList<Sample> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("select REVKEY, REVTYPE, REVTYPE2, INCLUDE_SCR from REVIEW order by "
                            "case when REVKEY starting with '3E' then 0 else 1 end, REVKEY")))
        out << Sample{
            r.value(0).toString(), letter(r.value(1)), letter(r.value(2)),
            r.value(3).toString() == QLatin1String("1") ? QStringLiteral("1") : QString()};
    return out;
}

// A report refuses until the parts before it were printed ("Part A report
// must be printed before …"), and a part whose data is incomplete: the
// review is made one whose parts were all printed, its overall status
// computed as the program computes it, so that every report may open.
void printedReview(Database& db, const QString& revKey) {
    db.execute(QStringLiteral("update REVIEW set S_A = :P, S_B = :P, S_RCMD = :P, S_C = :P, "
                              "S_CTFR = :P, S_EXPL = :P, S_SCR = :P, S_TOV = :P "
                              "where REVKEY = :K"),
               {{QStringLiteral("P"), QStringLiteral("P")}, {QStringLiteral("K"), revKey}});
    dmValidateReviews().UpdateReviewStatus(revKey);
    db.commitRetaining();
}

// Opening a report may rate the review first, and the selector stores the
// overall status it finds: both are written once, on the first way.
const QString kRates = QStringLiteral("a report may rate the review before its dialog opens");

// Runs the report of item from the tree of the selector that is up: its
// title under its own node ("Required", or its category: titles such as
// "General" stand under more than one).
void runFromSelector(const QString& title, const QString& parent) {
    QWidget* s = WindowExits::find("TdlgReportSelector");
    auto* tree = s ? s->findChild<QTreeWidget*>(QStringLiteral("ReportsTree")) : nullptr;
    if (!tree)
        return;
    for (QTreeWidgetItem* node : tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive))
        if (node->parent() && node->parent()->text(0) == parent) {
            tree->setCurrentItem(node);
            WindowExits::clickLater(s->findChild<QPushButton*>(QStringLiteral("btnRun")));
            return;
        }
}

// A report that refuses a review without the data it reports on is opened on
// a review that has it: the reviews holding that data.
QStringList reviewsWithData(Database& db, const QString& cls) {
    if (cls == QLatin1String("TrptDQViolationsByViolation"))  // checked drivers
        return db.strings(QStringLiteral("select distinct REVKEY from DQWORKSHEET_ANSWERS"));
    return {};
}

}  // namespace

class TestReportExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    std::unique_ptr<WindowExits::Shell> m_shell;
    QList<Window> m_windows;
};

void TestReportExits::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

void TestReportExits::cleanupTestCase() {
    m_shell.reset();
}

void TestReportExits::windows_data() {
    m_windows.clear();
    const QList<Sample> all = samples(m_shell->db());
    QVERIFY(!all.isEmpty());
    const QString compliance = QStringLiteral("3E9ZZ000AA");
    // The review window's Reports checks the part shown and stores its status
    // before the selector comes up.
    m_windows << Window{.name = QStringLiteral("TdlgReportSelector, the review window's Reports"),
                        .cls = "TdlgReportSelector",
                        .prepare = [this, compliance] { QVERIFY(m_shell->openReview(compliance)); },
                        .open =
                            [] {
                                QAction* a = frmMdiReview
                                                 ? frmMdiReview->action(QStringLiteral("acReports"))
                                                 : nullptr;
                                QVERIFY(a);
                                a->trigger();
                            },
                        .revKey = compliance,
                        .settle = QStringLiteral("Reports checks the part shown and stores its "
                                                 "status")};
    // The review list's Print Reports: no review window is open then.
    const auto fromList = [this](const QString& revKey) {
        return [this, revKey] { QVERIFY(ReviewActions::PrintReports(revKey, &m_shell->main())); };
    };
    const auto printed = [this](const QString& revKey) {
        return [this, revKey] {
            m_shell->closeReview();
            printedReview(m_shell->db(), revKey);
        };
    };
    m_windows << Window{.name = QStringLiteral("TdlgReportSelector, the review list's Print "
                                               "Reports"),
                        .cls = "TdlgReportSelector",
                        .prepare = printed(compliance),
                        .open = fromList(compliance),
                        .revKey = compliance,
                        .settle = kRates};
    // Every report class of the registry, on the first review it is listed for.
    QSet<QString> seen;
    const TReportRegistry& registry = ReportRegistry();
    for (int i = 0; i < registry.Count(); ++i) {
        const TReportItem& item = registry.Items(i);
        const QString cls = item.ReportClass.ClassName;
        if (seen.contains(cls))
            continue;
        seen.insert(cls);
        const QStringList withData = reviewsWithData(m_shell->db(), cls);
        const Sample* sample = nullptr;
        for (const Sample& s : all)
            if (!sample && (withData.isEmpty() || withData.contains(s.revKey)) &&
                ReportSelection::Lists(item, s.type, s.subType, s.includeScr))
                sample = &s;
        if (!sample) {
            m_windows << Window{.name = cls,
                                .ways = {},
                                .why = QStringLiteral("no review of the fixture lists it")};
            continue;
        }
        const QString title = item.Title;
        const QString parent = item.Required ? QStringLiteral("Required") : item.Category;
        m_windows << Window{
            .name = cls + QStringLiteral(", ") + sample->revKey,
            .cls = "TbaseReport",
            .prepare = printed(sample->revKey),
            .open = WindowExits::inside("TdlgReportSelector", fromList(sample->revKey),
                                        [title, parent] { runFromSelector(title, parent); }),
            .why = QStringLiteral("OK runs the report: the report tests run each one"),
            .revKey = sample->revKey,
            // The selector it runs inside comes back.
            .presses = {QStringLiteral("TdlgReportSelector.")},
            .settle = kRates};
    }
    m_windows << Window{
        .name = QStringLiteral("TrptSaftyAuditStatus"),
        .cls = "TrptSaftyAuditStatus",
        .open = [this] {
            m_shell->main().action(QStringLiteral("acRptSafetyAuditStatus"))->trigger();
        }};
    WindowExits::addRows(m_windows);
}

void TestReportExits::windows() {
    WindowExits::runRow(m_windows);
}

QTEST_MAIN(TestReportExits)
#include "tst_exits.moc"
