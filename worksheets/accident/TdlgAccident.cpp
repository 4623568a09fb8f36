/*
 * Builds the accident entry form in code and keeps its record consistent while the user edits it.
 * The bound controls read and write the dialog's dataset through DialogDatasource, and the buttons
 * and checks work on that same dataset through dataset(). A driver reaches the record through
 * SetDriver, whether picked from the list, cleared or newly added, so the key and the shown values
 * change together. FormShow and addAnother fill null flags and numbers, and ValidateRecord tests
 * the required values before it passes on the base's answer.
 */
#include "worksheets/accident/TdlgAccident.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/accident/TdmACCWks.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/common/PickRow.h"

namespace {

// Flag columns that SetDefaults turns from null to "F". Five of them, such as TOWED and
// RECORDABLE_ACCIDENT, have no check box on this form, so the defaults are what fills them here.
// INJURIED and NOT_RECORED_IN_REGISTER are spelled as in the select of TdmACCWks; a corrected
// spelling would no longer name the column.
const char* kFlags[] = {"TOWED",
                        "INJURIED",
                        "FATALITY",
                        "ACCIDENT_NOT_ON_FILE",
                        "DRIVER_CITED",
                        "FED_STATE",
                        "HM_INCIDENT",
                        "NON_PREVENTABLE",
                        "NOT_ON_PROFILE",
                        "NOT_RECORED_IN_REGISTER",
                        "NOT_SENT_TO_STATE",
                        "RECOMMENDED_FOR_REMOVAL",
                        "RECORDABLE_ACCIDENT"};
// Count columns that must not stay null: SetDefaults fills them when editing starts, and
// ValidateRecord fills them again because the user can empty the edits in between.
const char* kNumbers[] = {"NUMBER_FATALITIES", "NUMBER_INJURED", "NUMBER_TOWED"};
// The values copied together from a driver row to the accident. In the TdmACCWks select DRKEY
// belongs to the accident itself, while the other four are joined from the driver table; they are
// set here as well so that the form shows the new driver at once.
const QStringList& driverFields() {
    static const QStringList fields{"DRKEY", "FNAME", "LNAME", "CDLNUM", "DOB"};
    return fields;
}

QFormLayout* formOf(QGroupBox* box) {
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight);
    return form;
}

}  // namespace

// The group boxes are filled from row lists, and the controls are then fetched by position. The
// casts are unchecked, so each index must match both the place and the kind of its row: d[1] is a
// DbDateEdit only because the second driver row is marked Date. Inserting or moving a row means
// adjusting the indexes after it.
TdlgAccident::TdlgAccident(QWidget* owner)
    : TdlgWorksheetRecord(owner, QStringLiteral("AC"), QStringLiteral("KEY_ACCIDENT")) {
    setObjectName(QStringLiteral("dlgAccident"));
    setWindowTitle(QStringLiteral("Accident"));
    acAdd->setToolTip(QStringLiteral("Add another accident"));
    Database* db = AppDatabase;
    qyStates = new Query(
        *db, QStringLiteral("select State, StateName\nfrom States\norder by State"), this);
    qyStates->setObjectName(QStringLiteral("qyStates"));
    dsStates = new DataSource(qyStates, this);

    // Driver: the shown values come from the driver's row and are not typed here.
    gbDriver = new QGroupBox(QStringLiteral("Driver"), tsInformation);
    gbDriver->setObjectName(QStringLiteral("gbDriver"));
    QFormLayout* driverForm = formOf(gbDriver);
    const QList<QWidget*> d = AddBoundRows(gbDriver, driverForm, DialogDatasource,
                                           {{"edFirstName", "First Name", "FNAME"},
                                            {"dtBirthDate", "Birth Date", "DOB", TBoundRow::Date},
                                            {"edLicenseNumber", "License Number", "CDLNUM"},
                                            {"edLastName", "Last Name", "LNAME"}});
    edFirstName = static_cast<DbEdit*>(d[0]);
    dtBirthDate = static_cast<DbDateEdit*>(d[1]);
    edLicenseNumber = static_cast<DbEdit*>(d[2]);
    edLastName = static_cast<DbEdit*>(d[3]);
    // Only the four values taken from the driver's row are tinted and made read-only. DRIVER_CITED
    // belongs to the accident and is added after this loop, so it stays editable.
    for (QWidget* w : d) SetControlColor(w, InfoBackground());
    edFirstName->setReadOnly(true);
    dtBirthDate->setReadOnly(true);
    edLicenseNumber->setReadOnly(true);
    edLastName->setReadOnly(true);
    btnSelect = new QPushButton(QStringLiteral("Select"), gbDriver);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnClear = new QPushButton(QStringLiteral("Clear"), gbDriver);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnAddDriver = new QPushButton(QStringLiteral("Add"), gbDriver);
    btnAddDriver->setObjectName(QStringLiteral("btnAddDriver"));
    btnAddDriver->setToolTip(QStringLiteral("Add a new driver"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnAddDriver);
    buttons->addStretch();
    driverForm->addRow(QString(), buttons);
    // A second AddBoundRows call, made after the button row, is what puts this check box below the
    // buttons.
    cbDriverCited = static_cast<DbCheckBox*>(
        AddBoundRows(gbDriver, driverForm, DialogDatasource,
                     {{"cbDriverCited", "Driver Cited", "DRIVER_CITED", TBoundRow::Check}})[0]);

    gbAccident = new QGroupBox(QStringLiteral("Accident"), tsInformation);
    gbAccident->setObjectName(QStringLiteral("gbAccident"));
    QFormLayout* accidentForm = formOf(gbAccident);
    const QList<QWidget*> a =
        AddBoundRows(gbAccident, accidentForm, DialogDatasource,
                     {{"edReportNumber", "Report #", "REPORT_NUMBER"},
                      {"dtReportDate", "Report Date", "REPORT_DATE", TBoundRow::Date},
                      {"edLocation", "Location", "LOCATION"},
                      {"edCity", "City", "CITY"}});
    edReportNumber = static_cast<DbEdit*>(a[0]);
    dtReportDate = static_cast<DbDateEdit*>(a[1]);
    edLocation = static_cast<DbEdit*>(a[2]);
    edCity = static_cast<DbEdit*>(a[3]);
    edReportNumber->setMaxLength(12);
    edLocation->setMaxLength(35);
    edCity->setMaxLength(35);
    // The state combo works with two sources: dsStates supplies the list, and DialogDatasource
    // supplies the STATE field that receives the choice. It is added between two AddBoundRows
    // calls so that it sits right below City.
    lcbState = new DbLookupComboBox(gbAccident);
    lcbState->setObjectName(QStringLiteral("lcbState"));
    lcbState->setListSource(dsStates, QStringLiteral("STATE"), QStringLiteral("STATE;STATENAME"));
    lcbState->setDataSource(DialogDatasource);
    lcbState->setDataField(QStringLiteral("STATE"));
    accidentForm->addRow(QStringLiteral("State"), lcbState);
    const QList<QWidget*> n =
        AddBoundRows(gbAccident, accidentForm, DialogDatasource,
                     {{"dtAccidentDate", "Accident Date && Time", "ACCIDENT_DATE", TBoundRow::Date},
                      {"edNumFatalities", "# Fatalities", "NUMBER_FATALITIES", TBoundRow::Number},
                      {"edNumInjured", "# Injured", "NUMBER_INJURED", TBoundRow::Number},
                      {"edNumTowed", "# Towed", "NUMBER_TOWED", TBoundRow::Number},
                      {"cbIntrastate", "Intrastate", "FED_STATE", TBoundRow::Check},
                      {"cbHMIncident", "HM Incident", "HM_INCIDENT", TBoundRow::Check}});
    dtAccidentDate = static_cast<DbDateEdit*>(n[0]);
    // ACCIDENT_DATE carries the time as well as the day, so the editor has to show both;
    // ValidateRecord empties the separate REPORT_TIME column.
    dtAccidentDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    edNumFatalities = static_cast<DbEdit*>(n[1]);
    edNumInjured = static_cast<DbEdit*>(n[2]);
    edNumTowed = static_cast<DbEdit*>(n[3]);
    for (DbEdit* e : {edNumFatalities, edNumInjured, edNumTowed}) e->setMaxLength(4);
    cbIntrastate = static_cast<DbCheckBox*>(n[4]);
    cbHMIncident = static_cast<DbCheckBox*>(n[5]);

    gbViolations = new QGroupBox(QStringLiteral("Violations"), tsInformation);
    gbViolations->setObjectName(QStringLiteral("gbViolations"));
    const QList<QWidget*> v =
        AddBoundRows(gbViolations, formOf(gbViolations), DialogDatasource,
                     {{"cbNotRecordedInRegister", "Not recorded in Register",
                       "NOT_RECORED_IN_REGISTER", TBoundRow::Check},
                      {"cbNotSentToState", "Accident report not maintained when required",
                       "NOT_SENT_TO_STATE", TBoundRow::Check}});
    cbNotRecordedInRegister = static_cast<DbCheckBox*>(v[0]);
    cbNotSentToState = static_cast<DbCheckBox*>(v[1]);

    gbOther = new QGroupBox(QStringLiteral("Other"), tsInformation);
    gbOther->setObjectName(QStringLiteral("gbOther"));
    const QList<QWidget*> o =
        AddBoundRows(gbOther, formOf(gbOther), DialogDatasource,
                     {{"cbNotOnProfile", "Not on Profile", "NOT_ON_PROFILE", TBoundRow::Check},
                      {"cbNonPreventable", "Non Preventable", "NON_PREVENTABLE", TBoundRow::Check},
                      {"cbRecommendedForRemoval", "Recommended for removal",
                       "RECOMMENDED_FOR_REMOVAL", TBoundRow::Check}});
    cbNotOnProfile = static_cast<DbCheckBox*>(o[0]);
    cbNonPreventable = static_cast<DbCheckBox*>(o[1]);
    cbRecommendedForRemoval = static_cast<DbCheckBox*>(o[2]);

    // The accident box spans rows 0 and 1 of the right column, beside Driver and Violations, with
    // Other below on the left. Row 3 holds nothing and takes the spare height, which keeps the
    // boxes together at the top.
    auto* grid = new QGridLayout(tsInformation);
    grid->addWidget(gbDriver, 0, 0);
    grid->addWidget(gbAccident, 0, 1, 2, 1);
    grid->addWidget(gbViolations, 1, 0);
    grid->addWidget(gbOther, 2, 0);
    grid->setRowStretch(3, 1);

    // Tab order: the left column as it shows (the driver's commands, then
    // the marks below them), then the accident's facts on the right.
    setTabOrder(btnSelect, btnClear);
    setTabOrder(btnClear, btnAddDriver);
    setTabOrder(btnAddDriver, cbDriverCited);
    setTabOrder(cbDriverCited, edReportNumber);
    setTabOrder(edCity, lcbState);
    setTabOrder(lcbState, dtAccidentDate);
    // setTabOrder puts its second widget directly after its first, so each pass pushes
    // edReportNumber one place further back. It was linked to cbDriverCited above and ends up
    // after cbRecommendedForRemoval, the last mark.
    QWidget* previous = cbDriverCited;
    for (DbCheckBox* mark : {cbNotRecordedInRegister, cbNotSentToState, cbNotOnProfile,
                             cbNonPreventable, cbRecommendedForRemoval}) {
        setTabOrder(previous, mark);
        previous = mark;
    }

    // Both hooks get their normal behaviour here, so a replacement has to be assigned after
    // construction.
    PickDriver = [this] { return pickFromList(); };
    RunDriverDialog = [](TdlgDrivers* dlg) { return dlg->ShowModal(); };
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        const QVariantMap driver = PickDriver ? PickDriver() : QVariantMap();
        // An empty map means that nothing was chosen and must not reach SetDriver, which would
        // blank the present driver; that is how ClearDriver works.
        if (!driver.isEmpty())
            SetDriver(driver);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearDriver(); });
    connect(btnAddDriver, &QPushButton::clicked, this, [this] { AddDriver(); });
    // "Add Another": the base's, then the new record starts unticked on the first page.
    disconnect(acAdd, &QAction::triggered, this, nullptr);
    connect(acAdd, &QAction::triggered, this, [this] { addAnother(); });
    resize(760, 500);
}

// The state list is closed and opened again on each show, so it is read afresh; the constructor
// only prepares the query.
void TdlgAccident::FormShow() {
    TdlgWorksheetRecord::FormShow();
    qyStates->close();
    qyStates->open();
    SetDefaults();
}

// Works only on a record already being edited, so looking at a stored row does not start a change.
// Values that are present are kept: with TOWED null, HM_INCIDENT "T" and NUMBER_INJURED null, the
// result is "F", "T" and 0.
void TdlgAccident::SetDefaults() {
    Dataset* d = dataset();
    if (!d || !d->isEditing())
        return;
    for (const char* f : kFlags)
        if (d->value(QLatin1String(f)).isNull())
            d->setValue(QLatin1String(f), QStringLiteral("F"));
    for (const char* f : kNumbers)
        if (d->value(QLatin1String(f)).isNull())
            d->setValue(QLatin1String(f), 0);
}

// The base check runs first, but its answer is returned last, so the driver and report checks
// below still run when the base has said no. They stop at the first missing value: with both LNAME
// and REPORT_NUMBER empty, only the last name is reported.
bool TdlgAccident::ValidateRecord() {
    const bool base = TdlgWorksheetRecord::ValidateRecord();
    Dataset* d = dataset();
    if (!d)
        return false;
    // The time lives in ACCIDENT_DATE; the old column is left empty.
    d->setValue(QStringLiteral("REPORT_TIME"), QVariant());
    // An emptied number stands for none.
    for (const char* f : kNumbers)
        if (d->value(QLatin1String(f)).isNull())
            d->setValue(QLatin1String(f), 0);
    // Null and an empty string both count as empty, because a null value converts to an empty
    // string. Blanks are not trimmed, so a single space passes.
    auto empty = [d](const char* f) { return d->value(QLatin1String(f)).toString().isEmpty(); };
    // The name checks pass no control, unlike the two report checks: the name edits are read-only
    // and are filled through the driver buttons.
    if (empty("FNAME"))
        return Refuse(QStringLiteral("Driver first name is required."), nullptr);
    if (empty("LNAME"))
        return Refuse(QStringLiteral("Driver last name is required."), nullptr);
    if (empty("REPORT_NUMBER"))
        return Refuse(QStringLiteral("Report number is required."), edReportNumber);
    if (d->value(QStringLiteral("REPORT_DATE")).isNull())
        return Refuse(QStringLiteral("Report date is required."), dtReportDate);
    return base;
}

// Starts editing if needed, then writes all five driver fields. A field absent from the map
// becomes null, so a partial map leaves nothing behind from the previous driver. The change is not
// posted here.
void TdlgAccident::SetDriver(const QVariantMap& driver) {
    Dataset* d = dataset();
    if (!d)
        return;
    if (!d->isEditing())
        d->edit();
    for (const QString& f : driverFields()) d->setValue(f, driver.value(f));
}

// The empty map nulls DRKEY together with the shown values, while DRIVER_CITED keeps its mark.
// ValidateRecord then refuses the record until a driver with both names is set.
void TdlgAccident::ClearDriver() {
    SetDriver({});
}

// Offers the drivers of the accident's own review, taken from its REVKEY. The data module is made
// by the callback under the owner handed to it, so the callback captures db and rev by value and
// holds nothing of this function. Without a database the result is empty, which the Select button
// treats as no choice.
QVariantMap TdlgAccident::pickFromList() {
    Dataset* d = dataset();
    Database* db = d ? d->database() : nullptr;
    if (!db)
        return {};
    const QString rev = d->value(QStringLiteral("REVKEY")).toString();
    return wks::PickRow(
        this, QStringLiteral("Select Driver"),
        [db, rev](QObject* owner) -> QObject* { return new TdmACCWks(owner, db, rev); },
        QStringLiteral("qyDrivers_Lookup"), {QStringLiteral("REVKEY"), QStringLiteral("DRKEY")},
        driverFields());
}

// Creates a driver row through TdlgDrivers in a data module that lives only for this call, then
// copies the saved values to the accident. The accident is left alone until the driver has been
// stored, so cancelling keeps its present driver.
void TdlgAccident::AddDriver() {
    Dataset* d = dataset();
    Database* db = d ? d->database() : nullptr;
    if (!db)
        return;
    const QString rev = d->value(QStringLiteral("REVKEY")).toString();
    // The review's accident drivers; a new row gets the review's next driver key.
    TdmDrgWks drivers(nullptr, db);
    Query* rows = drivers.tbAccWksDrivers;
    // The guarded pointer turns null if the dialog is destroyed while it runs, and the delete
    // below then does nothing.
    QPointer<TdlgDrivers> dlg = new TdlgDrivers(this);
    dlg->setWindowTitle(QStringLiteral("Driver"));
    // Exactly one new driver is copied back to the accident, so adding a further one from inside
    // the dialog is switched off.
    dlg->acAdd->setEnabled(false);
    dlg->PrepareRecord(rows, TbaseRavloDialog::dmAdd, &drivers);
    // The keys are set after PrepareRecord has been called in add mode, so that they go to the new
    // row and not to one already stored.
    rows->setValue(QStringLiteral("REVKEY"), rev);
    rows->setValue(QStringLiteral("DRKEY"), TdmDrgWks::NextDriverKey(*db, rev));
    // Supplies a way to get another driver key, given the ones already taken, should the key set
    // above be in use.
    RenumberTakenKeys(*rows, QStringLiteral("DRKEY"), [db, rev](const QVariantList& taken) {
        return TdmDrgWks::NextDriverKey(*db, rev, taken);
    });
    // The picker in TdmACCWks lists only drivers whose ACC is '1', 'T' or 'Y', so this mark makes
    // the new driver selectable for later accidents.
    rows->setValue(QStringLiteral("ACC"), QStringLiteral("T"));
    const int result = RunDriverDialog(dlg);
    delete dlg.data();  // before the driver module it shows
    // OK alone is not enough: a row that is still being inserted or edited has not been saved, and
    // the accident must not point to it.
    if (result != mrOk || rows->state() != Dataset::State::Browse)
        return;
    QVariantMap driver;
    // Read after the dialog has finished, so DRKEY is the key the row finally holds, even if it
    // was renumbered.
    for (const QString& f : driverFields()) driver.insert(f, rows->value(f));
    SetDriver(driver);
}

// Runs the base's add and then finds out whether it led to a new record. The state alone cannot
// tell, because a refused new record is also in Insert; the row count has to change too. With 3
// rows before and 3 after, nothing more happens; with 4 after, defaults are filled and the first
// page is shown.
void TdlgAccident::addAnother() {
    Dataset* d = dataset();
    const int before = d ? d->recordCount() : 0;
    acAddExecute();
    // A refused record stays as the user left it.
    if (!d || d->state() != Dataset::State::Insert || d->recordCount() == before)
        return;
    SetDefaults();
    pgcRecord->setCurrentWidget(tsInformation);
}
