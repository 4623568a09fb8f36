#pragma once

#include "worksheets/questions/TDBQuestion.h"

class QLabel;
class QPlainTextEdit;
class QButtonGroup;
class QGroupBox;

// A Yes / No / N/A question; it loads and saves nothing.
class TReviewQuestion : public TDBQuestion {
    Q_OBJECT
public:
    explicit TReviewQuestion(QWidget* owner);
    void BuildControls() override;

private:
    QString NumberText;
    QLabel* NumberLabel = nullptr;
    QPlainTextEdit* Question = nullptr;
    QGroupBox* Answer = nullptr;
};
