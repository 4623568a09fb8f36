#pragma once

#include "worksheets/questions/TAnswerListQuestion.h"

// The household goods panel: answers from HHGWks_AnswerList, the violation
// date in VIOLATIONDATE, and the question's HHG_TYPE carried into its answer.
class THHGWorksheetQuestion : public TAnswerListQuestion {
    Q_OBJECT
public:
    explicit THHGWorksheetQuestion(QWidget* owner);
    static const AnswerListTraits Traits;

protected:
    QString LookupSql(Params& params) const override;
    void ReadQuestionRow(Dataset& q) override;
    void FillNewAnswerRow(Dataset& a) override;
    void LoadExtra(Dataset& a) override;
    void SaveExtra(Dataset& a) override;

private:
    QString HHGType;  // the question's HHG_TYPE, carried into its answer
};
