/*
 * Builds the claim form and fills its shipment half from a lookup instead of from typing. Select
 * runs PickShipment, which returns a map of shipment columns or an empty map, and SetShipment
 * writes that map into the dialog's dataset; Clear writes nulls to the same columns. The buttons
 * and the validation share no state except the dataset, to which the form's controls are bound.
 * ValidateRecord therefore reads the dataset and not the controls, and refuses with the first
 * missing value it finds.
 */
#include "worksheets/hhg/TdlgLossDamage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/forms/TbaseRavloLookupDialog.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/hhg/TdmHHGWks.h"

namespace {
// Drives both the copy out of the lookup row and the writes into the claim, so a name listed here
// must be a column of qyShipments_Lookup and of the claim dataset.
const char* kShipmentFields[] = {"KEYSHIPMENT", "SHIPMENTNAME", "SHIPMENTNUMBER", "SHIPMENTDATE"};
}

TdlgLossDamage::TdlgLossDamage(QWidget* owner)
    : TdlgHHGRecord(owner, QStringLiteral("LD"), QStringLiteral("KEYLOSSDAMAGE")) {
    setObjectName(QStringLiteral("dlgLossDamage"));
    setWindowTitle(QStringLiteral("Loss & Damage"));
    setProperty("HelpContext", 115);
    gbShipmentInfo = new QGroupBox(QStringLiteral("Shipment Info"), tsInformation);
    gbShipmentInfo->setObjectName(QStringLiteral("gbShipmentInfo"));
    auto* shipForm = new QFormLayout;
    const QList<QWidget*> s =
        AddBoundRows(gbShipmentInfo, shipForm, DialogDatasource,
                     {{"edShipmentName", "Shipment Name ", "SHIPMENTNAME"},
                      {"edShipmentNumber", "Shipment Number", "SHIPMENTNUMBER"},
                      {"dtShipmentDate", "Shipment Date", "SHIPMENTDATE", TBoundRow::Date}});
    // The indexes and casts follow the order of the row list above: index 2 is the Date row and so
    // a DbDateEdit, the other two are DbEdit. A reordered row compiles but gives a wrong cast.
    edShipmentName = static_cast<DbEdit*>(s[0]);
    edShipmentNumber = static_cast<DbEdit*>(s[1]);
    dtShipmentDate = static_cast<DbDateEdit*>(s[2]);
    // Disabled, so that in this dialog the shipment changes only through Select and Clear.
    for (QWidget* w : s) w->setEnabled(false);
    btnSelect = new QPushButton(QStringLiteral("Select"), gbShipmentInfo);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnClear = new QPushButton(QStringLiteral("Clear"), gbShipmentInfo);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClear);
    auto* shipLayout = new QVBoxLayout(gbShipmentInfo);
    shipLayout->addLayout(shipForm);
    shipLayout->addLayout(buttons);

    gbClaimInfo = new QGroupBox(QStringLiteral("Claim Info"), tsInformation);
    gbClaimInfo->setObjectName(QStringLiteral("gbClaimInfo"));
    auto* claimForm = new QFormLayout(gbClaimInfo);
    const QList<QWidget*> c =
        AddBoundRows(gbClaimInfo, claimForm, DialogDatasource,
                     {{"edClaimNumber", "Claim Number", "CLAIMNUMBER"},
                      {"dtClaimDate", "Claim Date", "CLAIMDATE", TBoundRow::Date}});
    edClaimNumber = static_cast<DbEdit*>(c[0]);
    dtClaimDate = static_cast<DbDateEdit*>(c[1]);
    auto* page = new QVBoxLayout(tsInformation);
    page->addWidget(gbShipmentInfo);
    page->addWidget(gbClaimInfo);
    page->addStretch();
    setTabOrder(btnSelect, btnClear);
    setTabOrder(btnClear, edClaimNumber);

    // Gives an empty map whenever nothing was chosen: no database, a dialog left without OK, or a
    // list without rows. The caller needs just one isEmpty test.
    PickShipment = [this]() -> QVariantMap {
        Dataset* d = dataset();
        Database* db = d ? d->database() : nullptr;
        if (!db)
            return {};
        // Taken from the claim row, so the lookup lists the shipments of the claim's own review.
        const QString rev = d->value(QStringLiteral("REVKEY")).toString();
        auto* dlg = new TbaseRavloLookupDialog(this);
        dlg->setWindowTitle(QStringLiteral("Select Shipment"));
        const int result = dlg->Execute<TbaseRavloBrowse>(
            [db, rev](TbaseRavloBrowse* b) {
                b->HiddenFields = {QStringLiteral("KEYSHIPMENT")};
                // The inner factory makes a new TdmHHGWks for this selection with the default
                // opening, so the lookup reads its shipments afresh and does not move the current
                // row of another module.
                b->ShowWithDialog(
                    nullptr,
                    [db, rev](QObject* owner) -> QObject* { return new TdmHHGWks(owner, db, rev); },
                    QStringLiteral("qyShipments_Lookup"));
            },
            false, false);
        if (result != mrOk)
            return {};
        auto* list = dynamic_cast<TbaseRavloBrowse*>(dlg->LookupBrowse);
        Dataset* rows = list ? list->BrowseDataset() : nullptr;
        if (!rows || rows->isEmpty())
            return {};
        QVariantMap shipment;
        // The values are copied into the map, so the caller needs neither the lookup nor its
        // dataset afterwards.
        for (const char* f : kShipmentFields)
            shipment.insert(QLatin1String(f), rows->value(QLatin1String(f)));
        return shipment;
    };
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        // PickShipment is a public std::function and may be empty; calling an empty one would
        // throw.
        const QVariantMap shipment = PickShipment ? PickShipment() : QVariantMap();
        if (!shipment.isEmpty())
            SetShipment(shipment);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearShipment(); });
    resize(520, 380);
}

void TdlgLossDamage::SetShipment(const QVariantMap& shipment) {
    Dataset* d = dataset();
    if (!d)
        return;
    if (!d->isEditing())
        d->edit();
    for (const char* f : kShipmentFields) {
        const QString name = QLatin1String(f);
        d->setValue(name, shipment.value(name));
        // The suffixed columns come from the join in the claim select, and writing KEYSHIPMENT
        // does not read them again. Copying the value keeps them in step: SHIPMENTNUMBER also goes
        // to SHIPMENTNUMBER1. The key has no such twin, and a dataset without the column is
        // skipped.
        if (name != QLatin1String("KEYSHIPMENT") && d->findField(name + QLatin1Char('1')))
            d->setValue(name + QLatin1Char('1'), shipment.value(name));
    }
}

void TdlgLossDamage::ClearShipment() {
    Dataset* d = dataset();
    if (!d)
        return;
    if (!d->isEditing())
        d->edit();
    // Once SHIPMENTNAME is null, ValidateRecord refuses the claim until another shipment is
    // selected.
    for (const char* f : kShipmentFields) d->setValue(QLatin1String(f), QVariant());
}

bool TdlgLossDamage::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    // Text is trimmed, so a name of blanks counts as missing. No control is passed for the focus
    // because the name control is disabled and cannot take it.
    if (d->value(QStringLiteral("SHIPMENTNAME")).toString().trimmed().isEmpty())
        return Refuse(QStringLiteral("Shipment name is required."), nullptr);
    if (d->value(QStringLiteral("CLAIMNUMBER")).toString().trimmed().isEmpty())
        return Refuse(QStringLiteral("Claim number is required."), edClaimNumber);
    if (d->value(QStringLiteral("CLAIMDATE")).isNull())
        return Refuse(QStringLiteral("Claim date is required."), dtClaimDate);
    return true;
}
