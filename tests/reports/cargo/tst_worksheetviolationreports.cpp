/*
 * Prints the worksheet violation reports to text and checks which lines appear, in what order, and
 * which must not. One class, TrptWorksheetViolations, serves them all, and the Spec found by class
 * name makes one report differ from another. The session and the registration are set up once
 * before the first test, and run() then builds a new report for each call. Warnings are read from
 * the session's message list, which init() empties so that each row sees only its own.
 */
#include <QTest>

#include "PdfText.h"
#include "ReportSession.h"
#include "platform/report/Report.h"
#include "reports/cargo/WorksheetViolationReports.h"
#include "review/ReviewHooks.h"

using namespace WorksheetViolations;

namespace {
// The review behind the rows of reports_data(). It has counts of checked shipments, claims and
// shipping papers, such as the 4 in "Total: 2 discovered of 4 checked".
const QString kWorksheets = QStringLiteral("3T5ZZ000AA");
// This review has a shipment violation but no count of checked shipments. It also has nothing for
// TrptHMGeneral, so noData() can use it too.
const QString kNoCounts = QStringLiteral("3T6ZZ000AA");
}  // namespace

class TestWorksheetViolationReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void reports_data();
    void reports();
    void missingCountsPrintZero();
    void noData();

private:
    std::unique_ptr<ReportSession> m_s;
    // Looks up the Spec, builds the report from it, lets the session prepare it and returns the
    // printed text. An unknown class name and a report without rows both come back as an empty
    // string.
    QString run(const QString& className, const QString& key) {
        const Spec* spec = SpecOf(className);
        if (!spec)
            return {};
        TrptWorksheetViolations r(*spec);
        // The session prepares the report before OfReport() runs it. The tests rely on warnings
        // from that run being found in m_s->messages.
        m_s->prepare(r);
        // Class and key together give each combination a name of its own.
        return PdfText::OfReport(r, key, className + QLatin1Char('-') + key);
    }
};

void TestWorksheetViolationReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
    // reports() asks ReviewHooks for each class, so registration has to come before the first row.
    // run() does not depend on it, since it builds the report straight from its Spec.
    RegisterWorksheetViolationReports();
}

void TestWorksheetViolationReports::cleanupTestCase() {
    m_s.reset();
}

void TestWorksheetViolationReports::init() {
    m_s->messages.clear();
}

void TestWorksheetViolationReports::reports_data() {
    // Each row holds a class, the lines to find and the texts that must not occur. A line is given
    // twice where the report repeats it, as 375.401(a) is for two violations of the same section.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("lines");  // in this order, blanks squeezed
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("HHG general") << "TrptHHGGeneral"
                                 << QStringList{"Household Goods General Report", "375.211(a)",
                                                "Violation Date: 04/02/2025",
                                                "Comment: No arbitration summary"}
                                 << QStringList{"375.213(a)", "375.401(a)"};
    // The Ames shipments of 04/01 and 05/01 share one heading, which shows the first date, and the
    // violations of both follow under it. "Total:" must not occur here; the layouts grouped by
    // violation expect it.
    QTest::newRow("HHG violations by shipment")
        << "TrptHHGViolationByShipment"
        << QStringList{"Violation by Shipment Report",
                       "Ames household Shipment Date: 04/01/2025",
                       "Section Description",
                       "375.401(a)",
                       "Violation Date 04/03/2025",
                       "Comments: Estimate missing",
                       "375.401(a)",
                       "Violation Date 05/03/2025",
                       "Brook household Shipment Date: 06/01/2025",
                       "375.501(a)"}
        << QStringList{"375.605(a)", "Total:"};
    // The same violations grouped the other way round: 375.401(a) was found on two shipments and
    // 375.501(a) on one, each out of the same 4 checked.
    QTest::newRow("HHG shipments by violation")
        << "TrptHHGShipmentByViolation"
        << QStringList{"Shipment by Violation Report",
                       "375.401(a)",
                       "Shipper Shipment Date Violation Date",
                       "Ames household 04/01/2025 04/03/2025",
                       "Ames household 05/01/2025 05/03/2025",
                       "Total: 2 discovered of 4 checked",
                       "375.501(a)",
                       "Brook household 06/01/2025 06/04/2025",
                       "Total: 1 discovered of 4 checked"}
        << QStringList{"375.605(a)", "370.9(a)"};
    // Only claim violations belong here, so 375.401(a), which the shipment reports print, must be
    // missing.
    QTest::newRow("HHG violations by claim")
        << "TrptHHGViolationbyLossDamage"
        << QStringList{"Violation by Loss and Damage Claim Report",
                       "Claim Number: CL-1",
                       "Claim Date: 06/20/2025",
                       "370.9(a)",
                       "Violation Date 06/25/2025",
                       "Comments: Settled late"}
        << QStringList{"370.5(a)", "375.401(a)"};
    QTest::newRow("HHG claims by violation")
        << "TrptHHGLossDamageByViolation"
        << QStringList{"Loss and Damage Claim by Violation Report", "370.9(a)",
                       "Shipment Name Violation Date Claim Number Claim Date",
                       "Ames household 06/25/2025 CL-1 06/20/2025",
                       "Total: 1 discovered of 2 checked"}
        << QStringList{"370.5(a)"};
    // "Violation Date" must be missing altogether, although the household goods general report
    // prints one for its section.
    QTest::newRow("HM general") << "TrptHMGeneral"
                                << QStringList{"Hazardous Material General Violations Report",
                                               "107.608(a)",
                                               "Comment: Registration lapsed",
                                               "172.202(a)(1)",
                                               "Comment: Name abbreviated",
                                               "172.203(c)",
                                               "172.704(a)",
                                               "172.704(c)",
                                               "177.817(e)"}
                                << QStringList{"177.817(d)", "Violation Date"};
    // SP-11 is expected twice, because a paper is printed again under each section it violates,
    // here 172.203(c) and 177.817(e). The absent text "172.704" has no paragraph letter, so it
    // rules out both (a) and (c).
    QTest::newRow("HM papers by violation")
        << "TrptHMShippingPaperByViolation"
        << QStringList{"Shipping Papers By Violation Report",
                       "172.202(a)(1)",
                       "Shipping Paper Number Shipping Name Violation Date",
                       "SP-10 Acetone 07/01/2025",
                       "Total: 1 discovered of 5 checked",
                       "172.203(c)",
                       "SP-11 Propane 07/02/2025",
                       "177.817(e)",
                       "SP-11 Propane 07/02/2025",
                       "Total: 1 discovered of 5 checked"}
        << QStringList{"107.608(a)", "172.704", "177.817(d)"};
    // Grouped by paper, SP-11 is expected as one heading with both of its sections under it.
    QTest::newRow("HM violations by paper") << "TrptHMViolationsByShippingPaper"
                                            << QStringList{"Violations By Shipping Paper Report",
                                                           "SP-10 Acetone",
                                                           "172.202(a)(1)",
                                                           "Violation Date 07/01/2025",
                                                           "Comments: Name abbreviated",
                                                           "SP-11 Propane",
                                                           "172.203(c)",
                                                           "177.817(e)"}
                                            << QStringList{"107.608(a)", "172.704"};
    // The discovered count is not limited by the checked count: one violation is found here while
    // the number checked prints as 0.
    QTest::newRow("HM training by violation")
        << "TrptHMTrainingByViolation"
        << QStringList{"Training By Violation Report",
                       "172.704(a)",
                       "Employee Violation Date",
                       "ERIN NOLAN 08/01/2025",
                       "Total: 1 discovered of 0 checked",
                       "172.704(c)",
                       "ERIN NOLAN 08/15/2025"}
        << QStringList{"107.608(a)", "172.202", "177.817", "172.203(c)"};
    QTest::newRow("HM violations by training")
        << "TrptHMViolationsByTraining" << QStringList{"Violations By Training Report",
                                                       "HM Employee: ERIN NOLAN",
                                                       "172.704(a)",
                                                       "Violation Date 08/01/2025",
                                                       "Comments: No initial training",
                                                       "172.704(c)",
                                                       "Violation Date 08/15/2025"}
        << QStringList{"107.608(a)", "172.202"};
}

void TestWorksheetViolationReports::reports() {
    QFETCH(QString, className);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    // Every class is registered and made from its layout row.
    QVERIFY(ReviewHooks::hasReport(className));
    const QString text = run(className, kWorksheets);
    // An empty result means that the text fits; otherwise the result becomes the failure message.
    const QString problem = PdfText::Problem(text, lines, absent, m_s->messages);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString all = PdfText::Squeezed(text);
    // Finding the lines in order does not show that a heading is printed only once, so the
    // headings of these two reports are counted. The employee's records of 08/01 and 08/15, for
    // example, must stand under a single "HM Employee:".
    if (className == "TrptHMViolationsByTraining" || className == "TrptHHGViolationByShipment") {
        // One employee with two records, and two shipments of one name, form one group.
        QCOMPARE(int(all.count(className == "TrptHMViolationsByTraining" ? "HM Employee:"
                                                                         : "Ames household")),
                 1);
    }
}

void TestWorksheetViolationReports::missingCountsPrintZero() {
    // Without a count of checked shipments the total line must still be printed, with 0 in that
    // place, and the one violation found must still be counted.
    const QString text = run("TrptHHGShipmentByViolation", kNoCounts);
    QVERIFY(PdfText::Squeezed(text).contains("Total: 1 discovered of 0 checked"));
}

void TestWorksheetViolationReports::noData() {
    QVERIFY(run("TrptHMGeneral", kNoCounts).isEmpty());
    // run() also returns an empty string for an unknown class name, so this message is what shows
    // that the report ran and found no rows.
    QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
}

QTEST_MAIN(TestWorksheetViolationReports)
#include "tst_worksheetviolationreports.moc"
