#pragma once

#include "worksheets/questions/TAnswerListQuestion.h"

// The driver qualification panel: answers from DQWorksheet_AnswerList (never
// one described "OTHER"), optionally filtered by employment type.
class TDQWorksheetQuestion : public TAnswerListQuestion {
    Q_OBJECT
public:
    explicit TDQWorksheetQuestion(QWidget* owner);
    static const AnswerListTraits Traits;

protected:
    QString LookupSql(Params& params) const override;
    bool OffersAnswer(const QString& description) const override {
        return !questions::ExcludedFromDqList(description);
    }

private:
    QString EmploymentType;  // narrows the answer list when set
};
