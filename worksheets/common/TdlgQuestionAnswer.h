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

class Dataset;

// The answer of one worksheet question: selected or not, and for a selected
// one the example driver, trip date, counts and comments. Derived dialogs
// give the drivers offered and any checks of the driver and date.
class TdlgQuestionAnswer : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgQuestionAnswer(QWidget* owner, const char* name, const QString& caption, int helpContext);

    // A warning box with OK (tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    void FormShow() override;
    bool ValidateRecord() override;
    // The drivers offered, opened afresh; null when there are none to offer.
    virtual Dataset* DriverList() = 0;
    // Runs after "Selected" is stored and before the counts are compared;
    // false keeps the dialog open.
    virtual bool CheckDriverFields() { return true; }

    // The parts derived dialogs fill in or check.
    QLabel *lblQuestion, *pnlNoDrivers;
    DbCheckBox* cbSelected;
    QWidget* pnlDriver;
    DbLookupComboBox* lcbDriver;
    DbDateEdit* dtTripDate;
    QGroupBox *gbViolations, *gbComments;
    DbEdit *edDiscovered, *edDriversDiscovered, *edChecked, *edDriversChecked;
    DbMemo* mmComments;
    DataSource* dsDrivers;

private:
    // Enables or disables the driver panel and the groups after "Selected";
    // clear also empties the answer's driver, date, counts and comments.
    void ApplySelected(bool clear);
};
