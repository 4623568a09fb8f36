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

    DbComboBox* cbTestType;
    DbCheckBox *cbTested, *cbTestedDrug, *cbDriverNoReturn, *cbPositiveDriver, *cbNoSapEval,
        *cbBadFollow;
    DbDateEdit *dtCollectAlcohol, *dtResultAlcohol, *dtCollectDrug, *dtResultDrug, *dtReturn,
        *dtNegative;
    DbLookupComboBox* lcbViolation;
    QGroupBox *gbAlcohol, *gbDrug, *gbReturn, *gbViolation;
    DataSource* dsViolations;

    void ApplyRules() override;

protected:
    void FormShow() override;
    bool ValidateRecord() override;
};
