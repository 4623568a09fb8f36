#pragma once

#include "reports/review/PartLayout.h"
#include "reports/review/TrptReviewPart.h"

class QPushButton;
class ReportRegion;
class ReportRichText;

// "Part B - Violations": the review's violations and the proposed safety
// rating with the text that explains it. The rating is computed for the
// printed review (its key), never for whichever review is open.
class TrptPartBViolations : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptPartBViolations(QWidget* owner = nullptr);
    ~TrptPartBViolations() override;

    bool CheckPrerequisites(const QString& revKey) override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void MarkPrinted() override;
    void showEvent(QShowEvent* event) override;

private:
    PartLayout::SubReport qyReportViolData;
    QPushButton* btnDisplayRating;
    void btnDisplayRatingClick();
    void buildViolations();
    void buildRating(double top);
    void fillRating();

    int m_row = 0;
    ReportRegion* rgRating;
    ReportLabel *edMiles, *edAccidents, *lbRate, *edRate, *lbRateNotice, *edOosSite, *edInspSite,
        *edOosZolta, *edInspZolta, *lbProposed, *edRating;
    ReportRegion* rgFactors;
    ReportLabel* edFactor[6][3];
    ReportRichText *edDocument1, *edDocument2;
    ReportRegion* rgFocused;
};
