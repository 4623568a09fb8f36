#pragma once

#include "worksheets/drug/TdlgDrugFinding.h"

// "Pre-Employment": the pre-employment test of one drug driver (type "E").
class TdlgPreEmployment : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgPreEmployment(QWidget* owner = nullptr);

protected:
    void ApplyRules() override;
    bool ValidateRecord() override;

private:
    DbDateEdit* dtResultDrug;
    DbCheckBox *cbUsedDriver, *cbExcepted;
};

// "Reasonable Suspicion": a reasonable-suspicion test of one drug driver
// (type "S").
class TdlgReasonableSuspicion : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgReasonableSuspicion(QWidget* owner = nullptr);

protected:
    void ApplyRules() override;
    bool ValidateRecord() override;

private:
    DbCheckBox *cbTested, *cbExcepted, *cbInvalidTraining;
    QGroupBox* gbTestingInfo;
    DbDateEdit *dtResultDrug, *dtResultAlcohol;
};
