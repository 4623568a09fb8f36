#pragma once

#include <QVariantMap>

#include "worksheets/hhg/TdlgHHGRecord.h"

class DbDateEdit;
class DbEdit;
class QGroupBox;
class QPushButton;

// "Loss & Damage": one loss and damage claim checked, tied to a shipment
// without another claim, with its note ("LD").
class TdlgLossDamage : public TdlgHHGRecord {
    Q_OBJECT
public:
    explicit TdlgLossDamage(QWidget* owner = nullptr);

    // The "Select Shipment" lookup over the shipments without a claim; the
    // chosen row, or none (tests replace it).
    std::function<QVariantMap()> PickShipment;

protected:
    bool ValidateRecord() override;

private:
    QGroupBox *gbShipmentInfo, *gbClaimInfo;
    DbEdit *edShipmentName, *edShipmentNumber, *edClaimNumber;
    DbDateEdit *dtShipmentDate, *dtClaimDate;
    QPushButton *btnSelect, *btnClear;

    // Copies a shipment row (KEYSHIPMENT, SHIPMENTNAME, SHIPMENTNUMBER,
    // SHIPMENTDATE) into the claim and its shown shipment columns.
    void SetShipment(const QVariantMap& shipment);
    void ClearShipment();
};
