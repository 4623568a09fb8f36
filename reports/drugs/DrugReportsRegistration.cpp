/*
 * Binds each worksheet report class to a name spelled like the class. It must run after
 * RegisterReportFramework, which empties the registry.
 */
#include "reports/drugs/DrugReportsRegistration.h"

#include "reports/drugs/DrugReports.h"
#include "reports/framework/ReportRegistrationTable.h"

void RegisterDrugReports() {
    RegisterReportClass(
        ReportClassOf<TrptDrugViolationsSummary>(QStringLiteral("TrptDrugViolationsSummary")));
    RegisterReportClass(ReportClassOf<TrptDrugAlcoholViolationSummary>(
        QStringLiteral("TrptDrugAlcoholViolationSummary")));
}
