#include "review/ReviewRegistration.h"

void RegisterReviewFolder() {
    // Each feature of the folder adds its registration call here.
}
