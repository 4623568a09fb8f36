#include "review/parta/TfrmRevPartA.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "review/RatingStore.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartAStore.h"
#include "review/parta/TfrmReviewAddresses.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewPages.h"
#include "review/window/TfrmMdiReview.h"

using parta::PartAPage;

// The bound one-line edits of the two pages of this window: control, label
// control, label, column, maximum length, upper case, grid row and column.
struct TfrmRevPartA::Tables {
    struct EditSpec {
        DbEdit* TfrmRevPartA::*member;
        QLabel* TfrmRevPartA::*labelMember;
        const char* name;
        const char* labelName;
        const char* label;
        const char* column;
        int maxLength;
        bool upper;
        int row, col;
    };

    static constexpr EditSpec kIdentificationEdits[] = {
        {&TfrmRevPartA::dbeName, nullptr, "dbeName", "Label1", "Legal Name:", "NAME_", 120, true, 0,
         0},
        {&TfrmRevPartA::dbeDBAName, nullptr, "dbeDBAName", "Label2", "DBA Name:", "NAME_DBA", 120,
         true, 1, 0},
        {&TfrmRevPartA::dbeVAD, &TfrmRevPartA::lblNAVRONum, "dbeVAD", "lblNAVRONum",
         "US NVR #:", "FED_NUM", 8, true, 2, 0},
        {&TfrmRevPartA::dbeStNum, &TfrmRevPartA::lblStNum, "dbeStNum", "lblStNum",
         "State #:", "ST_NUM", 12, true, 2, 2},
        {&TfrmRevPartA::dbeCTNum, &TfrmRevPartA::LblCTNum, "dbeCTNum", "LblCTNum",
         "CT #:", "CT_NUM", 10, true, 3, 0},
        {&TfrmRevPartA::dbeAppl, &TfrmRevPartA::lblAppl, "dbeAppl", "lblAppl",
         "App. Tracking #:", "APPL_NUM", 8, false, 3, 2},
    };

    static constexpr EditSpec kMiscEdits[] = {
        {&TfrmRevPartA::dbePerson1, nullptr, "dbePerson1", "Label30", "Person #1:", "PERSON1", 50,
         false, 0, 0},
        {&TfrmRevPartA::dbeTitle1, nullptr, "dbeTitle1", "Label31", "Title", "TITLE1", 30, false, 0,
         2},
        {&TfrmRevPartA::dbePerson2, nullptr, "dbePerson2", "Label32", "Person #2:", "PERSON2", 50,
         false, 1, 0},
        {&TfrmRevPartA::dbeTitle2, nullptr, "dbeTitle2", "Label33", "Title", "TITLE2", 30, false, 1,
         2},
        {&TfrmRevPartA::dbeTerr, nullptr, "dbeTerr", "Label34", "Territory:", "TERR", 2, true, 4,
         0},
        {&TfrmRevPartA::dbeRevenue, nullptr, "dbeRevenue", "Label35", "Gross Revenue:", "REVENUE",
         11, false, 5, 0},
    };

    // The six operation type boxes: member, name, caption, column, group (0 inter, 1 intra).
    struct OperationSpec {
        QCheckBox* TfrmRevPartA::*member;
        const char* name;
        const char* caption;
        const char* column;
        int group;
    };
    static constexpr OperationSpec kOperations[] = {
        {&TfrmRevPartA::cbxInterNHMC, "cbxInterNHMC", "Non-HM Carrier", "CAROPER1", 0},
        {&TfrmRevPartA::cbxInterHMC, "cbxInterHMC", "HM Carrier", "CAROPER4", 0},
        {&TfrmRevPartA::cbxInterHMS, "cbxInterHMS", "HM Shipper", "SHPOPER1", 0},
        {&TfrmRevPartA::cbxIntraNHMC, "cbxIntraNHMC", "Non-HM Carrier", "CAROPER3", 1},
        {&TfrmRevPartA::cbxIntraHMC, "cbxIntraHMC", "HM Carrier", "CAROPER2", 1},
        {&TfrmRevPartA::cbxIntraHMS, "cbxIntraHMS", "HM Shipper", "SHPOPER2", 1},
    };
};

namespace {
Table* review() {
    return dmRavloFrm->tblReview;
}

QString iniValue(const QString& key, const QString& def = {}) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return ini.readString(QStringLiteral("General"), key, def);
}

void setColour(QWidget* w, bool enabled) {
    w->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(!enabled);
}

void markPartsChanged(const QString& part) {
    RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
        .MarkPartsChanged(CurrentRevKey, part);
}
}  // namespace

QStringList& TfrmRevPartA::ClassCodes() {
    static QStringList codes;
    return codes;
}

TfrmRevPartA::TfrmRevPartA(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmRevPartA"));
    Database& db = *AppDatabase;
    TdmRavloFrm& dm = *dmRavloFrm;
    SetReviewFilter(db, CurrentRevKey,
                    {dm.tblReview, dm.tblHMRef, dm.tblPtaCargo, dm.tblSiLog, dm.tblQordaLog,
                     dm.tblCtfr, dm.tblPtaHM, dm.tblPtaClass, dm.tblClass_Types},
                    true);
    qyCountries = new Query(db, CountryListSql(), this);
    qyCountries->setObjectName(QStringLiteral("qyCountries"));
    qyCountries->open();
    dsCountries = new DataSource(qyCountries, this);
    LoadClassCodes();

    setWindowTitle(QStringLiteral("Part A"));
    pgcPartA = BuildReviewPages(this, nullptr, "pgcPartA",
                                {{&tsIdentification, "tsIdentification", "Identification"},
                                 {&tsAddress, "tsAddress", "Address"},
                                 {&tsCargoHM, "tsCargoHM", "Cargo/HM"},
                                 {&tsDriverVehicle, "tsDriverVehicle", "Driver/Vehicle"},
                                 {&tsPerformance, "tsPerformance", "Performance"},
                                 {&tsMisc, "tsMisc", "Misc"}});
    buildIdentification();
    buildCargoHM();
    buildDriverVehicle();
    buildPerformance();
    buildMisc();
    pgcPartA->setCurrentIndex(0);
    connect(pgcPartA, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = pgcPartA->widget(index);
        // What showing a page writes (defaults, totals) is not the user's edit.
        runOrShowError(this, [this, page] {
            KeepProgramWrites([this, page] {
                if (page == tsIdentification)
                    tsIdentificationShow();
                else if (page == tsMisc)
                    tsMiscShow();
                else if (page == tsCargoHM)
                    tsCargoHMShow();
                else if (page == tsDriverVehicle)
                    tsDriverVehicleShow();
                else if (page == tsPerformance)
                    tsPerformanceShow();
            });
        });
    });

    m_cargo = new TfrmSelCargo(this);
    runOrShowError(this, [this] { tbVehicleData->open(); });
    dpRevDate->setMaximumDate([this] { return parta::LatestReportSignedDate(Today()); });
    const QString type = reviewText(QStringLiteral("REVTYPE"));
    const QString subType = reviewText(QStringLiteral("REVTYPE2"));
    const bool ct = type == QLatin1String("F") || type == QLatin1String("G");
    LblCTNum->setVisible(ct);
    dbeCTNum->setVisible(ct);
    const bool preAuthority = type == QLatin1String("A") && subType == QLatin1String("P");
    lblAppl->setVisible(preAuthority);
    dbeAppl->setVisible(preAuthority);
    Button1->setVisible(preAuthority);
    dbeVAD->setEchoMode(preAuthority ? QLineEdit::Password : QLineEdit::Normal);
    rgPlace->setVisible(type != QLatin1String("A"));

    auto* addressLayout = new QVBoxLayout(tsAddress);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    m_addresses = new TfrmReviewAddresses(nullptr);
    m_addresses->EmbedIn(tsAddress);
    addressLayout->addWidget(m_addresses);
    m_addresses->OpenAddresses(CurrentRevKey);
    DefaultCountry();
    SetSectionCode(QStringLiteral("A"));
    ApplyHelpContexts(type);
    // The review window saves every part before any is shown when the opening
    // left something to write: that save must compare with the data as
    // opened, not with an empty snapshot.
    TakePartASnapshot();
}

TfrmRevPartA::~TfrmRevPartA() {
    // Focus leaves the controls while the window and its picker go: the
    // handlers of leaving a control must not run any more.
    m_destroying = true;
    ControlEvents::stopAll(this);
    // The children outlive the members: nothing may call back into the window.
    gdVehicleData->horizontalHeader()->disconnect(this);
    tbVehicleData->afterOpen = nullptr;
    tbVehicleData->afterPost = nullptr;
    delete m_cargo;
    m_cargo = nullptr;
    if (AppDatabase)
        runOrShowError(nullptr, [] { AppDatabase->commitRetaining(); });
    if (m_addresses) {
        m_addresses->close();  // its close saves
        delete m_addresses;
    }
}

void TfrmRevPartA::buildIdentification() {
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* grid = new QGridLayout(tsIdentification);
    auto addEdit = [this, grid](const Tables::EditSpec& s, DataSource* source) {
        auto* e = new DbEdit(this);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(source);
        e->setDataField(QLatin1String(s.column));
        e->setMaxLength(s.maxLength);
        e->setUpperCase(s.upper);
        auto* label = new QLabel(QLatin1String(s.label), this);
        label->setObjectName(QLatin1String(s.labelName));
        label->setBuddy(e);
        grid->addWidget(label, s.row, s.col);
        grid->addWidget(e, s.row, s.col + 1, 1, s.col == 0 && s.row < 2 ? 3 : 1);
        this->*(s.member) = e;
        if (s.labelMember)
            this->*(s.labelMember) = label;
    };
    for (const Tables::EditSpec& s : Tables::kIdentificationEdits)
        addEdit(s, s.member == &TfrmRevPartA::dbeCTNum ? dm.dsCtfr : dm.dsReview);
    dbeAppl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), dbeAppl));
    Button1 = new QPushButton(QStringLiteral("*"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Show/hide NVR #"));
    Button1->setFixedWidth(24);
    grid->addWidget(Button1, 2, 1, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    Label20 = new QLabel(QStringLiteral("Country:"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    cboCountry = new DbLookupComboBox(this);
    cboCountry->setObjectName(QStringLiteral("cboCountry"));
    cboCountry->setDataSource(dm.dsReview);
    cboCountry->setDataField(QStringLiteral("COUNTRY"));
    cboCountry->setListSource(dsCountries, QStringLiteral("ISO_CODE_ALPHA2"),
                              QStringLiteral("COUNTRY_NAME"));
    Label20->setBuddy(cboCountry);
    grid->addWidget(Label20, 4, 0);
    grid->addWidget(cboCountry, 4, 1);
    connect(cboCountry, &DbLookupComboBox::valueChanged, this,
            [this] { runOrShowError(this, [this] { cboCountryChange(); }); });
    rgOP = new DbRadioGroup(QStringLiteral("Mexican Carrier Status"), this);
    rgOP->setObjectName(QStringLiteral("rgOP"));
    rgOP->setItems({QStringLiteral("OP1"), QStringLiteral("OP2"), QStringLiteral("N/A")},
                   {QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("N")});
    rgOP->setDataSource(dm.dsReview);
    rgOP->setDataField(QStringLiteral("OPTYPE"));
    rgOP->hide();
    connect(rgOP, &DbRadioGroup::valueChanged, this, [this] {
        if (!m_guard)
            PostOrKeep(*review(), this);
    });
    grid->addWidget(rgOP, 4, 2, 1, 2);

    // Operation types.
    QGroupBox* groups[2] = {new QGroupBox(QStringLiteral("INTERSTATE"), this),
                            new QGroupBox(QStringLiteral("INTRASTATE"), this)};
    groups[0]->setObjectName(QStringLiteral("gbInterstate"));
    groups[1]->setObjectName(QStringLiteral("gbIntrastate"));
    QVBoxLayout* gl[2] = {new QVBoxLayout(groups[0]), new QVBoxLayout(groups[1])};
    for (const Tables::OperationSpec& s : Tables::kOperations) {
        auto* box = new QCheckBox(QLatin1String(s.caption), this);
        box->setObjectName(QLatin1String(s.name));
        box->setProperty("column", QLatin1String(s.column));
        gl[s.group]->addWidget(box);
        this->*(s.member) = box;
        connect(box, &QCheckBox::clicked, this,
                [this, box] { runOrShowError(this, [this, box] { cbxInterNHMCClick(box); }); });
    }
    grid->addWidget(groups[0], 5, 0, 1, 2);
    grid->addWidget(groups[1], 5, 2, 1, 2);
    cbxCTOp = new DbCheckBox(QStringLiteral("CT Operations"), this);
    cbxCTOp->setObjectName(QStringLiteral("cbxCTOp"));
    cbxCTOp->setCheckedValues(QStringLiteral("X"));
    cbxCTOp->setUncheckedValues(QStringLiteral("F"));
    cbxCTOp->setDataSource(dm.dsReview);
    cbxCTOp->setDataField(QStringLiteral("CTOPER1"));
    grid->addWidget(cbxCTOp, 6, 0, 1, 2);

    auto* orgLabel = new QLabel(QStringLiteral("Business Org:"), this);
    orgLabel->setObjectName(QStringLiteral("Label21"));
    cbOrg = new DbComboBox(this);
    cbOrg->setObjectName(QStringLiteral("cbOrg"));
    cbOrg->setItems(
        {QStringLiteral("Individual"), QStringLiteral("Partnership"), QStringLiteral("Corporation"),
         QStringLiteral("Other")},
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral(" ")});
    cbOrg->setDataSource(dm.dsReview);
    cbOrg->setDataField(QStringLiteral("ORG"));
    orgLabel->setBuddy(cbOrg);
    grid->addWidget(orgLabel, 7, 0);
    grid->addWidget(cbOrg, 7, 1);

    bgTaxType = new QGroupBox(QStringLiteral("Tax ID Type:"), this);
    bgTaxType->setObjectName(QStringLiteral("bgTaxType"));
    bgTaxTypeButtons = new QButtonGroup(this);
    auto* tl = new QHBoxLayout(bgTaxType);
    int id = 0;
    for (const char* caption : {"EIN", "SSN", "N/A"}) {
        auto* b = new QRadioButton(QLatin1String(caption), bgTaxType);
        b->setObjectName(QStringLiteral("bgTaxType%1").arg(id));
        bgTaxTypeButtons->addButton(b, id++);
        tl->addWidget(b);
    }
    connect(bgTaxTypeButtons, &QButtonGroup::idClicked, this,
            [this](int b) { runOrShowError(this, [this, b] { bgTaxTypeChange(b); }); });
    grid->addWidget(bgTaxType, 8, 0, 1, 2);
    lblTaxID = new QLabel(QStringLiteral("Tax ID Number:"), this);
    lblTaxID->setObjectName(QStringLiteral("lblTaxID"));
    dbeTaxid = new DbEdit(this);
    dbeTaxid->setObjectName(QStringLiteral("dbeTaxid"));
    dbeTaxid->setDataSource(dm.dsReview);
    dbeTaxid->setDataField(QStringLiteral("TAXID"));
    dbeTaxid->setMaxLength(11);
    // The number is stored as its digits alone.
    dbeTaxid->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), dbeTaxid));
    lblTaxID->setBuddy(dbeTaxid);
    grid->addWidget(lblTaxID, 8, 2);
    grid->addWidget(dbeTaxid, 8, 3);

    gbClass = new QGroupBox(QStringLiteral("Carrier Classification "), this);
    gbClass->setObjectName(QStringLiteral("gbClass"));
    auto* cl = new QGridLayout(gbClass);
    memClass = new QPlainTextEdit(gbClass);
    memClass->setObjectName(QStringLiteral("memClass"));
    memClass->setReadOnly(true);
    opensPicker(memClass, &TfrmRevPartA::memClassClick);
    cl->addWidget(memClass, 0, 0, 1, 4);
    lblOthClass = new QLabel(QStringLiteral("Other Classification:"), gbClass);
    lblOthClass->setObjectName(QStringLiteral("lblOthClass"));
    edClassOther = new QLineEdit(gbClass);
    edClassOther->setObjectName(QStringLiteral("edClassOther"));
    edClassOther->setMaxLength(10);
    ControlEvents::on(this, edClassOther).focusOut([this] { edClassOtherExit(); });
    cl->addWidget(lblOthClass, 1, 0);
    cl->addWidget(edClassOther, 1, 1);
    lblICC = new QLabel(QStringLiteral("MC/MX #:"), gbClass);
    lblICC->setObjectName(QStringLiteral("lblICC"));
    dbeICC = new DbEdit(gbClass);
    dbeICC->setObjectName(QStringLiteral("dbeICC"));
    dbeICC->setDataSource(dm.dsReview);
    dbeICC->setDataField(QStringLiteral("ICC"));
    dbeICC->setMaxLength(6);
    dbeICC->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), dbeICC));
    lblICC->setBuddy(dbeICC);
    cl->addWidget(lblICC, 1, 2);
    cl->addWidget(dbeICC, 1, 3);
    grid->addWidget(gbClass, 9, 0, 1, 4);
    grid->setRowStretch(10, 1);

    for (QWidget* w : {static_cast<QWidget*>(cbOrg), static_cast<QWidget*>(cboCountry)})
        ControlEvents::on(this, w).focusOut(
            [this, w] { runOrShowError(this, [this, w] { cbAsi1Exit(w); }); });
    for (DbEdit* e : {dbeName, dbeDBAName})
        ControlEvents::on(this, e).focusOut([this, e] {
            // A refusal is told and the typed name stays; nothing leaves the
            // event handler.
            if ((dbeName->link()->isModified() || dbeDBAName->link()->isModified()) &&
                runOrShowError(this, [e] { e->link()->flush(); })) {
                StampTranDate(review());
                if (PostOrKeep(*review(), this) && frmMdiReview)
                    frmMdiReview->setWindowTitle(GetReviewCaption(
                        *AppDatabase, CurrentRevKey, reviewText(QStringLiteral("NAME_DBA")),
                        reviewText(QStringLiteral("NAME_"))));
            }
        });
    for (DbEdit* e : {dbeVAD, dbeStNum})
        ControlEvents::on(this, e).focusOut([this, e] {
            if (e->link()->isModified() && (e == dbeVAD || !e->text().isEmpty()) &&
                runOrShowError(this, [e] { e->link()->flush(); })) {
                StampTranDate(review());
                PostOrKeep(*review(), this);
            }
        });
    QWidget* order[] = {dbeName,      dbeDBAName,  dbeVAD,       Button1,     dbeStNum,
                        dbeCTNum,     dbeAppl,     cboCountry,   rgOP,        cbxInterNHMC,
                        cbxInterHMC,  cbxInterHMS, cbxIntraNHMC, cbxIntraHMC, cbxIntraHMS,
                        cbxCTOp,      cbOrg,       bgTaxType,    dbeTaxid,    memClass,
                        edClassOther, dbeICC};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

void TfrmRevPartA::buildMisc() {
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* grid = new QGridLayout(tsMisc);
    gbSIInfo = new QGroupBox(QStringLiteral(" Safety Investigator Information "), tsMisc);
    gbSIInfo->setObjectName(QStringLiteral("gbSIInfo"));
    auto* si = new QGridLayout(gbSIInfo);
    auto siLookup = [&](const char* name, const char* column) {
        auto* c = new DbLookupComboBox(gbSIInfo);
        c->setObjectName(QLatin1String(name));
        c->setDataSource(dm.dsReview);
        c->setDataField(QLatin1String(column));
        c->setListSource(dm.dsSiLog, QStringLiteral("SICODE"), QStringLiteral("SICODE;LNAME"));
        return c;
    };
    cbSiNum = siLookup("cbSiNum", "SINUM");
    cbAsi1 = siLookup("cbAsi1", "ASI");
    cbAsi2 = siLookup("cbAsi2", "ASI2");
    // Leaving an assistant's code writes the row (the principal's code does not).
    for (DbLookupComboBox* c : {cbAsi1, cbAsi2})
        ControlEvents::on(this, c).focusOut(
            [this, c] { runOrShowError(this, [this, c] { cbAsi1Exit(c); }); });
    dbeSILName = new DbEdit(gbSIInfo);
    dbeSILName->setObjectName(QStringLiteral("dbeSILName"));
    dbeSILName->setDataSource(dm.dsReview);
    dbeSILName->setDataField(QStringLiteral("SI_LNAME"));
    ControlEvents::on(this, dbeSILName).focusOut([this] {
        runOrShowError(this, [this] { cbAsi1Exit(dbeSILName); });
    });
    const auto caption = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QLatin1String(text), gbSIInfo);
        l->setBuddy(buddy);  // the caption a refusal names
        return l;
    };
    si->addWidget(caption("Principal SI Code:", cbSiNum), 0, 0);
    si->addWidget(cbSiNum, 0, 1);
    si->addWidget(caption("Principal SI Last Name:", dbeSILName), 0, 2);
    si->addWidget(dbeSILName, 0, 3);
    si->addWidget(caption("Assistant SI Code(s):", cbAsi1), 1, 0);
    // The second code shares the row's caption.
    cbAsi2->setAccessibleName(QStringLiteral("Second Assistant SI Code"));
    si->addWidget(cbAsi1, 1, 1);
    si->addWidget(cbAsi2, 1, 2);
    grid->addWidget(gbSIInfo, 0, 0, 1, 4);

    auto* people = new QGridLayout;
    for (const Tables::EditSpec& s : Tables::kMiscEdits) {
        auto* e = new DbEdit(this);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        e->setMaxLength(s.maxLength);
        e->setUpperCase(s.upper);
        auto* label = new QLabel(QLatin1String(s.label), this);
        label->setObjectName(QLatin1String(s.labelName));
        label->setBuddy(e);  // a refused value names this caption
        people->addWidget(label, s.row, s.col);
        people->addWidget(e, s.row, s.col + 1);
        this->*(s.member) = e;
    }
    ControlEvents::on(this, dbeTerr).focusOut([this] {
        runOrShowError(this, [this] { cbAsi1Exit(dbeTerr); });
    });
    grid->addLayout(people, 1, 0, 1, 4);

    cbFollowUp = new QCheckBox(
        QStringLiteral("This is a follow up review to a  45/60 day shut-down."), tsMisc);
    cbFollowUp->setObjectName(QStringLiteral("cbFollowUp"));
    connect(cbFollowUp, &QCheckBox::clicked, this,
            [this] { runOrShowError(this, [this] { cbFollowUpClick(); }); });
    grid->addWidget(cbFollowUp, 2, 0, 1, 4);

    rgPlace = new QGroupBox(QStringLiteral(" Scope of Review/Audit"), tsMisc);
    rgPlace->setObjectName(QStringLiteral("rgPlace"));
    rgPlaceButtons = new QButtonGroup(this);
    auto* pl = new QVBoxLayout(rgPlace);
    int id = 0;
    for (const char* caption :
         {"Entire Operation (Principal Place of Business)", "Terminal or Division"}) {
        auto* b = new QRadioButton(QLatin1String(caption), rgPlace);
        b->setObjectName(QStringLiteral("rgPlace%1").arg(id));
        rgPlaceButtons->addButton(b, id++);
        pl->addWidget(b);
    }
    connect(rgPlaceButtons, &QButtonGroup::idClicked, this,
            [this](int i) { runOrShowError(this, [this, i] { rgPlaceClick(i); }); });
    grid->addWidget(rgPlace, 3, 0, 1, 2);

    auto* location = new QGroupBox(QStringLiteral("Location of Review/Audit"), tsMisc);
    location->setObjectName(QStringLiteral("gbLocation"));
    auto* ll = new QVBoxLayout(location);
    cbxLocation = new DbComboBox(location);
    cbxLocation->setObjectName(QStringLiteral("cbxLocation"));
    QStringList texts, codes;
    for (const auto& l : parta::LocationCodes()) {
        texts << l.first;
        codes << l.second;
    }
    cbxLocation->setItems(texts, codes);
    cbxLocation->setDataSource(dm.dsReview);
    cbxLocation->setDataField(QStringLiteral("LOCATION"));
    cbxLocation->setAccessibleName(location->title());
    ll->addWidget(cbxLocation);
    grid->addWidget(location, 3, 2, 1, 2);
    // Territory and revenue rows came from the table above (rows 4 and 5 of it).
    auto* dates = new QGroupBox(QStringLiteral("Date Report Signed "), tsMisc);
    dates->setObjectName(QStringLiteral("gbRevDate"));
    auto* dl = new QVBoxLayout(dates);
    dpRevDate = new DbDateEdit(dates);
    dpRevDate->setObjectName(QStringLiteral("dpRevDate"));
    dpRevDate->setDataSource(dm.dsReview);
    dpRevDate->setDataField(QStringLiteral("REVDATE"));
    dpRevDate->setAccessibleName(QStringLiteral("Date Report Signed"));
    // The date is written when the pointer leaves it.
    ControlEvents::on(this, dpRevDate).leave([this] { PostOrKeep(*review(), this); });
    dl->addWidget(dpRevDate);
    grid->addWidget(dates, 4, 2, 1, 2);
    auto* fyLabel = new QLabel(QStringLiteral("Fiscal Year Ending:"), tsMisc);
    fyLabel->setObjectName(QStringLiteral("Label36"));
    dtFiscalYearEnd = new DbDateEdit(tsMisc);
    dtFiscalYearEnd->setObjectName(QStringLiteral("dtFiscalYearEnd"));
    dtFiscalYearEnd->setDataSource(dm.dsReview);
    dtFiscalYearEnd->setDataField(QStringLiteral("FYEND"));
    fyLabel->setBuddy(dtFiscalYearEnd);  // a refused date names this caption
    grid->addWidget(fyLabel, 5, 2);
    grid->addWidget(dtFiscalYearEnd, 5, 3);
    grid->setRowStretch(6, 1);
    QWidget* order[] = {cbSiNum,     dbeSILName, cbAsi1,    cbAsi2,     dbePerson1,
                        dbeTitle1,   dbePerson2, dbeTitle2, cbFollowUp, rgPlace,
                        cbxLocation, dbeTerr,    dpRevDate, dbeRevenue, dtFiscalYearEnd};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

QString TfrmRevPartA::reviewText(const QString& column) const {
    const Field* f = review()->isActive() ? review()->findField(column) : nullptr;
    return f ? f->asString() : QString();
}

void TfrmRevPartA::LoadClassCodes() {
    ClassCodes() = PartAStore::ClassCodes(*AppDatabase);
}

void TfrmRevPartA::DefaultCountry() {
    if (!reviewText(QStringLiteral("COUNTRY")).isEmpty())
        return;
    const QString country = parta::DefaultCountry(iniValue(QStringLiteral("Country")),
                                                  reviewText(QStringLiteral("REVTYPE")),
                                                  reviewText(QStringLiteral("REVTYPE2")));
    Table& r = *review();
    r.disableControls();
    SafeEdit(r);
    r.setValue(QStringLiteral("COUNTRY"), country);
    const bool ok = PostOrKeep(r, this);
    r.enableControls();
    if (!ok)
        return;
    runOrShowError(this, [this, &country] {
        AppDatabase->execute(
            QStringLiteral("update ADDRESSES set COUNTRY = :C where REVKEY = :REVKEY and "
                           "KEY_ADDRESS_TYPE in (1, 2) and (COUNTRY is null or COUNTRY = '')"),
            {{QStringLiteral("C"), country}, {QStringLiteral("REVKEY"), CurrentRevKey}});
        AppDatabase->commitRetaining();
        m_addresses->SaveData(true);
    });
}

void TfrmRevPartA::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

void TfrmRevPartA::FormShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    TakePartASnapshot();
    // The defaults written here are the program's, not edits.
    KeepProgramWrites([this] { FillShowDefaults(); });
    const int place = IndexOfString({QStringLiteral("P"), QStringLiteral("T")},
                                    reviewText(QStringLiteral("PLACE")));
    if (place >= 0)
        rgPlaceButtons->button(place)->setChecked(true);
    if (m_firstShow) {
        TrySetFocus(dbeName);
        m_firstShow = false;
    }
    ShowClassifications();
    KeepProgramWrites([this] { ShowFollowUp(); });
    const QString type = reviewText(QStringLiteral("REVTYPE"));
    if (type == QLatin1String("F") || type == QLatin1String("H") || type == QLatin1String("K")) {
        pgcPartA->setTabVisible(pgcPartA->indexOf(tsDriverVehicle), false);
        pgcPartA->setTabVisible(pgcPartA->indexOf(tsPerformance), false);
        gbClass->hide();
        gbClass->setFixedSize(0, 0);
        cbFollowUp->hide();
    }
    if (type == QLatin1String("F"))
        pgcPartA->setTabVisible(pgcPartA->indexOf(tsCargoHM), false);
    KeepProgramWrites([this] {
        if (pgcPartA->currentWidget() == tsIdentification)
            tsIdentificationShow();
        m_shown = true;
        cboCountryChange();
    });
}

void TfrmRevPartA::FillShowDefaults() {
    Table& r = *review();
    if (reviewText(QStringLiteral("PLACE")).isEmpty()) {
        SafeEdit(r);
        r.setValue(QStringLiteral("PLACE"), QStringLiteral("P"));
    }
    if (reviewText(QStringLiteral("LOCATION")).isEmpty()) {
        const QString loc = parta::DefaultAuditLocation(reviewText(QStringLiteral("REVTYPE")),
                                                        reviewText(QStringLiteral("REVTYPE2")));
        if (!loc.isEmpty()) {
            SafeEdit(r);
            r.setValue(QStringLiteral("LOCATION"), loc);
        }
    }
    PostOrKeep(r, this);
}

void TfrmRevPartA::KeepProgramWrites(const std::function<void()>& write) {
    const parta::Snapshot before = PartAStore::ColumnTexts(*review());
    write();
    parta::KeepProgramWrites(m_snapshot, before, PartAStore::ColumnTexts(*review()));
}

void TfrmRevPartA::TakePartASnapshot() {
    const parta::Snapshot now =
        PartAStore::TakeSnapshot(*AppDatabase, *review(), CurrentRevKey, ClassCodes());
    // A code that PTAHM no longer holds keeps the pair recorded before.
    QMap<QString, QPair<QString, QString>> hm = m_snapshot.hm;
    for (auto it = now.hm.cbegin(); it != now.hm.cend(); ++it) hm[it.key()] = it.value();
    m_snapshot = now;
    m_snapshot.hm = hm;
}

void TfrmRevPartA::DetectPartAChanges() {
    PartAStore::DetectChanges(*AppDatabase, *review(), CurrentRevKey, ClassCodes(), m_snapshot);
}

void TfrmRevPartA::ShowFollowUp() {
    const QString type = reviewText(QStringLiteral("REVTYPE"));
    if (type == QLatin1String("A")) {
        cbFollowUp->hide();
        return;
    }
    const bool rated =
        type == QLatin1String("C") || type == QLatin1String("G") || type == QLatin1String("J");
    if (rated && IsInterstateCarrierReview(ReviewOperations::fromDataset(*review()))) {
        cbFollowUp->setChecked(reviewText(QStringLiteral("UNFIT_FOLL")) == QLatin1String("1"));
        cbFollowUp->setEnabled(true);
        cbFollowUp->setToolTip(
            QStringLiteral("Mark if this review is being conducted to verify a "
                           "carrier's\rcompliance status within 45/60 days "
                           "of an unsatisfactory review."));
        return;
    }
    cbFollowUp->setChecked(false);
    cbFollowUp->setEnabled(false);
    if (reviewText(QStringLiteral("UNFIT_FOLL")) != QLatin1String(" ")) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("UNFIT_FOLL"), QStringLiteral(" "));
        PostOrKeep(*review(), this);
    }
}

void TfrmRevPartA::cbFollowUpClick() {
    SafeEdit(*review());
    review()->setValue(QStringLiteral("UNFIT_FOLL"),
                       cbFollowUp->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!PostOrKeep(*review(), this))
        cbFollowUp->setChecked(reviewText(QStringLiteral("UNFIT_FOLL")) == QLatin1String("1"));
}

void TfrmRevPartA::rgPlaceClick(int index) {
    const bool terminal = index == 1;
    if (terminal) {
        QString note = QStringLiteral(
            "NOTE:  Vehicle, driver, financial, and event numbers called for in this "
            "\rreview/audit only apply "
            "to vehicles and drivers under control of the specific \rterminal or division being "
            "audited.   "
            "Answer all questions just for the \rspecific terminal or division being audited.");
        if (reviewText(QStringLiteral("REVTYPE")) == QLatin1String("A"))
            note += QStringLiteral(
                "\r\rA Terminal Audit will not be scored in order to grant OP 1 Authority.");
        ShowButtonsDialog(this, note, QStringLiteral("Information"), 1, MsgIcon::Warning,
                          {QStringLiteral("OK")});
    }
    SafeEdit(*review());
    review()->setValue(QStringLiteral("PLACE"),
                       terminal ? QStringLiteral("T") : QStringLiteral("P"));
    if (terminal)
        review()->setValue(QStringLiteral("P_RATING"),
                           QVariant());  // a terminal review is not rated
    if (!PostOrKeep(*review(), this)) {
        const int place = IndexOfString({QStringLiteral("P"), QStringLiteral("T")},
                                        reviewText(QStringLiteral("PLACE")));
        if (place >= 0)
            rgPlaceButtons->button(place)->setChecked(true);
    }
}

void TfrmRevPartA::tsMiscShow() {
    cbFollowUp->setChecked(reviewText(QStringLiteral("UNFIT_FOLL")).trimmed() ==
                           QLatin1String("1"));
    if (reviewText(QStringLiteral("LOCATION")).isEmpty()) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("LOCATION"),
                           iniValue(QStringLiteral("Location"), QStringLiteral("A")));
        PostOrKeep(*review(), this);
    }
    EnableChildControls(gbSIInfo, false);
}

void TfrmRevPartA::cbAsi1Exit(QWidget* sender) {
    bool changed = false;
    if (auto* e = qobject_cast<DbEdit*>(sender)) {
        changed = e->link()->isModified();
        e->link()->flush();
    }
    if (changed)
        StampTranDate(review());
    PostOrKeep(*review(), this);
}

void TfrmRevPartA::Button1Click() {
    dbeVAD->setEchoMode(dbeVAD->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                  : QLineEdit::Password);
}

// --- Identification page ------------------------------------------------

void TfrmRevPartA::loadOperationBoxes() {
    m_guard = true;
    for (const Tables::OperationSpec& s : Tables::kOperations)
        (this->*(s.member))->setChecked(reviewText(QLatin1String(s.column)) == QLatin1String("X"));
    m_guard = false;
}

void TfrmRevPartA::tsIdentificationShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    loadOperationBoxes();
    const int tax = IndexOfString({QStringLiteral("E"), QStringLiteral("S"), QString()},
                                  reviewText(QStringLiteral("TAXTYPE")));
    if (tax >= 0)
        bgTaxTypeButtons->button(tax)->setChecked(true);
    const bool number = tax == 0 || tax == 1;
    dbeTaxid->setEnabled(number);
    lblTaxID->setEnabled(number);
    Table& r = *review();
    const std::pair<const char*, const char*> defaults[] = {
        {"CTOPER1", "F"}, {"NOINSPECTION", "0"}, {"NOACCIDENT", "0"}, {"ORG", "C"}};
    for (const auto& d : defaults)
        if (r.isActive() && r.findField(QLatin1String(d.first)) &&
            r.value(QLatin1String(d.first)).isNull()) {
            SafeEdit(r);
            r.setValue(QLatin1String(d.first), QLatin1String(d.second));
        }
    PostOrKeep(r, this);
}

QString TfrmRevPartA::columnOf(QCheckBox* box) const {
    return box ? box->property("column").toString() : QString();
}

void TfrmRevPartA::cbxInterNHMCClick(QCheckBox* sender) {
    if (m_guard || !sender)
        return;
    const QString column = columnOf(sender);
    if (column.isEmpty())
        return;
    Table& r = *review();
    if (sender->isChecked()) {
        SafeEdit(r);
        r.setValue(column, QStringLiteral("X"));
        StampTranDate(&r);
        if (!PostOrKeep(r, this)) {
            loadOperationBoxes();
            return;
        }
        markPartsChanged(QStringLiteral("PartA"));
        r.refresh();
        return;
    }
    parta::HmRemovalState s;
    const ReviewOperations ops = ReviewOperations::fromDataset(r);
    s.shipperRole = IsHmShipperReview(ops);
    s.shipperBoxChecked = cbxInterHMS->isChecked() || cbxIntraHMS->isChecked();
    s.carrierRole = IsHmCarrierReview(ops);
    s.carrierBoxChecked = cbxInterHMC->isChecked() || cbxIntraHMC->isChecked();
    s.audit = reviewText(QStringLiteral("REVTYPE")) == QLatin1String("A");
    const parta::HmRemoval removal = parta::DecideHmRemoval(s, [this](parta::HmQuestion q) {
        return QMessageBox::question(this, QStringLiteral("Confirm"), parta::HmQuestionText(q),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    if (removal.cancelled) {
        m_guard = true;
        sender->setChecked(true);
        m_guard = false;
        return;
    }
    const parta::AnswersToClear answers = parta::AnswersNamingTransport(
        cbxIntraNHMC->isChecked() || cbxIntraHMC->isChecked(),
        cbxInterNHMC->isChecked() || cbxInterHMC->isChecked(),
        reviewText(QStringLiteral("UNFIT_PLAC")), reviewText(QStringLiteral("UNFIT_OVR15")));
    const bool ok = runOrShowError(this, [&] {
        PartAStore::ApplyOperationUncheck(*AppDatabase, r, *dmRavloFrm->tblPtaHM, CurrentRevKey,
                                          removal, answers, column);
    });
    if (!ok) {
        if (r.isEditing())
            r.cancel();
        runOrShowError(this, [&r] { r.refresh(); });
    }
    if (dmRavloFrm->tblHMRef->isActive())
        runOrShowError(this, [] { dmRavloFrm->tblHMRef->refresh(); });
    loadOperationBoxes();
}

void TfrmRevPartA::bgTaxTypeChange(int button) {
    const bool number = button == 0 || button == 1;
    dbeTaxid->setEnabled(number);
    lblTaxID->setEnabled(number);
    setColour(dbeTaxid, number);
    Table& r = *review();
    if (!PostOrKeep(r, this))
        return;
    SafeEdit(r);
    if (button == 0 || button == 1) {
        r.setValue(QStringLiteral("TAXTYPE"),
                   button == 0 ? QStringLiteral("E") : QStringLiteral("S"));
        StampTranDate(&r);
        TrySetFocus(dbeTaxid);
    } else {
        r.setValue(QStringLiteral("TAXTYPE"), QVariant());
        StampTranDate(&r);
        r.setValue(QStringLiteral("TAXID"), QVariant());
    }
    PostOrKeep(r, this);
}

QString TfrmRevPartA::currentCountry() const {
    return cboCountry->value().toString();
}

bool TfrmRevPartA::holdsClass(const QString& code) const {
    return AppDatabase
               ->value(QStringLiteral("select count(*) from PTACLASS where REVKEY = :REVKEY and "
                                      "upper(CLASSCODE) = upper(:CODE)"),
                       {{QStringLiteral("REVKEY"), CurrentRevKey}, {QStringLiteral("CODE"), code}})
               .toInt() > 0;
}

void TfrmRevPartA::cboCountryChange() {
    if (!dmRavloFrm->tblPtaClass->isActive())
        return;
    const QString country = currentCountry();
    SetIccEnabled(holdsClass(QStringLiteral("01")) || parta::IsCentralAmericanOrMexican(country));
    if (!country.isEmpty())
        SetMexicanStatusVisible(parta::MexicanStatusVisible(reviewText(QStringLiteral("REVTYPE")),
                                                            reviewText(QStringLiteral("REVTYPE2")),
                                                            country));
    const parta::StateNumberRule rule = parta::StateNumberFor(country);
    lblStNum->setText(rule.caption);
    dbeStNum->setDataField(rule.column);
    dbeStNum->setMaxLength(rule.maxLength);
    lblStNum->setVisible(rule.visible);
    dbeStNum->setVisible(rule.visible);
}

void TfrmRevPartA::SetIccEnabled(bool enable) {
    if (!m_shown || dbeICC->isHidden())
        return;
    if (!enable && review()->isActive() && !reviewText(QStringLiteral("ICC")).isEmpty()) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("ICC"), QVariant());
        PostOrKeep(*review(), this);
    }
    dbeICC->setEnabled(enable);
    lblICC->setEnabled(enable);
    setColour(dbeICC, enable);
}

void TfrmRevPartA::SetMexicanStatusVisible(bool visible) {
    rgOP->setVisible(visible);
    if (visible || !review()->isActive() || reviewText(QStringLiteral("OPTYPE")).isEmpty())
        return;
    m_guard = true;
    SafeEdit(*review());
    review()->setValue(QStringLiteral("OPTYPE"), QVariant());
    PostOrKeep(*review(), this);
    m_guard = false;
}

void TfrmRevPartA::ShowClassifications() {
    memClass->clear();
    Database& db = *AppDatabase;
    QSet<QString> held;
    QString other;
    for (const QVariantList& r : db.rows(
             QStringLiteral("select CLASSCODE, CLASSOTHER from PTACLASS where REVKEY = :REVKEY"),
             {{QStringLiteral("REVKEY"), CurrentRevKey}})) {
        const QString code = r.value(0).toString().trimmed().toUpper();
        held << code;
        if (code == QLatin1String("21"))
            other = r.value(1).toString();
    }
    bool forHire = false;
    QStringList lines;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select KEYCLASSTYPE, CLASSDESCRIPTION from CLASS_TYPES"))) {
        const bool selected = held.contains(r.value(0).toString().trimmed().toUpper());
        const QString description = r.value(1).toString();
        if (selected)
            lines << description;
        if (description == QLatin1String("Other")) {
            edClassOther->setEnabled(selected);
            lblOthClass->setEnabled(selected);
            edClassOther->setText(selected ? other : QString());
            setColour(edClassOther, selected);
        }
        if (description == QLatin1String("Authorized for Hire"))
            forHire = selected;
    }
    edClassOther->setModified(false);
    memClass->setPlainText(lines.join(QLatin1Char('\n')));
    SetIccEnabled(forHire ||
                  parta::IsCentralAmericanOrMexican(reviewText(QStringLiteral("COUNTRY"))));
    memClass->moveCursor(QTextCursor::Start);
}

void TfrmRevPartA::memClassClick() {
    {
        TfrmCarrClass picker(this);
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.ShowModal();
    }
    ShowClassifications();
}

void TfrmRevPartA::edClassOtherExit() {
    if (!edClassOther->isModified())
        return;
    const bool ok = runOrShowError(this, [this] {
        Database& db = *AppDatabase;
        const Params p{{QStringLiteral("REVKEY"), CurrentRevKey},
                       {QStringLiteral("OTHER"), edClassOther->text()}};
        const qint64 n = db.execute(
            QStringLiteral("update PTACLASS set CLASSOTHER = :OTHER where REVKEY = :REVKEY "
                           "and CLASSCODE = '21'"),
            p);
        if (n == 0)
            db.execute(
                QStringLiteral(
                    "insert into PTACLASS (REVKEY, CLASSCODE, CLASSOTHER) values (:REVKEY, '21', "
                    ":OTHER)"),
                p);
        db.commitRetaining();
    });
    edClassOther->setModified(false);
    if (!ok) {
        ShowClassifications();  // show what is stored
        return;
    }
    StampTranDate(review());
    PostOrKeep(*review(), this);
}

void TfrmRevPartA::opensPicker(QAbstractScrollArea* list, void (TfrmRevPartA::*open)()) {
    const auto run = [this, open] { runOrShowError(this, [this, open] { (this->*open)(); }); };
    ControlEvents::on(this, list->viewport()).press(run);
    ControlEvents::on(this, list)
        .key(
            [](const QKeyEvent& key) {
                const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
                return mods == Qt::NoModifier &&
                       (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                        key.key() == Qt::Key_Space);
            },
            run);
}

void TfrmRevPartA::ApplyHelpContexts(const QString& revType) {
    setProperty("HelpContext", parta::HelpContextFor(PartAPage::Identification, revType));
    SetHelpContextTree(tsIdentification, parta::HelpContextFor(PartAPage::Identification, revType));
    SetHelpContextTree(tsCargoHM, parta::HelpContextFor(PartAPage::CargoHM, revType));
    SetHelpContextTree(tsDriverVehicle, parta::HelpContextFor(PartAPage::DriverVehicle, revType));
    SetHelpContextTree(tsPerformance, parta::HelpContextFor(PartAPage::Performance, revType));
    SetHelpContextTree(tsMisc, parta::HelpContextFor(PartAPage::Misc, revType));
    // The page's tab means the embedded address window's topic.
    tsAddress->setProperty("HelpContext", parta::AddressHelpContextFor(revType));
}

// --- Part protocol ----------------------------------------------------------

QObject* TfrmRevPartA::FindPartComponent(const QString& name) {
    if (QObject* own = TbasePartForm::FindPartComponent(name))
        return own;
    // The pages sit in the tab widget's own stack, which the base search
    // passes over; the address page belongs to the embedded address window.
    if (!name.isEmpty())
        for (QWidget* page : {tsIdentification, tsCargoHM, tsDriverVehicle, tsPerformance, tsMisc})
            for (QWidget* w : page->findChildren<QWidget*>())
                if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return w;
    return m_addresses ? m_addresses->FindPartComponent(name) : nullptr;
}

void TfrmRevPartA::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    TbasePartForm::LocateRecord(keyFields, keyValues);
    if (m_addresses)
        m_addresses->LocateRecord(keyFields, keyValues);
}

void TfrmRevPartA::SaveData(bool reopen) {
    if (Dataset* ct = dbeCTNum->dataSource() ? dbeCTNum->dataSource()->dataset() : nullptr) {
        if (ct->isEditing()) {
            ct->post();
            AppDatabase->commitRetaining();
        }
    }
    LeaveActiveControl();
    if (review()->isEditing())
        review()->post();
    if (tbVehicleData->isEditing())
        tbVehicleData->post();
    DetectPartAChanges();
    TbasePartForm::SaveData(reopen);
    if (reopen && tbVehicleData->isActive()) {
        tbVehicleData->close();
        tbVehicleData->open();
    }
}

bool TfrmRevPartA::SaveAndValidate() {
    TbasePartForm::SaveAndValidate();
    if (m_addresses)
        m_addresses->SaveAndValidate();
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartA);
}

bool TfrmRevPartA::SaveAndValidateQuietly() {
    TbasePartForm::SaveAndValidate();
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartA);
}
