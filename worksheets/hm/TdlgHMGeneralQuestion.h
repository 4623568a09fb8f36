#pragma once

#include "worksheets/common/TdlgQuestionAnswer.h"

// "General Question": the answer of one general program question, with the
// worksheet's HM employees as its drivers.
class TdlgHMGeneralQuestion : public TdlgQuestionAnswer {
    Q_OBJECT
public:
    explicit TdlgHMGeneralQuestion(QWidget* owner = nullptr);

protected:
    Dataset* DriverList() override;
};
