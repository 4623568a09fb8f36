#include "review/partc/PartCRegistration.h"

#include "review/ReviewHooks.h"
#include "review/partc/TfrmPartC.h"
#include "review/partc/TfrmPartCSA.h"

void RegisterPartC() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmPartC"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmPartC(owner); });
    // The review window's table names the audit Part C by its older class name.
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmPartKESTRIN"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmPartCSA(owner); });
}
