#pragma once

#include "reports/review/TrptReviewPart.h"

// "Part B - Recommendations": the review's requirements and recommendations,
// numbered in their order.
class TrptPartBRcmd : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptPartBRcmd(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void ReportBeforePrint() override;

private:
    int m_row = 0;
};

// "Part C - Summary": reason, action, parts reviewed, prior reviews, unfit
// information, remarks and the upload lines.
class TrptPartC : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptPartC(QWidget* owner = nullptr);

    bool CheckPrerequisites(const QString& revKey) override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    void fillDetail();
    class ReportRegion* rgFirst;
    ReportLabel *edReason, *edAction, *edCompliance, *edProsecution, *edPriorRev[3],
        *edPriorPros[3], *lbStudy, *edStudy, *lbNotRated, *edNotRated, *edUnfitOvr15, *edUnfitPlac,
        *edUnfitRule, *edContact, *edContactTitle, *edStudy1, *edStudy2;
    ReportLabel* edParts[19];
};

// "Table of Violations": the sections, identifying information and dates the
// review's table of violations holds.
class TrptTableOfViolations : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptTableOfViolations(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
};
