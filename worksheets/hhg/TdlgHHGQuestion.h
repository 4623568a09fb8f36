#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class Database;
class DbComboBox;
class DbEdit;
class QGroupBox;
class TbaseRavloBrowse;

// "Household Goods Question": one shipment or loss and damage question and
// the answers it offers. A new answer belongs to the question shown, also
// while that question is being added.
class TdlgHHGQuestion : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgHHGQuestion(QWidget* owner = nullptr);

    int EditRecord(Dataset* dataSet, int mode, QObject* dataModule = nullptr) override;

    // A warning box with OK (tests replace it).
    std::function<void(const QString&)> Warn;

    // Embeds the answer list (EditRecord does it before the dialog shows).
    void EmbedAnswerList(Database* db);

protected:
    void FormShow() override;
    bool ValidateRecord() override;
    void closeEvent(QCloseEvent* event) override;

private:
    DbEdit *edQuestion, *edSequence;
    DbComboBox *cbGroup, *cbCategory;
    QGroupBox* gbValidAnswers;
    TbaseRavloBrowse* brwAnswerList = nullptr;
};
