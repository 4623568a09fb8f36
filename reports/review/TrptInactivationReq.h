#pragma once

#include "reports/review/TrptReviewPart.h"

class ReportRichText;

// "Inactivation Request": why the carrier is to be inactivated, its principal
// address and the review's memo.
class TrptInactivationReq : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptInactivationReq(QWidget* owner = nullptr);

    // Prints whatever the other parts say.
    bool CheckPrerequisites(const QString&) override { return true; }

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    ReportLabel *edReason, *edInterstate, *edStreet, *edCity, *edSiCode;
};
