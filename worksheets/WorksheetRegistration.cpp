#include "worksheets/WorksheetRegistration.h"

#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/TfrmHMWorksheet.h"

void RegisterWorksheetsFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterDQWorksheet();
    RegisterHHGWorksheet();
    RegisterHMWorksheet();
}
