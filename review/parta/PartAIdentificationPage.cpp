/*
 * Shows and edits the identity of the reviewed carrier: names, numbers, country, operation types,
 * tax ID and classifications. The bound controls reach their row through data links, while the
 * operation boxes, tax type buttons and classification text are loaded by hand and written by
 * their own handlers. The constructor builds the widgets once, partly from two spec tables. Until
 * opened has set m_opened, the MC/MX number is neither enabled, disabled nor cleared. The Filling
 * flag in the shared state tells handlers that a change comes from the program and not from the
 * user.
 */
#include "review/parta/PartAIdentificationPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "review/RatingStore.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartAState.h"
#include "review/parta/PartAStore.h"

// The bound one-line edits and the six operation type boxes of the page.
struct PartAIdentificationPage::Tables {
    // Control, label control, names, label, column, maximum length, upper
    // case, grid row and column.
    struct EditSpec {
        // A pointer to member, so that build can create the edit in a loop and still store it in
        // the page's own named field.
        DbEdit* PartAIdentificationPage::*member;
        // Null when the page has no need of the label after build.
        QLabel* PartAIdentificationPage::*labelMember;
        const char* name;
        const char* labelName;
        const char* label;
        const char* column;
        int maxLength;
        bool upper;
        // The column is the label's; the edit goes one to the right, so col 2 puts the label in
        // column 2 and the edit in column 3.
        int row, col;
    };
    using P = PartAIdentificationPage;
    static constexpr EditSpec kEdits[] = {
        {&P::dbeName, nullptr, "dbeName", "Label1", "Legal Name:", "NAME_", 120, true, 0, 0},
        {&P::dbeDBAName, nullptr, "dbeDBAName", "Label2", "DBA Name:", "NAME_DBA", 120, true, 1, 0},
        {&P::dbeVAD, &P::lblNAVRONum, "dbeVAD", "lblNAVRONum", "US NVR #:", "FED_NUM", 8, true, 2,
         0},
        {&P::dbeStNum, &P::lblStNum, "dbeStNum", "lblStNum", "State #:", "ST_NUM", 12, true, 2, 2},
        {&P::dbeCTNum, &P::LblCTNum, "dbeCTNum", "LblCTNum", "CT #:", "CT_NUM", 10, true, 3, 0},
        {&P::dbeAppl, &P::lblAppl, "dbeAppl", "lblAppl", "App. Tracking #:", "APPL_NUM", 8, false,
         3, 2},
    };

    // Member, name, caption, column, group (0 inter, 1 intra).
    struct OperationSpec {
        QCheckBox* PartAIdentificationPage::*member;
        const char* name;
        const char* caption;
        const char* column;
        // Indexes the group boxes and their layouts in build, so it must stay 0 or 1.
        int group;
    };
    // The column numbers do not follow the order of the boxes: the interstate HM carrier is
    // CAROPER4 and the intrastate one CAROPER2. Keep each caption with its own column when
    // editing.
    static constexpr OperationSpec kOperations[] = {
        {&P::cbxInterNHMC, "cbxInterNHMC", "Non-HM Carrier", "CAROPER1", 0},
        {&P::cbxInterHMC, "cbxInterHMC", "HM Carrier", "CAROPER4", 0},
        {&P::cbxInterHMS, "cbxInterHMS", "HM Shipper", "SHPOPER1", 0},
        {&P::cbxIntraNHMC, "cbxIntraNHMC", "Non-HM Carrier", "CAROPER3", 1},
        {&P::cbxIntraHMC, "cbxIntraHMC", "HM Carrier", "CAROPER2", 1},
        {&P::cbxIntraHMS, "cbxIntraHMS", "HM Shipper", "SHPOPER2", 1},
    };
};

PartAIdentificationPage::PartAIdentificationPage(PartAState& state, QWidget* parent)
    : WindowPage("tsIdentification", parent), m_state(state) {
    build();
    // Type and subtype are read once here, so which of these fields show is settled for the life
    // of the page. F or G shows the CT number; A with subtype P shows the application number and
    // the button that unmasks the NVR number.
    const QString type = PartAState::revType();
    const bool ct = type == QLatin1String("F") || type == QLatin1String("G");
    LblCTNum->setVisible(ct);
    dbeCTNum->setVisible(ct);
    const bool preAuthority =
        type == QLatin1String("A") && PartAState::revSubType() == QLatin1String("P");
    lblAppl->setVisible(preAuthority);
    dbeAppl->setVisible(preAuthority);
    Button1->setVisible(preAuthority);
    // Password mode masks only the display; text() and the data link still work with the real
    // number.
    dbeVAD->setEchoMode(preAuthority ? QLineEdit::Password : QLineEdit::Normal);
}

void PartAIdentificationPage::build() {
    TdmRavloFrm& dm = *dmRavloFrm;
    // Errors are shown over this window, and the focus and key watchers are registered with it.
    QWidget* owner = m_state.window();
    auto* grid = new QGridLayout(this);
    for (const Tables::EditSpec& s : Tables::kEdits) {
        auto* e = new DbEdit(this);
        e->setObjectName(QLatin1String(s.name));
        // The CT number alone is bound to the CTFR row; the other edits in the table belong to the
        // review row.
        e->setDataSource(s.member == &PartAIdentificationPage::dbeCTNum ? m_state.CtfrRow()
                                                                        : dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        e->setMaxLength(s.maxLength);
        e->setUpperCase(s.upper);
        auto* label = new QLabel(QLatin1String(s.label), this);
        label->setObjectName(QLatin1String(s.labelName));
        label->setBuddy(e);
        grid->addWidget(label, s.row, s.col);
        // The two name edits span three columns to fill the width of their rows; the rest take
        // one, leaving room for a second pair beside them.
        grid->addWidget(e, s.row, s.col + 1, 1, s.col == 0 && s.row < 2 ? 3 : 1);
        this->*(s.member) = e;
        if (s.labelMember)
            this->*(s.labelMember) = label;
    }
    dbeAppl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), dbeAppl));
    Button1 = new QPushButton(QStringLiteral("*"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Show/hide NVR #"));
    Button1->setFixedWidth(24);
    // Beside the number, not over its end.
    grid->removeWidget(dbeVAD);
    // The edit had to leave the grid first because it now shares cell (2, 1) with the button
    // through this nested layout.
    auto* nvr = new QHBoxLayout;
    nvr->setSpacing(0);
    nvr->addWidget(dbeVAD, 1);
    nvr->addWidget(Button1);
    grid->addLayout(nvr, 2, 1);
    connect(Button1, &QPushButton::clicked, this, [this] {
        dbeVAD->setEchoMode(dbeVAD->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                      : QLineEdit::Password);
    });

    Label20 = new QLabel(QStringLiteral("Country:"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    cboCountry = new DbLookupComboBox(this);
    cboCountry->setObjectName(QStringLiteral("cboCountry"));
    cboCountry->setDataSource(dm.dsReview);
    cboCountry->setDataField(QStringLiteral("COUNTRY"));
    cboCountry->setListSource(m_state.Countries, QStringLiteral("ISO_CODE_ALPHA2"),
                              QStringLiteral("COUNTRY_NAME"));
    Label20->setBuddy(cboCountry);
    grid->addWidget(Label20, 4, 0);
    grid->addWidget(cboCountry, 4, 1);
    // The same rules run when the page opens, so choosing a country and loading one give the same
    // fields.
    connect(cboCountry, &DbLookupComboBox::valueChanged, this,
            [this, owner] { runOrShowError(owner, [this] { countryChanged(); }); });
    rgOP = new DbRadioGroup(QStringLiteral("Mexican Carrier Status"), this);
    rgOP->setObjectName(QStringLiteral("rgOP"));
    rgOP->setItems({QStringLiteral("OP1"), QStringLiteral("OP2"), QStringLiteral("N/A")},
                   {QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("N")});
    rgOP->setDataSource(dm.dsReview);
    rgOP->setDataField(QStringLiteral("OPTYPE"));
    // Stays hidden until setMexicanStatusVisible finds that the review type and country call for
    // it.
    rgOP->hide();
    connect(rgOP, &DbRadioGroup::valueChanged, this, [this] {
        // setMexicanStatusVisible clears OPTYPE with Filling set, which keeps that change from
        // posting here.
        if (!m_state.Filling)
            m_state.post();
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
        // One handler serves all six boxes and learns from this property which column to write.
        box->setProperty("column", QLatin1String(s.column));
        gl[s.group]->addWidget(box);
        this->*(s.member) = box;
        // clicked comes only from the user, unlike toggled, so the setChecked calls that load the
        // boxes do not start a write.
        connect(box, &QCheckBox::clicked, this, [this, owner, box] {
            runOrShowError(owner, [this, box] { operationClicked(box); });
        });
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
    // Other is stored as a single space, which differs from the null that fill replaces with C,
    // Corporation.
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
        // The ids run 0 for EIN, 1 for SSN and 2 for N/A; fill and taxTypeChanged rely on this
        // order.
        bgTaxTypeButtons->addButton(b, id++);
        tl->addWidget(b);
    }
    connect(bgTaxTypeButtons, &QButtonGroup::idClicked, this,
            [this, owner](int b) { runOrShowError(owner, [this, b] { taxTypeChanged(b); }); });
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
    // The text is read-only because it is a list of descriptions; the classifications themselves
    // change only through the picker.
    OpensPicker(owner, memClass, [this] { pickClassifications(); });
    cl->addWidget(memClass, 0, 0, 1, 4);
    lblOthClass = new QLabel(QStringLiteral("Other Classification:"), gbClass);
    lblOthClass->setObjectName(QStringLiteral("lblOthClass"));
    edClassOther = new QLineEdit(gbClass);
    edClassOther->setObjectName(QStringLiteral("edClassOther"));
    edClassOther->setMaxLength(10);
    // This edit is not bound to a column: its text belongs to a PTACLASS row, so it is written by
    // hand when the focus leaves.
    ControlEvents::on(owner, edClassOther).focusOut([this] { classOtherLeft(); });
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
    // The empty row below takes the spare height, so the fields above keep together at the top.
    grid->setRowStretch(10, 1);

    // Leaving the organisation or the country writes the row.
    for (QWidget* w : {static_cast<QWidget*>(cbOrg), static_cast<QWidget*>(cboCountry)})
        ControlEvents::on(owner, w).focusOut(
            [this, owner, w] { runOrShowError(owner, [this, w] { m_state.ControlLeft(w); }); });
    for (DbEdit* e : {dbeName, dbeDBAName})
        ControlEvents::on(owner, e).focusOut([this, owner, e] {
            // A refusal is told and the typed name stays; nothing leaves the
            // event handler.
            if ((dbeName->link()->isModified() || dbeDBAName->link()->isModified()) &&
                runOrShowError(owner, [e] { e->link()->flush(); })) {
                // The review window's title follows the stored row.
                StampTranDate(&PartAState::review());
                // Reached only if the flush succeeded. The test looks at both names, but only the
                // edit being left is flushed.
                m_state.post();
            }
        });
    for (DbEdit* e : {dbeVAD, dbeStNum})
        ControlEvents::on(owner, e).focusOut([this, owner, e] {
            // An emptied NVR number is written, whereas an empty state number is skipped here.
            if (e->link()->isModified() && (e == dbeVAD || !e->text().isEmpty()) &&
                runOrShowError(owner, [e] { e->link()->flush(); })) {
                StampTranDate(&PartAState::review());
                m_state.post();
            }
        });
    // The CT number is a column of the review's CTFR row, wherever that is kept.
    connect(&m_state, &PartAState::ctfrRowChanged, this,
            [this] { dbeCTNum->setDataSource(m_state.CtfrRow()); });
    // Button1 is created after the edits, so without this chain Tab would not reach it straight
    // after the NVR number. Each widget is linked to the one before it, so a new field must be
    // inserted at its place in the list.
    QWidget* order[] = {dbeName,      dbeDBAName,  dbeVAD,       Button1,     dbeStNum,
                        dbeCTNum,     dbeAppl,     cboCountry,   rgOP,        cbxInterNHMC,
                        cbxInterHMC,  cbxInterHMS, cbxIntraNHMC, cbxIntraHMC, cbxIntraHMS,
                        cbxCTOp,      cbOrg,       bgTaxType,    dbeTaxid,    memClass,
                        edClassOther, dbeICC};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

void PartAIdentificationPage::opened() {
    // Focus goes to the legal name on the first opening only; later ones leave it where it is.
    if (m_firstShow) {
        TrySetFocus(dbeName);
        m_firstShow = false;
    }
    // On the first opening m_opened is still false, so the setIccEnabled call inside has no
    // effect; countryChanged below applies that rule.
    showClassifications();
    const QString type = PartAState::revType();
    if (type == QLatin1String("F") || type == QLatin1String("H") || type == QLatin1String("K")) {
        gbClass->hide();
        gbClass->setFixedSize(0, 0);
    }
    // The defaults of showing the page and the rules of the country are the
    // program's writes, not edits.
    m_state.KeepProgramWrites([this] {
        // A page that is not the current one is left for shown to fill.
        if (isCurrent())
            fill();
        // Must come before countryChanged, since setIccEnabled returns at once while this is
        // false.
        m_opened = true;
        countryChanged();
    });
}

void PartAIdentificationPage::shown() {
    // Filling may write defaults into the row, so it runs as a program write and not as an edit by
    // the user.
    m_state.ProgramWrite([this] { fill(); });
}

void PartAIdentificationPage::loadOperationBoxes() {
    m_state.Filling = true;
    // Only an exact X ticks a box; any other text leaves it clear.
    for (const Tables::OperationSpec& s : Tables::kOperations)
        (this->*(s.member))
            ->setChecked(PartAState::text(QLatin1String(s.column)) == QLatin1String("X"));
    m_state.Filling = false;
}

void PartAIdentificationPage::fill() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back however fill ends, also when a database call throws.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    loadOperationBoxes();
    // The list order matches the button ids: E gives 0 (EIN), S gives 1 (SSN) and an empty type
    // gives 2 (N/A).
    const int tax = IndexOfString({QStringLiteral("E"), QStringLiteral("S"), QString()},
                                  PartAState::text("TAXTYPE"));
    if (tax >= 0)
        bgTaxTypeButtons->button(tax)->setChecked(true);
    const bool number = tax == 0 || tax == 1;
    dbeTaxid->setEnabled(number);
    lblTaxID->setEnabled(number);
    Table& r = PartAState::review();
    // Defaults go only into columns that exist and are null, so stored values survive. A row with
    // a null ORG gets C, while one holding A keeps it.
    const std::pair<const char*, const char*> defaults[] = {
        {"CTOPER1", "F"}, {"NOINSPECTION", "0"}, {"NOACCIDENT", "0"}, {"ORG", "C"}};
    for (const auto& d : defaults)
        if (r.isActive() && r.findField(QLatin1String(d.first)) &&
            r.value(QLatin1String(d.first)).isNull()) {
            SafeEdit(r);
            r.setValue(QLatin1String(d.first), QLatin1String(d.second));
        }
    // One post covers whatever defaults the loop has set.
    m_state.post();
}

// Ticking and clearing take different paths. A tick writes X and posts it directly; clearing may
// affect hazardous material data and earlier answers, so it can ask first and then goes through
// PartAStore.
void PartAIdentificationPage::operationClicked(QCheckBox* sender) {
    if (m_state.Filling || !sender)
        return;
    const QString column = sender->property("column").toString();
    if (column.isEmpty())
        return;
    Table& r = PartAState::review();
    if (sender->isChecked()) {
        SafeEdit(r);
        r.setValue(column, QStringLiteral("X"));
        StampTranDate(&r);
        if (!m_state.post()) {
            // The post was refused, so the boxes are set again from the row and the user's tick
            // does not stand for something that was not stored.
            loadOperationBoxes();
            return;
        }
        // A refused post has already returned, so only a stored tick marks Part A as changed for
        // the rating.
        RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
            .MarkPartsChanged(CurrentRevKey, QStringLiteral("PartA"));
        r.refresh();
        return;
    }
    parta::HmRemovalState s;
    // The row still holds the X of the box being cleared, while the boxes already show the new
    // choice. Clearing cbxInterHMS with cbxIntraHMS off leaves SHPOPER1 at X in the row but makes
    // shipperBoxChecked false. Writing the column before this point would lose that difference.
    const ReviewOperations ops = ReviewOperations::fromDataset(r);
    s.shipperRole = IsHmShipperReview(ops);
    s.shipperBoxChecked = cbxInterHMS->isChecked() || cbxIntraHMS->isChecked();
    s.carrierRole = IsHmCarrierReview(ops);
    s.carrierBoxChecked = cbxInterHMC->isChecked() || cbxIntraHMC->isChecked();
    s.audit = PartAState::revType() == QLatin1String("A");
    QWidget* owner = m_state.window();
    // The rule decides which questions to ask and this callback only shows them; closing the box
    // without Yes counts as no.
    const parta::HmRemoval removal = parta::DecideHmRemoval(s, [owner](parta::HmQuestion q) {
        return QMessageBox::question(owner, QStringLiteral("Confirm"), parta::HmQuestionText(q),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    // Nothing has been written yet, so cancelling only needs the tick put back.
    if (removal.cancelled) {
        m_state.Filling = true;
        sender->setChecked(true);
        m_state.Filling = false;
        return;
    }
    // The intrastate carrier boxes go first and the interstate ones second, the reverse of their
    // order on the page; swapping the two would still compile.
    const parta::AnswersToClear answers = parta::AnswersNamingTransport(
        cbxIntraNHMC->isChecked() || cbxIntraHMC->isChecked(),
        cbxInterNHMC->isChecked() || cbxInterHMC->isChecked(), PartAState::text("UNFIT_PLAC"),
        PartAState::text("UNFIT_OVR15"));
    // The removal, the answers to clear and the column go to the store in one call, and an
    // exception comes back as false after being shown.
    const bool ok = runOrShowError(owner, [&] {
        PartAStore::ApplyOperationUncheck(*AppDatabase, r, *dmRavloFrm->tblPtaHM, CurrentRevKey,
                                          removal, answers, column);
    });
    if (!ok) {
        // A failure may leave the row in edit state, so that is cancelled before the row is read
        // again.
        if (r.isEditing())
            r.cancel();
        runOrShowError(owner, [&r] { r.refresh(); });
    }
    if (dmRavloFrm->tblHMRef->isActive())
        runOrShowError(owner, [] { dmRavloFrm->tblHMRef->refresh(); });
    // Runs after success and failure alike, so the boxes end up showing the row.
    loadOperationBoxes();
}

void PartAIdentificationPage::taxTypeChanged(int button) {
    const bool number = button == 0 || button == 1;
    PaintEnabled(dbeTaxid, number);
    lblTaxID->setEnabled(number);
    Table& r = PartAState::review();
    // Pending edits are posted before the type changes; if they are refused, the type is not
    // written.
    if (!m_state.post())
        return;
    SafeEdit(r);
    if (number) {
        r.setValue(QStringLiteral("TAXTYPE"),
                   button == 0 ? QStringLiteral("E") : QStringLiteral("S"));
        StampTranDate(&r);
        TrySetFocus(dbeTaxid);
    } else {
        // N/A clears the type and the number together, so no number remains without a type.
        // Changing from EIN to SSN writes S and leaves the digits alone.
        r.setValue(QStringLiteral("TAXTYPE"), QVariant());
        StampTranDate(&r);
        r.setValue(QStringLiteral("TAXID"), QVariant());
    }
    m_state.post();
}

// Applies what depends on the country: the MC/MX number, the Mexican carrier status, and the
// caption, column and length of the state number.
void PartAIdentificationPage::countryChanged() {
    if (!dmRavloFrm->tblPtaClass->isActive())
        return;
    const QString country = cboCountry->value().toString();
    // Asks the database for classification code 01 instead of reading the text on the page, so it
    // does not depend on showClassifications having run.
    const bool forHire =
        AppDatabase
            ->value(QStringLiteral("select count(*) from PTACLASS where REVKEY = :REVKEY and "
                                   "upper(CLASSCODE) = upper(:CODE)"),
                    {{QStringLiteral("REVKEY"), CurrentRevKey},
                     {QStringLiteral("CODE"), QStringLiteral("01")}})
            .toInt() > 0;
    setIccEnabled(forHire || parta::IsCentralAmericanOrMexican(country));
    // With no country chosen the status group is left as it was, and so is a stored OPTYPE.
    if (!country.isEmpty())
        setMexicanStatusVisible(
            parta::MexicanStatusVisible(PartAState::revType(), PartAState::revSubType(), country));
    const parta::StateNumberRule rule = parta::StateNumberFor(country);
    lblStNum->setText(rule.caption);
    // The same edit serves different columns, so the field is rebound along with its caption and
    // length limit.
    dbeStNum->setDataField(rule.column);
    dbeStNum->setMaxLength(rule.maxLength);
    lblStNum->setVisible(rule.visible);
    dbeStNum->setVisible(rule.visible);
}

void PartAIdentificationPage::setIccEnabled(bool enable) {
    if (!m_opened || dbeICC->isHidden())
        return;
    // Disabling also clears a stored number, so going back to a country that allows one does not
    // bring it back.
    if (!enable && PartAState::review().isActive() && !PartAState::text("ICC").isEmpty())
        m_state.write(QStringLiteral("ICC"), QVariant());
    PaintEnabled(dbeICC, enable);
    lblICC->setEnabled(enable);
}

void PartAIdentificationPage::setMexicanStatusVisible(bool visible) {
    rgOP->setVisible(visible);
    // Hiding the group also clears its value, but only when there is one, so an empty OPTYPE
    // causes no write.
    if (visible || !PartAState::review().isActive() || PartAState::text("OPTYPE").isEmpty())
        return;
    m_state.Filling = true;
    m_state.write(QStringLiteral("OPTYPE"), QVariant());
    m_state.Filling = false;
}

// Rebuilds the list from the database: first the codes held by this review, then a pass over all
// class types to pick out the matching descriptions.
void PartAIdentificationPage::showClassifications() {
    memClass->clear();
    Database& db = *AppDatabase;
    QSet<QString> held;
    QString other;
    for (const QVariantList& r : db.rows(
             QStringLiteral("select CLASSCODE, CLASSOTHER from PTACLASS where REVKEY = :REVKEY"),
             {{QStringLiteral("REVKEY"), CurrentRevKey}})) {
        // Codes are trimmed and put in upper case on both sides of the comparison, so padded
        // column values still match.
        const QString code = r.value(0).toString().trimmed().toUpper();
        held << code;
        // The free text lives on the row with code 21, the same code classOtherLeft writes.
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
        // Here the type is recognised by its description, while PTACLASS uses code 21; the two
        // must go on meaning the same type or the text lands in the wrong place.
        if (description == QLatin1String("Other")) {
            PaintEnabled(edClassOther, selected);
            lblOthClass->setEnabled(selected);
            edClassOther->setText(selected ? other : QString());
        }
        if (description == QLatin1String("Authorized for Hire"))
            forHire = selected;
    }
    // classOtherLeft writes only when this flag is set, so text loaded by the program must not
    // leave it on.
    edClassOther->setModified(false);
    memClass->setPlainText(lines.join(QLatin1Char('\n')));
    // The country comes from the stored row here, whereas countryChanged takes it from the combo
    // box.
    setIccEnabled(forHire || parta::IsCentralAmericanOrMexican(PartAState::text("COUNTRY")));
    memClass->moveCursor(QTextCursor::Start);
}

void PartAIdentificationPage::pickClassifications() {
    {
        TfrmCarrClass picker(m_state.window());
        // The picker lives on the stack, so Qt must not delete it when it closes; the block ends
        // its life before the list is read again.
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.ShowModal();
    }
    // The list is reloaded however the picker was closed, since its result is not looked at.
    showClassifications();
}

void PartAIdentificationPage::classOtherLeft() {
    if (!edClassOther->isModified())
        return;
    const bool ok = runOrShowError(m_state.window(), [this] {
        Database& db = *AppDatabase;
        const Params p{{QStringLiteral("REVKEY"), CurrentRevKey},
                       {QStringLiteral("OTHER"), edClassOther->text()}};
        const qint64 n = db.execute(
            QStringLiteral("update PTACLASS set CLASSOTHER = :OTHER where REVKEY = :REVKEY "
                           "and CLASSCODE = '21'"),
            p);
        // The update doubles as the test for an existing row: 1 means the text is stored, 0 means
        // the review has no row with code 21 yet and one is inserted.
        if (n == 0)
            db.execute(
                QStringLiteral(
                    "insert into PTACLASS (REVKEY, CLASSCODE, CLASSOTHER) values (:REVKEY, '21', "
                    ":OTHER)"),
                p);
        // Reached only when the statements above succeeded; an exception skips the commit.
        db.commitRetaining();
    });
    // Cleared on failure too, so a refused text is not tried again each time the focus leaves.
    edClassOther->setModified(false);
    if (!ok) {
        showClassifications();  // show what is stored
        return;
    }
    // The text went to PTACLASS, so the review row is stamped and posted separately to record the
    // change.
    StampTranDate(&PartAState::review());
    m_state.post();
}
