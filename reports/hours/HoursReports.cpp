/*
 * Ties seven hours-of-service report classes to the names they are registered under, all in one
 * call to RegisterHoursReports.
 */
#include "reports/hours/HoursReports.h"

#include "reports/framework/ReportRegistrationTable.h"
#include "reports/hours/HoursRecordReports.h"
#include "reports/hours/HoursSummaryReports.h"
#include "reports/hours/TrptHOSOnDutyViolations.h"

void RegisterHoursReports() {
    RegisterReportClass(
        ReportClassOf<TrptHOSOnDutyViolations>(QStringLiteral("TrptHOSOnDutyViolations")));
    RegisterReportClass(ReportClassOf<TrptHoursOfServiceViolations>(
        QStringLiteral("TrptHoursOfServiceViolations")));
    RegisterReportClass(ReportClassOf<TrptHOSHrsViol>(QStringLiteral("TrptHOSHrsViol")));
    RegisterReportClass(ReportClassOf<TrptHOSSeverity>(QStringLiteral("TrptHOSSeverity")));
    RegisterReportClass(
        ReportClassOf<TrptHOSFormAndManner>(QStringLiteral("TrptHOSFormAndManner")));
    RegisterReportClass(
        ReportClassOf<TrptHOSFalsifications>(QStringLiteral("TrptHOSFalsifications")));
    RegisterReportClass(
        ReportClassOf<TrptHOSDVIRViolation>(QStringLiteral("TrptHOSDVIRViolation")));
}
