#pragma once

#include "reports/review/TrptReviewPart.h"

class ReportLine;
class ReportMemo;

// "Part B - SCR Questions & Answers": the security contact answers grouped by
// question category, numbered in print order.
class TrptSCRAnswers : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptSCRAnswers(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void ReportBeforePrint() override;

private:
    void DetailBandBeforePrint();

    int m_row = 0;
    QString m_subTitle;
    ReportLabel *lbNumber, *lbAnswer, *lbComments;
    ReportMemo *mmQuestion, *mmComment;
    ReportLine* lnSeparator;
};
