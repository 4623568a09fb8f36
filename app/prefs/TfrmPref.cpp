/*
 * Builds and runs the preferences dialog. The constructor makes the widgets and then fills the
 * look-up combos from the database; after that LoadSettings reads the ini file, shows the record
 * and notes the look-up texts on display. OK gathers the widgets into a new record through
 * CurrentSettings, writes it and refreshes the global font and scaling settings, while Cancel
 * writes nothing. Several pages and controls are hidden but still filled and read back, so their
 * settings survive a save. The loaded record supplies the value wherever a combo has no selection.
 */
#include "app/prefs/TfrmPref.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/FederalUser.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"

namespace {

// The joined text gets an alias because queryRows finds its columns by name, and openLookups asks
// for this one.
const QString kOfficeSql = QStringLiteral(
    "select City||', '||State as OfficeDescription, STATE, OFFICE from QordaLog order by STATE");
const QString kFieldAdministratorSql = QStringLiteral(
    "select FA_NAME||', '||SC_NAME as FA, SERVICE_CENTER_KEY from Field_Administrators");
const QString kBrimholtSql = QStringLiteral(
    "select distinct officeID, city, state, officename from BRIM_OFFICE_ADDRESS order by state, "
    "city");
// The order matters beyond looks: the first country by name is the one showSettings falls back on
// when the stored code is not listed.
const QString kCountrySql =
    QStringLiteral("select * from iso_countries where IS_ACTIVE = 'Y' order by country_name");

// Runs parallel to kLocationValues: the text at a position is shown, and the letter at the same
// position is stored, so "Other" is saved as "E". A new entry must go into both arrays at the same
// place, and the loop in buildWindow that counts to 5 must grow with them.
const char* const kLocationTexts[] = {"Company facility in the U.S.",
                                      "Company facility in another country", "QORDA Field Office",
                                      "QORDA Border Office", "Other"};
const char* const kLocationValues[] = {"A", "B", "C", "D", "E"};

// Restores the cursor however the work ends.
struct Hourglass {
    // Override cursors form a stack, so each push here needs exactly one pop in the destructor.
    // Copying is ruled out because a copy would pop a second time.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// Hands back the same pointer with its own type, so a widget can be made, named and assigned in
// one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    return named(new QCheckBox(text, parent), name);
}

QComboBox* comboBox(QWidget* parent, const char* name) {
    auto* c = named(new QComboBox(parent), name);
    c->setMinimumWidth(260);
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    return named(new QLineEdit(parent), name);
}

QLabel* note(QWidget* parent, const char* name, const QString& text) {
    auto* l = named(new QLabel(text, parent), name);
    l->setWordWrap(true);
    return l;
}

// The rows of a query, every column by its position.
QList<QVariantList> queryRows(Database& db, const QString& sql, const QStringList& columns) {
    // The values in a row follow the order of the columns argument, not that of the select list.
    // The office query selects the description first, yet openLookups asks for STATE, OFFICE and
    // then OFFICEDESCRIPTION, so r[0] is the state and r[2] the description. The fields are looked
    // up once, before the loop, and are used only while the query is open.
    Query q(db, sql);
    q.open();
    QList<const Field*> fields;
    for (const QString& c : columns) fields << q.fieldByName(c);
    QList<QVariantList> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVariantList row;
        for (const Field* f : fields) row << q.valueAt(r, f);
        rows << row;
    }
    return rows;
}

// A combo's item index as a setting: a stored value that matches no item
// keeps its own value.
int indexOr(const QComboBox* combo, int loaded) {
    // For settings that are stored as the item's position. With four items, a stored 7 selects
    // nothing, so the index is -1 and 7 is returned; once the user picks the third item, the
    // result is 2.
    return combo->currentIndex() < 0 ? loaded : combo->currentIndex();
}

}  // namespace

// The order of the steps counts: buildWindow must come before everything that touches a tab or
// combo, and openLookups must be done before LoadSettings, which searches the filled combos for
// the stored values.
TfrmPref::TfrmPref(QWidget* owner, Database& db, const QString& userCode)
    : TbaseForm(owner, Qt::Dialog), m_db(db), m_federal(IsFederalUser(userCode)) {
    setObjectName(QStringLiteral("frmPref"));
    setWindowTitle(QStringLiteral("Preferences"));
    buildWindow();
    adjustSize();
    CenterInWorkArea(this);
    PageControl->setCurrentIndex(0);
    // The state page edits the Part A keys, which are neither read nor written for a federal user,
    // so it is hidden for them. Other users keep both pages, with a title that names a different
    // report for the office address.
    if (m_federal) {
        pcAddress->setTabVisible(pcAddress->indexOf(tsStateCustomization), false);
        pcAddress->setCurrentWidget(tsAddresses);
    } else {
        pcAddress->setCurrentWidget(tsStateCustomization);
        gbOffice->setTitle(QStringLiteral(
            "Select Federal Office Address to be printed on New Entrant Safety Audit Result"));
    }
    openLookups();
    ScaleForm(this, 800);
}

// Each widget gets a parent when it is made or when a layout takes it, so Qt frees them all with
// the dialog. The member pointers must not be deleted separately.
void TfrmPref::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    PageControl = named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl, 1);

    // Gives each page a QVBoxLayout at once. Both group and the casts to QVBoxLayout further down
    // depend on that, so a page with another kind of layout would break them.
    auto page = [this](const char* name, const QString& caption) {
        auto* w = named(new QWidget(PageControl), name);
        PageControl->addTab(w, caption);
        new QVBoxLayout(w);
        return w;
    };
    // The parent must already have a layout, since the box is added to it without a check for
    // null.
    auto group = [](QWidget* parent, const char* name, const QString& title) {
        auto* g = named(new QGroupBox(title, parent), name);
        parent->layout()->addWidget(g);
        return g;
    };

    // ---- General
    tsGeneral = page("tsGeneral", QStringLiteral("General   "));
    cbExitWarning =
        checkBox(tsGeneral, "cbExitWarning", QStringLiteral("Prompt before closing RAVLO"));
    tsGeneral->layout()->addWidget(cbExitWarning);
    auto* gbDefaults = group(tsGeneral, "gbDefaults", QStringLiteral("Defaults "));
    auto* defaults = new QFormLayout(gbDefaults);
    cbCountry = comboBox(gbDefaults, "cbCountry");
    defaults->addRow(QStringLiteral("Default for Carrier Country"), cbCountry);
    cbLocation = comboBox(gbDefaults, "cbLocation");
    // The shown text and the stored letter go into the same item, the letter as its data, so
    // showSettings can search by letter and CurrentSettings can read it back.
    for (int i = 0; i < 5; ++i)
        cbLocation->addItem(QLatin1String(kLocationTexts[i]), QLatin1String(kLocationValues[i]));
    defaults->addRow(QStringLiteral("Default for Review/Audit Location"), cbLocation);
    lblEmailRecipient =
        named(new QLabel(QStringLiteral("E-mail Recipient "), gbDefaults), "lblEmailRecipient");
    edEmailRecipient = lineEdit(gbDefaults, "edEmailRecipient");
    defaults->addRow(lblEmailRecipient, edEmailRecipient);

    rgZarvoTrans =
        group(tsGeneral, "rgZarvoTrans", QStringLiteral("ZARVO Default &Transaction Type "));
    auto* zarvo = new QHBoxLayout(rgZarvoTrans);
    // Radio buttons with the same parent exclude each other, so checking one clears the other
    // without a button group.
    rbHistory = named(new QRadioButton(QStringLiteral("History"), rgZarvoTrans), "rbHistory");
    rbStatus = named(new QRadioButton(QStringLiteral("Status"), rgZarvoTrans), "rbStatus");
    zarvo->addWidget(rbHistory);
    zarvo->addWidget(rbStatus);

    auto* gbStartup = group(tsGeneral, "gbStartup", QStringLiteral("On RAVLO Startup, Show... "));
    cbAutoStart = comboBox(gbStartup, "cbAutoStart");
    // The item's position is the stored number: 0 is "Nothing" and 3 is "Last Open Review/Audit".
    // Inserting or reordering items would change the meaning of values already saved, so new ones
    // belong at the end.
    cbAutoStart->addItems({QStringLiteral("Nothing"), QStringLiteral("RAVLO Central"),
                           QStringLiteral("Manage Reviews/Audits"),
                           QStringLiteral("Last Open Review/Audit")});
    (new QVBoxLayout(gbStartup))->addWidget(cbAutoStart);

    gbZoltaUpload = group(tsGeneral, "gbZoltaUpload", QStringLiteral("ZOLTA Upload "));
    cbWebserviceVersion = comboBox(gbZoltaUpload, "cbWebserviceVersion");
    // Stored by position too, so "1.0" is saved as 0 and "2.0" as 1.
    cbWebserviceVersion->addItems({QStringLiteral("1.0"), QStringLiteral("2.0")});
    (new QFormLayout(gbZoltaUpload))
        ->addRow(QStringLiteral("Web Service Version"), cbWebserviceVersion);
    // The cast is needed because addStretch belongs to the box layout, not to QLayout. The stretch
    // takes the spare height and keeps the boxes at the top.
    static_cast<QVBoxLayout*>(tsGeneral->layout())->addStretch(1);

    // ---- Worksheets
    tsWorksheets = page("tsWorksheets", QStringLiteral("Worksheets   "));
    auto* gbSync = group(tsWorksheets, "gbSync", QStringLiteral("Synchronize Options "));
    auto* sync = new QVBoxLayout(gbSync);
    cbSyncEnabled = checkBox(gbSync, "cbSyncEnabled",
                             QStringLiteral("Synchronize Worksheet modifications with Violations"));
    cbSyncConfirm = checkBox(gbSync, "cbSyncConfirm", QStringLiteral("Show Confirmation Dialog"));
    sync->addWidget(cbSyncEnabled);
    sync->addWidget(cbSyncConfirm);
    tsWorksheets->layout()->addWidget(note(
        tsWorksheets, "lblSyncNote",
        QStringLiteral("Synchronization creates federal violations for all violations marked in "
                       "the worksheets, except the state violations of the Hours of Service "
                       "worksheet, which must be entered in Part B by hand.\n\nTo turn federal "
                       "violations into state violations, use the \"Convert Violation Type\" "
                       "button in Part B.")));
    static_cast<QVBoxLayout*>(tsWorksheets->layout())->addStretch(1);

    // ---- Reports
    tsReports = page("tsReports", QStringLiteral("Reports   "));
    cbSpanishReports = checkBox(tsReports, "cbSpanishReports", QStringLiteral("Spanish Language "));
    tsReports->layout()->addWidget(cbSpanishReports);
    pcAddress = named(new QTabWidget(tsReports), "pcAddress");
    tsReports->layout()->addWidget(pcAddress);
    tsStateCustomization = named(new QWidget(pcAddress), "tsStateCustomization");
    pcAddress->addTab(tsStateCustomization, QStringLiteral("State Customization"));
    // Installed before the call to group, which adds its box to this layout. The page was not made
    // by the page helper, so it has none yet.
    new QVBoxLayout(tsStateCustomization);
    auto* gbState = group(tsStateCustomization, "gbStateCustomization",
                          QStringLiteral(" State Customization for Part A "));
    auto* state = new QFormLayout(gbState);
    edPartAHeader = lineEdit(gbState, "edPartAHeader");
    edPartAMsg1 = lineEdit(gbState, "edPartAMsg1");
    edPartAMsg2 = lineEdit(gbState, "edPartAMsg2");
    edPartAAddr1 = lineEdit(gbState, "edPartAAddr1");
    edPartAAddr2 = lineEdit(gbState, "edPartAAddr2");
    edPartAAddr3 = lineEdit(gbState, "edPartAAddr3");
    state->addRow(QStringLiteral("Header:"), edPartAHeader);
    state->addRow(QStringLiteral("Message:"), edPartAMsg1);
    state->addRow(QString(), edPartAMsg2);
    state->addRow(QStringLiteral("Address:"), edPartAAddr1);
    state->addRow(QString(), edPartAAddr2);
    state->addRow(QString(), edPartAAddr3);

    tsAddresses = named(new QWidget(pcAddress), "tsAddresses");
    pcAddress->addTab(tsAddresses, QStringLiteral("Addresses"));
    new QVBoxLayout(tsAddresses);
    gbOffice = group(tsAddresses, "gbOffice",
                     QStringLiteral("Select Federal Office Address to be printed on Part A "));
    auto* office = new QVBoxLayout(gbOffice);
    cbOffice = comboBox(gbOffice, "cbOffice");
    office->addWidget(cbOffice);
    office->addWidget(note(gbOffice, "lblOfficeNote",
                           QStringLiteral("To add an office to the list, or to edit an address, go "
                                          "to menu item Tools | Locations.")));
    auto* gbFa = group(tsAddresses, "gbFieldAdministrator",
                       QStringLiteral("Select Field Administrator to be printed on New Entrant "
                                      "Safety Audit Result "));
    auto* fa = new QVBoxLayout(gbFa);
    cbFieldAdministrator = comboBox(gbFa, "cbFieldAdministrator");
    fa->addWidget(cbFieldAdministrator);
    fa->addWidget(note(gbFa, "lblFieldAdministratorNote",
                       QStringLiteral("To edit a name or address, go to menu item Tools | Field "
                                      "Administrators.")));

    auto* logoRow = new QHBoxLayout;
    lblReportLogo =
        named(new QLabel(QStringLiteral("Report Logo/Graphic:"), tsReports), "lblReportLogo");
    edReportLogo = lineEdit(tsReports, "edReportLogo");
    // A child of the edit rather than of the row, so it disappears with the edit when showEvent
    // hides that.
    auto* browse = named(new QToolButton(edReportLogo), "btnReportLogo");
    browse->setText(QStringLiteral("..."));
    // Without this the button would take over the text cursor of the edit it sits in.
    browse->setCursor(Qt::ArrowCursor);
    connect(browse, &QToolButton::clicked, this, [this] {
        // The dialog opens at the file now in the edit. Cancelling it returns an empty name, and
        // the old path is then kept.
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), edReportLogo->text(),
            QStringLiteral("Bitmap images (*.bmp);;JPEG images (*.jpg);;All files (*.*)"));
        if (!file.isEmpty())
            edReportLogo->setText(file);
    });
    logoRow->addWidget(lblReportLogo);
    logoRow->addWidget(edReportLogo, 1);
    static_cast<QVBoxLayout*>(tsReports->layout())->addLayout(logoRow);
    static_cast<QVBoxLayout*>(tsReports->layout())->addStretch(1);

    // ---- Rating
    tsRating = page("tsRating", QStringLiteral("Rating   "));
    tsRating->layout()->addWidget(note(
        tsRating, "lblRatingNote",
        QStringLiteral("NOTE: If rating selections have been changed, the Part B Report must be "
                       "run again before running the Rating Explanation Report. ")));
    auto* gbRated = group(tsRating, "gbRated", QStringLiteral("Select Operations to be Rated"));
    auto* rated = new QVBoxLayout(gbRated);
    cbRateFed = checkBox(gbRated, "cbRateFed", QStringLiteral("Interstate"));
    cbRateStateHM = checkBox(gbRated, "cbRateStateHM", QStringLiteral("Intrastate HM"));
    cbRateStateNonHM = checkBox(gbRated, "cbRateStateNonHM", QStringLiteral("Intrastate non-HM"));
    for (QCheckBox* c : {cbRateStateHM, cbRateStateNonHM})
        c->setToolTip(QStringLiteral("Does not affect federal review."));
    for (QCheckBox* c : {cbRateFed, cbRateStateHM, cbRateStateNonHM}) rated->addWidget(c);
    cbIncludeStateCA =
        checkBox(tsRating, "cbIncludeStateCA",
                 QStringLiteral("Include State violations in Federal rating process"));
    tsRating->layout()->addWidget(cbIncludeStateCA);
    static_cast<QVBoxLayout*>(tsRating->layout())->addStretch(1);

    // ---- Display (hidden)
    tsDisplay = page("tsDisplay", QStringLiteral("Display   "));
    auto* gbFonts = group(tsDisplay, "gbFonts", QStringLiteral("Window Fonts "));
    auto* fonts = new QFormLayout(gbFonts);
    cbFontName = comboBox(gbFonts, "cbFontName");
    // Free text: a stored family that this machine lacks is kept as it is.
    cbFontName->setEditable(true);
    cbFontName->addItems(QFontDatabase::families());
    cbFontSize = comboBox(gbFonts, "cbFontSize");
    // Gives the five sizes 8 to 12, each with its number as item data. A search for 10 therefore
    // finds index 2, and a wider range needs only a change of the two constants.
    for (int size = kPrefMinFontSize; size <= kPrefMaxFontSize; ++size)
        cbFontSize->addItem(QString::number(size), size);
    cbFontBold = checkBox(gbFonts, "cbFontBold", QStringLiteral("Bold"));
    cbEditBold = checkBox(gbFonts, "cbEditBold", QStringLiteral("Bold Edits"));
    fonts->addRow(QStringLiteral("Font"), cbFontName);
    fonts->addRow(QStringLiteral("Size"), cbFontSize);
    fonts->addRow(cbFontBold);
    fonts->addRow(cbEditBold);
    cbScaleForms = checkBox(tsDisplay, "cbScaleForms", QStringLiteral("Window Resizing/Scaling"));
    tsDisplay->layout()->addWidget(cbScaleForms);
    btnSetDefault =
        named(new QPushButton(QStringLiteral("Set to Default"), tsDisplay), "btnSetDefault");
    connect(btnSetDefault, &QPushButton::clicked, this, &TfrmPref::btnSetDefaultClick);
    tsDisplay->layout()->addWidget(btnSetDefault);
    static_cast<QVBoxLayout*>(tsDisplay->layout())->addStretch(1);

    // ---- BRIMHOLT (hidden when shown)
    tsBrimholt = page("tsBrimholt", QStringLiteral("BRIMHOLT"));
    auto* gbBrimholt =
        group(tsBrimholt, "gbBrimholt", QStringLiteral("BRIMHOLT Office ID number "));
    cbBrimholt = comboBox(gbBrimholt, "cbBrimholt");
    // Editable, so that an ID missing from the office table can still be shown, typed and saved.
    cbBrimholt->setEditable(true);
    (new QVBoxLayout(gbBrimholt))->addWidget(cbBrimholt);
    static_cast<QVBoxLayout*>(tsBrimholt->layout())->addStretch(1);

    tsConnectionProfiles = page("tsConnectionProfiles", QStringLiteral("Connection Profiles"));
    // Hiding a tab leaves its widgets alive. The font and scaling controls are still set by
    // showSettings and read by CurrentSettings, so a save writes their values back.
    PageControl->setTabVisible(PageControl->indexOf(tsDisplay), false);
    PageControl->setTabVisible(PageControl->indexOf(tsConnectionProfiles), false);

    // ---- buttons
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = named(new QPushButton(QStringLiteral("&OK"), this), "btnOk");
    btnOk->setToolTip(QStringLiteral("Save changes and close"));
    // Makes the Enter key act as OK.
    btnOk->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setToolTip(QStringLiteral("Close without saving changes"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Until LoadSettings has run there is no file to write to, and OK then just closes the dialog.
    // The save comes before the modal result, while the widgets still hold the user's choices.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (m_ini)
            SaveSettings(*m_ini);
        setModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmPref::openLookups() {
    // The name is shown and the ISO code is kept as item data, since the code is what the setting
    // stores.
    for (const QVariantList& r :
         queryRows(m_db, kCountrySql,
                   {QStringLiteral("COUNTRY_NAME"), QStringLiteral("ISO_CODE_ALPHA2")}))
        cbCountry->addItem(r[0].toString(), r[1].toString());
    // The rows are kept because an office is known by state and number together. Item i of
    // cbOffice is row i of m_offices, and showSettings and CurrentSettings both index by that, so
    // the combo must not be sorted, filtered or given extra items.
    m_offices = queryRows(
        m_db, kOfficeSql,
        {QStringLiteral("STATE"), QStringLiteral("OFFICE"), QStringLiteral("OFFICEDESCRIPTION")});
    for (const QVariantList& r : std::as_const(m_offices)) cbOffice->addItem(r[2].toString());
    for (const QVariantList& r :
         queryRows(m_db, kFieldAdministratorSql,
                   {QStringLiteral("FA"), QStringLiteral("SERVICE_CENTER_KEY")}))
        cbFieldAdministrator->addItem(r[0].toString(), r[1].toString());
    for (const QVariantList& r :
         queryRows(m_db, kBrimholtSql,
                   {QStringLiteral("OFFICEID"), QStringLiteral("STATE"), QStringLiteral("CITY"),
                    QStringLiteral("OFFICENAME")})) {
        // The item text is the bare ID, because the combo's text is saved as it stands. The place
        // and name of the office go into the tooltip instead.
        cbBrimholt->addItem(r[0].toString());
        // Passing the three texts in one arg call fills all the places in a single pass, so a
        // percent sign with a digit inside a name is not taken for a placeholder.
        cbBrimholt->setItemData(
            cbBrimholt->count() - 1,
            QStringLiteral("%1  %2  %3").arg(r[1].toString(), r[2].toString(), r[3].toString()),
            Qt::ToolTipRole);
    }
}

void TfrmPref::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // The hiding below is done at the first showing only; later show events stop here.
    if (m_shown)
        return;
    m_shown = true;
    // Kept for the agency edition's settings; they load and save unseen.
    PageControl->setTabVisible(PageControl->indexOf(tsBrimholt), false);
    // The list type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced. Hidden widgets keep their contents, so their settings
    // still take part in loading and saving.
    for (QWidget* w : std::initializer_list<QWidget*>{gbZoltaUpload, pcAddress, lblEmailRecipient,
                                                      edEmailRecipient, rgZarvoTrans, edReportLogo,
                                                      lblReportLogo})
        w->hide();
}

// Only the address of ini is kept, so the object must live until the dialog has closed, because OK
// writes through it. m_loaded is set before anything is shown, as CurrentSettings falls back on
// it.
void TfrmPref::LoadSettings(IniFile& ini) {
    Hourglass hourglass;
    m_ini = &ini;
    m_loaded = ReadPrefSettings(ini, m_federal);
    showSettings(m_loaded);
    // Taken after showSettings, so these are the texts the user first sees, including a country
    // that was only fallen back on. SaveSettings compares with them to tell what the user changed.
    m_countryText = cbCountry->currentText();
    m_officeText = cbOffice->currentText();
    m_fieldAdministratorText = cbFieldAdministrator->currentText();
}

// Needs the combos and m_offices filled, since most look-ups are matched against their items. A
// stored value without a match mostly leaves the combo with no selection, which CurrentSettings
// reads as "keep the loaded value".
void TfrmPref::showSettings(const PrefSettings& s) {
    cbExitWarning->setChecked(s.ExitWarning);
    cbScaleForms->setChecked(s.ScaleForms);
    // A code that is no active country shows the first one, which is not
    // written unless the user picks a country.
    int country = 0;
    // Letter case is ignored, so a stored "us" finds "US", and the search ends at the first match.
    for (int i = 0; i < cbCountry->count(); ++i)
        if (cbCountry->itemData(i).toString().compare(s.Country, Qt::CaseInsensitive) == 0) {
            country = i;
            break;
        }
    // With no countries at all, the index is -1 and nothing is selected.
    cbCountry->setCurrentIndex(cbCountry->count() > 0 ? country : -1);
    // findData gives -1 for an unknown letter, which clears the selection; the loaded letter then
    // survives a save.
    cbLocation->setCurrentIndex(cbLocation->findData(s.Location));
    edEmailRecipient->setText(s.Recipient);
    // Positions 0 to 3 exist here. A stored 4 or -2 is out of range and selects nothing, and
    // indexOr later gives the same number back.
    cbAutoStart->setCurrentIndex(
        s.AutoStart >= 0 && s.AutoStart < cbAutoStart->count() ? s.AutoStart : -1);
    cbWebserviceVersion->setCurrentIndex(s.WebserviceVersion >= 0 &&
                                                 s.WebserviceVersion < cbWebserviceVersion->count()
                                             ? s.WebserviceVersion
                                             : -1);
    cbSyncEnabled->setChecked(s.SyncEnabled);
    cbSyncConfirm->setChecked(s.SyncConfirm);
    cbSpanishReports->setChecked(s.SpanishReports);
    edPartAHeader->setText(s.PartAHeader);
    edPartAMsg1->setText(s.PartAMsg1);
    edPartAMsg2->setText(s.PartAMsg2);
    edPartAAddr1->setText(s.PartAAddr1);
    edPartAAddr2->setText(s.PartAAddr2);
    edPartAAddr3->setText(s.PartAAddr3);
    // State and number must both match, as neither is taken to be enough alone. The description is
    // not compared, so an office whose city text was edited is still found.
    int office = -1;
    for (int i = 0; i < m_offices.size(); ++i)
        if (m_offices[i][0].toString() == s.OfficeState &&
            m_offices[i][1].toString() == s.OfficeNumber) {
            office = i;
            break;
        }
    cbOffice->setCurrentIndex(office);
    cbFieldAdministrator->setCurrentIndex(cbFieldAdministrator->findData(s.ScKey));
    edReportLogo->setText(s.ReportLogo);
    cbRateFed->setChecked(s.RateFed);
    cbRateStateHM->setChecked(s.RateStateHM);
    cbRateStateNonHM->setChecked(s.RateStateNonHM);
    cbIncludeStateCA->setChecked(s.IncludeStateCA);
    // Setting both buttons leaves exactly one checked, whichever was checked before: the call that
    // checks a button clears the other, and Qt ignores an attempt to clear the checked one
    // directly.
    rbStatus->setChecked(s.ZarvoTrans == QLatin1String("S"));
    rbHistory->setChecked(s.ZarvoTrans != QLatin1String("S"));
    // The combo is editable, so this sets the text even when no item matches it.
    cbFontName->setCurrentText(s.FontName);
    // Only the offered sizes can be chosen; another stored size shows none.
    cbFontSize->setCurrentIndex(cbFontSize->findData(s.FontSize));
    cbFontBold->setChecked(s.FontBold);
    cbEditBold->setChecked(s.EditBold);
    cbBrimholt->setCurrentText(s.BrimholtID);
}

// Starts from the loaded record and overwrites what the widgets can answer for, so a field whose
// combo has no selection keeps the value it was read with.
PrefSettings TfrmPref::CurrentSettings() const {
    PrefSettings s = m_loaded;
    s.ExitWarning = cbExitWarning->isChecked();
    s.ScaleForms = cbScaleForms->isChecked();
    // This can be the fallback country rather than the stored one, so the value may be written
    // only when SaveSettings finds that the country was changed.
    s.Country = cbCountry->currentData().toString();
    if (cbLocation->currentIndex() >= 0)
        s.Location = cbLocation->currentData().toString();
    s.Recipient = edEmailRecipient->text();
    s.AutoStart = indexOr(cbAutoStart, m_loaded.AutoStart);
    s.WebserviceVersion = indexOr(cbWebserviceVersion, m_loaded.WebserviceVersion);
    s.SyncEnabled = cbSyncEnabled->isChecked();
    s.SyncConfirm = cbSyncConfirm->isChecked();
    s.SpanishReports = cbSpanishReports->isChecked();
    s.PartAHeader = edPartAHeader->text();
    s.PartAMsg1 = edPartAMsg1->text();
    s.PartAMsg2 = edPartAMsg2->text();
    s.PartAAddr1 = edPartAAddr1->text();
    s.PartAAddr2 = edPartAAddr2->text();
    s.PartAAddr3 = edPartAAddr3->text();
    // All three fields come from the same row, so they describe one office. With no selection, the
    // loaded state, number and description stay as they were.
    if (const int i = cbOffice->currentIndex(); i >= 0) {
        s.OfficeState = m_offices[i][0].toString();
        s.OfficeNumber = m_offices[i][1].toString();
        s.OfficeDescription = m_offices[i][2].toString();
    }
    if (cbFieldAdministrator->currentIndex() >= 0)
        s.ScKey = cbFieldAdministrator->currentData().toString();
    s.ReportLogo = edReportLogo->text();
    s.RateFed = cbRateFed->isChecked();
    s.RateStateHM = cbRateStateHM->isChecked();
    s.RateStateNonHM = cbRateStateNonHM->isChecked();
    s.IncludeStateCA = cbIncludeStateCA->isChecked();
    // A record holds "S" or "H" and nothing else, so if "Status" is not checked the answer is "H".
    s.ZarvoTrans = rbStatus->isChecked() ? QStringLiteral("S") : QStringLiteral("H");
    s.FontName = cbFontName->currentText();
    // A stored size of 14 is not offered and selects nothing, so 14 stays in the record; picking
    // the first item gives 8.
    if (cbFontSize->currentIndex() >= 0)
        s.FontSize = cbFontSize->currentData().toInt();
    s.FontBold = cbFontBold->isChecked();
    s.EditBold = cbEditBold->isChecked();
    s.BrimholtID = cbBrimholt->currentText();
    return s;
}

// The file is written first and the globals are assigned last. If the write throws, the globals
// keep their old values and still agree with each other.
void TfrmPref::SaveSettings(IniFile& ini) {
    Hourglass hourglass;
    const PrefSettings s = CurrentSettings();
    PrefSaveScope scope;
    // Two conditions apply: the text differs from the one first shown, and an item is selected. If
    // a stored code was unknown and the first country appeared in its place, pressing OK without a
    // pick gives false and the stored code is left alone. Picking another country and then going
    // back also counts as no change.
    scope.CountryChanged =
        cbCountry->currentText() != m_countryText && cbCountry->currentIndex() >= 0;
    // When no stored office matched, the first text is empty, so picking any office with a
    // description counts as a change.
    scope.OfficeChanged = cbOffice->currentText() != m_officeText && cbOffice->currentIndex() >= 0;
    scope.FieldAdministratorChanged =
        cbFieldAdministrator->currentText() != m_fieldAdministratorText &&
        cbFieldAdministrator->currentIndex() >= 0;
    scope.FederalUser = m_federal;
    // The assignments after this call use the leading colons to name the global variables rather
    // than anything of the class. BoldEdit is the global that takes the EditBold setting.
    WritePrefSettings(ini, s, scope);
    ::ScaleForms = s.ScaleForms;
    ::FontName = s.FontName;
    ::FontSize = s.FontSize;
    ::FontBold = s.FontBold;
    ::BoldEdit = s.EditBold;
}

// Changes the four font controls and nothing else, so the scaling box and unsaved edits on other
// pages stay. Nothing reaches the file or the globals before OK. The default size of 10 lies
// within the offered range, so it can be selected.
void TfrmPref::btnSetDefaultClick() {
    const PrefSettings d = DefaultFontSettings(CurrentSettings());
    cbFontName->setCurrentText(d.FontName);
    cbFontSize->setCurrentIndex(cbFontSize->findData(d.FontSize));
    cbFontBold->setChecked(d.FontBold);
    cbEditBold->setChecked(d.EditBold);
}

// The dialog keeps a pointer to the local ini object, so it must be shown modally: this function
// must not return while OK can still be pressed. AppDatabase is dereferenced here and must be set
// before the call.
void ShowPreferences(QWidget* owner, const QString& iniPath, const QString& userCode) {
    IniFile ini(iniPath);
    auto* dlg = new TfrmPref(owner, *AppDatabase, userCode);
    // The dialog frees itself only by way of ShowModal, which is not reached if loading throws, so
    // it is deleted here. The bare throw passes the same exception on to the caller.
    try {
        dlg->LoadSettings(ini);
    } catch (...) {
        delete dlg;
        throw;
    }
    // OK saves before the dialog closes and frees itself.
    dlg->ShowModal();
}
