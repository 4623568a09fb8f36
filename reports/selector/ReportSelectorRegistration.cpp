/*
 * Registers a callback that opens a new selector for a review; ShowForReview makes the dialog
 * delete itself, so nothing here does.
 */
#include "reports/selector/ReportSelectorRegistration.h"

#include "reports/selector/TdlgReportSelector.h"
#include "review/ReviewHooks.h"

void RegisterReportSelector() {
    ReviewHooks::registerReviewTarget(
        QStringLiteral("TdlgReportSelector"), [](const ReviewHooks::ReviewContext& review) {
            auto* dialog = new TdlgReportSelector(review.owner);
            // The flag travels as "1" or empty text, the form ReportSelection::Lists compares.
            dialog->ShowForReview(review.revKey,
                                  review.includeScr ? QStringLiteral("1") : QString(),
                                  review.reviewType, review.subType);
        });
}
