#pragma once

#include "worksheets/drug/TdlgDrugFinding.h"

// "Pre-Employment": the pre-employment test of one drug driver (type "E").
class TdlgPreEmployment : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgPreEmployment(QWidget* owner = nullptr);

    DbDateEdit* dtResultDrug;
    DbCheckBox *cbUsedDriver, *cbExcepted;

    void ApplyRules() override;

protected:
    bool ValidateRecord() override;
};

// "Reasonable Suspicion": a reasonable-suspicion test of one drug driver
// (type "S").
class TdlgReasonableSuspicion : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgReasonableSuspicion(QWidget* owner = nullptr);

    DbCheckBox *cbTested, *cbExcepted, *cbInvalidTraining;
    QGroupBox* gbTestingInfo;
    DbDateEdit *dtResultDrug, *dtResultAlcohol;

    void ApplyRules() override;

protected:
    bool ValidateRecord() override;
};
