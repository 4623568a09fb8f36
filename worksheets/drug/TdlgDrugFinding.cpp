/*
 * Gives the finding dialogs their driver box, data-bound date pickers and check boxes, and the
 * checks run before a record is kept. FormShow caps the pickers, fills the driver list and notes
 * the driver the row came with, which CheckDriver later compares with the current one. A changed
 * date or a click on a watched box leads back to ApplyRules. DrugEmploymentCheck looks up the
 * driver's dates in TdmDrgWks, asks the user, and clears a date that is not confirmed.
 */
#include "worksheets/drug/TdlgDrugFinding.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/common/QuestionDialogParts.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/drug/DrugRules.h"

bool DrugEmploymentCheck::Check(QWidget* dialog, Dataset* row, TdmDrgWks* dm,
                                const DrugDate& date) {
    Dataset* d = row;
    const QVariant v = date.picker->value();
    // A picker value that is still text counts as no date, so it passes here rather than being
    // parsed by DateOf.
    const QDate day = drug::DateOf(v.typeId() == QMetaType::QString ? QVariant() : v);
    if (!day.isValid() || !dm || !d)
        return true;
    const QString drKey = d->value(QStringLiteral("DRKEY")).toString();
    if (dm->DriverEmployedOn(drKey, day))
        return true;
    if (!dm->tbDrivers->isActive())
        dm->tbDrivers->open();
    // The values are used in the order the fields are named: hire, leave, rehire. If the list
    // comes back empty, value(0) is a null QVariant, the hire date is invalid and the date passes.
    const QVariantList r = dm->tbDrivers->lookup(QStringLiteral("DRKEY"), {drKey},
                                                 QStringLiteral("HIREDATE;LEAVEDATE;REHIRE"));
    const QDate hire = drug::DateOf(r.value(0));
    if (!hire.isValid())
        return true;
    const QString question = drug::EmploymentQuestion(
        date.label, day, hire, drug::DateOf(r.value(1)), drug::DateOf(r.value(2)));
    if (Question(dialog, question) == QMessageBox::Yes)
        return true;
    // The row goes into edit state before its field is emptied. Field and picker are both cleared,
    // so neither keeps the refused date.
    if (!d->isEditing())
        d->edit();
    d->setValue(QLatin1String(date.field), QVariant());
    date.picker->setValue(QVariant());
    date.picker->setFocus();
    return false;
}

int DrugEmploymentCheck::Question(QWidget* parent, const QString& text) const {
    if (Ask)
        return Ask(text);
    return QMessageBox::question(parent, parent->windowTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TdlgDrugFinding::TdlgDrugFinding(QWidget* owner, const char* name, const QString& caption)
    : TbaseRavloDialog(owner) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    dsDrivers = new DataSource(nullptr, this);
    lcbDriver = new DbLookupComboBox(ClientArea);
    lcbDriver->setObjectName(QStringLiteral("lcbDriver"));
    lcbDriver->setDataSource(DialogDatasource);
    lcbDriver->setDataField(QStringLiteral("DRKEY"));
    wks::NameDriversOffList(lcbDriver, DialogDatasource);
    lcbDriver->setMinimumWidth(37 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    dtTripDate = nullptr;
    cbExample = nullptr;
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    Today = [] { return QDate::currentDate(); };
}

// Null when the dialog's module is missing or of another class, which the callers allow for.
TdmDrgWks* TdlgDrugFinding::module() const {
    return qobject_cast<TdmDrgWks*>(DialogDataModule);
}

Dataset* TdlgDrugFinding::DriverList(TdmDrgWks* dm) {
    return dm->qyDrData;
}

void TdlgDrugFinding::FormShow() {
    TbaseRavloDialog::FormShow();
    // The cap is set at each show, so Today can be replaced after construction.
    for (DbDateEdit* p : m_pickers) p->setMaximumDate(Today());
    if (TdmDrgWks* dm = module()) {
        Dataset* list = DriverList(dm);
        if (!list->isActive())
            list->open();
        dsDrivers->setDataset(list);
        lcbDriver->setListSource(dsDrivers, QStringLiteral("DRKEY"), QStringLiteral("FULLNAME"));
    }
    // DriverChanged measures against this value, so it is taken before the user can edit the row.
    if (Dataset* d = dataset())
        m_shownDriver = d->value(QStringLiteral("DRKEY"));
    ApplyRules();
}

bool TdlgDrugFinding::DriverChanged() const {
    const Dataset* d = dataset();
    return d && d->value(QStringLiteral("DRKEY")).toString() != m_shownDriver.toString();
}

bool TdlgDrugFinding::CheckDriver(bool duplicates) {
    Dataset* d = dataset();
    const QString drKey = d ? d->value(QStringLiteral("DRKEY")).toString() : QString();
    if (drKey.trimmed().isEmpty()) {
        Warn(QStringLiteral("A Driver is required."));
        lcbDriver->setFocus();
        return false;
    }
    // The query runs only for a changed driver, since an unchanged one would find its own saved
    // row and be reported as a duplicate.
    if (duplicates && DriverChanged() &&
        DuplicateExists(
            QStringLiteral("DrugWks_DriverViolations"),
            {{QStringLiteral("REVKEY"), d->value(QStringLiteral("REVKEY"))},
             {QStringLiteral("DRKEY"), drKey},
             {QStringLiteral("VIOLATIONTYPE"), d->value(QStringLiteral("VIOLATIONTYPE"))}})) {
        Warn(QStringLiteral("This driver has already been added. Select another driver."));
        lcbDriver->setFocus();
        return false;
    }
    return true;
}

bool TdlgDrugFinding::CheckDateOrder(const QList<DateOrder>& pairs) {
    for (const DateOrder& o : pairs) {
        const QDate later = pickedDate(o.later);
        const QDate earlier = pickedDate(o.earlier);
        // Equal dates pass, and a pair with an empty side is skipped: a later date of 03/02
        // against an earlier one of 03/05 is refused, 03/05 against 03/05 is not.
        if (later.isValid() && earlier.isValid() && later < earlier) {
            Warn(QStringLiteral("%1 cannot be before %2.").arg(o.laterLabel, o.earlierLabel));
            o.later->setFocus();
            return false;
        }
    }
    return true;
}

bool TdlgDrugFinding::CheckDatesKeeping(const QList<DrugDate>& dates) {
    for (const DrugDate& date : dates)
        if (!Employment.Check(this, dataset(), module(), date))
            return false;
    return true;
}

// Results are ignored, so each date gets its own question, where CheckDatesKeeping stops at the
// first refusal.
void TdlgDrugFinding::CheckDatesClearing(const QList<DrugDate>& dates) {
    for (const DrugDate& date : dates) Employment.Check(this, dataset(), module(), date);
}

DbDateEdit* TdlgDrugFinding::addDate(QWidget* parent, QFormLayout* form, const char* name,
                                     const char* label, const char* field) {
    auto* p = new DbDateEdit(parent);
    p->setObjectName(QLatin1String(name));
    p->setDataSource(DialogDatasource);
    p->setDataField(QLatin1String(field));
    form->addRow(QLatin1String(label), p);
    m_pickers << p;
    // Values that load before the dialog is visible are ignored here; FormShow runs the rules once
    // itself. A picker must be added before that, or it misses the cap on today's date.
    connect(p, &DbDateEdit::valueChanged, this, [this] {
        if (isVisible())
            ApplyRules();
    });
    return p;
}

DbCheckBox* TdlgDrugFinding::addCheck(QWidget* parent, QLayout* layout, const char* name,
                                      const char* caption, const char* field) {
    auto* c = new DbCheckBox(QLatin1String(caption), parent);
    c->setObjectName(QLatin1String(name));
    c->setDataSource(DialogDatasource);
    c->setDataField(QLatin1String(field));
    layout->addWidget(c);
    return c;
}

QGroupBox* TdlgDrugFinding::addGroup(const char* name, const QString& title) {
    auto* g = new QGroupBox(title, ClientArea);
    g->setObjectName(QLatin1String(name));
    return g;
}

// Text and null both give an invalid date here, so text that is no date counts as neither picked
// nor blank (see isBlank).
QDate TdlgDrugFinding::pickedDate(DbDateEdit* picker) {
    const QVariant v = picker->value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : QDate();
}

bool TdlgDrugFinding::isBlank(DbDateEdit* picker) {
    return picker->value().isNull();
}

void TdlgDrugFinding::clearFields(const QStringList& fields) {
    Dataset* d = dataset();
    if (!d)
        return;
    bool any = false;
    // When all the fields are already empty the method returns early, so the row is not put into
    // edit state for nothing.
    for (const QString& f : fields) any = any || !d->value(f).isNull();
    if (!any)
        return;
    if (!d->isEditing())
        d->edit();
    for (const QString& f : fields) d->setValue(f, QVariant());
}

void TdlgDrugFinding::setPickers(const QList<DbDateEdit*>& pickers, bool on) {
    for (DbDateEdit* p : pickers) {
        p->setEnabled(on);
        wks::ApplyInputLook(p, on);
    }
}

void TdlgDrugFinding::watchTested(QCheckBox* box, const QStringList& fields) {
    // clicked fires for the user's clicks but not for setChecked, so loading a record clears
    // nothing. The fields are emptied before ApplyRules so that the rules see them empty.
    connect(box, &QCheckBox::clicked, this, [this, box, fields] {
        if (!isVisible())
            return;
        if (!box->isChecked())
            clearFields(fields);
        ApplyRules();
    });
}

void TdlgDrugFinding::setEarliest(DbDateEdit* picker, const QDate& date) {
    picker->setMinimumDate(date);  // no date lifts the limit
}
