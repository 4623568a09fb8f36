#pragma once

#include "app/forms/TbaseRavloDialog.h"

class DbComboBox;
class DbEdit;
class QGroupBox;
class TbaseRavloBrowse;
class TdmDQWorksheet;

// "DQ Worksheet Question": one question and, once it is saved, its answers.
class TdlgDQQuestions : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgDQQuestions(QWidget* owner = nullptr);

    // Shows a warning (a message box; tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    bool ValidateRecord() override;
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Saves the question so that answers can be added; false when it is
    // refused or the save failed (the error is shown, the answers stay off).
    bool SaveQuestion();

    DbEdit* edQuestion;
    DbComboBox* cbCategory;
    DbEdit* edSequence;
    DbEdit* edAdditionalInfo;
    QGroupBox* gbAnswers;
    QPushButton* btnSaveQuestion;
    TbaseRavloBrowse* brwAnswerList = nullptr;

    TdmDQWorksheet* dataModule() const;
    void showAnswers(bool on);
    void acAddAnotherQuestion();
};
