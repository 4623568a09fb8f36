#pragma once

#include "worksheets/drug/TdlgDrugFinding.h"

class DbComboBox;

// "Positive/Refused": a positive or refused test of one drug driver (type
// "P"): what kind of test, the alcohol and drug tests, the return to duty
// and the violation found.
class TdlgPositiveRefused : public TdlgDrugFinding {
    Q_OBJECT
public:
    explicit TdlgPositiveRefused(QWidget* owner = nullptr);

protected:
    void FormShow() override;
    void ApplyRules() override;
    bool ValidateRecord() override;

private:
    DbComboBox* cbTestType;
    DbCheckBox *cbTested, *cbTestedDrug, *cbDriverNoReturn, *cbPositiveDriver, *cbNoSapEval,
        *cbBadFollow;
    DbDateEdit *dtCollectAlcohol, *dtResultAlcohol, *dtCollectDrug, *dtResultDrug, *dtReturn,
        *dtNegative;
    DbLookupComboBox* lcbViolation;
    QGroupBox *gbAlcohol, *gbDrug, *gbReturn, *gbViolation;
    DataSource* dsViolations;
};
