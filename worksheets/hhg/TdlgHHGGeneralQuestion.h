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

// "Household Goods General Question ": the answer of one general question:
// selected or not, and for a selected one the shipment, date, counts and
// comments.
class TdlgHHGGeneralQuestion : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgHHGGeneralQuestion(QWidget* owner = nullptr);

    // An information box with OK (tests replace it).
    std::function<void(const QString&)> Inform;

protected:
    void FormShow() override;
    bool ValidateRecord() override;

private:
    // Enables or disables the groups after the "Selected" box; clear also
    // empties the shipment, date, comments and counts.
    void ApplySelected(bool clear);

    QLabel* lblQuestion;
    DbCheckBox* cbSelected;
    QGroupBox *gbShipmentInfo, *gbViolations, *gbComments;
    DbLookupComboBox* lcbShipment;
    DbDateEdit* dtViolationDate;
    DbEdit *edDiscovered, *edShipmentsDiscovered, *edChecked, *edShipmentsChecked;
    DbMemo* mmComments;
    DataSource* dsShipments;
};
