#include "review/ReviewRegistration.h"

#include "review/list/ReviewListRegistration.h"
#include "review/window/ReviewWindowRegistration.h"

void RegisterReviewFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterReviewWindow();
    RegisterReviewList();
}
