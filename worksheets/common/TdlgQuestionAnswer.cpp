/*
 * Builds a dialog for one question's answer and keeps its inputs in step with the "Selected" box.
 * The constructor creates the controls bound to DialogDatasource, and FormShow then attaches the
 * driver list and sets the first enabled state. A later click on the box goes through
 * ApplySelected, which also empties the answer when the box is cleared. ValidateRecord settles
 * ANSWER, lets the derived dialog check its driver fields and compares the two pairs of counts
 * last.
 */
#include "worksheets/common/TdlgQuestionAnswer.h"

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
#include "worksheets/common/QuestionDialogParts.h"
#include "worksheets/common/WorksheetCounts.h"
#include "worksheets/common/WorksheetLayout.h"

TdlgQuestionAnswer::TdlgQuestionAnswer(QWidget* owner, const char* name, const QString& caption,
                                       int helpContext)
    : TbaseRavloDialog(owner) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setProperty("HelpContext", helpContext);
    const wks::TQuestionHead head = wks::BuildQuestionHead(ClientArea, DialogDatasource);
    lblQuestion = head.question;
    cbSelected = head.selected;
    pnlNoDrivers = new QLabel(QStringLiteral("No Drivers exist for this Review."), ClientArea);
    pnlNoDrivers->setObjectName(QStringLiteral("pnlNoDrivers"));
    pnlNoDrivers->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    pnlNoDrivers->hide();

    pnlDriver = new QWidget(ClientArea);
    pnlDriver->setObjectName(QStringLiteral("pnlDriver"));
    auto* driverForm = new QFormLayout(pnlDriver);
    // The source starts without a dataset, because the drivers are known only once FormShow has
    // asked DriverList for them.
    dsDrivers = new DataSource(nullptr, this);
    lcbDriver = new DbLookupComboBox(pnlDriver);
    lcbDriver->setObjectName(QStringLiteral("lcbDriver"));
    lcbDriver->setDataSource(DialogDatasource);
    lcbDriver->setDataField(QStringLiteral("DRKEY"));
    wks::NameDriversOffList(lcbDriver, DialogDatasource);
    lcbDriver->setMinimumWidth(37 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    driverForm->addRow(QStringLiteral("Driver"), lcbDriver);
    dtTripDate = static_cast<DbDateEdit*>(
        AddBoundRows(pnlDriver, driverForm, DialogDatasource,
                     {{"dtTripDate", "Trip Date", "TRIPDATETIME", TBoundRow::Date}})
            .first());

    const wks::TViolationCounts counts = wks::BuildViolationCounts(
        ClientArea, DialogDatasource,
        {"edDriversDiscovered", "Drivers Discovered", "DRIVERSINVIOLATION", TBoundRow::Number},
        {"edDriversChecked", "Drivers Checked", "DRIVERSCHECKED", TBoundRow::Number});
    gbViolations = counts.group;
    edDiscovered = counts.discovered;
    edDriversDiscovered = counts.unitsDiscovered;
    edChecked = counts.checked;
    edDriversChecked = counts.unitsChecked;

    const wks::TCommentsBox comments = wks::BuildCommentsBox(ClientArea, DialogDatasource);
    gbComments = comments.group;
    mmComments = comments.memo;

    auto* l = new QVBoxLayout(ClientArea);
    l->addWidget(lblQuestion);
    l->addWidget(cbSelected);
    l->addWidget(pnlNoDrivers);
    l->addWidget(pnlDriver);
    l->addWidget(gbViolations);
    l->addWidget(gbComments, 1);
    // Each call links one pair, so the chain has to run in this order from the box to the
    // comments.
    setTabOrder(cbSelected, lcbDriver);
    setTabOrder(lcbDriver, dtTripDate);
    setTabOrder(dtTripDate, edDiscovered);
    setTabOrder(edDiscovered, edDriversDiscovered);
    setTabOrder(edDriversDiscovered, edChecked);
    setTabOrder(edChecked, edDriversChecked);
    setTabOrder(edDriversChecked, mmComments);
    // The title is read when a warning appears, so a caption changed after construction is the one
    // shown.
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // The clicked signal comes from the user's action and not from setChecked, so loading a record
    // into the box cannot clear its stored answer.
    connect(cbSelected, &QCheckBox::clicked, this, [this] { ApplySelected(true); });
    resize(560, 480);
}

// DriverList is pure virtual, so it is called here and not in the constructor, where the derived
// class does not exist yet. A null list and an empty one are treated alike: the notice appears and
// the driver box is disabled.
void TdlgQuestionAnswer::FormShow() {
    TbaseRavloDialog::FormShow();
    bool none = true;
    if (Dataset* list = DriverList()) {
        none = list->isEmpty();
        dsDrivers->setDataset(list);
        lcbDriver->setListSource(dsDrivers, QStringLiteral("DRKEY"), QStringLiteral("FULLNAME"));
    }
    pnlNoDrivers->setVisible(none);
    if (Dataset* d = dataset())
        lblQuestion->setText(d->value(QStringLiteral("QUESTION")).toString());
    // Passing false adjusts the look without touching the record, so merely opening the dialog
    // changes no data.
    ApplySelected(false);
    // Disabling the box itself, and not its panel, lasts: Qt keeps an explicitly disabled child
    // disabled when ApplySelected later enables pnlDriver.
    if (none)
        lcbDriver->setEnabled(false);
}

// The look is applied in both directions, but fields are emptied only when the box is off, clear
// is true and there is a dataset. ANSWER is not in the list below, since the box is bound to it.
void TdlgQuestionAnswer::ApplySelected(bool clear) {
    const bool on = cbSelected->isChecked();
    wks::ApplySelectedLook({pnlDriver, gbViolations, gbComments}, on);
    Dataset* d = dataset();
    if (on || !clear || !d)
        return;
    if (!d->isEditing())
        d->edit();
    for (const char* f : {"DRKEY", "TRIPDATETIME", "NUMBERDISCOVERED", "NUMBERCHECKED",
                          "DRIVERSINVIOLATION", "DRIVERSCHECKED", "COMMENTS"})
        d->setValue(QLatin1String(f), QVariant());
}

bool TdlgQuestionAnswer::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    // An unselected question is stored as an explicit "F", also where ANSWER was still null.
    if (!cbSelected->isChecked())
        d->setValue(QStringLiteral("ANSWER"), QStringLiteral("F"));
    if (!CheckDriverFields())
        return false;
    // Equal counts pass: 3 discovered of 3 checked is accepted, 4 of 3 is refused. An empty
    // checked count is 0, so 1 discovered without a checked count is refused too.
    if (wks::DiscoveredExceedsChecked(d->value(QStringLiteral("NUMBERDISCOVERED")),
                                      d->value(QStringLiteral("NUMBERCHECKED")))) {
        Warn(QStringLiteral("Number discovered cannot be larger than number checked."));
        edDiscovered->setFocus();
        return false;
    }
    if (wks::DiscoveredExceedsChecked(d->value(QStringLiteral("DRIVERSINVIOLATION")),
                                      d->value(QStringLiteral("DRIVERSCHECKED")))) {
        Warn(QStringLiteral(
            "Number of drivers discovered cannot be larger than number of drivers checked."));
        edDriversDiscovered->setFocus();
        return false;
    }
    return true;
}
