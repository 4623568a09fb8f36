/*
 * Gives ReviewHooks a factory for each of two audit windows. TfrmQuestions also gets an opener;
 * its static_cast holds because the factory in the same registration creates that very type.
 */
#include "review/audit/AuditRegistration.h"

#include "review/ReviewHooks.h"
#include "review/audit/TFrmSAQuest2004.h"
#include "review/audit/TfrmQuestions.h"

void RegisterAuditParts() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TFrmSAQuest2004"),
        [](QWidget* owner) -> TbasePartForm* { return new TFrmSAQuest2004(owner); });
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmQuestions"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmQuestions(owner); },
        [](TbasePartForm* part, const ReviewHooks::ReviewContext& r) {
            static_cast<TfrmQuestions*>(part)->OpenQuestions(r.revKey, r.reviewType, r.subType);
        });
}
