/*
 * Calls the registration function of seven worksheet features one after another, so a single call
 * to RegisterWorksheetsFolder covers the whole folder; the calls pass no arguments and no result
 * is checked.
 */
#include "worksheets/WorksheetRegistration.h"

#include "worksheets/accident/TfrmAccidentWorksheet.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drivers/TbrwWorksheetPicklist.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/TfrmHMWorksheet.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

void RegisterWorksheetsFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterDQWorksheet();
    RegisterHoursWorksheet();
    RegisterHHGWorksheet();
    RegisterHMWorksheet();
    RegisterWorksheetPicklist();
    RegisterDrugWorksheet();
    RegisterAccidentWorksheet();
}
