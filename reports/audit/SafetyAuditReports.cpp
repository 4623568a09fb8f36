/*
 * Ties three report classes to the class names their registrations carry; each string must match
 * its registration, since the compiler can't check it against the type beside it.
 */
#include "reports/audit/SafetyAuditReports.h"

#include "reports/audit/TrptSAResult.h"
#include "reports/audit/TrptSCRAnswers.h"
#include "reports/audit/TrptSafetyAudit.h"
#include "reports/framework/ReportRegistrationTable.h"

void RegisterSafetyAuditReports() {
    RegisterReportClass(ReportClassOf<TrptSafetyAudit>(QStringLiteral("TrptSafetyAudit")));
    RegisterReportClass(ReportClassOf<TrptSAResult>(QStringLiteral("TrptSAResult")));
    RegisterReportClass(ReportClassOf<TrptSCRAnswers>(QStringLiteral("TrptSCRAnswers")));
}
