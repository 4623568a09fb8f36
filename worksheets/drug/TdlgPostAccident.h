#pragma once

#include "worksheets/drug/TdlgDrugFinding.h"

class QGroupBox;

// "Post Accident": one post-accident test of a driver (type "A"): the drug
// and alcohol tests with their collection and result dates, the accident,
// and the findings of testing not done or not recorded. Offers the
// drug-or-accident drivers while AccidentDriversOnly is set (the accident
// worksheet's list), else the drug drivers. A driver may have several rows.
class TdlgPostAccident : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgPostAccident(QWidget* owner = nullptr);

protected:
    Dataset* DriverList(TdmDrgWks* dm) override;
    void ApplyRules() override;
    bool ValidateRecord() override;

private:
    DbCheckBox *cbTested, *cbTestedAlcohol, *cbFatal, *cbCitation, *cbReason, *cbNoTest,
        *cbAlcTestNotDone, *cbDrugTestNotDone, *cbFailedKeepAlcohol, *cbFailedKeepDrug;
    DbDateEdit *dtCollectDrug, *dtResultDrug, *dtCollectAlcohol, *dtResultAlcohol, *dtAccidentDate,
        *dtCiteDate;
    QGroupBox *gbDrug, *gbAlcohol, *gbAccident, *gbViolation;
};
