/*
 * Opens the report dialogs, the report selector and the print preview on shared sample data and
 * hands each window to Gallery::row under a name and a caption. The fixture and the data module
 * are built once, while a window lives in m_window until the next one replaces it or cleanup()
 * runs. The dialog callbacks keep one order: create the window, give it to m_window, prepare it,
 * return the bare pointer. The hours and part reports are table driven, with class names as
 * strings in the data functions and if-chains in the tests that turn a name into an object.
 */
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "AppDataModule.h"
#include "Controls.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports/ReportRegistration.h"
#include "reports/audit/TrptSAResult.h"
#include "reports/audit/TrptSCRAnswers.h"
#include "reports/audit/TrptSafetyAudit.h"
#include "reports/auditstatus/TrptSaftyAuditStatus.h"
#include "reports/cargo/WorksheetViolationReports.h"
#include "reports/ctfr/CtfrReports.h"
#include "reports/drivers/DriverReports.h"
#include "reports/drivers/TrptAccident.h"
#include "reports/drugs/DrugReports.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "reports/hours/HoursRecordReports.h"
#include "reports/hours/HoursSummaryReports.h"
#include "reports/hours/TrptHOSOnDutyViolations.h"
#include "reports/rating/TrptSafetyFitnessRating.h"
#include "reports/review/TrptInactivationReq.h"
#include "reports/review/TrptPartA.h"
#include "reports/review/TrptPartA_CT.h"
#include "reports/review/TrptPartBRcmd.h"
#include "reports/review/TrptPartBViolations.h"
#include "reports/review/TrptReviewPart.h"
#include "reports/selector/TdlgReportSelector.h"

namespace {

// Brings the page `page` of a list report's pages to the front.
void showPage(QWidget* dialog, const char* page) {
    // Both lookups go by object name and give null when nothing matches. The dialog then stays on
    // the page it had and no failure is raised.
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* shown = dialog->findChild<QWidget*>(QLatin1String(page));
    if (pages && shown)
        pages->setCurrentWidget(shown);
}

}  // namespace

// Every window of the reports folder, opened on the shared review fixture.
class TestReportsGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void baseReportDialog();
    void dlgBaseReportDialog();
    void partBViolationsDialog();
    void safetyAuditDialogs();
    void reportSelector();
    void hoursReportDialogs_data();
    void hoursReportDialogs();
    void ratingReportDialogs();
    void ratingExplanationPreview();
    void partReportDialogs_data();
    void partReportDialogs();

private:
    // The order of these members matters: the data module is built on *m_t, and members are
    // destroyed in reverse order, so the module goes before the fixture even when
    // cleanupTestCase() is not reached.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    // Owns the window on show. The callbacks return the same pointer without giving up ownership,
    // so the receiver must not delete it.
    std::unique_ptr<QWidget> m_window;
};

void TestReportsGallery::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
}

// Qt Test runs this after each test function and, for a data-driven one, after each data row, so a
// window does not live on into the next row.
void TestReportsGallery::cleanup() {
    m_window.reset();
}

void TestReportsGallery::cleanupTestCase() {
    // Reverse of initTestCase(), because the module was given a reference to the fixture.
    m_app.reset();
    m_t.reset();
}

void TestReportsGallery::baseReportDialog() {
    // The output dialog every review report shows, as a report of the
    // compliance review opens it (to the screen).
    Gallery::row("TbaseReport", "Part A", [this] {
        // The window goes to m_window before Prepare() runs, so an exception in Prepare() cannot
        // leak it. If m_window still held a window, reset() would delete it only now, after the
        // new one has been built.
        auto* r = new TbaseReport;
        m_window.reset(r);
        // The general class is opened here and not a particular report, so the title is set by
        // hand to agree with the caption given to Gallery::row.
        r->setWindowTitle("Part A");
        r->Prepare("3E9ZZ000AA", false);
        return r;
    });
}

void TestReportsGallery::dlgBaseReportDialog() {
    Gallery::row("TdlgBaseReport", "Safety Audit Status", [this] {
        auto* d = new TdlgBaseReport;
        m_window.reset(d);
        d->setWindowTitle("Safety Audit Status");
        // No review key is passed here, unlike for TbaseReport; TrptSaftyAuditStatus is prepared
        // with the same single flag.
        d->Prepare(true);
        return d;
    });
}

void TestReportsGallery::partBViolationsDialog() {
    // The Part B dialog with its "Display Rating" button.
    Gallery::row("TrptPartBViolations", "Part B Violations", [this] {
        auto* r = new TrptPartBViolations;
        m_window.reset(r);
        r->Prepare("3E9ZZ000AA", true);
        return r;
    });
}

void TestReportsGallery::safetyAuditDialogs() {
    // The language reports open on their Options page.
    Gallery::row("TrptSafetyAudit", "Safety Audit", [this] {
        auto* r = new TrptSafetyAudit;
        m_window.reset(r);
        r->Prepare("3JSZZ000AA", true);
        return r;
    });
    // cleanup() runs once for this whole function, so it is the reset() in the next callback that
    // destroys the dialog of the row before. A pointer returned by an earlier callback is dead
    // from then on.
    Gallery::row("TrptSAResult", "Safety Audit Result", [this] {
        auto* r = new TrptSAResult;
        m_window.reset(r);
        r->Prepare("3JSZZ000AA", true);
        return r;
    });
    Gallery::row("TrptSCRAnswers", "Security Contact Answers", [this] {
        auto* r = new TrptSCRAnswers;
        m_window.reset(r);
        r->Prepare("3JSZZ000AA", true);
        return r;
    });
}

void TestReportsGallery::reportSelector() {
    // The reports of the compliance review: the registry as the program fills it.
    RegisterReportsFolder();
    // Registration has to stay outside and ahead of this call, so that the registry is filled by
    // the time the selector is prepared.
    Gallery::row("TdlgReportSelector", "Reports for Copperfield Haulers Inc", [this] {
        auto* d = new TdlgReportSelector;
        m_window.reset(d);
        d->Prepare("3E9ZZ000AA", "1", "J", "Z");
        return d;
    });
}

// A className given here must match a branch of hoursReportDialogs() letter for letter. The row
// label is for the test log and for picking a row on the command line.
void TestReportsGallery::hoursReportDialogs_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("on duty") << "TrptHOSOnDutyViolations"
                             << "On Duty Hours and Violations";
    QTest::newRow("summary") << "TrptHoursOfServiceViolations"
                             << "Hours of Service - Violation Summary";
    QTest::newRow("by type") << "TrptHOSHrsViol"
                             << "Violations by Type";
    QTest::newRow("severity") << "TrptHOSSeverity"
                              << "Hours of Service Severity Report";
    QTest::newRow("false logs") << "TrptHOSFalsifications"
                                << "HOS False Reports";
    QTest::newRow("form and manner") << "TrptHOSFormAndManner"
                                     << "HOS Form And Manner";
    QTest::newRow("vehicle inspection") << "TrptHOSDVIRViolation"
                                        << "HOS: DVIR Violation";
    QTest::newRow("DQ by driver") << "TrptDQViolationsByDriver"
                                  << "DQ Violations by Driver";
    QTest::newRow("DQ by section") << "TrptDQViolationsByViolation"
                                   << "DQ Violations by Section #";
    QTest::newRow("driver list") << "TrptDriverList"
                                 << "Driver List";
    QTest::newRow("notes") << "TrptListAllNotes"
                           << "List All Notes";
    QTest::newRow("accidents") << "TrptAccident"
                               << "Accident List";
    QTest::newRow("drug violations") << "TrptDrugViolationsSummary"
                                     << "Drug and Alcohol Violations Summary";
    QTest::newRow("drug worksheet") << "TrptDrugAlcoholViolationSummary"
                                    << "Drug and Alcohol Worksheet Violation Summary";
    // One row for each worksheet specification, labelled with its class name, so a specification
    // added to Specs() is covered without a change here. The test finds it again through SpecOf().
    for (const WorksheetViolations::Spec& spec : WorksheetViolations::Specs())
        QTest::newRow(spec.className) << QString::fromLatin1(spec.className)
                                      << ReportCaption(QString::fromLatin1(spec.className));
    QTest::newRow("CTFR engineering") << "TrptCTFREngrAnalysis"
                                      << "CTFR Engineering Analysis";
    QTest::newRow("CTFR personnel") << "TrptCTFRPersonnel"
                                    << "CTFR Personnel";
    QTest::newRow("CTFR worksheet") << "TrptCTFRWorkSheet"
                                    << "CTFR Worksheet";
}

void TestReportsGallery::hoursReportDialogs() {
    // The hours reports as the selector opens them: Options first where they have one.
    QFETCH(QString, className);
    QFETCH(QString, caption);
    Gallery::row(className, caption, [this, className]() -> QWidget* {
        TbaseReport* r = nullptr;
        // Sample review for the reports below, except the accident list, whose branch replaces the
        // key before Prepare() uses it.
        QString key = QStringLiteral("3LCZZ000AA");
        // A name without a branch ends in the final else, which serves TrptHOSDVIRViolation. A new
        // data row therefore needs a branch of its own, or the vehicle inspection dialog opens
        // under the new row's caption. The worksheet reports share one branch: SpecOf() turns the
        // name into its specification, and a null result lets the chain go on to the CTFR classes.
        if (className == "TrptHOSOnDutyViolations")
            r = new TrptHOSOnDutyViolations;
        else if (className == "TrptHoursOfServiceViolations")
            r = new TrptHoursOfServiceViolations;
        else if (className == "TrptHOSHrsViol")
            r = new TrptHOSHrsViol;
        else if (className == "TrptHOSSeverity")
            r = new TrptHOSSeverity;
        else if (className == "TrptHOSFalsifications")
            r = new TrptHOSFalsifications;
        else if (className == "TrptHOSFormAndManner")
            r = new TrptHOSFormAndManner;
        else if (className == "TrptDQViolationsByDriver")
            r = new TrptDQViolationsByDriver;
        else if (className == "TrptDQViolationsByViolation")
            r = new TrptDQViolationsByViolation;
        else if (className == "TrptDriverList")
            r = new TrptDriverList;
        else if (className == "TrptListAllNotes")
            r = new TrptListAllNotes;
        else if (className == "TrptAccident") {
            // Its Detail choice is made after the dialog shows, with every
            // other choice (Gallery::row).
            r = new TrptAccident;
            key = QStringLiteral("3S4ZZ000AA");
        } else if (className == "TrptDrugViolationsSummary")
            r = new TrptDrugViolationsSummary;
        else if (className == "TrptDrugAlcoholViolationSummary")
            r = new TrptDrugAlcoholViolationSummary;
        else if (const WorksheetViolations::Spec* spec = WorksheetViolations::SpecOf(className))
            r = new TrptWorksheetViolations(*spec);
        else if (className == "TrptCTFREngrAnalysis")
            r = new TrptCTFREngrAnalysis;
        else if (className == "TrptCTFRPersonnel")
            r = new TrptCTFRPersonnel;
        else if (className == "TrptCTFRWorkSheet")
            r = new TrptCTFRWorkSheet;
        else
            r = new TrptHOSDVIRViolation;
        // From here the concrete class no longer matters. m_window deletes the report through a
        // QWidget pointer, which works for each class above because the destructor is virtual.
        m_window.reset(r);
        r->Prepare(key, true);
        return r;
    });
}

void TestReportsGallery::ratingReportDialogs() {
    Gallery::row("TrptSafetyFitnessRating", "Safety Fitness Rating Explanation", [this] {
        auto* r = new TrptSafetyFitnessRating;
        m_window.reset(r);
        r->Prepare("3S4ZZ000AA", true);
        return r;
    });
    // The audit status report as the main window opens it, on its filter page.
    Gallery::row("TrptSaftyAuditStatus", "Safety Audit Status", [this] {
        // Prepare() comes before the choice of page, so the page named here is the one left in
        // front, whatever Prepare() selected.
        auto* d = new TrptSaftyAuditStatus;
        m_window.reset(d);
        d->Prepare(true);
        showPage(d, "tabFilter");
        return d;
    });
    // Same class and caption as the row before, so the -options suffix is what keeps the two names
    // apart. A new dialog is built for it, and nothing done to the first one carries over.
    Gallery::row("TrptSaftyAuditStatus-options", "Safety Audit Status", [this] {
        auto* d = new TrptSaftyAuditStatus;
        m_window.reset(d);
        d->Prepare(true);
        showPage(d, "tabOptions");
        return d;
    });
}

void TestReportsGallery::ratingExplanationPreview() {
    // The screen's preview of a report, on the rating explanation of a rated
    // review: the help shows how each factor was rated with this picture.
    TrptSafetyFitnessRating report;
    // Warnings raised while the report is made go to the test log, where they can help to explain
    // a failed SavePdfCopy().
    report.ShowWarning = [](const QString& text) { QWARN(qPrintable(text)); };
    // The return type has to be written out: one path returns nullptr and the other a
    // ReportPreview, which a deduced type cannot reconcile. The report lives outside the callback
    // and is captured by reference, because the preview is built on its document and outlasts the
    // callback.
    Gallery::row("ReportPreview", "Print Preview", [this, &report]() -> QWidget* {
        QString suffix = QStringLiteral("preview");
        // The copy is made before the layout's document is asked for. On failure the callback
        // returns null before any window is created, and m_window stays empty.
        if (!report.SavePdfCopy(QStringLiteral("3U4ZZ000AA"), suffix))
            return nullptr;
        auto* preview = new ReportPreview(report.Layout().document());
        m_window.reset(preview);
        preview->resize(900, 700);
        // The page fits the width the window has once it is shown.
        preview->show();
        // Delivers the pending show and resize events first, so that fitPageWidth() measures the
        // window as it really stands.
        QApplication::processEvents();
        preview->fitPageWidth();
        return preview;
    });
    // The preview has to go while the report it was built on is still alive. Left to cleanup(), it
    // would be destroyed after the local report.
    m_window.reset();
}

// There is no caption column, since the test asks ReportCaption() for the caption. The key is a
// column because the reports need different reviews, such as 3EAZZ000AA for the cargo tank Part A
// and 3ECZZ000AA for the inactivation.
void TestReportsGallery::partReportDialogs_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("key");
    QTest::newRow("Part A") << "TrptPartA"
                            << "3E9ZZ000AA";
    QTest::newRow("Part A cargo tank") << "TrptPartA_CT"
                                       << "3EAZZ000AA";
    QTest::newRow("recommendations") << "TrptPartBRcmd"
                                     << "3E9ZZ000AA";
    QTest::newRow("Part C") << "TrptPartC"
                            << "3E9ZZ000AA";
    QTest::newRow("table of violations") << "TrptTableOfViolations"
                                         << "3E9ZZ000AA";
    QTest::newRow("inactivation") << "TrptInactivationReq"
                                  << "3ECZZ000AA";
}

void TestReportsGallery::partReportDialogs() {
    // The output dialogs of the review's part reports, as the selector opens them.
    QFETCH(QString, className);
    QFETCH(QString, key);
    Gallery::row(className, ReportCaption(className), [this, className, key]() -> QWidget* {
        // As in hoursReportDialogs(), the last else takes whatever name was not matched before it,
        // here for TrptInactivationReq, so a new row needs its own branch.
        TrptReviewPart* r = nullptr;
        if (className == "TrptPartA")
            r = new TrptPartA;
        else if (className == "TrptPartA_CT")
            r = new TrptPartA_CT;
        else if (className == "TrptPartBRcmd")
            r = new TrptPartBRcmd;
        else if (className == "TrptPartC")
            r = new TrptPartC;
        else if (className == "TrptTableOfViolations")
            r = new TrptTableOfViolations;
        else
            r = new TrptInactivationReq;
        m_window.reset(r);
        r->Prepare(key, true);
        return r;
    });
}

// Supplies main() with the application object that must exist before the first widget is built.
// The moc include after it is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestReportsGallery)
#include "tst_gallery.moc"
