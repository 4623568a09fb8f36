#pragma once

#include "reports/review/PartLayout.h"
#include "reports/review/TrptReviewPart.h"

// "Part A - Cargo Tank Information": the facility, its inspections, the tank
// types it works on and the engineer.
class TrptPartA_CT : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptPartA_CT(QWidget* owner = nullptr);
    ~TrptPartA_CT() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    PartLayout::SubReport qyCtfrAct;
    void fillDetail();
    ReportMemo *edFacilities, *edSizes, *edInspections, *edMfgTypes;
    ReportLabel *edEngAnal, *edEngineer, *edAgency, *edPhone, *edEmail, *edPerRespN, *edPerRespT;
};
