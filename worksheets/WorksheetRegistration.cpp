#include "worksheets/WorksheetRegistration.h"

void RegisterWorksheetsFolder() {
    // Each feature of the folder adds its registration call here.
}
