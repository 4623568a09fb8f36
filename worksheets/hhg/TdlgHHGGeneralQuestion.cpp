/*
 * Edits the answer to one general question through controls bound to the dialog's data source.
 * FormShow loads the shipment list and the question text, then sets the groups to match the
 * "Selected" box. A click on the box does the same and, when it is unticked, also empties the
 * details in the dataset. ValidateRecord decides whether the record may be saved: it demands a
 * shipment for a selected answer, resets an unselected one and compares each discovered count with
 * its checked count.
 */
#include "worksheets/hhg/TdlgHHGGeneralQuestion.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbMemo.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/common/QuestionDialogParts.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hhg/HHGRules.h"
#include "worksheets/hhg/TdmHHGWks.h"

TdlgHHGGeneralQuestion::TdlgHHGGeneralQuestion(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgHHGGeneralQuestion"));
    setWindowTitle(QStringLiteral("Household Goods General Question "));
    setProperty("HelpContext", 114);
    const wks::TQuestionHead head = wks::BuildQuestionHead(ClientArea, DialogDatasource);
    lblQuestion = head.question;
    cbSelected = head.selected;

    gbShipmentInfo = new QGroupBox(QStringLiteral("Shipment Info"), ClientArea);
    gbShipmentInfo->setObjectName(QStringLiteral("gbShipmentInfo"));
    auto* shipForm = new QFormLayout(gbShipmentInfo);
    // Has no dataset yet; FormShow connects it to the shipment lookup of the data module.
    dsShipments = new DataSource(nullptr, this);
    lcbShipment = new DbLookupComboBox(gbShipmentInfo);
    lcbShipment->setObjectName(QStringLiteral("lcbShipment"));
    lcbShipment->setDataSource(DialogDatasource);
    lcbShipment->setDataField(QStringLiteral("KEYSHIPMENT"));
    lcbShipment->setMinimumWidth(300);
    shipForm->addRow(QStringLiteral("Shipment"), lcbShipment);
    // The cast relies on a Date row making a DbDateEdit, so the row type and the cast must change
    // together.
    dtViolationDate = static_cast<DbDateEdit*>(
        AddBoundRows(gbShipmentInfo, shipForm, DialogDatasource,
                     {{"dtViolationDate", "Violation Date", "VIOLATIONDATE", TBoundRow::Date}})
            .first());

    const wks::TViolationCounts counts = wks::BuildViolationCounts(
        ClientArea, DialogDatasource,
        {"edShipmentsDiscovered", "Shipments Discovered", "SHIPMENTINVIOLATION", TBoundRow::Number},
        {"edShipmentsChecked", "Shipments Checked", "SHIPMENTCHECKED", TBoundRow::Number});
    gbViolations = counts.group;
    edDiscovered = counts.discovered;
    edShipmentsDiscovered = counts.unitsDiscovered;
    edChecked = counts.checked;
    edShipmentsChecked = counts.unitsChecked;

    const wks::TCommentsBox comments = wks::BuildCommentsBox(ClientArea, DialogDatasource);
    gbComments = comments.group;
    mmComments = comments.memo;

    auto* l = new QVBoxLayout(ClientArea);
    l->addWidget(lblQuestion);
    l->addWidget(cbSelected);
    l->addWidget(gbShipmentInfo);
    l->addWidget(gbViolations);
    l->addWidget(gbComments, 1);
    // Each call starts at the widget where the one before ended; a new control has to be linked in
    // on both sides to keep the chain whole.
    setTabOrder(cbSelected, lcbShipment);
    setTabOrder(lcbShipment, dtViolationDate);
    setTabOrder(dtViolationDate, edDiscovered);
    setTabOrder(edDiscovered, edShipmentsDiscovered);
    setTabOrder(edShipmentsDiscovered, edChecked);
    setTabOrder(edChecked, edShipmentsChecked);
    setTabOrder(edShipmentsChecked, mmComments);

    Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    // clicked comes from the user and not from setChecked, so loading a record into the box cannot
    // empty its fields.
    connect(cbSelected, &QCheckBox::clicked, this, [this] { ApplySelected(true); });
    resize(560, 480);
}

void TdlgHHGGeneralQuestion::FormShow() {
    TbaseRavloDialog::FormShow();
    // The shipments of the review; the answer's own shipment stays chosen.
    if (auto* dm = qobject_cast<TdmHHGWks*>(DialogDataModule)) {
        dm->qyGeneral_Shipments_Lookup->close();
        dm->qyGeneral_Shipments_Lookup->open();
        dsShipments->setDataset(dm->qyGeneral_Shipments_Lookup);
        lcbShipment->setListSource(dsShipments, QStringLiteral("KEYSHIPMENT"),
                                   QStringLiteral("SHIPMENTNAME;SHIPMENTNUMBER;SHIPMENTDATE"));
    }
    if (Dataset* d = dataset())
        lblQuestion->setText(d->value(QStringLiteral("QUESTION")).toString());
    // Showing a record only sets the look of the groups; passing true here would wipe the details
    // of an unselected answer just by opening it.
    ApplySelected(false);
}

void TdlgHHGGeneralQuestion::ApplySelected(bool clear) {
    const bool on = cbSelected->isChecked();
    wks::ApplySelectedLook({gbShipmentInfo, gbComments, gbViolations}, on);
    Dataset* d = dataset();
    if (on || !clear || !d)
        return;
    // The click alone need not have put the dataset into edit state, which the writes below need.
    if (!d->isEditing())
        d->edit();
    // An invalid QVariant stores null rather than 0 or an empty text. ANSWER is not in the list;
    // ValidateRecord sets it to "F".
    for (const char* f : {"KEYSHIPMENT", "VIOLATIONDATE", "COMMENTS", "NUMBERDISCOVERED",
                          "NUMBERCHECKED", "SHIPMENTINVIOLATION", "SHIPMENTCHECKED"})
        d->setValue(QLatin1String(f), QVariant());
}

bool TdlgHHGGeneralQuestion::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    const bool selected = cbSelected->isChecked();
    if (selected && d->value(QStringLiteral("KEYSHIPMENT")).toString().isEmpty()) {
        Inform(QStringLiteral("Shipment name is required."));
        lcbShipment->setFocus();
        return false;
    }
    // Needed although ApplySelected empties these fields: a record opened with the box already
    // unticked was never clicked and may still hold a shipment or a date.
    if (!selected) {
        d->setValue(QStringLiteral("ANSWER"), QStringLiteral("F"));
        d->setValue(QStringLiteral("KEYSHIPMENT"), QVariant());
        d->setValue(QStringLiteral("VIOLATIONDATE"), QVariant());
    }
    // Both count checks also run for an unselected answer, whose counts are not reset above. 3
    // discovered with 2 checked is refused, and the focus goes to the discovered count.
    if (hhg::DiscoveredExceedsChecked(d->value(QStringLiteral("NUMBERDISCOVERED")),
                                      d->value(QStringLiteral("NUMBERCHECKED")))) {
        Inform(QStringLiteral("Number discovered cannot be larger than number checked"));
        edDiscovered->setFocus();
        return false;
    }
    if (hhg::DiscoveredExceedsChecked(d->value(QStringLiteral("SHIPMENTINVIOLATION")),
                                      d->value(QStringLiteral("SHIPMENTCHECKED")))) {
        Inform(QStringLiteral(
            "Number of shipments discovered cannot be larger than number of shipments checked"));
        edShipmentsDiscovered->setFocus();
        return false;
    }
    return true;
}
