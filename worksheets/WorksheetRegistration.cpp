#include "worksheets/WorksheetRegistration.h"

#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drivers/TbrwWorksheetPicklist.h"

void RegisterWorksheetsFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterDQWorksheet();
    RegisterWorksheetPicklist();
}
