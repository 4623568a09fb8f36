#pragma once

#include "worksheets/dq/TdlgDQQuestionAnswers.h"

// "Household Goods Questions Answer": one answer of a shipment or claim
// question and its violation. It is the driver qualification answer dialog
// without the not-applicable mark, which no household goods control reads.
class TdlgHHGQuestionAnswer : public TdlgDQQuestionAnswers {
    Q_OBJECT
public:
    explicit TdlgHHGQuestionAnswer(QWidget* owner = nullptr);
};
