/*
 * Registers two callbacks under the window's name: one makes the window, the other casts it back
 * and opens the given review.
 */
#include "review/ctfr/CtfrRegistration.h"

#include "review/ReviewHooks.h"
#include "review/ctfr/TfrmCTFRData.h"

void RegisterCtfr() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmCTFRData"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmCTFRData(owner); },
        [](TbasePartForm* part, const ReviewHooks::ReviewContext& r) {
            static_cast<TfrmCTFRData*>(part)->OpenCTFR(r.revKey);
        });
}
