/*
 * Registers two callbacks that build the same wizard: the acNew command runs it for a new review,
 * the change-of-type target for a stored one.
 */
#include "review/wizard/NewReviewRegistration.h"

#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "review/ReviewHooks.h"
#include "review/window/TfrmMdiReview.h"
#include "review/wizard/TwizStartNewReview.h"

void RegisterNewReviewWizard() {
    CommandRegistry::registerCommand(QStringLiteral("acNew"), [] {
        auto* wizard = new TwizStartNewReview(TbaseForm::MainForm());
        wizard->RunNewReview();  // frees itself on close
    });
    ReviewHooks::registerReviewTarget(
        QLatin1String(TfrmMdiReview::kChangeOfType), [](const ReviewHooks::ReviewContext& review) {
            // The wizard keeps a pointer to this local, so it must outlive the run.
            TRevTypeChangeInfo info = ReadTypeChangeInfo(dmRavloFrm->dbRavloData(), review.revKey);
            auto* wizard = new TwizStartNewReview(review.owner);
            wizard->RunChangeReviewType(info);
        });
}
