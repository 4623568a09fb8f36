/*
 * Lays out the data-bound form for one shipment and decides whether its values are complete. The
 * constructor turns a table of rows into controls on DialogDatasource and keeps pointers to them,
 * which FormShow and ValidateRecord use to place the focus. Validation reads the dataset, not the
 * controls, and stops at the first missing value; the employee in charge and the estimate may stay
 * empty.
 */
#include "worksheets/hhg/TdlgShipment.h"

#include <QFormLayout>

#include "platform/db/Dataset.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "worksheets/common/BoundRows.h"

TdlgShipment::TdlgShipment(QWidget* owner)
    : TdlgHHGRecord(owner, QStringLiteral("SH"), QStringLiteral("KEYSHIPMENT")) {
    setObjectName(QStringLiteral("dlgShipment"));
    setWindowTitle(QStringLiteral("Shipment"));
    setProperty("HelpContext", 121);
    auto* form = new QFormLayout(tsInformation);
    const QList<QWidget*> c = AddBoundRows(
        tsInformation, form, DialogDatasource,
        {{"edShipmentName", "Shipment Name ", "SHIPMENTNAME"},
         {"edShipmentNumber", "Shipment Number", "SHIPMENTNUMBER"},
         {"dtShipmentDate", "Shipment Date", "SHIPMENTDATE", TBoundRow::Date},
         {"edFromLocation", "From Location", "FROMLOCATION"},
         {"edToLocation", "To Location", "TOLOCATION"},
         {"edEmployeeInCharge", "Employee in Charge ", "EMPLOYEEINCHARGE"},
         {"cbEstimate", "Estimate", "ESTIMATE", TBoundRow::Combo, {"Binding", "Non-Binding"}}});
    // The indexes and casts must follow the row table above: 2 is the Date row, 6 the Combo row,
    // the rest are text.
    edShipmentName = static_cast<DbEdit*>(c[0]);
    edShipmentNumber = static_cast<DbEdit*>(c[1]);
    dtShipmentDate = static_cast<DbDateEdit*>(c[2]);
    edFromLocation = static_cast<DbEdit*>(c[3]);
    edToLocation = static_cast<DbEdit*>(c[4]);
    edEmployeeInCharge = static_cast<DbEdit*>(c[5]);
    cbEstimate = static_cast<DbComboBox*>(c[6]);
    resize(520, 330);
}

void TdlgShipment::FormShow() {
    // The base handler runs first, so the focus set here is the last one asked for.
    TdlgHHGRecord::FormShow();
    edShipmentName->setFocus();
}

bool TdlgShipment::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    // A null becomes an empty string through toString, so null, empty and blank text such as two
    // spaces all count as missing.
    auto empty = [d](const char* f) {
        return d->value(QLatin1String(f)).toString().trimmed().isEmpty();
    };
    if (empty("SHIPMENTNAME"))
        return Refuse(QStringLiteral("Shipment name is required."), edShipmentName);
    if (empty("SHIPMENTNUMBER"))
        return Refuse(QStringLiteral("Shipment number is required."), edShipmentNumber);
    if (d->value(QStringLiteral("SHIPMENTDATE")).isNull())
        return Refuse(QStringLiteral("Shipment date is required."), dtShipmentDate);
    if (empty("FROMLOCATION"))
        return Refuse(QStringLiteral("From location is required."), edFromLocation);
    if (empty("TOLOCATION"))
        return Refuse(QStringLiteral("To location is required."), edToLocation);
    return true;
}
