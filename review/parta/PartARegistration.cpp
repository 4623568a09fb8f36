#include "review/parta/PartARegistration.h"

#include "review/ReviewHooks.h"
#include "review/parta/TfrmRevPartA.h"

void RegisterPartA() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmRevPartA"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmRevPartA(owner); });
}
