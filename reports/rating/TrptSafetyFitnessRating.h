#pragma once

#include <array>

#include "reports/review/PartLayout.h"
#include "reports/review/TrptReviewPart.h"

class ReportRegion;
class ReportShape;

// "Fitness Rating Explanation": the facts behind a rated review's safety
// fitness rating, factor by factor, with a check mark in the range each
// factor fell into, and the overall rating with its formula. It runs only for
// a review that gets a rating and whose Part B report has been printed; the
// rating questions are asked of the printed review (its key), never of
// whichever review is open.
class TrptSafetyFitnessRating : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptSafetyFitnessRating(QWidget* owner = nullptr);
    ~TrptSafetyFitnessRating() override;

    // [Rating] "IncludeStateCA", and "RateStateHM" or "RateStateNonHM".
    bool IncludeStateCA = false;
    bool RateStateReviews = false;

    bool CheckPrerequisites(const QString& revKey) override;

protected:
    void LoadSettings() override;
    void PrepareData() override;
    void ApplyOutput() override;

private:
    // The violation list of factor 1 to 5 ("qyReportF1" ...).
    Query* qyReportF(int factor) const;
    // One factor block of factors 1 to 5.
    struct FactorBlock {
        ReportRegion* region = nullptr;
        PartLayout::SubReport list;
        ReportLabel *lbViolations = nullptr, *lbNone = nullptr, *lbTotal = nullptr;
        ReportRegion* rgPoints = nullptr;  // "POINTS" and the three range boxes
        std::array<ReportLabel*, 3> marks{};
    };
    FactorBlock& block(int factor) { return m_factors[size_t(factor - 1)]; }
    double buildFactor(int factor, double top);
    double buildVehicleChart(ReportRegion& r, double top);
    double buildAccident(double top);
    double buildOverall(double top);

    void DetailBandBeforePrint();
    void fillFactor(int factor, const QVariantMap& review);
    void fillVehicle(const QVariantMap& review);
    void fillAccident(const QVariantMap& review);
    void fillOverall(const QVariantMap& review);

    ReportMemo* mmExplanation = nullptr;
    std::array<FactorBlock, 5> m_factors;
    ReportLabel* lbPerformance = nullptr;
    std::array<ReportLabel*, 4> m_chartMarks{};  // the Chart values after None
    ReportLabel *lbRateLine = nullptr, *lbExtraLine = nullptr, *lbFootnote = nullptr;
    ReportRegion* rgAccidentRanges = nullptr;
    std::array<ReportLabel*, 2> m_accidentMarks{};
    std::array<ReportLabel*, 2> m_accidentRanges{};
    ReportLabel *lbOverall = nullptr, *lbUnsatCount = nullptr, *lbCondCount = nullptr;
    std::array<ReportLabel*, 5> m_formulaMarks{};
};
