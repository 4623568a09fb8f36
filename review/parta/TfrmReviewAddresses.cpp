/*
 * Builds the address window and drives one updatable query, qyAddresses, that the list and the
 * edit controls share through dsAddresses. Moving to another row makes the state list, the
 * neighborhood field and the zip length follow that row's country. OpenAddresses has to run first,
 * because it sets the review key that new rows, copies and reloads use. Copying, deleting and
 * resetting work on the database behind the open query, so they commit around that work and then
 * call SaveData to read the rows again. The dialog at the end supplies the source address for a
 * copy.
 */
#include "review/parta/TfrmReviewAddresses.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TbaseForm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/FieldChecks.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/WholeToolBar.h"
#include "platform/ui/WindowPage.h"
#include "review/parta/AddressStore.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartARules.h"

namespace {
// The single column list behind both the insert and the update statement. It is split at a comma
// plus one blank, so that separator has to stay exact, also where two literals meet.
const char* kColumns =
    "KEY_ADDRESS, KEY_ADDRESS_TYPE, REVKEY, STREET, CITY, STATE, COLONIA, ZIP_CODE, COUNTRY, "
    "PHONE_MAIN, PHONE_TOLLFREE, FAX, EMAIL, CONTACT_NAME";

// Puts the prefix before each column name: with ":" the result starts ":KEY_ADDRESS,
// :KEY_ADDRESS_TYPE", which gives the insert its parameters in the same order as its columns.
QString params(const QString& prefix) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(kColumns).split(QStringLiteral(", ")))
        out << prefix + c;
    return out.join(QStringLiteral(", "));
}

// One row of the address form: control name, label, column, maximum length.
struct FieldRow {
    const char* name;
    const char* label;
    const char* column;
    int maxLength;
};
}  // namespace

TfrmReviewAddresses::TfrmReviewAddresses(QWidget* owner) : TbasePartForm(owner, false, false) {
    setObjectName(QStringLiteral("frmReviewAddresses"));
    setWindowTitle(QStringLiteral("Addresses"));
    Database& db = *AppDatabase;

    // TYPE_DESCRIPTION comes from the join and is for display; it is not in kColumns, so it is not
    // written back. The left join keeps an address whose type has no row in ADDRESS_TYPES. The
    // test against 7 drops that type, and also rows with a null type, since comparing null does
    // not yield true.
    qyAddresses = new Query(
        db,
        QStringLiteral(
            "select KEY_ADDRESS, a.KEY_ADDRESS_TYPE, REVKEY, STREET, CITY, STATE, COLONIA, "
            "ZIP_CODE, COUNTRY, PHONE_MAIN, PHONE_TOLLFREE, FAX, EMAIL, CONTACT_NAME, "
            "t.TYPE_DESCRIPTION from ADDRESSES a left join ADDRESS_TYPES t on "
            "t.KEY_ADDRESS_TYPE = a.KEY_ADDRESS_TYPE where REVKEY = :REVKEY and "
            "a.KEY_ADDRESS_TYPE <> 7 order by a.KEY_ADDRESS_TYPE"),
        this);
    qyAddresses->setObjectName(QStringLiteral("qyAddresses"));
    qyAddresses->setInsertSql(QStringLiteral("insert into ADDRESSES (%1) values (%2)")
                                  .arg(QLatin1String(kColumns), params(QStringLiteral(":"))));
    {
        QStringList sets;
        for (const QString& c : QString::fromLatin1(kColumns).split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = :") + c;
        // The set list holds the key columns too, so the row is found through the OLD_ parameters,
        // the values it had before the edit. Without them a changed key would look for a row that
        // does not exist yet.
        qyAddresses->setModifySql(QStringLiteral("update ADDRESSES set %1 where KEY_ADDRESS = "
                                                 ":OLD_KEY_ADDRESS and REVKEY = :OLD_REVKEY")
                                      .arg(sets.join(QStringLiteral(", "))));
    }
    qyAddresses->setDeleteSql(QStringLiteral(
        "delete from ADDRESSES where KEY_ADDRESS = :OLD_KEY_ADDRESS and REVKEY = :OLD_REVKEY"));
    qyAddressTypes = new Query(db, QStringLiteral("select * from ADDRESS_TYPES"), this);
    qyAddressTypes->setObjectName(QStringLiteral("qyAddressTypes"));
    // The country is a parameter that followCountry sets. A country outside the four listed gives
    // an empty result, and followCountry takes that as the sign to disable the state box.
    qyStates =
        new Query(db,
                  QStringLiteral("select COUNTRY, STATE, STATENAME from STATES where COUNTRY "
                                 "= :COUNTRY and COUNTRY in ('US','CA','MX','AU') order by "
                                 "STATENAME"),
                  this);
    qyStates->setObjectName(QStringLiteral("qyStates"));
    qyCountries = new Query(db, CountryListSql(), this);
    qyCountries->setObjectName(QStringLiteral("qyCountries"));
    dsAddresses = new DataSource(qyAddresses, this);
    dsStates = new DataSource(qyStates, this);
    dsCountries = new DataSource(qyCountries, this);

    // A new row gets its key and the review key at once. Without REVKEY it would fall outside the
    // query's own where clause and be missing after the next reload.
    qyAddresses->onNewRecord = [this](Dataset& ds) {
        m_lastNewKey = TdmRavloFrm::NextAddressKey(*AppDatabase);
        ds.setValue(QStringLiteral("KEY_ADDRESS"), m_lastNewKey);
        ds.setValue(QStringLiteral("REVKEY"), m_revKey);
    };
    // The first callback draws another key while told which ones are taken; the second brings
    // m_lastNewKey in line with the key reported to it.
    RenumberTakenKeys(
        *qyAddresses, QStringLiteral("KEY_ADDRESS"),
        [](const QVariantList& taken) { return TdmRavloFrm::NextAddressKey(*AppDatabase, taken); },
        [this](const QVariant&, const QVariant& key) { m_lastNewKey = key.toInt(); });
    qyAddresses->afterScroll = [this](Dataset&) { qyAddressesAfterScroll(); };

    // Layout: the list left of a splitter, the address and contact groups right.
    auto* outer = new QVBoxLayout(this);
    auto* bar = new WholeToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    acCopyAddress = bar->addAction(QStringLiteral("Copy Address"));
    acCopyAddress->setObjectName(QStringLiteral("acCopyAddress"));
    acCopyAddress->setToolTip(QStringLiteral("Copy Address"));
    acDeleteAddress = bar->addAction(QStringLiteral("Delete Address"));
    acDeleteAddress->setObjectName(QStringLiteral("acDeleteAddress"));
    connect(acCopyAddress, &QAction::triggered, this,
            [this] { runOrShowError(this, [this] { acCopyAddressExecute(); }); });
    connect(acDeleteAddress, &QAction::triggered, this,
            [this] { runOrShowError(this, [this] { acDeleteAddressExecute(); }); });
    outer->addWidget(bar);
    auto* split = new QSplitter(this);
    split->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(split, 1);
    grdAddressList = new DbGrid(split);
    grdAddressList->setObjectName(QStringLiteral("grdAddressList"));
    grdAddressList->setDataSource(dsAddresses);
    grdAddressList->setColumns(
        {{QStringLiteral("TYPE_DESCRIPTION"), QStringLiteral("Address List"), 200, true}});
    // The list is for choosing the current row; the fields on the right do the editing, on the
    // same dataset.
    grdAddressList->setReadOnly(true);
    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    gbAddress = new QGroupBox(QStringLiteral("Address Information "), right);
    gbAddress->setObjectName(QStringLiteral("gbAddress"));
    gbContact = new QGroupBox(QStringLiteral("Contact Information "), right);
    gbContact->setObjectName(QStringLiteral("gbContact"));
    rl->addWidget(gbAddress);
    rl->addWidget(gbContact);
    rl->addStretch(1);
    split->setStretchFactor(1, 1);
    grdAddressList->setMinimumWidth(200);
    split->setSizes({220, 600});

    auto* fa = new QFormLayout(gbAddress);
    auto* fc = new QFormLayout(gbContact);
    static const FieldRow addressRows[] = {{"dbeStreet", "Street", "STREET", 50},
                                           {"dbeCity", "City", "CITY", 25}};
    static const FieldRow contactRows[] = {{"dbePhone", "Phone 1:", "PHONE_MAIN", 13},
                                           {"dbeTollFree", "Phone 2:", "PHONE_TOLLFREE", 13},
                                           {"dbeFax", "Fax:", "FAX", 13},
                                           {"dbeEMail", "E-Mail:", "EMAIL", 80},
                                           {"dbeName", "Name", "CONTACT_NAME", 50}};
    // Makes an edit bound to one column of the current address and appends it to the form. Rows
    // appear in call order, which is why the calls below stand between the blocks that build the
    // combo boxes by hand.
    auto makeEdit = [this](QFormLayout* form, const FieldRow& r) {
        auto* e = new DbEdit(this);
        e->setObjectName(QLatin1String(r.name));
        e->setDataSource(dsAddresses);
        e->setDataField(QLatin1String(r.column));
        e->setMaxLength(r.maxLength);
        form->addRow(QLatin1String(r.label), e);
        return e;
    };
    dbeStreet = makeEdit(fa, addressRows[0]);
    dbeCity = makeEdit(fa, addressRows[1]);
    cbState = new DbLookupComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->setDataSource(dsAddresses);
    cbState->setDataField(QStringLiteral("STATE"));
    // STATE is what gets stored, while the drop-down shows the code together with the name.
    cbState->setListSource(dsStates, QStringLiteral("STATE"), QStringLiteral("STATE;STATENAME"));
    fa->addRow(QStringLiteral("State"), cbState);
    // The 10 is a starting limit; followCountry sets the length again for each country through
    // SetZipEditLength.
    dbeZipCode = makeEdit(fa, {"dbeZipCode", "Zip Code", "ZIP_CODE", 10});
    dbeColonia = new DbEdit(this);
    dbeColonia->setObjectName(QStringLiteral("dbeColonia"));
    dbeColonia->setDataSource(dsAddresses);
    dbeColonia->setDataField(QStringLiteral("COLONIA"));
    dbeColonia->setMaxLength(100);
    auto* lblColonia = new QLabel(QStringLiteral("Mexican Neighborhood (Colonia):"), this);
    lblColonia->setObjectName(QStringLiteral("lblPhyColonia"));
    // QFormLayout makes the label a buddy of its field when it creates the label from text. A
    // label passed in as a widget needs this done by hand.
    lblColonia->setBuddy(dbeColonia);
    fa->addRow(lblColonia, dbeColonia);
    lcCountry = new DbLookupComboBox(this);
    lcCountry->setObjectName(QStringLiteral("lcCountry"));
    lcCountry->setDataSource(dsAddresses);
    lcCountry->setDataField(QStringLiteral("COUNTRY"));
    // The stored value is the two-letter ISO code, and followCountry relies on that when it
    // compares with "MX".
    lcCountry->setListSource(dsCountries, QStringLiteral("ISO_CODE_ALPHA2"),
                             QStringLiteral("COUNTRY_NAME"));
    auto* countryRow = new QWidget(this);
    auto* cl = new QHBoxLayout(countryRow);
    cl->setContentsMargins(0, 0, 0, 0);
    lcCountry->setMinimumWidth(220);
    cl->addWidget(lcCountry, 1);
    auto* note = new QLabel(QStringLiteral("Changing the country will erase the address"), this);
    note->setObjectName(QStringLiteral("Label7"));
    cl->addWidget(note);
    fa->addRow(QStringLiteral("Country/Territory"), countryRow);
    // The form's label belongs to the surrounding row widget, not to the combo box, so the box
    // needs a name of its own for screen readers.
    lcCountry->setAccessibleName(QStringLiteral("Country/Territory"));
    dbePhone = makeEdit(fc, contactRows[0]);
    dbeTollFree = makeEdit(fc, contactRows[1]);
    dbeFax = makeEdit(fc, contactRows[2]);
    dbeEMail = makeEdit(fc, contactRows[3]);
    dbeName = makeEdit(fc, contactRows[4]);

    // Opening and closing a drop-down list moves the focus to the list and
    // back: the user has not left the control. Saving then would reopen the
    // addresses under the open list (greyed, deaf to the click, the focus
    // thrown onward), and the country would forget its value on entry.
    const auto listMove = [](const QEvent& event) {
        // An event that is not a focus event casts to null and is not skipped. The popup test also
        // catches focus changes that carry another reason while a list is still open.
        const auto* fe = dynamic_cast<const QFocusEvent*>(&event);
        return fe && (fe->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget());
    };
    ControlEvents::on(this, dbeStreet).focusOut([this] {
        runOrShowError(this, [this] { dbeControlExit(); });
    });
    // Entry and exit work as a pair: entry remembers the country, exit compares with it. Both skip
    // the list's own focus moves, otherwise opening the list would count as leaving the field.
    ControlEvents::on(this, lcCountry)
        .skipping(listMove)
        .focusIn([this] { lcCountryEnter(); })
        .focusOut([this] { runOrShowError(this, [this] { lcCountryExit(); }); });
    // Leaving the state box saves and reloads. Until OpenAddresses has finished there is no
    // complete review to save, hence the test of m_opened.
    ControlEvents::on(this, cbState).skipping(listMove).focusOut([this] {
        if (m_opened)
            runOrShowError(this, [this] { SaveData(true); });
    });
    // Each call puts its second control after its first, so the pairs must form one unbroken chain
    // from top to bottom. A new field has to be linked in between its two neighbours.
    setTabOrder(dbeStreet, dbeCity);
    setTabOrder(dbeCity, cbState);
    setTabOrder(cbState, dbeZipCode);
    setTabOrder(dbeZipCode, dbeColonia);
    setTabOrder(dbeColonia, lcCountry);
    setTabOrder(lcCountry, dbePhone);
    setTabOrder(dbePhone, dbeTollFree);
    setTabOrder(dbeTollFree, dbeFax);
    setTabOrder(dbeFax, dbeEMail);
    setTabOrder(dbeEMail, dbeName);
}

TfrmReviewAddresses::~TfrmReviewAddresses() {
    // Focus leaves the controls while they go: their behaviour must not run
    // on a window that is being taken apart.
    ControlEvents::stopAll(this);
}

void TfrmReviewAddresses::OpenAddresses(const QString& revKey, bool compactLayout) {
    Q_UNUSED(compactLayout);  // both hosts use the full layout
    Database& db = *AppDatabase;
    // Set before anything else, because onNewRecord, SaveData, copy and delete all read the review
    // key from here.
    m_revKey = revKey;
    const Params key{{QStringLiteral("REVKEY"), revKey}};
    m_revType = db.value(QStringLiteral("select REVTYPE from REVIEW where REVKEY = :REVKEY"), key)
                    .toString();
    m_revType2 = db.value(QStringLiteral("select REVTYPE2 from REVIEW where REVKEY = :REVKEY"), key)
                     .toString();
    qyAddressTypes->open();
    // The required addresses are added before the query opens, so that the first read already
    // lists them.
    AddressStore::AddRequiredAddresses(db, revKey);
    qyAddresses->setParam(QStringLiteral("REVKEY"), revKey);
    qyAddresses->open();
    qyAddresses->first();
    // The country list does not depend on the review, so it stays open when another review is
    // opened.
    if (!qyCountries->isActive())
        qyCountries->open();
    // Called directly as well, so that the controls match the first row whether or not first()
    // caused a scroll.
    qyAddressesAfterScroll();
    m_opened = true;
    ShowForm();
    SetHelpContextTree(this, parta::AddressHelpContextFor(m_revType));
}

// Brings the country-dependent controls in line with the row just reached. An empty or closed
// dataset leaves them as they were. m_country is renewed here too, so a comparison does not start
// from another row's country.
void TfrmReviewAddresses::qyAddressesAfterScroll() {
    if (!qyAddresses->isActive() || qyAddresses->isEmpty())
        return;
    m_country = qyAddresses->value(QStringLiteral("COUNTRY")).toString();
    followCountry(m_country);
}

// Applies a country to the controls. For "US" the state box is enabled if STATES has rows and the
// neighborhood field is disabled; for "MX" both can be used; for "DE" the state query is empty and
// both are disabled. It runs on scrolling as well as on leaving the country box.
void TfrmReviewAddresses::followCountry(const QString& country) {
    // A new parameter value takes effect when the query is opened again, so the order is close,
    // set, open.
    qyStates->close();
    qyStates->setParam(QStringLiteral("COUNTRY"), country);
    qyStates->open();
    cbState->setEnabled(!qyStates->isEmpty());
    const bool mx = country == QLatin1String("MX");
    dbeColonia->setEnabled(mx);
    // The neighborhood belongs to Mexican addresses alone, and its field is now disabled, so a
    // leftover value could not be removed by hand. This edits the row, which means that scrolling
    // onto such an address can write to it.
    if (!mx && !qyAddresses->value(QStringLiteral("COLONIA")).toString().isEmpty()) {
        SafeEdit(*qyAddresses);
        qyAddresses->setValue(QStringLiteral("COLONIA"), QVariant());
        PostOrKeep(*qyAddresses, this);
    }
    SetZipEditLength(dbeZipCode, country);
}

// Posts a pending edit and commits. The commit runs even when nothing is being edited, so it also
// covers earlier changes made on the same database connection.
void TfrmReviewAddresses::postAndCommit() {
    if (qyAddresses->isEditing())
        qyAddresses->post();
    AppDatabase->commitRetaining();
}

void TfrmReviewAddresses::lcCountryEnter() {
    m_country = lcCountry->value().toString();
    m_countryEntered = true;
}

// Changing the country of an address that had one erases it. From "US" to "CA" the new code is
// posted and committed, the address is reset and the row is read again. From an empty country to
// "CA" just the controls follow, so a first choice keeps what was typed.
void TfrmReviewAddresses::lcCountryExit() {
    // The chosen value may still sit in the control; it has to reach the dataset before it is
    // posted below.
    lcCountry->link()->flush();
    const QString now = lcCountry->value().toString();
    followCountry(now);
    if (m_countryEntered && !m_country.isEmpty() && m_country != now) {
        // The reset works on the stored row by its key, outside the open query. A pending edit
        // posted after it would bring the old values back, so the post comes first.
        postAndCommit();
        const int key = qyAddresses->value(QStringLiteral("KEY_ADDRESS")).toInt();
        AddressStore::ResetAddress(*AppDatabase, key);
        // The open query still holds the values from before the reset; the reload fetches the
        // stored ones.
        SaveData(true);
        qyAddresses->locate(QStringLiteral("KEY_ADDRESS"), key);
    }
    // The new country becomes the basis for the next comparison, and clearing the flag means an
    // exit without an entry cannot reset an address.
    m_country = now;
    m_countryEntered = false;
}

// Checks the street when it loses focus and stamps the review's transaction date if the street was
// edited. The modified flag is copied first, so the message box and the focus change cannot affect
// it. The stamp depends on the edit, not on the result of the check.
void TfrmReviewAddresses::dbeControlExit() {
    const bool changed = dbeStreet->link()->isModified();
    QString message;
    if (!CheckAllowedChars(dbeStreet->text(), QStringLiteral("CHR_ADDR"), message)) {
        ShowButtonsDialog(this, message, QStringLiteral("Error"), 1, MsgIcon::Error,
                          {QStringLiteral("OK")});
        TrySetFocus(dbeStreet);
    }
    if (changed)
        StampTranDate(dmRavloFrm ? dmRavloFrm->tblReview : nullptr);
}

// The first key value is taken as KEY_ADDRESS whatever the field names say. An empty value list or
// a closed query leaves the current row alone.
void TfrmReviewAddresses::LocateRecord(const QStringList& keyFields,
                                       const QVariantList& keyValues) {
    Q_UNUSED(keyFields);
    if (keyValues.isEmpty() || !qyAddresses->isActive())
        return;
    qyAddresses->locate(QStringLiteral("KEY_ADDRESS"), keyValues.first().toInt());
}

// Posts, commits and closes the address query, then opens it again on request. It also serves as
// the reload after changes made directly in the database. With reopen false the list stays closed
// until a later call opens it.
void TfrmReviewAddresses::SaveData(bool reopen) {
    QVariant current;
    if (qyAddresses->isActive()) {
        postAndCommit();
        // The key is remembered before closing, since reopening starts at the first row. On an
        // empty dataset it stays invalid and no row is looked for.
        if (!qyAddresses->isEmpty())
            current = qyAddresses->value(QStringLiteral("KEY_ADDRESS"));
        qyAddresses->close();
    }
    qyAddresses->setParam(QStringLiteral("REVKEY"), m_revKey);
    if (reopen) {
        qyAddresses->open();
        if (current.isValid())
            qyAddresses->locate(QStringLiteral("KEY_ADDRESS"), current);
    }
    // The two lookup lists are opened if they are closed, also when the address query itself stays
    // closed.
    for (Query* q : {qyAddressTypes, qyCountries})
        if (!q->isActive())
            q->open();
}

void TfrmReviewAddresses::acCopyAddressExecute() {
    // The check for existing data and the copy both read the database by key, so whatever is still
    // being typed has to be stored first.
    postAndCommit();
    const int target = qyAddresses->value(QStringLiteral("KEY_ADDRESS")).toInt();
    // A key of -1 means that the dialog was cancelled or had nothing to offer; the target is then
    // left as it is.
    const int source = TdlgAddressTypes::Execute(m_revKey, target, this);
    if (source < 0)
        return;
    // Copying overwrites every field, also with empty ones: what was typed
    // here goes only when the user says so.
    if (AddressStore::AddressHoldsData(*AppDatabase, target) &&
        QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("This address already holds data. Replace it with "
                                             "the address you selected?"),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    AddressStore::CopyAddress(*AppDatabase, m_revKey, source, target);
    SaveData(true);
}

void TfrmReviewAddresses::acDeleteAddressExecute() {
    if (QMessageBox::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete Address?"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    qyAddresses->remove();
    AppDatabase->commitRetaining();
    // The deleted address may be one the review has to have, so the required ones are completed
    // again before the list is reloaded.
    AddressStore::AddRequiredAddresses(*AppDatabase, m_revKey);
    SaveData(true);
}

void TfrmReviewAddresses::closeEvent(QCloseEvent* event) {
    // Saving comes before the base class handles the close, while the controls and queries are
    // still in use.
    runOrShowError(this, [this] { SaveData(true); });
    TbasePartForm::closeEvent(event);
}

// Runs the selection in one of two modes, chosen by the review key. Both queries name their key
// column KEY_ADDRESS_TYPE, so the read at the end serves both: with a review it returns the key of
// an address, without one the key of a type.
int TdlgAddressTypes::Execute(const QString& revKey, int currentAddressKey, QWidget* owner) {
    TbaseForm dlg(owner, Qt::Dialog);
    // The dialog lives on the stack, so Qt must not delete it when it closes.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.setObjectName(QStringLiteral("dlgAddressTypes"));
    dlg.setWindowTitle(QStringLiteral("Address Types"));
    Database& db = *AppDatabase;
    Query q(db);
    if (!revKey.isEmpty()) {
        // The current address is left out, since copying it onto itself would be pointless.
        q.setSql(
            QStringLiteral("select a.KEY_ADDRESS as KEY_ADDRESS_TYPE, t.TYPE_DESCRIPTION from "
                           "ADDRESSES a join ADDRESS_TYPES t on t.KEY_ADDRESS_TYPE = "
                           "a.KEY_ADDRESS_TYPE where REVKEY = :REVKEY and a.KEY_ADDRESS <> "
                           ":CURADDRESS"));
        q.setParam(QStringLiteral("REVKEY"), revKey);
        q.setParam(QStringLiteral("CURADDRESS"), currentAddressKey);
    } else {
        q.setSql(QStringLiteral(
            "select KEY_ADDRESS_TYPE, TYPE_DESCRIPTION from ADDRESS_TYPES order by 2"));
    }
    q.open();
    DataSource ds(&q);
    auto* l = new QVBoxLayout(&dlg);
    l->addWidget(new QLabel(QStringLiteral("Select the Address type you wish to copy."), &dlg));
    auto* grid = new DbGrid(&dlg);
    grid->setObjectName(QStringLiteral("grdAddressTypes"));
    grid->setDataSource(&ds);
    grid->setColumns(
        {{QStringLiteral("TYPE_DESCRIPTION"), QStringLiteral("Address Type"), 250, true}});
    grid->setReadOnly(true);
    l->addWidget(grid);
    auto* buttons = new QDialogButtonBox(&dlg);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg] { dlg.setModalResult(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg] { dlg.setModalResult(mrCancel); });
    l->addWidget(buttons);
    // OK on an empty list counts as a cancel, because there is no row to read a key from.
    if (dlg.ShowModal() != mrOk || q.isEmpty())
        return -1;
    return q.value(QStringLiteral("KEY_ADDRESS_TYPE")).toInt();
}
