/*
 * Hands three report classes to the registration table, each with a string spelled like its class,
 * all in one call to RegisterCtfrReports.
 */
#include "reports/ctfr/CtfrReportsRegistration.h"

#include "reports/ctfr/CtfrReports.h"
#include "reports/framework/ReportRegistrationTable.h"

void RegisterCtfrReports() {
    RegisterReportClass(
        ReportClassOf<TrptCTFREngrAnalysis>(QStringLiteral("TrptCTFREngrAnalysis")));
    RegisterReportClass(ReportClassOf<TrptCTFRPersonnel>(QStringLiteral("TrptCTFRPersonnel")));
    RegisterReportClass(ReportClassOf<TrptCTFRWorkSheet>(QStringLiteral("TrptCTFRWorkSheet")));
}
