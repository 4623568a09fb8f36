/*
 * Runs the Part A page for cargo categories, hazardous materials and the questions that depend on
 * them. The controls are built once; each showing refills them from the review and its PTACARGO
 * and PTAHM rows, and answers go back into the review as they are given. Filling can also write:
 * an answer whose condition no longer holds is cleared in the review. The HM grid has to be filled
 * before the permit buttons, because it decides whether their group is enabled. The cargo picker
 * lives from construction to closing, and its null pointer marks a page that has closed.
 */
#include "review/parta/PartACargoPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "app/services/THtmlHelp.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "review/parta/PartACalc.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartAState.h"

namespace {

const QString kCargoShutdownHint = QStringLiteral(
    "Select the type of transportation performed to determine \rwhether the 45 day shutdown rule "
    "applies.");

void refreshCargoTable() {
    // Cargo rows are written here by direct SQL, so an open table has to be read again to show
    // them. Without the data module or with the table closed there is nothing to refresh.
    if (dmRavloFrm && dmRavloFrm->tblPtaCargo->isActive())
        dmRavloFrm->tblPtaCargo->refresh();
}

// Shows a stored answer (1, 2 or 3; anything else: none) in its list.
void cargoAnswer(QComboBox* box, const QString& stored) {
    box->setCurrentIndex(parta::StoredAnswerIndex(stored));
}

}  // namespace

PartACargoPage::PartACargoPage(PartAState& state, QWidget* parent)
    : WindowPage("tsCargoHM", parent), m_state(state) {
    build();
    // Made once and kept even if the user never opens it, because showCargo takes the captions for
    // the memo from it.
    m_cargo = new TfrmSelCargo(m_state.window());
}

void PartACargoPage::shown() {
    m_state.ProgramWrite([this] { fill(); });
}

void PartACargoPage::closing() {
    delete m_cargo;
    // The null is what pickCargo and showCargo test, so late events after closing do not touch the
    // deleted picker.
    m_cargo = nullptr;
}

void PartACargoPage::build() {
    auto* page = new QVBoxLayout(this);
    gbSelCargoCat = new QGroupBox(QStringLiteral(" Selected Cargo Categories "), this);
    gbSelCargoCat->setObjectName(QStringLiteral("gbSelCargoCat"));
    auto* cg = new QGridLayout(gbSelCargoCat);
    memCargo = new QPlainTextEdit(gbSelCargoCat);
    memCargo->setObjectName(QStringLiteral("memCargo"));
    memCargo->setReadOnly(true);
    OpensPicker(m_state.window(), memCargo, [this] { pickCargo(); });
    cg->addWidget(memCargo, 0, 0, 1, 2);
    lblOthCargo = new QLabel(QStringLiteral("Other Cargo:"), gbSelCargoCat);
    lblOthCargo->setObjectName(QStringLiteral("lblOthCargo"));
    edCargoOther = new QLineEdit(gbSelCargoCat);
    edCargoOther->setObjectName(QStringLiteral("edCargoOther"));
    edCargoOther->setMaxLength(20);
    ControlEvents::on(m_state.window(), edCargoOther).focusOut([this] { cargoOtherLeft(); });
    lblOthCargo->setBuddy(edCargoOther);
    cg->addWidget(lblOthCargo, 1, 0);
    cg->addWidget(edCargoOther, 1, 1);
    LMoreThan15 = new QLabel(
        QStringLiteral(
            "Is the motor carrier of passengers subject to the safety fitness procedures "
            "contained in 49 CFR part 385 subpart A, AND does it transport passengers in "
            "a commercial motor vehicle?"),
        gbSelCargoCat);
    LMoreThan15->setObjectName(QStringLiteral("LMoreThan15"));
    LMoreThan15->setWordWrap(true);
    cbMoreThan15 = new QComboBox(gbSelCargoCat);
    cbMoreThan15->setObjectName(QStringLiteral("cbMoreThan15"));
    cbMoreThan15->addItems(parta::AnswerItems());
    cbMoreThan15->setCurrentIndex(-1);
    cg->addWidget(LMoreThan15, 2, 0, 1, 2);
    cg->addWidget(cbMoreThan15, 3, 0, 1, 2);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the list
    // or putting back an old answer does not come round to passengersAnswered.
    connect(cbMoreThan15, &QComboBox::activated, this, [this](int i) {
        runOrShowError(m_state.window(), [this, i] { passengersAnswered(i); });
    });
    page->addWidget(gbSelCargoCat, 1);

    gbSelHM = new QGroupBox(QStringLiteral(" Selected HM Categories "), this);
    gbSelHM->setObjectName(QStringLiteral("gbSelHM"));
    auto* hg = new QGridLayout(gbSelHM);
    sgHM = new QTableWidget(1, 5, gbSelHM);
    sgHM->setObjectName(QStringLiteral("sgHM"));
    sgHM->setHorizontalHeaderLabels({QString(), QStringLiteral("C"), QStringLiteral("S"),
                                     QStringLiteral("B"), QStringLiteral("N")});
    sgHM->verticalHeader()->hide();
    sgHM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the page's next control; the arrows move in the list.
    sgHM->setTabKeyNavigation(false);
    sgHM->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgHM->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c) sgHM->setColumnWidth(c, 28);
    sgHM->setToolTip(QStringLiteral(
        "C=Carried; S=Shipped; B=Bulk; N=NonBulk.\rActivate by clicking anywhere in the box."));
    OpensPicker(m_state.window(), sgHM, [this] { pickHm(); });
    hg->addWidget(sgHM, 0, 0, 1, 3);
    lblNotHM = new QLabel(QStringLiteral("NOT a  Hazmat Carrier or Shipper"), gbSelHM);
    lblNotHM->setObjectName(QStringLiteral("lblNotHM"));
    lblNotHM->hide();
    hg->addWidget(lblNotHM, 1, 0, 1, 3);
    lblPlacard =
        new QLabel(QStringLiteral("Does Carrier transport placardable quantities of HM?"), gbSelHM);
    lblPlacard->setObjectName(QStringLiteral("lblPlacard"));
    cbPlacard = new QComboBox(gbSelHM);
    cbPlacard->setObjectName(QStringLiteral("cbPlacard"));
    cbPlacard->addItems(parta::AnswerItems());
    cbPlacard->setCurrentIndex(-1);
    lblPlacard->setBuddy(cbPlacard);
    connect(cbPlacard, &QComboBox::activated, this,
            [this](int i) { runOrShowError(m_state.window(), [this, i] { placardAnswered(i); }); });
    hg->addWidget(lblPlacard, 2, 0);
    hg->addWidget(cbPlacard, 2, 1, 1, 2);
    lblPermit = new QLabel(QStringLiteral("Is an HM Permit required? "), gbSelHM);
    lblPermit->setObjectName(QStringLiteral("lblPermit"));
    rgPermit = new QGroupBox(gbSelHM);
    rgPermit->setObjectName(QStringLiteral("rgPermit"));
    rgPermitButtons = new QButtonGroup(this);
    auto* pl = new QHBoxLayout(rgPermit);
    // The ids follow the captions, 0 for Yes and 1 for No. fill and permitClicked match them to
    // "T" and "F", so the caption order must not change alone.
    int id = 0;
    for (const char* caption : {"Yes", "No"}) {
        auto* b = new QRadioButton(QLatin1String(caption), rgPermit);
        b->setObjectName(QStringLiteral("rgPermit%1").arg(id));
        rgPermitButtons->addButton(b, id++);
        pl->addWidget(b);
    }
    // idClicked comes from clicks and not from setChecked, so code may set the buttons without
    // storing an answer.
    connect(rgPermitButtons, &QButtonGroup::idClicked, this,
            [this](int b) { runOrShowError(m_state.window(), [this, b] { permitClicked(b); }); });
    BtnPermit = new QPushButton(QStringLiteral("HM Permitting Info."), gbSelHM);
    BtnPermit->setObjectName(QStringLiteral("BtnPermit"));
    connect(BtnPermit, &QPushButton::clicked, this, [] {
        if (THtmlHelp* help = THtmlHelp::instance())
            help->HelpHandler(THtmlHelp::HELP_CONTEXT, 127);
    });
    hg->addWidget(lblPermit, 3, 0);
    hg->addWidget(rgPermit, 3, 1);
    hg->addWidget(BtnPermit, 3, 2);
    // Disabled until fillHmGrid finds a category that needs a permit.
    lblPermit->setEnabled(false);
    rgPermit->setEnabled(false);
    page->addWidget(gbSelHM, 1);
    QWidget* order[] = {memCargo, edCargoOther, cbMoreThan15, sgHM, cbPlacard, rgPermit, BtnPermit};
    // Each control is chained to the one before it, so the order of the array is the Tab order.
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

void PartACargoPage::fill() {
    fillHmGrid();
    // Enabled here means that fillHmGrid has just found a category needing a permit. A stored "T"
    // checks button 0 and "F" button 1; any other value leaves the buttons as they are.
    if (rgPermit->isEnabled()) {
        const int pos = IndexOfString({QStringLiteral("T"), QStringLiteral("F")},
                                      PartAState::text("PERMIT_REQUIRED"));
        if (pos >= 0)
            rgPermitButtons->button(pos)->setChecked(true);
    }
    // Without an HM operation the grid is disabled and the notice shows, but PTAHM rows already
    // stored are still listed.
    const bool hm = HasHmOperation(ReviewOperations::fromDataset(PartAState::review()));
    lblNotHM->setVisible(!hm);
    sgHM->setEnabled(hm);
    showPlacardQuestion();
    const QString type = PartAState::text("REVTYPE");
    // For these types showCargo is skipped, so this fill neither lists the cargo rows nor clears
    // UNFIT_OVR15.
    if (type.startsWith(QLatin1Char('H')) || type.startsWith(QLatin1Char('K')))
        EnableChildControls(gbSelCargoCat, false);
    else
        showCargo();
}

void PartACargoPage::showCargo() {
    // Focus changes while the window goes may still reach here.
    if (!m_cargo || m_state.Closing)
        return;
    // Has to come before SelectedCaptions is read at the end, so that the memo lists the current
    // selection.
    m_cargo->LoadSelection();
    Database& db = *AppDatabase;
    const Params key{{QStringLiteral("REVKEY"), CurrentRevKey}};
    QSet<QString> held;
    QString other;
    for (const QVariantList& r : db.rows(
             QStringLiteral("select CARGOCODE, CARGOOTHER from PTACARGO where REVKEY = :REVKEY"),
             key)) {
        // Trimmed so that a padded code still matches "ZZ" and "PS".
        const QString code = r.value(0).toString().trimmed();
        held << code;
        if (code == QLatin1String("ZZ"))
            other = r.value(1).toString();
    }
    // The free text belongs to the ZZ row; without that row the edit is emptied and disabled.
    const bool hasOther = held.contains(QStringLiteral("ZZ"));
    edCargoOther->setText(hasOther ? other : QString());
    PaintEnabled(edCargoOther, hasOther);
    lblOthCargo->setEnabled(hasOther);
    // Text put in by the program is not an edit: cargoOtherLeft saves only when this flag is set.
    edCargoOther->setModified(false);

    if (held.contains(QStringLiteral("PS"))) {
        cargoAnswer(cbMoreThan15, PartAState::text("UNFIT_OVR15"));
        PaintEnabled(cbMoreThan15, true);
        LMoreThan15->setEnabled(true);
        cbMoreThan15->setToolTip(kCargoShutdownHint);
        LMoreThan15->setToolTip(kCargoShutdownHint);
    } else {
        // The answer only has meaning while a PS row exists, so without one a stored answer is set
        // to null. Testing for an empty value first spares a post on each refill.
        if (!PartAState::text("UNFIT_OVR15").isEmpty()) {
            SafeEdit(PartAState::review());
            PartAState::review().setValue(QStringLiteral("UNFIT_OVR15"), QVariant());
            m_state.post();
        }
        PaintEnabled(cbMoreThan15, false);
        cbMoreThan15->setCurrentIndex(-1);
        LMoreThan15->setEnabled(false);
    }
    memCargo->setPlainText(m_cargo->SelectedCaptions().join(QLatin1Char('\n')));
    memCargo->moveCursor(QTextCursor::Start);
}

void PartACargoPage::pickCargo() {
    if (!m_cargo)
        return;
    // The review may close while the picker runs its own loop.
    const QPointer<PartACargoPage> self(this);
    m_cargo->ShowModal();
    // A page that still exists may have been closed meanwhile; showCargo catches that by its own
    // test of the picker.
    if (self)
        showCargo();
}

void PartACargoPage::cargoOtherLeft() {
    // Passing through the field without typing neither writes the row nor stamps the review.
    if (!edCargoOther->isModified())
        return;
    const QString text = edCargoOther->text();
    const bool ok = runOrShowError(m_state.window(), [&text] {
        Database& db = *AppDatabase;
        const Params p{{QStringLiteral("REVKEY"), CurrentRevKey}, {QStringLiteral("OTHER"), text}};
        // The insert runs only when the update touched no row, so saving again does not add a
        // second ZZ row. Both statements are committed together below.
        if (db.execute(QStringLiteral("update PTACARGO set CARGOOTHER = :OTHER where REVKEY = "
                                      ":REVKEY and CARGOCODE = 'ZZ'"),
                       p) == 0)
            db.execute(QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE, CARGOOTHER) "
                                      "values (:REVKEY, 'ZZ', :OTHER)"),
                       p);
        db.commitRetaining();
    });
    // Cleared after a failure too, so that leaving the field again does not try the same save once
    // more.
    edCargoOther->setModified(false);
    refreshCargoTable();
    if (!ok) {
        showCargo();  // what is stored
        return;
    }
    bool added = false;
    // Runs after the save has been committed, because addPassengersForLimo reads the text back
    // from PTACARGO and not from the edit. If it fails, added stays false and no notice is shown.
    runOrShowError(m_state.window(), [this, &added] { added = addPassengersForLimo(); });
    if (added)
        ShowButtonsDialog(m_state.window(),
                          QStringLiteral("Since \"LIMO\" is listed in Other Cargo,  Passengers "
                                         "has been selected."),
                          QStringLiteral("Information"), 1, MsgIcon::Warning,
                          {QStringLiteral("OK")});
    // The cargo text went into its own table, so the review record is stamped and posted
    // separately.
    StampTranDate(&PartAState::review());
    m_state.post();
}

bool PartACargoPage::addPassengersForLimo() {
    Database& db = *AppDatabase;
    const Params key{{QStringLiteral("REVKEY"), CurrentRevKey}};
    const QString other =
        db.value(QStringLiteral("select CARGOOTHER from PTACARGO where REVKEY = :REVKEY and "
                                "CARGOCODE = 'ZZ'"),
                 key)
            .toString();
    const bool hasPassengers = db.exists(
        QStringLiteral("select 1 from PTACARGO where REVKEY = :REVKEY and CARGOCODE = 'PS'"), key);
    // "limo service" without a PS row goes on to the insert and returns true; on the next call the
    // PS row is found and the result is false, so the notice does not come again.
    if (!parta::OtherCargoAddsPassengers(other, hasPassengers))
        return false;
    db.execute(QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE) values (:REVKEY, 'PS')"),
               key);
    db.commitRetaining();
    refreshCargoTable();
    // Reads the rows again, finds the new PS row and so enables the passenger question.
    showCargo();
    return true;
}

void PartACargoPage::passengersAnswered(int item) {
    const QString refusal =
        parta::PassengerRefusal(item, parta::Operations::fromDataset(PartAState::review()));
    if (!refusal.isEmpty()) {
        ShowButtonsDialog(m_state.window(), refusal, QStringLiteral("Error"), 1, MsgIcon::Error,
                          {QStringLiteral("OK")});
        // The list already shows the refused choice at this point, so it is put back to the stored
        // answer and nothing is written.
        cargoAnswer(cbMoreThan15, PartAState::text("UNFIT_OVR15"));
        return;
    }
    SafeEdit(PartAState::review());
    // Position 2 is stored as "3", which StoredAnswerIndex turns back into 2 when the page is
    // filled.
    PartAState::review().setValue(QStringLiteral("UNFIT_OVR15"), QString::number(item + 1));
    // When the post fails, the list goes back to what the review field holds.
    if (!m_state.post())
        cargoAnswer(cbMoreThan15, PartAState::text("UNFIT_OVR15"));
}

void PartACargoPage::placardAnswered(int item) {
    const QString refusal =
        parta::PlacardRefusal(item, parta::Operations::fromDataset(PartAState::review()));
    if (!refusal.isEmpty()) {
        ShowButtonsDialog(m_state.window(), refusal, QStringLiteral("Error"), 1, MsgIcon::Error,
                          {QStringLiteral("OK")});
        cargoAnswer(cbPlacard, PartAState::text("UNFIT_PLAC"));
        return;
    }
    SafeEdit(PartAState::review());
    PartAState::review().setValue(QStringLiteral("UNFIT_PLAC"), QString::number(item + 1));
    // Both columns go out in one post so that they stay in step: position 1 stores "2" and "Y",
    // position 3 stores "4" and "N".
    PartAState::review().setValue(QStringLiteral("PLACARD"), parta::PlacardValue(item));
    if (!m_state.post())
        cargoAnswer(cbPlacard, PartAState::text("UNFIT_PLAC"));
}

void PartACargoPage::showPlacardQuestion() {
    if (parta::PlacardQuestionApplies(parta::Operations::fromDataset(PartAState::review()),
                                      PartAState::text("REVTYPE"))) {
        cargoAnswer(cbPlacard, PartAState::text("UNFIT_PLAC"));
        PaintEnabled(cbPlacard, true);
        cbPlacard->setToolTip(kCargoShutdownHint);
        lblPlacard->setEnabled(true);
        lblPlacard->setToolTip(kCargoShutdownHint);
        return;
    }
    // A question that does not apply is stored as one space in both columns, not as null like
    // UNFIT_OVR15. StoredAnswerIndex trims the space and gives -1, so no answer appears if the
    // question applies again later.
    if (PartAState::text("UNFIT_PLAC") != QLatin1String(" ") ||
        PartAState::text("PLACARD") != QLatin1String(" ")) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("UNFIT_PLAC"), QStringLiteral(" "));
        PartAState::review().setValue(QStringLiteral("PLACARD"), QStringLiteral(" "));
        m_state.post();
    }
    PaintEnabled(cbPlacard, false);
    cbPlacard->setCurrentIndex(-1);
    lblPlacard->setEnabled(false);
}

void PartACargoPage::fillHmGrid() {
    sgHM->clearContents();
    // One row always remains, so a review without HM categories shows a blank line; the first
    // category found takes that row over.
    sgHM->setRowCount(1);
    QList<parta::HmCarriage> carriage;
    int row = 0;
    // The inner join lists just the categories this review holds, and a PTAHM code unknown to
    // HMREF drops out. CODE settles the order where CODE_ORDER is equal.
    const auto rows = AppDatabase->rows(
        QStringLiteral("select h.TEXT, p.HMCARRSHIP, p.HMPACKAGE, h.PERMIT_REQUIRED from HMREF h "
                       "join PTAHM p on p.HMCODE = h.CODE and p.REVKEY = :REVKEY "
                       "order by h.CODE_ORDER, h.CODE"),
        {{QStringLiteral("REVKEY"), CurrentRevKey}});
    for (const QVariantList& r : rows) {
        const parta::HmMarks m = parta::MarksOf(r.value(1).toString(), r.value(2).toString());
        const QString cells[] = {r.value(0).toString(), m.carried ? QStringLiteral("C") : QString(),
                                 m.shipped ? QStringLiteral("S") : QString(),
                                 m.bulk ? QStringLiteral("B") : QString(),
                                 m.nonBulk ? QStringLiteral("N") : QString()};
        sgHM->setRowCount(row + 1);
        for (int c = 0; c < 5; ++c) sgHM->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
        // Keeps the raw HMCARRSHIP value, since PermitNeeded compares that and not the marks shown
        // in the grid.
        carriage << parta::HmCarriage{r.value(1).toString(), r.value(3).toString()};
    }
    // The buttons are not touched on this path; fill checks the one that matches the stored
    // answer.
    if (parta::PermitNeeded(carriage)) {
        lblPermit->setEnabled(true);
        rgPermit->setEnabled(true);
        return;
    }
    lblPermit->setEnabled(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared and then restored.
    rgPermitButtons->setExclusive(false);
    for (QAbstractButton* b : rgPermitButtons->buttons()) b->setChecked(false);
    rgPermitButtons->setExclusive(true);
    rgPermit->setEnabled(false);
    // The answer follows the categories: a stale answer goes with them.
    if (!PartAState::text("PERMIT_REQUIRED").isEmpty()) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("PERMIT_REQUIRED"), QVariant());
        m_state.post();
    }
}

void PartACargoPage::pickHm() {
    // Repeats the condition under which fill enables the grid, so the editor cannot open for a
    // review without an HM operation however the call arrives.
    if (!HasHmOperation(ReviewOperations::fromDataset(PartAState::review())))
        return;
    {
        TfrmHMEdit editor(m_state.window());
        // The editor is a local object, so Qt must not delete it on close as well. The inner block
        // destroys it before the grid is filled again.
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        runOrShowError(m_state.window(), [&editor] { editor.ShowModal(); });
    }
    // Runs even when the editor reported an error. It also settles the permit group: if the last
    // category needing a permit was removed, the stored answer is cleared.
    fillHmGrid();
}

void PartACargoPage::permitClicked(int button) {
    const QString value = button == 0   ? QStringLiteral("T")
                          : button == 1 ? QStringLiteral("F")
                                        : QString();
    // The notice only informs: "T" is still stored for type "A" once it is dismissed.
    if (PartAState::text("REVTYPE") == QLatin1String("A") && value == QLatin1String("T"))
        QMessageBox::information(
            m_state.window(), QStringLiteral("Information"),
            QStringLiteral("NOTICE:  A Safety Audit should not be conducted\r\non a "
                           "permit-required motor carrier.  Please\r\ncontact your division for "
                           "instruction."),
            QMessageBox::Ok);
    SafeEdit(PartAState::review());
    PartAState::review().setValue(QStringLiteral("PERMIT_REQUIRED"),
                                  value.isEmpty() ? QVariant() : QVariant(value));
    StampTranDate(&PartAState::review());
    // When the post fails, the button matching the review field is checked again; an empty field
    // matches neither.
    if (!m_state.post()) {
        const int pos = IndexOfString({QStringLiteral("T"), QStringLiteral("F")},
                                      PartAState::text("PERMIT_REQUIRED"));
        if (pos >= 0)
            rgPermitButtons->button(pos)->setChecked(true);
    }
}
