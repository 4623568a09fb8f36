/*
 * Registers a factory under the name "TfrmPartB" that creates the window for its owner.
 */
#include "review/partb/PartBRegistration.h"

#include "review/ReviewHooks.h"
#include "review/partb/TfrmPartB.h"

void RegisterPartB() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmPartB"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmPartB(owner); });
}
