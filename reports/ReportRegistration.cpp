#include "reports/ReportRegistration.h"

#include "reports/audit/SafetyAuditReports.h"
#include "reports/cargo/WorksheetViolationReports.h"
#include "reports/ctfr/CtfrReportsRegistration.h"
#include "reports/drivers/DriverReportsRegistration.h"
#include "reports/drugs/DrugReportsRegistration.h"
#include "reports/framework/ReportFramework.h"
#include "reports/hours/HoursReports.h"
#include "reports/rating/RatingReports.h"
#include "reports/review/ReviewPartReports.h"
#include "reports/selector/ReportSelectorRegistration.h"

void RegisterReportsFolder() {
    // Each feature of the folder adds its registration call here; the
    // framework comes first, every report after it.
    RegisterReportFramework();
    RegisterReviewPartReports();
    RegisterSafetyAuditReports();
    RegisterHoursReports();
    RegisterDriverReports();
    RegisterDrugReports();
    RegisterWorksheetViolationReports();
    RegisterCtfrReports();
    RegisterRatingReports();
    RegisterReportSelector();
}
