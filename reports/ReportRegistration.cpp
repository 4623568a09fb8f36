#include "reports/ReportRegistration.h"

void RegisterReportsFolder() {
    // Each feature of the folder adds its registration call here.
}
