#pragma once

#include "worksheets/hm/TdlgHMRecord.h"

class DbDateEdit;
class QGroupBox;

// "Training": one HM training record checked, with its "Training" answers.
class TdlgHMTraining : public TdlgHMRecord {
    Q_OBJECT
public:
    explicit TdlgHMTraining(QWidget* owner = nullptr);

protected:
    bool ValidateRecord() override;

private:
    DbDateEdit *dtHireDate, *dtInitialTraining, *dtRecurrentTraining, *dtViolationDate;
    QGroupBox* gbViolationInfo;
    THMAnswerGrid* grdTraining;
};
