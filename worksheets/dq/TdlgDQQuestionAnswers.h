#pragma once

#include "app/forms/TbaseRavloDialog.h"

class DbCheckBox;
class DbEdit;
class QLabel;

// "DQ Question Answer": one answer of a question and its violation.
class TdlgDQQuestionAnswers : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgDQQuestionAnswers(QWidget* owner = nullptr);

    // The violation picker; returns the chosen key or empty (tests replace it).
    std::function<QString()> PickViolation;

protected:
    void FormShow() override;
    bool ValidateRecord() override;

    // The household goods answer dialog relabels and hides some of these.
    DbEdit* edAnswer;
    DbCheckBox* cbDefault;
    DbCheckBox* cbNotApplicable;

private:
    // "<Section1>  <ShortDscpt>" of the key, or "Not set".
    QString ViolationText(const QString& vkey) const;
    void SetViolation(const QString& vkey);
    void clearFlags();

    QLabel* lblViolation;
    QPushButton* btnSelect;
    QPushButton* btnClear;
};
