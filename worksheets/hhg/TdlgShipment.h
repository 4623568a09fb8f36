#pragma once

#include "worksheets/hhg/TdlgHHGRecord.h"

class DbComboBox;
class DbDateEdit;
class DbEdit;

// "Shipment": one household goods shipment checked, with its note ("SH").
class TdlgShipment : public TdlgHHGRecord {
    Q_OBJECT
public:
    explicit TdlgShipment(QWidget* owner = nullptr);

protected:
    void FormShow() override;
    bool ValidateRecord() override;

private:
    DbEdit *edShipmentName, *edShipmentNumber, *edFromLocation, *edToLocation, *edEmployeeInCharge;
    DbDateEdit* dtShipmentDate;
    DbComboBox* cbEstimate;
};
