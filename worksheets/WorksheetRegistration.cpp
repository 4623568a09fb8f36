#include "worksheets/WorksheetRegistration.h"

#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/TfrmHMWorksheet.h"
#include "worksheets/drivers/TbrwWorksheetPicklist.h"

void RegisterWorksheetsFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterDQWorksheet();
    RegisterHoursWorksheet();
    RegisterHHGWorksheet();
    RegisterHMWorksheet();
    RegisterWorksheetPicklist();
}
