/*
 * Declares a review report that combines its own labels and regions with five sub-reports. Layout
 * is split across three build methods, two of them placed by a top offset, while filling in the
 * values is kept apart in a detail method.
 */
#pragma once

#include "reports/review/PartLayout.h"
#include "reports/review/TrptReviewPart.h"

class ReportRegion;

// "Part A - General": the carrier, its addresses, classification, cargo,
// hazardous materials, equipment, drivers and the persons interviewed.
class TrptPartA : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptPartA(QWidget* owner = nullptr);
    ~TrptPartA() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void LoadSettings() override;
    void ReportBeforePrint() override;

private:
    // Held by value, so PartLayout.h must be included here, while a forward declaration is enough
    // for ReportRegion, used just through pointers.
    PartLayout::SubReport qyAddresses, qyPtaClass, qyPtACargo, qyPtaHM, qyVehicleData;
    void buildMain();
    void buildAddresses(double top);
    void buildLists(double top);
    void fillDetail();

    ReportLabel *lbNotGovernment, *lbNvr, *edNvr, *edLegal, *edDba, *edIcc, *lbState, *edState,
        *edTaxId, *edReviewType, *lbTracking, *edTracking, *edScope, *edBusiness, *edRevenue,
        *edFyEnd, *edLocation, *edTerritory, *lbFocused, *edPowerUnits, *edPercentUS;
    ReportLabel* edOps[5];
    ReportRegion* rgDrivers;
    ReportLabel *edDrFLocal, *edDrSLocal, *edDrFOver, *edDrSOver, *edDrvLeas, *edDrTotal, *edCdl,
        *edPlacard, *edPermit;
    ReportLabel *edPerson1, *edTitle1, *edPerson2, *edTitle2;
    ReportRegion* rgContactNotices;
};
