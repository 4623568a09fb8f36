/*
 * Prints each report class of the registration table on a sample review, once per edition, and
 * fails a row when the PDF check gives back nothing. The data function makes the rows from the
 * table, while the test takes the review from kSamples and the class from the filled registry, so
 * all three must agree on class names. One report session is shared by the rows, which is why its
 * messages are cleared before a report is printed.
 */
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "Controls.h"
#include "Edition.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "reports/ReportRegistration.h"
#include "reports/drivers/TrptAccident.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/framework/TbaseReport.h"
#include "reports/review/TrptReviewPart.h"

// Every report kind the program registers, printed on a sample review that
// holds its data: on no page do two texts overlap or run together, and no
// shape touches another that it neither holds nor continues (a bar against
// the header's box).
class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyReportKind_data();
    void everyReportKind();

private:
    std::unique_ptr<ReportSession> m_s;
};

namespace {

// The sample review each report kind prints with data.
struct LayoutSample {
    const char* className;
    const char* key;
};

// The names must match the registration table exactly. A class missing here fails its rows, so a
// new report kind cannot be added without choosing a sample for it. The first match counts, and a
// second entry for a class would have no effect.
const LayoutSample kSamples[] = {
    {"TrptPartA", "3E9ZZ000AA"},
    {"TrptPartA_CT", "3EAZZ000AA"},
    {"TrptInactivationReq", "3ECZZ000AA"},
    {"TrptPartBViolations", "3E9ZZ000AA"},
    {"TrptPartBRcmd", "3E9ZZ000AA"},
    {"TrptPartC", "3E9ZZ000AA"},
    {"TrptTableOfViolations", "3E9ZZ000AA"},
    {"TrptSafetyAudit", "3JSZZ000AA"},
    {"TrptSAResult", "3JSZZ000AA"},
    {"TrptSCRAnswers", "3JSZZ000AA"},
    {"TrptSafetyFitnessRating", "3U4ZZ000AA"},
    {"TrptHOSOnDutyViolations", "3LCZZ000AA"},
    {"TrptHoursOfServiceViolations", "3LCZZ000AA"},
    {"TrptHOSHrsViol", "3LCZZ000AA"},
    {"TrptHOSSeverity", "3LCZZ000AA"},
    {"TrptHOSFalsifications", "3LCZZ000AA"},
    {"TrptHOSFormAndManner", "3LCZZ000AA"},
    {"TrptHOSDVIRViolation", "3LCZZ000AA"},
    {"TrptDQViolationsByDriver", "3S4ZZ000AA"},
    {"TrptDQViolationsByViolation", "3S4ZZ000AA"},
    {"TrptDriverList", "3S4ZZ000AA"},
    {"TrptListAllNotes", "3S4ZZ000AA"},
    {"TrptAccident", "3S4ZZ000AA"},
    {"TrptDrugViolationsSummary", "3S5ZZ000AA"},
    {"TrptDrugAlcoholViolationSummary", "3S5ZZ000AA"},
    {"TrptHHGGeneral", "3T5ZZ000AA"},
    {"TrptHHGLossDamageByViolation", "3T5ZZ000AA"},
    {"TrptHHGShipmentByViolation", "3T5ZZ000AA"},
    {"TrptHHGViolationByShipment", "3T5ZZ000AA"},
    {"TrptHHGViolationbyLossDamage", "3T5ZZ000AA"},
    {"TrptHMGeneral", "3T5ZZ000AA"},
    {"TrptHMShippingPaperByViolation", "3T5ZZ000AA"},
    {"TrptHMTrainingByViolation", "3T5ZZ000AA"},
    {"TrptHMViolationsByShippingPaper", "3T5ZZ000AA"},
    {"TrptHMViolationsByTraining", "3T5ZZ000AA"},
    {"TrptCTFREngrAnalysis", "3T7ZZ000AA"},
    {"TrptCTFRPersonnel", "3T7ZZ000AA"},
    {"TrptCTFRWorkSheet", "3T7ZZ000AA"},
};

QString sampleKey(const QString& className) {
    for (const LayoutSample& s : kSamples)
        if (className == QLatin1String(s.className))
            return QLatin1String(s.key);
    return {};
}

// Gives a pointer into the registry itself, not to a copy, so it is good only while the registry
// stays unchanged. Null means that registration left the class out.
const TReportClass* registeredClass(const QString& className) {
    const TReportRegistry& registry = ReportRegistry();
    for (int i = 0; i < registry.Count(); ++i)
        if (registry.Items(i).ReportClass.ClassName == className)
            return &registry.Items(i).ReportClass;
    return nullptr;
}

}  // namespace

void TestReportLayout::initTestCase() {
    m_s = std::make_unique<ReportSession>();
    // Fills the registry that registeredClass() searches; the rows themselves come from the table
    // and would exist without it.
    RegisterReportsFolder();
}

void TestReportLayout::cleanupTestCase() {
    m_s.reset();
}

void TestReportLayout::everyReportKind_data() {
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("option");
    // Each edition heads its reports with lines of its own.
    for (const bool edition : kEditions) {
        const QString prefix = EditionName(edition) + ", ";
        // Starts empty for each edition, so a class that has several table rows is printed once
        // per edition and not just once overall.
        QSet<QString> done;
        for (const TReportRegistration& row : ReportRegistrationTable()) {
            if (done.contains(row.ClassName))
                continue;
            done.insert(row.ClassName);
            // The edition in the row name keeps the names distinct. An empty option leaves the
            // report's choices as preparation set them.
            QTest::newRow(qPrintable(prefix + row.ClassName))
                << edition << row.ClassName << QString();
        }
        // The accident list prints its headings in the summary only; the
        // detail pages are a layout of their own.
        QTest::newRow(qPrintable(prefix + "TrptAccident-detail")) << edition << "TrptAccident"
                                                                  << "detail";
    }
}

void TestReportLayout::everyReportKind() {
    QFETCH(bool, publicEdition);
    QFETCH(QString, className);
    QFETCH(QString, option);
    // A named local, so it lasts while the report is created, prepared and printed. An unnamed
    // temporary would end with this statement.
    EditionScope edition(publicEdition);
    const QString key = sampleKey(className);
    QVERIFY2(!key.isEmpty(), "no sample review is named for this report kind");
    const TReportClass* reportClass = registeredClass(className);
    QVERIFY2(reportClass, "the report folder does not register this class");
    // Created without a parent, so this pointer is the sole owner.
    std::unique_ptr<TbaseReport> r(reportClass->Create(nullptr));
    QVERIFY(r);
    // An overload is chosen by static type and r is held as a TbaseReport, so the cast is what
    // lets a review part reach prepare() as its own type.
    if (auto* part = dynamic_cast<TrptReviewPart*>(r.get()))
        m_s->prepare(*part);
    else
        m_s->prepare(*r);
    // The choice is made after prepare(), so preparation cannot undo it.
    if (option == QLatin1String("detail")) {
        NAMED(detailed, QRadioButton, r.get(), "rbDetail");
        Controls::click(detailed);
    }
    // Drops what preparation reported, so the messages shown with a failure come from the
    // printing.
    m_s->messages.clear();
    // Fails the row on any fault of the layout check; keeps the PDF in
    // RAVLO_SHOTS.
    QString name = option.isEmpty() ? className : className + QLatin1Char('-') + option;
    // The suffixes keep the variants apart: the detailed accident list is named
    // TrptAccident-detail in the public edition and TrptAccident-detail-agency in the other.
    if (!publicEdition)
        name += QStringLiteral("-agency");
    QVERIFY2(!PdfText::OfReport(*r, key, name).isEmpty(),
             qPrintable(m_s->messages.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
