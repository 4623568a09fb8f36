/*
 * Edits one row of the violations table, where an added row takes its section from the violations
 * already recorded for RevKey. BuildCBList fills the section box together with two parallel lists,
 * VKeys and FedStates, and a choice in the box makes cbSectionCloseUp copy that violation's
 * details into the row. SECTION1 itself is written only by ValidateRecord, when the row is saved.
 * RevKey must be set before the dialog is shown, because the list is built then and again at each
 * activation of the window.
 */
#include "review/drivers/TdlgViolationsDiscovered.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"

TdlgViolationsDiscovered::TdlgViolationsDiscovered(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgViolationsDiscovered"));
    setWindowTitle(QStringLiteral("Table of Violations"));
    setProperty("HelpContext", 301);
    Inform = [this](const QString& text) {
        QMessageBox::information(this, QApplication::applicationName(), text);
    };

    auto* layout = new QVBoxLayout(ClientArea);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* info = new DbEdit(ClientArea);
    info->setObjectName(QStringLiteral("dbeIdInfo"));
    info->setDataSource(DialogDatasource);
    info->setDataField(QStringLiteral("INFORMATION"));
    info->setMinimumWidth(380);
    dbeIdInfo = info;
    auto* date = new DbDateEdit(ClientArea);
    date->setObjectName(QStringLiteral("dtpViolationDate"));
    date->setDataSource(DialogDatasource);
    date->setDataField(QStringLiteral("VIOLATION_DATE"));
    dtpViolationDate = date;
    // A plain combo box, not bound to the dataset: what it shows reaches the row through
    // cbSectionCloseUp and ValidateRecord.
    cbSection = new QComboBox(ClientArea);
    cbSection->setObjectName(QStringLiteral("cbSection"));
    auto* desc = new DbEdit(ClientArea);
    desc->setObjectName(QStringLiteral("dbeViolDesc"));
    desc->setDataSource(DialogDatasource);
    desc->setDataField(QStringLiteral("VIOLATION_DESCRIPTION"));
    // Read-only because the text is copied from the chosen violation.
    desc->setReadOnly(true);
    // Room for a whole description (up to 80 characters).
    desc->setMinimumWidth(desc->fontMetrics().averageCharWidth() * 80);
    dbeViolDesc = desc;
    form->addRow(QStringLiteral("Identifying Information"), info);
    form->addRow(QStringLiteral("Violation Date"), date);
    form->addRow(QStringLiteral("Section #"), cbSection);
    form->addRow(QStringLiteral("Violation Description"), desc);
    lblNote = new QLabel(QStringLiteral("NOTE: Violations need to be added to Part B before\n"
                                        "they can be added to the Table of Violations."),
                         ClientArea);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(lblNote);
    layout->addStretch(1);
    setTabOrder(info, date);
    setTabOrder(date, cbSection);
    setTabOrder(cbSection, desc);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // rebuilding the list does not write to the row.
    connect(cbSection, qOverload<int>(&QComboBox::activated), this,
            &TdlgViolationsDiscovered::cbSectionCloseUp);

    disconnect(acAdd, &QAction::triggered, this, nullptr);
    // addAnother calls acAddExecute itself, so it replaces the action's former connection to this
    // dialog.
    connect(acAdd, &QAction::triggered, this, &TdlgViolationsDiscovered::addAnother);
    resize(560, 230);
}

void TdlgViolationsDiscovered::FormShow() {
    TbaseRavloDialog::FormShow();
    // An edited row keeps the violation it was made for.
    if (DialogMode != dmAdd)
        cbSection->setEnabled(false);
    BuildCBList();
}

// Another window may have recorded violations in the meantime, so the list is read again whenever
// this one becomes active. The event still goes on to the base class.
bool TdlgViolationsDiscovered::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        BuildCBList();
    return TbaseRavloDialog::event(e);
}

// Item i of the box, VKeys[i] and FedStates[i] describe the same violation, so the three are
// cleared and filled together.
void TdlgViolationsDiscovered::BuildCBList() {
    Dataset* ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // The choice is remembered by section and key, not by index, because the rebuilt list may have
    // rows in other places.
    const QString chosen =
        cbSection->currentIndex() >= 0 ? cbSection->currentData().toString() : QString();
    const QString chosenKey =
        cbSection->currentIndex() >= 0 ? VKeys.value(cbSection->currentIndex()) : QString();
    cbSection->clear();
    VKeys.clear();
    FedStates.clear();
    // An existing row offers just its own section, taken from the row itself; VIOLDATA is not
    // read.
    if (DialogMode != dmAdd) {
        const QString section = ds->value(QStringLiteral("SECTION1")).toString();
        cbSection->addItem(section, section);
        VKeys << ds->value(QStringLiteral("VKEY")).toString();
        FedStates << ds->value(QStringLiteral("FEDSTATE")).toString();
        cbSection->setCurrentIndex(0);
        return;
    }
    Database& db = *ds->database();
    for (const QVariantList& r :
         db.rows(QStringLiteral("select SECTION1_F, FEDSTATE, VKEY from VIOLDATA where REVKEY = "
                                ":REVKEY order by VKEY"),
                 {{QStringLiteral("REVKEY"), RevKey}})) {
        const QString section = r.value(0).toString();
        // The text shown carries the mark and the item's data does not: section 391.11 with mark X
        // reads "391.11 - X" and holds "391.11", the form that ValidateRecord stores.
        cbSection->addItem(section + QStringLiteral(" - ") + r.value(1).toString(), section);
        FedStates << r.value(1).toString();
        VKeys << r.value(2).toString();
    }
    // If the chosen violation was item 2 and a new one now sorts before it, keep becomes 3. It
    // stays -1 when nothing was chosen or the violation is gone. Setting -1 matters too: a combo
    // box selects the first item added to it, which would pass for a choice in ValidateRecord.
    int keep = -1;
    for (int i = 0; i < VKeys.size() && !chosenKey.isEmpty(); ++i)
        if (VKeys[i] == chosenKey && cbSection->itemData(i).toString() == chosen)
            keep = i;
    cbSection->setCurrentIndex(keep);
}

// The bounds check keeps the index valid for VKeys; FedStates is filled in step with it.
void TdlgViolationsDiscovered::cbSectionCloseUp(int index) {
    Dataset* ds = dataset();
    if (DialogMode != dmAdd || !ds || !ds->isEditing() || index < 0 || index >= VKeys.size())
        return;
    const QString key = VKeys[index];
    ds->setValue(QStringLiteral("REVKEY"), RevKey);
    ds->setValue(QStringLiteral("VKEY"), key);
    // The chosen violation's own mark: federal or state.
    ds->setValue(QStringLiteral("FEDSTATE"), FedStates.value(index));
    const QList<QVariantList> found = ds->database()->rows(
        QStringLiteral(
            "select VCAT, CRITICAL, SHORTDSCPT, SECTION2 from VIOLUS where VKEY = :VKEY"),
        {{QStringLiteral("VKEY"), key}});
    if (found.isEmpty())
        return;
    // The positions follow the column order of the select above, so a change there must be made
    // here as well.
    const QVariantList& v = found.first();
    ds->setValue(QStringLiteral("VCAT"), v.value(0));
    ds->setValue(QStringLiteral("CRITICAL"), v.value(1));
    ds->setValue(QStringLiteral("VIOLATION_DESCRIPTION"), v.value(2));
    ds->setValue(QStringLiteral("SECTION2"), v.value(3));
}

// Only an added row needs a choice; an edited one keeps the SECTION1 it has.
bool TdlgViolationsDiscovered::ValidateRecord() {
    Dataset* ds = dataset();
    if (DialogMode == dmAdd && cbSection->currentIndex() < 0) {
        Inform(QStringLiteral("Section # must contain a value."));
        cbSection->setFocus();
        return false;
    }
    if (ds && DialogMode == dmAdd)
        ds->setValue(QStringLiteral("SECTION1"), cbSection->currentData());
    return true;
}

// A grown record count shows that the add was accepted. The box is then emptied, since BuildCBList
// would otherwise carry the last row's section over and the new row could be saved without a
// choice of its own.
void TdlgViolationsDiscovered::addAnother() {
    Dataset* ds = dataset();
    const int before = ds ? ds->recordCount() : 0;
    acAddExecute();
    if (ds && ds->recordCount() > before)
        cbSection->setCurrentIndex(-1);  // the new row has no section yet
}
