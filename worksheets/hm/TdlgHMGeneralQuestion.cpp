/*
 * Edits one general answer through controls bound to the dialog's data source. FormShow loads the
 * driver list and the question text, then ApplySelected matches the panels to the "Selected" box.
 * A click on that box runs ApplySelected again, this time emptying the details when the box is
 * off. ValidateRecord makes the last corrections and refuses counts that contradict each other.
 */
#include "worksheets/hm/TdlgHMGeneralQuestion.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include "worksheets/common/WorksheetCounts.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hm/TdmHMWks.h"

// Builds the controls and binds them to their fields; the driver list and question text wait for
// FormShow, as they need the data module and the current record.
TdlgHMGeneralQuestion::TdlgHMGeneralQuestion(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgHMGeneralQuestion"));
    setWindowTitle(QStringLiteral("General Question"));
    setProperty("HelpContext", 125);
    lblQuestion = new QLabel(ClientArea);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    QFont bold = lblQuestion->font();
    bold.setBold(true);
    lblQuestion->setFont(bold);
    cbSelected = new DbCheckBox(QStringLiteral("Selected"), ClientArea);
    cbSelected->setObjectName(QStringLiteral("cbSelected"));
    cbSelected->setDataSource(DialogDatasource);
    cbSelected->setDataField(QStringLiteral("ANSWER"));
    pnlNoDrivers = new QLabel(QStringLiteral("No Drivers exist for this Review."), ClientArea);
    pnlNoDrivers->setObjectName(QStringLiteral("pnlNoDrivers"));
    pnlNoDrivers->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    pnlNoDrivers->hide();

    pnlDriver = new QWidget(ClientArea);
    pnlDriver->setObjectName(QStringLiteral("pnlDriver"));
    auto* driverForm = new QFormLayout(pnlDriver);
    // Has no dataset until FormShow attaches the driver query. It supplies the list only; the
    // chosen key goes to DRKEY through DialogDatasource.
    dsDrivers = new DataSource(nullptr, this);
    lcbDriver = new DbLookupComboBox(pnlDriver);
    lcbDriver->setObjectName(QStringLiteral("lcbDriver"));
    lcbDriver->setDataSource(DialogDatasource);
    lcbDriver->setDataField(QStringLiteral("DRKEY"));
    lcbDriver->setMinimumWidth(37 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    driverForm->addRow(QStringLiteral("Driver"), lcbDriver);
    // The cast relies on the row being declared as TBoundRow::Date; another kind would need
    // another control type here.
    dtTripDate = static_cast<DbDateEdit*>(
        AddBoundRows(pnlDriver, driverForm, DialogDatasource,
                     {{"dtTripDate", "Trip Date", "TRIPDATETIME", TBoundRow::Date}})
            .first());

    gbViolations = new QGroupBox(QStringLiteral("Violations "), ClientArea);
    gbViolations->setObjectName(QStringLiteral("gbViolations"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    // Filled by column, discovered on the left and checked on the right, so that the two numbers
    // ValidateRecord compares stand side by side.
    const QList<QWidget*> a = AddBoundRows(
        gbViolations, left, DialogDatasource,
        {{"edDiscovered", "Discovered", "NUMBERDISCOVERED", TBoundRow::Number},
         {"edDriversDiscovered", "Drivers Discovered", "DRIVERSINVIOLATION", TBoundRow::Number}});
    const QList<QWidget*> b = AddBoundRows(
        gbViolations, right, DialogDatasource,
        {{"edChecked", "Checked", "NUMBERCHECKED", TBoundRow::Number},
         {"edDriversChecked", "Drivers Checked", "DRIVERSCHECKED", TBoundRow::Number}});
    // The indexes follow the order of the rows in the lists above; reordering a list without these
    // lines would swap the fields that receive the focus after a warning.
    edDiscovered = static_cast<DbEdit*>(a[0]);
    edDriversDiscovered = static_cast<DbEdit*>(a[1]);
    edChecked = static_cast<DbEdit*>(b[0]);
    edDriversChecked = static_cast<DbEdit*>(b[1]);
    auto* counts = new QHBoxLayout(gbViolations);
    counts->addLayout(left);
    counts->addLayout(right);

    gbComments = new QGroupBox(QStringLiteral("Comments "), ClientArea);
    gbComments->setObjectName(QStringLiteral("gbComments"));
    mmComments = new DbMemo(gbComments);
    mmComments->setObjectName(QStringLiteral("mmComments"));
    mmComments->setDataSource(DialogDatasource);
    mmComments->setDataField(QStringLiteral("COMMENTS"));
    (new QVBoxLayout(gbComments))->addWidget(mmComments);

    auto* l = new QVBoxLayout(ClientArea);
    l->addWidget(lblQuestion);
    l->addWidget(cbSelected);
    l->addWidget(pnlNoDrivers);
    l->addWidget(pnlDriver);
    l->addWidget(gbViolations);
    l->addWidget(gbComments, 1);
    // Each call places the second control after the first, so the chain must be kept in sequence.
    // It goes down the discovered column before the checked one.
    setTabOrder(cbSelected, lcbDriver);
    setTabOrder(lcbDriver, dtTripDate);
    setTabOrder(dtTripDate, edDiscovered);
    setTabOrder(edDiscovered, edDriversDiscovered);
    setTabOrder(edDriversDiscovered, edChecked);
    setTabOrder(edChecked, edDriversChecked);
    setTabOrder(edDriversChecked, mmComments);
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Listens to clicked and not toggled, because clicked is sent for the user's action and not
    // when code sets the box. Showing a stored 'F' thus cannot empty the fields.
    connect(cbSelected, &QCheckBox::clicked, this, [this] { ApplySelected(true); });
    resize(560, 480);
}

void TdlgHMGeneralQuestion::FormShow() {
    TbaseRavloDialog::FormShow();
    // Stays true when the data module is not a TdmHMWks, so the notice then shows and the driver
    // box is disabled, as with an empty list.
    bool none = true;
    if (auto* dm = qobject_cast<TdmHMWks*>(DialogDataModule)) {
        // Reopening reads the employees again, so changes made since the last showing appear in
        // the list.
        dm->qyHMDrData->close();
        dm->qyHMDrData->open();
        none = dm->qyHMDrData->isEmpty();
        dsDrivers->setDataset(dm->qyHMDrData);
        lcbDriver->setListSource(dsDrivers, QStringLiteral("DRKEY"), QStringLiteral("FULLNAME"));
    }
    pnlNoDrivers->setVisible(none);
    if (Dataset* d = dataset())
        lblQuestion->setText(d->value(QStringLiteral("QUESTION")).toString());
    // Passes false because opening a record must only set the look and leave its stored details
    // alone.
    ApplySelected(false);
    // Comes after ApplySelected so that the lack of drivers has the last word, even for a selected
    // answer.
    if (none)
        lcbDriver->setEnabled(false);
}

void TdlgHMGeneralQuestion::ApplySelected(bool clear) {
    const bool on = cbSelected->isChecked();
    wks::ApplySelectedLook({pnlDriver, gbViolations, gbComments}, on);
    Dataset* d = dataset();
    // The look is already applied at this point; emptying needs an unselected box, the request to
    // clear and a dataset in edit or insert state, since values cannot be set otherwise.
    if (on || !clear || !d || !d->isEditing())
        return;
    // Sets null and not 0, so an unselected answer holds no counts instead of counts of zero.
    // ANSWER is not in the list, as the box itself is bound to it.
    for (const char* f : {"DRKEY", "TRIPDATETIME", "NUMBERDISCOVERED", "NUMBERCHECKED",
                          "DRIVERSINVIOLATION", "DRIVERSCHECKED", "COMMENTS"})
        d->setValue(QLatin1String(f), QVariant());
}

// Returning false refuses the record. The checks stop at the first failure, so the user gets one
// warning and the focus lands on the field it concerns.
bool TdlgHMGeneralQuestion::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    // Makes sure an unselected answer is stored as 'F', also when the field was null and the box
    // never touched.
    if (!cbSelected->isChecked())
        d->setValue(QStringLiteral("ANSWER"), QStringLiteral("F"));
    // With 3 discovered of 2 checked the record is refused; 2 of 2 is accepted.
    if (wks::DiscoveredExceedsChecked(d->value(QStringLiteral("NUMBERDISCOVERED")),
                                      d->value(QStringLiteral("NUMBERCHECKED")))) {
        Warn(QStringLiteral("Number discovered cannot be larger than number checked."));
        edDiscovered->setFocus();
        return false;
    }
    // The driver counts are compared separately, so valid violation counts do not cover for 4
    // drivers discovered of 3 checked.
    if (wks::DiscoveredExceedsChecked(d->value(QStringLiteral("DRIVERSINVIOLATION")),
                                      d->value(QStringLiteral("DRIVERSCHECKED")))) {
        Warn(QStringLiteral(
            "Number of drivers discovered cannot be larger than number of drivers checked."));
        edDriversDiscovered->setFocus();
        return false;
    }
    return true;
}
