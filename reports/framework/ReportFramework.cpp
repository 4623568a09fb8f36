/*
 * Empties the shared report registry, dropping whatever was bound before the call.
 */
#include "reports/framework/ReportFramework.h"

#include "reports/framework/TReportRegistry.h"

void RegisterReportFramework() {
    ReportRegistry().Clear();
}
