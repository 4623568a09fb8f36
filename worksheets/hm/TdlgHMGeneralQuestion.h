#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class DataSource;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class DbMemo;
class QGroupBox;
class QLabel;

// "General Question": the answer of one general program question: selected
// or not, and for a selected one the driver, trip date, counts and comments.
class TdlgHMGeneralQuestion : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgHMGeneralQuestion(QWidget* owner = nullptr);

    QLabel *lblQuestion, *pnlNoDrivers;
    DbCheckBox* cbSelected;
    QWidget* pnlDriver;
    DbLookupComboBox* lcbDriver;
    DbDateEdit* dtTripDate;
    QGroupBox *gbViolations, *gbComments;
    DbEdit *edDiscovered, *edDriversDiscovered, *edChecked, *edDriversChecked;
    DbMemo* mmComments;
    DataSource* dsDrivers;
    // A warning box with OK (tests replace it).
    std::function<void(const QString&)> Warn;

    // Enables or disables the driver panel and the groups after "Selected";
    // clear also empties the answer's driver, date, counts and comments.
    void ApplySelected(bool clear);

protected:
    void FormShow() override;
    bool ValidateRecord() override;
};
