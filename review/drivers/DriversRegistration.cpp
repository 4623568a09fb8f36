/*
 * Gathers the folder's two registrations so that one call covers both.
 */
#include "review/drivers/DriversRegistration.h"

#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TbrwViolationsDiscovered.h"

void RegisterDriversFolder() {
    RegisterReviewDrivers();
    RegisterViolationsDiscovered();
}
