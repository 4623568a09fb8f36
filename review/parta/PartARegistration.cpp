/*
 * Gives the review window a factory for the Part A form and the validator the check for section
 * rsPartA; both are reached only through these entries.
 */
#include "review/parta/PartARegistration.h"

#include "review/ReviewHooks.h"
#include "review/parta/PartAChecks.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/validation/TdmValidateReviews.h"

void RegisterPartA() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmRevPartA"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmRevPartA(owner); });
    TdmValidateReviews::RegisterSectionCheck(rsPartA, partachecks::ValidatePartA);
}
