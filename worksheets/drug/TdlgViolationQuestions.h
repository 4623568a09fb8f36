#pragma once

#include "worksheets/common/TdlgQuestionAnswer.h"
#include "worksheets/drug/TdlgDrugFinding.h"

// "Violation Questions": the answer of one programme or random question of
// the drug and alcohol worksheet, with the drug drivers to choose from.
class TdlgViolationQuestions : public TdlgQuestionAnswer {
    Q_OBJECT
public:
    explicit TdlgViolationQuestions(QWidget* owner = nullptr);

    DrugEmploymentCheck Employment;

protected:
    void FormShow() override;
    Dataset* DriverList() override;
    bool CheckDriverFields() override;
};
