/*
 * Binds report classes to the rows that describe them and gives the entry points one shared way to
 * start a run. A class arrives with its name and a factory; its rows go from the constant table
 * into the sorted registry, and a runner built around the same factory goes to the review hooks.
 * The runner ends in RunReportAs, which prepares the form before executing it. Binding a class
 * twice adds its rows twice, since neither this code nor the registry looks for duplicates.
 */
#include "reports/framework/ReportRegistrationTable.h"

#include "reports/framework/TReportRegistry.h"
#include "reports/framework/TbaseReport.h"
#include "review/ReviewHooks.h"

// The rows are built on the first call and stay until exit, so references to them may be kept.
// Their order follows TReportRegistry::CompareSortKeys, where sequences compare as text: in
// General, 10 comes first, then 100, then 20 and 30. TrptSAResult has two rows, told apart by
// their titles and by the sub-type letters N and PR.
const QList<TReportRegistration>& ReportRegistrationTable() {
    // clang-format off
    static const QList<TReportRegistration> rows = {
        {"Inactivation Request", "", true, "S_A", 0, "I", "", "TrptInactivationReq", "Inactivation Request"},
        {"Part A - General", "", true, "S_A", 10, "ACFGHJKN", "", "TrptPartA", "Part A"},
        {"Part A - Cargo Tank Information", "", true, "S_CTFR", 11, "FG", "", "TrptPartA_CT", "Part A Cargo Tank"},
        {"Part B - Violations", "", true, "S_B", 20, "CFGHJKN", "", "TrptPartBViolations", "Part B Violations"},
        {"Part B - Questions & Answers", "", true, "S_B", 31, "A", "", "TrptSafetyAudit", "Safety Audit"},
        {"Part B - SCR Questions & Answers", "", true, "S_SCR", 32, "ACFGHJKN", "", "TrptSCRAnswers", "Security Contact Answers"},
        {"Part B - Proposed Result", "", true, "S_Expl", 40, "A", "N", "TrptSAResult", "Safety Audit Result"},
        {"Part B - Recommendations", "", true, "S_RCMD", 80, "ACFGHJKN", "", "TrptPartBRcmd", "Part B Recommendation"},
        {"Part C - Summary", "", true, "S_C", 99, "ACFGHJKN", "", "TrptPartC", "Part C"},
        {"Accident Listing", "Accident", false, "", 0, "ACGJN", "", "TrptAccident", "Accident List"},
        {"Engineering Analysis", "CTFR", false, "", 1, "FG", "", "TrptCTFREngrAnalysis", "CTFR Engineering Analysis"},
        {"Personnel", "CTFR", false, "", 2, "FG", "", "TrptCTFRPersonnel", "CTFR Personnel"},
        {"Worksheet", "CTFR", false, "", 3, "FG", "", "TrptCTFRWorkSheet", "CTFR Worksheet"},
        {"Violations by Driver", "Driver Qualification", false, "", 1, "ACGJN", "", "TrptDQViolationsByDriver", "DQ Violations by Driver"},
        {"Violations by Section #", "Driver Qualification", false, "", 2, "ACGJNZ", "", "TrptDQViolationsByViolation", "DQ Violations by Section #"},
        {"Violations Summary", "Drug & Alcohol", false, "", 0, "ACGJN", "", "TrptDrugViolationsSummary", "Drug and Alcohol Violations Summary"},
        {"Worksheet Report", "Drug & Alcohol", false, "", 0, "ACGJN", "", "TrptDrugAlcoholViolationSummary", "Drug and Alcohol Worksheet Violation Summary"},
        {"Fitness Rating Explanation", "General", false, "", 10, "CGJ", "", "TrptSafetyFitnessRating", "Safety Fitness Rating Explanation"},
        {"Table of Violations", "General", false, "S_TOV", 100, "CFGHJKN", "", "TrptTableOfViolations", "Table of Violations"},
        {"Driver Listing", "General", false, "", 20, "", "", "TrptDriverList", "Driver List"},
        {"All Notes", "General", false, "", 30, "", "", "TrptListAllNotes", "List All Notes"},
        {"General Violations", "Hazardous Material", false, "", 1, "ACGHJKN", "", "TrptHMGeneral", "HM General"},
        {"Shipping Papers By Violation", "Hazardous Material", false, "", 2, "ACGHJKN", "", "TrptHMShippingPaperByViolation", "HM Shipping Paper By Violation"},
        {"Violations By Shipping Papers", "Hazardous Material", false, "", 3, "ACGHJKN", "", "TrptHMViolationsByShippingPaper", "HM Violations By Shipping Paper"},
        {"Training By Violation", "Hazardous Material", false, "", 4, "ACGHJKN", "", "TrptHMTrainingByViolation", "HM Training By Violation"},
        {"Violations By Training", "Hazardous Material", false, "", 5, "ACGHJKN", "", "TrptHMViolationsByTraining", "HM Violations By Training"},
        {"On Duty Hours and Violations", "Hours of Service", false, "", 0, "ACGJN", "", "TrptHOSOnDutyViolations", "On Duty Hours and Violations"},
        {"DVIR Violations Report", "Hours of Service", false, "", 0, "ACGJN", "", "TrptHOSDVIRViolation", "HOS: DVIR Violation"},
        {"Violation Summary", "Hours of Service", false, "", 1, "ACGJN", "", "TrptHoursOfServiceViolations", "Hours of Service - Violation Summary"},
        {"Violations by Type", "Hours of Service", false, "", 2, "ACGJN", "", "TrptHOSHrsViol", "Violations by Type"},
        {"False RODS Violations", "Hours of Service", false, "", 3, "ACGJN", "", "TrptHOSFalsifications", "HOS False Reports"},
        {"Form & Manner Violations", "Hours of Service", false, "", 4, "ACGJN", "", "TrptHOSFormAndManner", "HOS Form And Manner"},
        {"Severity", "Hours of Service", false, "", 5, "ACGJN", "", "TrptHOSSeverity", "Hours of Service Severity Report"},
        {"General", "Household Goods", false, "", 0, "ACGJN", "", "TrptHHGGeneral", "Household Goods General Report"},
        {"Violations by Shipment", "Household Goods", false, "", 1, "ACGJN", "", "TrptHHGViolationByShipment", "Violation by Shipment"},
        {"Shipments By Violation", "Household Goods", false, "", 2, "ACGJN", "", "TrptHHGShipmentByViolation", "Shipment by Violation"},
        {"Violations By Loss & Damage ", "Household Goods", false, "", 3, "ACGJN", "", "TrptHHGViolationbyLossDamage", "Violation by Loss and Damage Claim"},
        {"Loss & Damage By Violation", "Household Goods", false, "", 4, "ACGJN", "", "TrptHHGLossDamageByViolation", "Loss and Damage By Violation"},
        {"Scoring Report", "Safety Audit", false, "", 41, "A", "PR", "TrptSAResult", "Safety Audit Result"},
    };
    // clang-format on
    return rows;
}

// The first row with the name wins, and the comparison is case-sensitive. Both rows of
// TrptSAResult give "Safety Audit Result", so there the choice does not matter; rows of one class
// need the same caption for that to stay true.
QString ReportCaption(const QString& className) {
    for (const TReportRegistration& row : ReportRegistrationTable())
        if (row.ClassName == className)
            return row.Caption;
    return {};
}

// A class reference without a factory is refused before anything is changed. TrptSAResult matches
// two rows, so it gives two registry entries and the result 2, but one runner in the hooks.
int RegisterReportClass(const TReportClass& reportClass) {
    if (!reportClass)
        return 0;
    int registered = 0;
    for (const TReportRegistration& row : ReportRegistrationTable()) {
        if (row.ClassName != reportClass.ClassName)
            continue;
        // The row's caption is not handed over, as a registry item has no field for it;
        // ReportCaption finds it by class name.
        ReportRegistry().Register(row.Title, row.Category, reportClass, row.Required,
                                  LetterSet(row.ReviewTypes), LetterSet(row.ReviewSubTypes),
                                  row.Sequence, row.StatusField);
        ++registered;
    }
    if (registered == 0)
        return registered;
    // What a command outside the selector runs: the dialog, to the screen,
    // not as a required part, under the caption and with the prerequisite
    // test its command asks for.
    const auto create = reportClass.Create;
    // The runner captures its own copy of the factory, because it may be called after the
    // reportClass reference has ended.
    ReviewHooks::registerReport(
        reportClass.ClassName,
        [create](const QString& revKey, QWidget* owner, const ReviewHooks::ReportRequest& request) {
            // The form is freed on every way out, exceptions included. It may also have an owner,
            // but a Qt child deleted first leaves its parent's list, so it is not deleted twice.
            std::unique_ptr<TbaseReport> report(create(owner));
            // Title, status column and Required keep their defaults; the empty title makes
            // RunReport take the one in the report's header.
            TReportEntry entry;
            entry.Caption = request.caption;
            entry.CheckPrerequisites = request.checkPrerequisites;
            return RunReportAs(*report, revKey, entry);
        });
    return registered;
}

// The caption is applied first because the window title names the settings section that Execute
// reads.
bool RunReportAs(TbaseReport& report, const QString& revKey, const TReportEntry& entry,
                 const TReportExecute& execute) {
    if (!entry.Caption.isEmpty())
        report.setWindowTitle(entry.Caption);
    // Both are assigned even when empty, so nothing of an earlier run on the same form remains.
    report.StatusField = entry.StatusField;
    report.Title = entry.Title;
    if (entry.CheckPrerequisites && !report.CheckPrerequisites(revKey))
        return false;
    const bool ran = execute ? execute(report, revKey, entry.Required)
                             : report.Execute(revKey, true, true, entry.Required);
    // TbaseReport::Execute already returns false after a cancel; the second test matters for a
    // replacement execute that sets Cancelled yet returns true.
    return ran && !report.Cancelled;
}
