/*
 * Pairs five report classes with the names they are registered under. Each name repeats the class
 * name and, for TrptAccident, is also the text its constructor hands to the base class, so a
 * renamed class needs both changed.
 */
#include "reports/drivers/DriverReportsRegistration.h"

#include "reports/drivers/DriverReports.h"
#include "reports/drivers/TrptAccident.h"
#include "reports/framework/ReportRegistrationTable.h"

void RegisterDriverReports() {
    RegisterReportClass(
        ReportClassOf<TrptDQViolationsByDriver>(QStringLiteral("TrptDQViolationsByDriver")));
    RegisterReportClass(
        ReportClassOf<TrptDQViolationsByViolation>(QStringLiteral("TrptDQViolationsByViolation")));
    RegisterReportClass(ReportClassOf<TrptDriverList>(QStringLiteral("TrptDriverList")));
    RegisterReportClass(ReportClassOf<TrptListAllNotes>(QStringLiteral("TrptListAllNotes")));
    RegisterReportClass(ReportClassOf<TrptAccident>(QStringLiteral("TrptAccident")));
}
