/*
 * Registers the review's part reports in one call, pairing each report class with the text name it
 * is registered under. For TrptInactivationReq and TrptPartA that name is also the one their
 * constructors hand to the base class, so a rename has to change both places.
 */
#include "reports/review/ReviewPartReports.h"

#include "reports/framework/ReportRegistrationTable.h"
#include "reports/review/TrptInactivationReq.h"
#include "reports/review/TrptPartA.h"
#include "reports/review/TrptPartA_CT.h"
#include "reports/review/TrptPartBRcmd.h"
#include "reports/review/TrptPartBViolations.h"

void RegisterReviewPartReports() {
    RegisterReportClass(ReportClassOf<TrptInactivationReq>(QStringLiteral("TrptInactivationReq")));
    RegisterReportClass(ReportClassOf<TrptPartA>(QStringLiteral("TrptPartA")));
    RegisterReportClass(ReportClassOf<TrptPartA_CT>(QStringLiteral("TrptPartA_CT")));
    RegisterReportClass(ReportClassOf<TrptPartBViolations>(QStringLiteral("TrptPartBViolations")));
    RegisterReportClass(ReportClassOf<TrptPartBRcmd>(QStringLiteral("TrptPartBRcmd")));
    RegisterReportClass(ReportClassOf<TrptPartC>(QStringLiteral("TrptPartC")));
    RegisterReportClass(
        ReportClassOf<TrptTableOfViolations>(QStringLiteral("TrptTableOfViolations")));
}
