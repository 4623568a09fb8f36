// The Cargo/HM, Driver/Vehicle and Performance pages of the Part A window.
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "review/parta/PartACalc.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/TfrmRevPartA.h"

namespace {

// Builds three tabs of the Part A window and keeps their controls in step with the open REVIEW row
// and the PTACARGO, PTAHM and VEHICLE_DATA rows of the same review. A build method makes a tab's
// controls once and wires their events. The matching Show method then fills them from the stored
// data and recomputes totals, enabling and dependent answers. User handlers edit the shared REVIEW
// row through SafeEdit and setValue and post it with PostOrKeep, or write child tables by SQL and
// commit. The Performance page reads the fleet miles entered on the Driver/Vehicle page, so its
// figures must be recomputed when it is shown.
Table* review() {
    return dmRavloFrm->tblReview;
}

// A closed review table or an unknown column reads as empty text, so callers can compare the
// result without first checking that a review is open.
QString reviewString(const char* column) {
    const Field* f = review()->isActive() ? review()->findField(QLatin1String(column)) : nullptr;
    return f ? f->asString() : QString();
}

// Unlike reviewString this keeps the difference between null and zero, which the MILETOT and
// DR_TOTAL checks depend on. A closed table or an unknown column gives an invalid QVariant, and
// its isNull() is true.
QVariant reviewValue(const char* column) {
    const Field* f = review()->isActive() ? review()->findField(QLatin1String(column)) : nullptr;
    return f ? f->value() : QVariant();
}

// The background is filled with the button colour only while the control is disabled, so a
// question that does not apply looks greyed out and not merely empty.
void paintEnabled(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
    w->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(!enabled);
}

// Shared by the passenger question and the placard question. Both set it on the box and on its
// label while the question applies.
const QString kShutdownHint = QStringLiteral(
    "Select the type of transportation performed to determine \rwhether the 45 day shutdown rule "
    "applies.");

// Digits only, at most length of them: counts are never negative.
void digitsOnly(QLineEdit* e, int length) {
    // The length limit and the validator state the same bound. With length 5 the pattern becomes
    // \d{0,5}: "12345" passes, "-1" and "1a" cannot be typed, and empty text stays allowed so that
    // a count can be cleared. The edit is the validator's parent and deletes it.
    e->setMaxLength(length);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), e));
}

// Cargo rows are written here by direct SQL, which the open tblPtaCargo table does not see by
// itself. It has to be refreshed after such a write, and a closed table is left closed.
void refreshCargoTable() {
    if (dmRavloFrm && dmRavloFrm->tblPtaCargo->isActive())
        dmRavloFrm->tblPtaCargo->refresh();
}

// The vehicle grid: field, width in characters, title, read-only, check box.
struct VehicleColumn {
    // Names a field of the tbVehicleData result set, including the calculated TotalPower. The
    // footer labels use the same names as keys, so a renamed field must change in both places.
    const char* field;
    int chars;
    const char* title;
    bool readOnly;
    bool checkBox;
};
// Only the three counts can be typed into. The description and the three flags come from the
// joined vehicle_types table, and TotalPower is calculated, so none of them has a place in the
// statements that write VEHICLE_DATA.
const VehicleColumn kVehicleColumns[] = {
    {"DESCRIPTION", 31, "Vehicle Type", true, false},
    {"POWER_UNIT", 8, "Power Unit", true, true},
    {"PASSENGER_UNIT", 11, "Passenger Unit", true, true},
    {"HM_CAPABLE", 9, "HM Capable", true, true},
    {"TotalPower", 9, "Total", true, false},
    {"OWNED", 11, "Owned", false, false},
    {"TERM_LEASED", 12, "Term Leased", false, false},
    {"TRIP_LEASED", 12, "Trip Leased", false, false},
};

}  // namespace

// The bound count edits: member, name, column, length, label, grid row and column.
struct TfrmRevPartA::PageTables {
    // Holds a pointer to the window's own member, so one loop can create an edit, bind it and
    // store it where the rest of the class expects it. Nesting the struct in the class lets the
    // tables name private members.
    struct CountSpec {
        DbEdit* TfrmRevPartA::*member;
        const char* name;
        const char* column;
        int length;
    };

    // Leaving one of these edits runs dbeDrfLoclExit. CDL goes through that handler too and so is
    // posted the same way, but it is not among the five counts that make up the driver totals.
    static constexpr CountSpec kDriverEdits[] = {
        {&TfrmRevPartA::dbeDrfLocl, "dbeDrfLocl", "DRFLOCL", 5},
        {&TfrmRevPartA::dbeDrfOver, "dbeDrfOver", "DRFOVER", 5},
        {&TfrmRevPartA::dbeDrslocl, "dbeDrslocl", "DRSLOCL", 5},
        {&TfrmRevPartA::dbeDrsOver, "dbeDrsOver", "DRSOVER", 5},
        {&TfrmRevPartA::dbeDrLease, "dbeDrLease", "DRVLEAS", 5},
        {&TfrmRevPartA::dbeCDL, "dbeCDL", "CDL", 5},
    };
    // These share a handler on each text change instead of on leaving, because the out-of-service
    // figures follow the typing. INSP_ZOLTA takes four digits, the other three columns take three.
    static constexpr CountSpec kInspectionEdits[] = {
        {&TfrmRevPartA::dbeOOSite, "dbeOOSite", "OOS_SITE", 3},
        {&TfrmRevPartA::dbeOOSZOLTA, "dbeOOSZOLTA", "OOS_ZOLTA", 3},
        {&TfrmRevPartA::dbeInspSite, "dbeInspSite", "INSP_SITE", 3},
        {&TfrmRevPartA::dbeInspZolta, "dbeInspZolta", "INSP_ZOLTA", 4},
    };
};

// --- Cargo/HM ---------------------------------------------------------------

void TfrmRevPartA::buildCargoHM() {
    // Runs once, before the page can be shown. It creates controls without reading the review;
    // tsCargoHMShow fills them, so a control added here also needs its state set there.
    auto* page = new QVBoxLayout(tsCargoHM);
    gbSelCargoCat = new QGroupBox(QStringLiteral(" Selected Cargo Categories "), tsCargoHM);
    gbSelCargoCat->setObjectName(QStringLiteral("gbSelCargoCat"));
    auto* cg = new QGridLayout(gbSelCargoCat);
    memCargo = new QPlainTextEdit(gbSelCargoCat);
    memCargo->setObjectName(QStringLiteral("memCargo"));
    // The memo only displays the chosen captions. A change of the selection goes through the
    // picker that memCargoClick opens.
    memCargo->setReadOnly(true);
    opensPicker(memCargo, &TfrmRevPartA::memCargoClick);
    cg->addWidget(memCargo, 0, 0, 1, 2);
    lblOthCargo = new QLabel(QStringLiteral("Other Cargo:"), gbSelCargoCat);
    lblOthCargo->setObjectName(QStringLiteral("lblOthCargo"));
    edCargoOther = new QLineEdit(gbSelCargoCat);
    edCargoOther->setObjectName(QStringLiteral("edCargoOther"));
    edCargoOther->setMaxLength(20);
    // The text is written when focus leaves, not on each key, since the write also commits, may
    // add the passenger category and may show a message.
    ControlEvents::on(this, edCargoOther).focusOut([this] { edCargoOtherExit(); });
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
    // Filling an empty combo box selects its first item, which would look like an answer already
    // given. Index -1 shows the question as unanswered.
    cbMoreThan15->setCurrentIndex(-1);
    cg->addWidget(LMoreThan15, 2, 0, 1, 2);
    cg->addWidget(cbMoreThan15, 3, 0, 1, 2);
    // The activated signal comes only from a choice made by the user. setAnswer can therefore put
    // a stored or refused answer back without running this handler again.
    connect(cbMoreThan15, &QComboBox::activated, this,
            [this](int i) { runOrShowError(this, [this, i] { cbMoreThan15Change(i); }); });
    page->addWidget(gbSelCargoCat, 1);

    gbSelHM = new QGroupBox(QStringLiteral(" Selected HM Categories "), tsCargoHM);
    gbSelHM->setObjectName(QStringLiteral("gbSelHM"));
    auto* hg = new QGridLayout(gbSelHM);
    // Column 0 holds the category text and columns 1 to 4 the marks C, S, B and N. FillHmGrid
    // builds its cells in the same order, so the header and that array must change together.
    sgHM = new QTableWidget(1, 5, gbSelHM);
    sgHM->setObjectName(QStringLiteral("sgHM"));
    sgHM->setHorizontalHeaderLabels({QString(), QStringLiteral("C"), QStringLiteral("S"),
                                     QStringLiteral("B"), QStringLiteral("N")});
    sgHM->verticalHeader()->hide();
    // The marks are changed in the HM editor, not in the cells; a click in the grid opens it
    // through sgHMMouseDown.
    sgHM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the page's next control; the arrows move in the list.
    sgHM->setTabKeyNavigation(false);
    sgHM->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgHM->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c) sgHM->setColumnWidth(c, 28);
    sgHM->setToolTip(QStringLiteral(
        "C=Carried; S=Shipped; B=Bulk; N=NonBulk.\rActivate by clicking anywhere in the box."));
    opensPicker(sgHM, &TfrmRevPartA::sgHMMouseDown);
    hg->addWidget(sgHM, 0, 0, 1, 3);
    lblNotHM = new QLabel(QStringLiteral("NOT a  Hazmat Carrier or Shipper"), gbSelHM);
    lblNotHM->setObjectName(QStringLiteral("lblNotHM"));
    // tsCargoHMShow decides whether this notice appears, from the operations marked on the review.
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
            [this](int i) { runOrShowError(this, [this, i] { cbPlacardChange(i); }); });
    hg->addWidget(lblPlacard, 2, 0);
    hg->addWidget(cbPlacard, 2, 1, 1, 2);
    lblPermit = new QLabel(QStringLiteral("Is an HM Permit required? "), gbSelHM);
    lblPermit->setObjectName(QStringLiteral("lblPermit"));
    rgPermit = new QGroupBox(gbSelHM);
    rgPermit->setObjectName(QStringLiteral("rgPermit"));
    rgPermitButtons = new QButtonGroup(this);
    auto* pl = new QHBoxLayout(rgPermit);
    // The ids 0 for Yes and 1 for No are what rgPermitClick receives. They are also the positions
    // of "T" and "F" in the lists used to show the stored answer, so the order of the captions
    // matters.
    int id = 0;
    for (const char* caption : {"Yes", "No"}) {
        auto* b = new QRadioButton(QLatin1String(caption), rgPermit);
        b->setObjectName(QStringLiteral("rgPermit%1").arg(id));
        rgPermitButtons->addButton(b, id++);
        pl->addWidget(b);
    }
    // idClicked is sent for a user's click and not for setChecked, so showing a stored answer does
    // not write it back to the review.
    connect(rgPermitButtons, &QButtonGroup::idClicked, this,
            [this](int b) { runOrShowError(this, [this, b] { rgPermitClick(b); }); });
    BtnPermit = new QPushButton(QStringLiteral("HM Permitting Info."), gbSelHM);
    BtnPermit->setObjectName(QStringLiteral("BtnPermit"));
    connect(BtnPermit, &QPushButton::clicked, this, [this] { BtnPermitClick(); });
    hg->addWidget(lblPermit, 3, 0);
    hg->addWidget(rgPermit, 3, 1);
    hg->addWidget(BtnPermit, 3, 2);
    // The permit question starts disabled and stays so until FillHmGrid finds a category that
    // calls for it.
    lblPermit->setEnabled(false);
    rgPermit->setEnabled(false);
    page->addWidget(gbSelHM, 1);
    // Sets the keyboard order explicitly, because the controls were not created strictly in the
    // order they should be visited. Each pair of neighbours is linked, so a new control has to be
    // inserted at its place in this list.
    QWidget* order[] = {memCargo, edCargoOther, cbMoreThan15, sgHM, cbPlacard, rgPermit, BtnPermit};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// The order matters: FillHmGrid decides whether the permit question is enabled and clears a stale
// answer, and only then is the stored answer shown. It may also post the REVIEW row, so showing
// the page is not purely a read.
void TfrmRevPartA::tsCargoHMShow() {
    FillHmGrid();
    if (rgPermit->isEnabled()) {
        // The position in this list is the button id: a stored "F" gives 1 and checks No. Other
        // content gives -1 and checks neither button.
        const int pos = IndexOfString({QStringLiteral("T"), QStringLiteral("F")},
                                      reviewString("PERMIT_REQUIRED"));
        if (pos >= 0)
            rgPermitButtons->button(pos)->setChecked(true);
    }
    // Without a hazardous material operation the notice is shown and the grid is disabled.
    // sgHMMouseDown tests the same condition before it opens the editor.
    const bool hm = HasHmOperation(ReviewOperations::fromDataset(*review()));
    lblNotHM->setVisible(!hm);
    sgHM->setEnabled(hm);
    ShowPlacardQuestion();
    // For review types starting with H or K the whole cargo group is switched off and ShowCargo is
    // not run, so the cargo controls are neither filled nor used to clear an answer.
    const QString type = reviewString("REVTYPE");
    if (type.startsWith(QLatin1Char('H')) || type.startsWith(QLatin1Char('K')))
        EnableChildControls(gbSelCargoCat, false);
    else
        ShowCargo();
}

void TfrmRevPartA::setAnswer(QComboBox* box, const QString& stored) {
    box->setCurrentIndex(parta::StoredAnswerIndex(stored));
}

// Brings the cargo group in line with the stored PTACARGO rows. It is called when the page is
// shown, after the picker, and after a write that failed or added a category, so whatever the
// controls held before is replaced by what the database holds.
void TfrmRevPartA::ShowCargo() {
    // Focus changes while the window goes may still reach here.
    if (!m_cargo || m_destroying)
        return;
    // The selection has to be loaded before SelectedCaptions is read at the end; otherwise the
    // memo would list the choice as it was before the last change.
    m_cargo->LoadSelection();
    Database& db = *AppDatabase;
    const Params key{{QStringLiteral("REVKEY"), CurrentRevKey}};
    QSet<QString> held;
    QString other;
    for (const QVariantList& r : db.rows(
             QStringLiteral("select CARGOCODE, CARGOOTHER from PTACARGO where REVKEY = :REVKEY"),
             key)) {
        // Codes are trimmed because a fixed-width column may pad them with blanks, and the lookups
        // below compare with the bare two letters.
        const QString code = r.value(0).toString().trimmed();
        held << code;
        // Only the ZZ row supplies the free text for Other Cargo; text in other rows is ignored.
        // Without such a row the edit is emptied and disabled.
        if (code == QLatin1String("ZZ"))
            other = r.value(1).toString();
    }
    const bool hasOther = held.contains(QStringLiteral("ZZ"));
    edCargoOther->setText(hasOther ? other : QString());
    paintEnabled(edCargoOther, hasOther);
    lblOthCargo->setEnabled(hasOther);
    // edCargoOtherExit writes only when this flag is set. Text loaded from the database must not
    // count as typing, or just leaving the edit would write it again.
    edCargoOther->setModified(false);

    // The passenger question depends on cargo code PS. While that row exists the stored answer is
    // shown and can be changed; once it is gone the answer no longer has a subject and is removed
    // from the review below.
    if (held.contains(QStringLiteral("PS"))) {
        setAnswer(cbMoreThan15, reviewString("UNFIT_OVR15"));
        paintEnabled(cbMoreThan15, true);
        LMoreThan15->setEnabled(true);
        cbMoreThan15->setToolTip(kShutdownHint);
        LMoreThan15->setToolTip(kShutdownHint);
    } else {
        // Testing for a stored answer first keeps the REVIEW row out of edit mode when there is
        // nothing to clear, so showing the page alone causes no post.
        if (!reviewString("UNFIT_OVR15").isEmpty()) {
            SafeEdit(*review());
            review()->setValue(QStringLiteral("UNFIT_OVR15"), QVariant());
            PostOrKeep(*review(), this);
        }
        paintEnabled(cbMoreThan15, false);
        cbMoreThan15->setCurrentIndex(-1);
        LMoreThan15->setEnabled(false);
    }
    memCargo->setPlainText(m_cargo->SelectedCaptions().join(QLatin1Char('\n')));
    // Puts the cursor at the start so that a long list shows its first captions.
    memCargo->moveCursor(QTextCursor::Start);
}

// Does nothing until a picker exists. The list is rebuilt after the picker closes whatever way it
// was left, because ShowCargo reads the stored rows and so also suits a cancelled choice.
void TfrmRevPartA::memCargoClick() {
    if (!m_cargo)
        return;
    // The review may close while the picker runs its own loop.
    const QPointer<TfrmRevPartA> self(this);
    // Runs a nested event loop, in which this window may be destroyed. Members may be used
    // afterwards only if the guarded pointer is still set.
    m_cargo->ShowModal();
    if (self)
        ShowCargo();
}

// Stores the free cargo text, then applies what follows from it: a passenger category may be
// added, and the review gets a new change stamp. Leaving the edit without typing ends at once, so
// moving through the page writes nothing.
void TfrmRevPartA::edCargoOtherExit() {
    if (!edCargoOther->isModified())
        return;
    const QString text = edCargoOther->text();
    const bool ok = runOrShowError(this, [&text] {
        Database& db = *AppDatabase;
        const Params p{{QStringLiteral("REVKEY"), CurrentRevKey}, {QStringLiteral("OTHER"), text}};
        // An update that reaches no row means the review has no ZZ row yet, and then the insert
        // creates it. Doing the update first avoids a second ZZ row when one already exists.
        if (db.execute(QStringLiteral("update PTACARGO set CARGOOTHER = :OTHER where REVKEY = "
                                      ":REVKEY and CARGOCODE = 'ZZ'"),
                       p) == 0)
            db.execute(QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE, CARGOOTHER) "
                                      "values (:REVKEY, 'ZZ', :OTHER)"),
                       p);
        db.commitRetaining();
    });
    // Cleared whether or not the write succeeded, so that leaving the edit again does not repeat
    // the same attempt. After a failure ShowCargo puts the stored text back.
    edCargoOther->setModified(false);
    refreshCargoTable();
    if (!ok) {
        ShowCargo();  // what is stored
        return;
    }
    // The flag stays false if the check throws, so the message about the added passengers appears
    // only after the row has been inserted and committed.
    bool added = false;
    runOrShowError(this, [this, &added] { added = AddPassengersForLimo(); });
    if (added)
        ShowButtonsDialog(this,
                          QStringLiteral("Since \"LIMO\" is listed in Other Cargo,  Passengers "
                                         "has been selected."),
                          QStringLiteral("Information"), 1, MsgIcon::Warning,
                          {QStringLiteral("OK")});
    // The stamp is a change to the REVIEW row itself, so it has to come before the post. The cargo
    // text was already committed on its own and does not depend on this post.
    StampTranDate(review());
    PostOrKeep(*review(), this);
}

// Reads the text back from the database, not from the edit, so it judges what was really stored
// and must run after that write. It returns true only when it has inserted the PS row, which tells
// the caller to inform the user.
bool TfrmRevPartA::AddPassengersForLimo() {
    Database& db = *AppDatabase;
    const Params key{{QStringLiteral("REVKEY"), CurrentRevKey}};
    const QString other =
        db.value(QStringLiteral("select CARGOOTHER from PTACARGO where REVKEY = :REVKEY and "
                                "CARGOCODE = 'ZZ'"),
                 key)
            .toString();
    // An existing PS row is passed to the rule, so that the insert below does not add the category
    // a second time.
    const bool hasPassengers = db.exists(
        QStringLiteral("select 1 from PTACARGO where REVKEY = :REVKEY and CARGOCODE = 'PS'"), key);
    if (!parta::OtherCargoAddsPassengers(other, hasPassengers))
        return false;
    db.execute(QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE) values (:REVKEY, 'PS')"),
               key);
    db.commitRetaining();
    refreshCargoTable();
    // With PS now present this also enables the passenger question, which had no subject before.
    ShowCargo();
    return true;
}

// The choice is checked against the operations marked on the review before anything is written. A
// refusal shows its message and puts the stored answer back, leaving the row untouched.
void TfrmRevPartA::cbMoreThan15Change(int item) {
    const QString refusal =
        parta::PassengerRefusal(item, parta::Operations::fromDataset(*review()));
    if (!refusal.isEmpty()) {
        ShowButtonsDialog(this, refusal, QStringLiteral("Error"), 1, MsgIcon::Error,
                          {QStringLiteral("OK")});
        setAnswer(cbMoreThan15, reviewString("UNFIT_OVR15"));
        return;
    }
    SafeEdit(*review());
    // Stored answers count from 1 while combo positions count from 0: the first item is stored as
    // "1" and the second as "2". setAnswer makes the way back through StoredAnswerIndex.
    review()->setValue(QStringLiteral("UNFIT_OVR15"), QString::number(item + 1));
    if (!PostOrKeep(*review(), this))
        setAnswer(cbMoreThan15, reviewString("UNFIT_OVR15"));
}

// Works like the passenger answer but keeps two columns together: UNFIT_PLAC holds the answer's
// number and PLACARD the value derived from the same item. Both are set before one post, so they
// cannot be stored apart.
void TfrmRevPartA::cbPlacardChange(int item) {
    const QString refusal = parta::PlacardRefusal(item, parta::Operations::fromDataset(*review()));
    if (!refusal.isEmpty()) {
        ShowButtonsDialog(this, refusal, QStringLiteral("Error"), 1, MsgIcon::Error,
                          {QStringLiteral("OK")});
        setAnswer(cbPlacard, reviewString("UNFIT_PLAC"));
        return;
    }
    SafeEdit(*review());
    review()->setValue(QStringLiteral("UNFIT_PLAC"), QString::number(item + 1));
    review()->setValue(QStringLiteral("PLACARD"), parta::PlacardValue(item));
    if (!PostOrKeep(*review(), this))
        setAnswer(cbPlacard, reviewString("UNFIT_PLAC"));
}

// Decides from the operations and the review type whether the placard question has a subject. If
// it does, the stored answer is shown and nothing is written; if not, both columns are blanked and
// the box is disabled.
void TfrmRevPartA::ShowPlacardQuestion() {
    if (parta::PlacardQuestionApplies(parta::Operations::fromDataset(*review()),
                                      reviewString("REVTYPE"))) {
        setAnswer(cbPlacard, reviewString("UNFIT_PLAC"));
        paintEnabled(cbPlacard, true);
        cbPlacard->setToolTip(kShutdownHint);
        lblPlacard->setEnabled(true);
        lblPlacard->setToolTip(kShutdownHint);
        return;
    }
    // "No answer" is one blank here, not null as for the passenger question. A row already holding
    // " " in both columns is left alone; if UNFIT_PLAC holds "2", or is empty text, both columns
    // are rewritten as " ".
    if (reviewString("UNFIT_PLAC") != QLatin1String(" ") ||
        reviewString("PLACARD") != QLatin1String(" ")) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("UNFIT_PLAC"), QStringLiteral(" "));
        review()->setValue(QStringLiteral("PLACARD"), QStringLiteral(" "));
        PostOrKeep(*review(), this);
    }
    paintEnabled(cbPlacard, false);
    cbPlacard->setCurrentIndex(-1);
    lblPlacard->setEnabled(false);
}

// Rebuilds the list of marked categories and then decides whether the permit question applies. It
// must run after each change of the PTAHM rows, because the permit answer depends on them.
void TfrmRevPartA::FillHmGrid() {
    sgHM->clearContents();
    // One empty row remains when the review has no categories, so the box keeps a row to click on.
    // The first category found fills that row and does not add another.
    sgHM->setRowCount(1);
    QList<parta::HmCarriage> carriage;
    int row = 0;
    // The inner join limits the list to categories the review has a PTAHM row for. CODE breaks
    // ties in CODE_ORDER, which keeps the display order stable.
    const auto rows = AppDatabase->rows(
        QStringLiteral("select h.TEXT, p.HMCARRSHIP, p.HMPACKAGE, h.PERMIT_REQUIRED from HMREF h "
                       "join PTAHM p on p.HMCODE = h.CODE and p.REVKEY = :REVKEY "
                       "order by h.CODE_ORDER, h.CODE"),
        {{QStringLiteral("REVKEY"), CurrentRevKey}});
    for (const QVariantList& r : rows) {
        // MarksOf turns the two stored codes into four separate flags. A row marked carried and
        // bulk, for example, shows C and B and leaves the cells for S and N empty.
        const parta::HmMarks m = parta::MarksOf(r.value(1).toString(), r.value(2).toString());
        const QString cells[] = {r.value(0).toString(), m.carried ? QStringLiteral("C") : QString(),
                                 m.shipped ? QStringLiteral("S") : QString(),
                                 m.bulk ? QStringLiteral("B") : QString(),
                                 m.nonBulk ? QStringLiteral("N") : QString()};
        sgHM->setRowCount(row + 1);
        for (int c = 0; c < 5; ++c) sgHM->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
        // Gathers the carried or shipped code with the category's own permit mark. PermitNeeded
        // judges the whole list, so it can only be asked after the loop.
        carriage << parta::HmCarriage{r.value(1).toString(), r.value(3).toString()};
    }
    // When a permit question applies the method stops here and keeps the stored answer. Checking
    // the right button is left to tsCargoHMShow.
    if (parta::PermitNeeded(carriage)) {
        lblPermit->setEnabled(true);
        rgPermit->setEnabled(true);
        return;
    }
    lblPermit->setEnabled(false);
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // both are cleared and then restored. Without this the old answer would stay visible in the
    // disabled box.
    rgPermitButtons->setExclusive(false);
    for (QAbstractButton* b : rgPermitButtons->buttons()) b->setChecked(false);
    rgPermitButtons->setExclusive(true);
    rgPermit->setEnabled(false);
    // The answer follows the categories: a stale answer goes with them.
    if (!reviewString("PERMIT_REQUIRED").isEmpty()) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("PERMIT_REQUIRED"), QVariant());
        PostOrKeep(*review(), this);
    }
}

// The click is ignored unless the review has a hazardous material operation, since there would be
// nothing to mark.
void TfrmRevPartA::sgHMMouseDown() {
    if (!HasHmOperation(ReviewOperations::fromDataset(*review())))
        return;
    {
        // The editor lives on the stack, so delete-on-close must be off: Qt would otherwise delete
        // an object it does not own. The inner block ends the editor before the grid is read
        // again.
        TfrmHMEdit editor(this);
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        runOrShowError(this, [&editor] { editor.ShowModal(); });
    }
    FillHmGrid();
}

// Stores "T" for button 0 and "F" for button 1; another id would store null. The value is written
// and the row stamped in the same edit, so the change date cannot be posted without the answer.
void TfrmRevPartA::rgPermitClick(int button) {
    const QString value = button == 0   ? QStringLiteral("T")
                          : button == 1 ? QStringLiteral("F")
                                        : QString();
    // This is only a notice for review type A: the answer is still stored after the message is
    // closed.
    if (reviewString("REVTYPE") == QLatin1String("A") && value == QLatin1String("T"))
        QMessageBox::information(
            this, QStringLiteral("Information"),
            QStringLiteral("NOTICE:  A Safety Audit should not be conducted\r\non a "
                           "permit-required motor carrier.  Please\r\ncontact your division for "
                           "instruction."),
            QMessageBox::Ok);
    SafeEdit(*review());
    review()->setValue(QStringLiteral("PERMIT_REQUIRED"),
                       value.isEmpty() ? QVariant() : QVariant(value));
    StampTranDate(review());
    // If the post fails the buttons are set from what the row then holds, so that they do not show
    // an answer the review has not taken.
    if (!PostOrKeep(*review(), this)) {
        const int pos = IndexOfString({QStringLiteral("T"), QStringLiteral("F")},
                                      reviewString("PERMIT_REQUIRED"));
        if (pos >= 0)
            rgPermitButtons->button(pos)->setChecked(true);
    }
}

// Without a help object the button does nothing.
void TfrmRevPartA::BtnPermitClick() {
    if (THtmlHelp* help = THtmlHelp::instance())
        help->HelpHandler(THtmlHelp::HELP_CONTEXT, 127);
}

// --- Driver/Vehicle -----------------------------------------------------------

void TfrmRevPartA::buildDriverVehicle() {
    // Creates the driver counts, the vehicle grid with its own query, and the U.S. power unit
    // controls. The query is configured but not opened here, because its afterOpen handler uses
    // footer labels and a check box that are created further down.
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* page = new QVBoxLayout(tsDriverVehicle);
    auto* top = new QHBoxLayout;
    auto* fleetLabel = new QLabel(QStringLiteral("Total Annual Fleet Miles:"), tsDriverVehicle);
    fleetLabel->setObjectName(QStringLiteral("lblTotFleet"));
    dbeTotFleet = new DbEdit(tsDriverVehicle);
    dbeTotFleet->setObjectName(QStringLiteral("dbeTotFleet"));
    dbeTotFleet->setDataSource(dm.dsReview);
    dbeTotFleet->setDataField(QStringLiteral("MILETOT"));
    digitsOnly(dbeTotFleet, 10);
    fleetLabel->setBuddy(dbeTotFleet);
    top->addWidget(fleetLabel);
    top->addWidget(dbeTotFleet);
    top->addStretch(1);
    page->addLayout(top);

    auto* drivers = new QGroupBox(QStringLiteral(" Driver Information "), tsDriverVehicle);
    drivers->setObjectName(QStringLiteral("gbDriverInfo"));
    auto* dg = new QGridLayout(drivers);
    auto label = [drivers](const char* name, const QString& text) {
        auto* l = new QLabel(text, drivers);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    dg->addWidget(label("Label40", QStringLiteral("100 Air Mile Radius")), 0, 1);
    dg->addWidget(label("Label41", QStringLiteral("Beyond 100 Miles")), 0, 2);
    dg->addWidget(label("Label42", QStringLiteral("Total")), 0, 3);
    dg->addWidget(label("Label43", QStringLiteral("Inter")), 1, 0);
    dg->addWidget(label("Label44", QStringLiteral("Intra")), 2, 0);
    dg->addWidget(label("Label45", QStringLiteral("Total")), 3, 0);
    // The edits have to exist before the lines after the loop use them, since those place them in
    // the table and give them names or buddies.
    for (const PageTables::CountSpec& s : PageTables::kDriverEdits) {
        auto* e = new DbEdit(drivers);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        digitsOnly(e, s.length);
        // Leaving a count writes it and the total.
        ControlEvents::on(this, e).focusOut(
            [this, e] { runOrShowError(this, [this, e] { dbeDrfLoclExit(e); }); });
        this->*(s.member) = e;
    }
    // A cell of the table is named by its row and its column.
    dbeDrfLocl->setAccessibleName(QStringLiteral("Inter, 100 Air Mile Radius"));
    dbeDrfOver->setAccessibleName(QStringLiteral("Inter, Beyond 100 Miles"));
    dbeDrslocl->setAccessibleName(QStringLiteral("Intra, 100 Air Mile Radius"));
    dbeDrsOver->setAccessibleName(QStringLiteral("Intra, Beyond 100 Miles"));
    dg->addWidget(dbeDrfLocl, 1, 1);
    dg->addWidget(dbeDrfOver, 1, 2);
    dg->addWidget(dbeDrslocl, 2, 1);
    dg->addWidget(dbeDrsOver, 2, 2);
    lblDrInter = label("lblDrInter", QString());
    lblDrIntra = label("lblDrIntra", QString());
    lblDrLocal = label("lblDrLocal", QString());
    lblDrBeyond = label("lblDrBeyond", QString());
    lblDrTot = label("lblDrTot", QString());
    dg->addWidget(lblDrInter, 1, 3);
    dg->addWidget(lblDrIntra, 2, 3);
    dg->addWidget(lblDrLocal, 3, 1);
    dg->addWidget(lblDrBeyond, 3, 2);
    dg->addWidget(lblDrTot, 3, 3);
    dg->addWidget(label("Label46", QStringLiteral("Regular Drivers")), 0, 5);
    lblRegDr = label("lblRegDr", QString());
    dg->addWidget(lblRegDr, 0, 6);
    auto* leaseLabel = label("Label47", QStringLiteral("Trip Leased Drivers/Month"));
    leaseLabel->setBuddy(dbeDrLease);
    dg->addWidget(leaseLabel, 1, 5);
    dg->addWidget(dbeDrLease, 1, 6);
    lblTotDrCaption = label("Label48", QStringLiteral("Total Drivers"));
    lblTotDr = label("lblTotDr", QString());
    dg->addWidget(lblTotDrCaption, 2, 5);
    dg->addWidget(lblTotDr, 2, 6);
    auto* cdlLabel = label("Label49", QStringLiteral("# of Drivers with CDL"));
    cdlLabel->setBuddy(dbeCDL);
    dg->addWidget(cdlLabel, 3, 5);
    dg->addWidget(dbeCDL, 3, 6);
    dg->setColumnStretch(4, 1);
    page->addWidget(drivers);

    auto* vehicles = new QGroupBox(QStringLiteral(" Vehicle Information "), tsDriverVehicle);
    vehicles->setObjectName(QStringLiteral("gbVehicleInfo"));
    auto* vl = new QVBoxLayout(vehicles);
    auto* bar = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Add"), vehicles);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Remove"), vehicles);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { runOrShowError(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { runOrShowError(this, [this] { SpeedButton2Click(); }); });
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    bar->addStretch(1);
    vl->addLayout(bar);

    // The left join keeps a vehicle row in the grid even when its type is not found in
    // vehicle_types; the joined columns are then null. The window is the query's parent and owns
    // it.
    tbVehicleData =
        new Query(*AppDatabase,
                  QStringLiteral("select d.RevKey, d.Key_Vehicle_Type, d.Owned, d.Term_Leased, "
                                 "d.Trip_Leased, t.Description, t.Power_Unit, t.Passenger_Unit, "
                                 "t.HM_Capable from Vehicle_Data d left join vehicle_types t on "
                                 "t.Key_Vehicle_Type = d.Key_Vehicle_Type where RevKey = :RevKey "
                                 "order by d.Key_Vehicle_Type"),
                  this);
    tbVehicleData->setObjectName(QStringLiteral("tbVehicleData"));
    // The result comes from two tables, so the statements for writing are given explicitly and
    // touch VEHICLE_DATA alone. The joined type columns are left out of them.
    tbVehicleData->setInsertSql(QStringLiteral(
        "insert into VEHICLE_DATA (REVKEY, KEY_VEHICLE_TYPE, OWNED, TERM_LEASED, TRIP_LEASED) "
        "values (:REVKEY, :KEY_VEHICLE_TYPE, :OWNED, :TERM_LEASED, :TRIP_LEASED)"));
    // The row is found by its key as it was read (the OLD_ parameters), while the new key values
    // are set, so a changed key still reaches the right row.
    tbVehicleData->setModifySql(QStringLiteral(
        "update VEHICLE_DATA set REVKEY = :REVKEY, KEY_VEHICLE_TYPE = :KEY_VEHICLE_TYPE, "
        "OWNED = :OWNED, TERM_LEASED = :TERM_LEASED, TRIP_LEASED = :TRIP_LEASED "
        "where REVKEY = :OLD_REVKEY and KEY_VEHICLE_TYPE = :OLD_KEY_VEHICLE_TYPE"));
    tbVehicleData->setDeleteSql(
        QStringLiteral("delete from VEHICLE_DATA where REVKEY = :OLD_REVKEY and "
                       "KEY_VEHICLE_TYPE = :OLD_KEY_VEHICLE_TYPE"));
    tbVehicleData->addCalculatedField(QStringLiteral("TotalPower"), ColumnType::Integer);
    // The grid shows no review key, so a new row gets it here; without it the row would fail the
    // required check set in afterOpen.
    tbVehicleData->onNewRecord = [](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    };
    // The total of a row is derived from its three counts and is not stored, so it needs no upkeep
    // when a count is written.
    tbVehicleData->onCalcFields = [](Dataset& ds) {
        ds.setValue(QStringLiteral("TotalPower"),
                    parta::TotalPower(ds.value(QStringLiteral("OWNED")),
                                      ds.value(QStringLiteral("TERM_LEASED")),
                                      ds.value(QStringLiteral("TRIP_LEASED"))));
    };
    // Fields are looked up once the query is open, so their rules are attached at each opening,
    // and the footer sums are made from the rows just read.
    tbVehicleData->afterOpen = [this](Dataset& ds) {
        for (const char* name : {"OWNED", "TERM_LEASED", "TRIP_LEASED"})
            if (Field* f = ds.findField(QLatin1String(name)))
                f->onValidate = [](Field&, const QVariant& v) {
                    // Throwing refuses the value. Null is let through, so a count may be left
                    // empty, and 0 is allowed; -1 is refused.
                    if (!v.isNull() && v.toLongLong() < 0)
                        throw RavloError(QStringLiteral("Vehicle counts cannot be negative."));
                };
        for (const char* name : {"REVKEY", "KEY_VEHICLE_TYPE"})
            if (Field* f = ds.findField(QLatin1String(name)))
                f->setRequired(true);
        UpdateVehicleTotals();
    };
    tbVehicleData->afterPost = [this](Dataset&) { UpdateVehicleTotals(); };
    tbVehicleData->setParam(QStringLiteral("RevKey"), CurrentRevKey);
    dsVehicleData = new DataSource(tbVehicleData, this);
    // The grid keeps its row open after Enter: the totals follow each count as
    // soon as the grid accepts it, not only the row's post.
    connect(dsVehicleData, &DataSource::recordChanged, this, [this](Field* f) {
        // A notification without a field, or for a field that is not a count, changes no sum and
        // is passed over.
        static const QStringList counts = {QStringLiteral("OWNED"), QStringLiteral("TERM_LEASED"),
                                           QStringLiteral("TRIP_LEASED")};
        if (f && counts.contains(f->name(), Qt::CaseInsensitive))
            runOrShowError(this, [this] { UpdateVehicleTotals(); });
    });
    gdVehicleData = new DbGrid(vehicles);
    gdVehicleData->setObjectName(QStringLiteral("gdVehicleData"));
    gdVehicleData->setDataSource(dsVehicleData);
    const int charWidth = gdVehicleData->fontMetrics().averageCharWidth();
    QList<DbGridColumn> columns;
    for (const VehicleColumn& c : kVehicleColumns) {
        DbGridColumn col;
        col.fieldName = QLatin1String(c.field);
        col.title = QLatin1String(c.title);
        // The wider of the column's own size and its title wins. With an average character of 6
        // pixels, 11 characters need 11 * 6 + 8 = 74; a title 40 pixels wide needs 40 + 16 = 56,
        // so the column gets 74.
        col.width = std::max(c.chars * charWidth + 8,
                             gdVehicleData->fontMetrics().horizontalAdvance(col.title) + 16);
        col.readOnly = c.readOnly;
        col.checkBox = c.checkBox;
        columns << col;
    }
    gdVehicleData->setColumns(columns);
    // The vehicle type takes the free room and gives it up first, so that
    // the counts stay in sight.
    gdVehicleData->setFillField(QStringLiteral("DESCRIPTION"));
    // Moving to another column posts the open row, so a typed count does not wait until the user
    // leaves the row.
    connect(gdVehicleData->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { runOrShowError(this, [this] { gdVehicleDataColExit(); }); });
    vl->addWidget(gdVehicleData, 1);
    // The footer: "Totals" under the description, the sums under the counts.
    auto* footer = new QWidget(vehicles);
    footer->setObjectName(QStringLiteral("gdVehicleDataFooter"));
    footer->setFixedHeight(fontMetrics().height() + 6);
    for (const char* field : {"DESCRIPTION", "TotalPower", "OWNED", "TERM_LEASED", "TRIP_LEASED"}) {
        auto* l = new QLabel(footer);
        l->setObjectName(QStringLiteral("lblFooter") + QLatin1String(field));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels are kept by field name, so placeVehicleFooters can find each one's column and
        // UpdateVehicleTotals can set the sums without depending on the column order.
        m_footers.insert(QLatin1String(field), l);
    }
    m_footers.value(QStringLiteral("DESCRIPTION"))->setText(QStringLiteral("Totals"));
    m_footers.value(QStringLiteral("DESCRIPTION"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vl->addWidget(footer);
    // The footer is a separate widget with no layout of its own, so its labels have to be moved by
    // hand when a column is resized or the header changes.
    connect(gdVehicleData->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeVehicleFooters(); });
    connect(gdVehicleData->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeVehicleFooters(); });
    page->addWidget(vehicles, 1);

    auto* units = new QHBoxLayout;
    auto* puLabel = new QLabel(QStringLiteral("Power units used in the U.S.:"), tsDriverVehicle);
    puLabel->setObjectName(QStringLiteral("lblPowerUnit"));
    dbePowerUnit = new DbEdit(tsDriverVehicle);
    dbePowerUnit->setObjectName(QStringLiteral("dbePowerUnit"));
    dbePowerUnit->setDataSource(dm.dsReview);
    dbePowerUnit->setDataField(QStringLiteral("POWER_UNITS_US"));
    digitsOnly(dbePowerUnit, 9);
    puLabel->setBuddy(dbePowerUnit);
    auto* pctLabel =
        new QLabel(QStringLiteral("Percentage of time used in the U.S.:"), tsDriverVehicle);
    pctLabel->setObjectName(QStringLiteral("lblPctPowerUnit"));
    dbePctPowerUnit = new DbEdit(tsDriverVehicle);
    dbePctPowerUnit->setObjectName(QStringLiteral("dbePctPowerUnit"));
    dbePctPowerUnit->setDataSource(dm.dsReview);
    dbePctPowerUnit->setDataField(QStringLiteral("PERCENT_POWER_UNITS_US"));
    digitsOnly(dbePctPowerUnit, 3);
    pctLabel->setBuddy(dbePctPowerUnit);
    cbPowerUnit100 = new QCheckBox(QStringLiteral("Power units only in U.S"), tsDriverVehicle);
    cbPowerUnit100->setObjectName(QStringLiteral("cbPowerUnit100"));
    // toggled is also sent when the program changes the box, unlike clicked. While m_guard is set
    // the handler is skipped, so such a change writes nothing.
    connect(cbPowerUnit100, &QCheckBox::toggled, this, [this] {
        if (!m_guard)
            runOrShowError(this, [this] { cbPowerUnit100Click(); });
    });
    units->addWidget(cbPowerUnit100);
    units->addWidget(puLabel);
    units->addWidget(dbePowerUnit);
    units->addWidget(pctLabel);
    units->addWidget(dbePctPowerUnit);
    units->addStretch(1);
    page->addLayout(units);
    QWidget* order[] = {dbeTotFleet,    dbeDrfLocl,   dbeDrfOver,     dbeDrslocl,   dbeDrsOver,
                        dbeDrLease,     dbeCDL,       SpeedButton1,   SpeedButton2, gdVehicleData,
                        cbPowerUnit100, dbePowerUnit, dbePctPowerUnit};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// Puts each footer label under its grid column. The section position is relative to the header's
// viewport, so the grid's frame and a visible row header are added: position 200 with a frame of 1
// and no row header gives x = 201, and a section of 80 gives a label width of 76.
void TfrmRevPartA::placeVehicleFooters() {
    QHeaderView* h = gdVehicleData->horizontalHeader();
    const int offset = gdVehicleData->frameWidth() + (gdVehicleData->verticalHeader()->isVisible()
                                                          ? gdVehicleData->verticalHeader()->width()
                                                          : 0);
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it) {
        const int col = gdVehicleData->datasetModel()->columnOf(it.key());
        // A field without a grid column keeps its label where it is.
        if (col < 0)
            continue;
        it.value()->setGeometry(offset + h->sectionViewportPosition(col), 0,
                                h->sectionSize(col) - 4, it.value()->parentWidget()->height());
    }
}

// Returns the text on display, which cbPowerUnit100Click uses as the current total. An unknown
// field gives empty text instead of following a null label.
QString TfrmRevPartA::VehicleFooter(const QString& field) const {
    QLabel* l = m_footers.value(field);
    return l ? l->text() : QString();
}

// UpdateDriverTotals may leave the REVIEW row in edit mode, so the post follows it directly. The
// vehicle sums are brought up to date before the check box is set, because its handler copies the
// total from the footer.
void TfrmRevPartA::tsDriverVehicleShow() {
    UpdateDriverTotals();
    PostOrKeep(*review(), this);
    UpdateVehicleTotals();
    // Only a null mileage of review type A with subtype P becomes 0; a mileage already entered,
    // including 0, is left as it is.
    if (reviewString("REVTYPE") == QLatin1String("A") &&
        reviewString("REVTYPE2") == QLatin1String("P") && reviewValue("MILETOT").isNull()) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("MILETOT"), 0);
        PostOrKeep(*review(), this);
    }
    // A change of the box's state runs its handler.
    cbPowerUnit100->setChecked(reviewString("IS_POWER_UNIT_100") == QLatin1String("T"));
    placeVehicleFooters();
}

// Computes from the REVIEW row, not from the edits, so typed text must be flushed first. It may
// set DR_TOTAL but does not post: the caller has to do that.
void TfrmRevPartA::UpdateDriverTotals() {
    const parta::DriverTotals t = parta::ComputeDriverTotals(
        {reviewValue("DRFLOCL"), reviewValue("DRFOVER"), reviewValue("DRSLOCL"),
         reviewValue("DRSOVER"), reviewValue("DRVLEAS")});
    lblDrLocal->setText(parta::PlainNumber(t.local));
    lblDrBeyond->setText(parta::PlainNumber(t.beyond));
    lblDrInter->setText(parta::PlainNumber(t.inter));
    lblDrIntra->setText(parta::PlainNumber(t.intra));
    lblDrTot->setText(parta::PlainNumber(t.regular));
    lblRegDr->setText(parta::PlainNumber(t.regular));
    lblTotDr->setText(parta::PlainNumber(t.total));
    const QString colour =
        t.tooMany() ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    lblTotDr->setStyleSheet(colour);
    lblTotDrCaption->setStyleSheet(colour);
    if (t.tooMany()) {
        // Not stored: DR_TOTAL keeps the last total that was allowed.
        ShowButtonsDialog(this, QStringLiteral("Total Drivers cannot be greater than 99999"),
                          QStringLiteral("Error"), 1, MsgIcon::Error, {QStringLiteral("OK")});
        return;
    }
    const QVariant stored = reviewValue("DR_TOTAL");
    // Writing only a different total keeps the row out of edit mode when nothing changed. Null is
    // tested separately because it converts to 0: with a computed total of 0, a null DR_TOTAL is
    // still filled with 0.
    if (stored.isNull() || stored.toDouble() != t.total) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("DR_TOTAL"), t.total);
    }
}

// Serves the driver edits. The old value is taken before the flush, since the totals can only be
// computed once the new count is in the row and the old one would then be gone.
void TfrmRevPartA::dbeDrfLoclExit(DbEdit* sender) {
    if (!sender->link()->isModified())
        return;
    Field* f = sender->link()->field();
    const QVariant before = f ? f->value() : QVariant();
    sender->link()->flush();
    const parta::DriverTotals t = parta::ComputeDriverTotals(
        {reviewValue("DRFLOCL"), reviewValue("DRFOVER"), reviewValue("DRSLOCL"),
         reviewValue("DRSOVER"), reviewValue("DRVLEAS")});
    if (t.tooMany() && f) {
        // The count that made the total too large is refused.
        UpdateDriverTotals();
        f->setValue(before);
        sender->link()->load();
    }
    UpdateDriverTotals();
    // Stamped after the totals are set, so the count, the total and the change date go out in one
    // post.
    StampTranDate(review());
    PostOrKeep(*review(), this);
}

void TfrmRevPartA::gdVehicleDataColExit() {
    if (tbVehicleData->isEditing())
        tbVehicleData->post();
}

// Sums the rows held by the query, not the database, and is called after opening, posting,
// removing and each accepted count. It reads rows by index, so the grid's current row is not
// moved.
void TfrmRevPartA::UpdateVehicleTotals() {
    if (!tbVehicleData->isActive())
        return;
    QList<parta::VehicleRow> rows;
    const Field* power = tbVehicleData->findField(QStringLiteral("POWER_UNIT"));
    const Field* owned = tbVehicleData->findField(QStringLiteral("OWNED"));
    const Field* term = tbVehicleData->findField(QStringLiteral("TERM_LEASED"));
    const Field* trip = tbVehicleData->findField(QStringLiteral("TRIP_LEASED"));
    for (int r = 0; r < tbVehicleData->rowCount(); ++r)
        rows << parta::VehicleRow{tbVehicleData->valueAt(r, power).toString() == QLatin1String("T"),
                                  tbVehicleData->valueAt(r, owned), tbVehicleData->valueAt(r, term),
                                  tbVehicleData->valueAt(r, trip)};
    const parta::VehicleTotals t = parta::ComputeVehicleTotals(rows);
    m_footers.value(QStringLiteral("TotalPower"))->setText(QString::number(t.power));
    m_footers.value(QStringLiteral("OWNED"))->setText(QString::number(t.owned));
    m_footers.value(QStringLiteral("TERM_LEASED"))->setText(QString::number(t.termLeased));
    m_footers.value(QStringLiteral("TRIP_LEASED"))->setText(QString::number(t.tripLeased));
    // While the "only in U.S" box is checked, the U.S. figure must equal the vehicle total. If the
    // total goes from 12 to 15, POWER_UNITS_US is posted as 15; an equal figure causes no write.
    if (cbPowerUnit100->isChecked() && reviewValue("POWER_UNITS_US").toLongLong() != t.power) {
        SafeEdit(*review());
        review()->setValue(QStringLiteral("POWER_UNITS_US"), t.power);
        PostOrKeep(*review(), this);
    }
}

// The picker inserts VEHICLE_DATA rows outside the grid's query, so the query is closed and opened
// again to show them, which also renews the sums through afterOpen.
void TfrmRevPartA::SpeedButton1Click() {
    {
        TdlgSelectItems dlg(this);
        // The dialog is a local object and is destroyed at the end of the block, so it must not
        // delete itself on closing.
        dlg.setAttribute(Qt::WA_DeleteOnClose, false);
        dlg.Execute(QStringLiteral("Vehicle_Types"), QStringLiteral("Vehicle_Data"),
                    QStringLiteral("Key_vehicle_type"), QStringLiteral("Key_Vehicle_Type"),
                    QStringLiteral("Description"), CurrentRevKey,
                    QStringLiteral("Select Vehicle Types to Add"), 82);
    }
    // A count still being typed is posted before the query closes, since closing could lose it;
    // the commit then covers it together with the picked rows.
    if (tbVehicleData->isEditing())
        tbVehicleData->post();
    AppDatabase->commitRetaining();
    tbVehicleData->close();
    tbVehicleData->open();
}

// Removes the grid's current row after the user confirms. Any reply but OK, including closing the
// box, leaves the row in place. The sums are renewed here, as removing a row is not a post.
void TfrmRevPartA::SpeedButton2Click() {
    if (!tbVehicleData->isActive() || tbVehicleData->isEmpty())
        return;
    const QString question = QStringLiteral("Remove ") +
                             tbVehicleData->value(QStringLiteral("DESCRIPTION")).toString() +
                             QStringLiteral("?");
    if (QMessageBox::question(this, QStringLiteral("Confirm"), question,
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    tbVehicleData->remove();
    AppDatabase->commitRetaining();
    UpdateVehicleTotals();
}

// Checking the box replaces both U.S. figures: with a footer total of 12 the row gets 100 percent
// and 12 units. Unchecking sets both to 0 and does not bring back figures typed earlier.
void TfrmRevPartA::cbPowerUnit100Click() {
    const bool only = cbPowerUnit100->isChecked();
    SafeEdit(*review());
    if (only) {
        review()->setValue(QStringLiteral("PERCENT_POWER_UNITS_US"), 100);
        review()->setValue(QStringLiteral("IS_POWER_UNIT_100"), QStringLiteral("T"));
        // The footer must be current at this point. Empty text converts to 0.
        review()->setValue(QStringLiteral("POWER_UNITS_US"),
                           VehicleFooter(QStringLiteral("TotalPower")).toLongLong());
    } else {
        review()->setValue(QStringLiteral("PERCENT_POWER_UNITS_US"), 0);
        review()->setValue(QStringLiteral("POWER_UNITS_US"), 0);
        review()->setValue(QStringLiteral("IS_POWER_UNIT_100"), QStringLiteral("F"));
    }
    // While the box is checked both figures are derived, so they are locked against typing.
    dbePctPowerUnit->setEnabled(!only);
    dbePowerUnit->setEnabled(!only);
    PostOrKeep(*review(), this);
}

// --- Performance --------------------------------------------------------------

void TfrmRevPartA::buildPerformance() {
    // Creates the out-of-service table and the accident figures. The totals, the percentage and
    // the rate are plain labels computed on display; only the edits and check boxes are bound to
    // REVIEW columns.
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* page = new QVBoxLayout(tsPerformance);
    lblUSOnly = new QLabel(QStringLiteral("Include only Accidents and Inspections in U. S."),
                           tsPerformance);
    lblUSOnly->setObjectName(QStringLiteral("lblUSOnly"));
    lblUSOnly->hide();
    page->addWidget(lblUSOnly);

    auto* oos = new QGroupBox(QStringLiteral("Vehicle Out-Of-Service Information "), tsPerformance);
    oos->setObjectName(QStringLiteral("gbOOSInfo"));
    auto* og = new QGridLayout(oos);
    auto label = [oos](const char* name, const QString& text) {
        auto* l = new QLabel(text, oos);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    og->addWidget(label("Label50", QStringLiteral("This Review/Audit")), 0, 1);
    og->addWidget(label("Label51", QStringLiteral("Carrier Profile")), 0, 2);
    og->addWidget(label("Label52", QStringLiteral("TOTAL")), 0, 3);
    og->addWidget(label("Label53", QStringLiteral("% ")), 0, 4);
    og->addWidget(label("Label54", QStringLiteral(" OOS")), 1, 0);
    og->addWidget(label("Label55", QStringLiteral("Inspected ")), 2, 0);
    for (const PageTables::CountSpec& s : PageTables::kInspectionEdits) {
        auto* e = new DbEdit(oos);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        digitsOnly(e, s.length);
        // textChanged also fires when an edit is filled by the program, so the totals follow a
        // change of the record too. m_guard suppresses the handler where that is not wanted.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_guard)
                runOrShowError(this, [this] { dbeOOSiteChange(); });
        });
        this->*(s.member) = e;
    }
    // Only the count of this review's own inspections has a further rule on leaving, as it can
    // also switch the "No Inspections" box.
    ControlEvents::on(this, dbeInspSite).focusOut([this] {
        runOrShowError(this, [this] { dbeInspSiteExit(); });
    });
    // A cell of the table is named by its row and its column.
    dbeOOSite->setAccessibleName(QStringLiteral("OOS, This Review/Audit"));
    dbeOOSZOLTA->setAccessibleName(QStringLiteral("OOS, Carrier Profile"));
    dbeInspSite->setAccessibleName(QStringLiteral("Inspected, This Review/Audit"));
    dbeInspZolta->setAccessibleName(QStringLiteral("Inspected, Carrier Profile"));
    og->addWidget(dbeOOSite, 1, 1);
    og->addWidget(dbeOOSZOLTA, 1, 2);
    og->addWidget(dbeInspSite, 2, 1);
    og->addWidget(dbeInspZolta, 2, 2);
    lblOOSTot = label("lblOOSTot", QString());
    lblInspTot = label("lblInspTot", QString());
    lblOOSPct = label("lblOOSPct", QString());
    og->addWidget(lblOOSTot, 1, 3);
    og->addWidget(lblInspTot, 2, 3);
    og->addWidget(lblOOSPct, 1, 4);
    cbxNoInspections = new DbCheckBox(QStringLiteral("No Inspections"), oos);
    cbxNoInspections->setObjectName(QStringLiteral("cbxNoInspections"));
    cbxNoInspections->setCheckedValues(QStringLiteral("1"));
    cbxNoInspections->setUncheckedValues(QStringLiteral("0"));
    cbxNoInspections->setDataSource(dm.dsReview);
    cbxNoInspections->setDataField(QStringLiteral("NOINSPECTION"));
    og->addWidget(cbxNoInspections, 3, 1, 1, 2);
    btnSampSize = new QPushButton(QStringLiteral("Sample Size"), oos);
    btnSampSize->setObjectName(QStringLiteral("btnSampSize"));
    btnSampSize->hide();
    og->addWidget(btnSampSize, 3, 3);
    og->setColumnStretch(5, 1);
    page->addWidget(oos);

    auto* crash = new QGroupBox(QStringLiteral("Accident Information "), tsPerformance);
    crash->setObjectName(QStringLiteral("gbAccidentInfo"));
    auto* ag = new QGridLayout(crash);
    auto* accLabel = new QLabel(QStringLiteral("Total Recordable Accidents:"), crash);
    accLabel->setObjectName(QStringLiteral("Label56"));
    dbeAccident = new DbEdit(crash);
    dbeAccident->setObjectName(QStringLiteral("dbeAccident"));
    dbeAccident->setDataSource(dm.dsReview);
    dbeAccident->setDataField(QStringLiteral("ACCIDENT"));
    digitsOnly(dbeAccident, 5);
    ControlEvents::on(this, dbeAccident).focusOut([this] {
        runOrShowError(this, [this] { dbeAccidentExit(); });
    });
    accLabel->setBuddy(dbeAccident);
    ag->addWidget(accLabel, 0, 0);
    ag->addWidget(dbeAccident, 0, 1);
    cbxNoAccidents = new DbCheckBox(QStringLiteral("No Accidents"), crash);
    cbxNoAccidents->setObjectName(QStringLiteral("cbxNoAccidents"));
    cbxNoAccidents->setCheckedValues(QStringLiteral("1"));
    cbxNoAccidents->setUncheckedValues(QStringLiteral("0"));
    cbxNoAccidents->setDataSource(dm.dsReview);
    cbxNoAccidents->setDataField(QStringLiteral("NOACCIDENT"));
    ag->addWidget(cbxNoAccidents, 0, 2);
    lblCrashTxt = new QLabel(QStringLiteral("Accidents / Million Miles:"), crash);
    lblCrashTxt->setObjectName(QStringLiteral("lblCrashTxt"));
    lblCrashRatio = new QLabel(crash);
    lblCrashRatio->setObjectName(QStringLiteral("lblCrashRatio"));
    ag->addWidget(lblCrashTxt, 1, 0);
    ag->addWidget(lblCrashRatio, 1, 1);
    Label3 =
        new QLabel(QStringLiteral("Accident rates over 999.99 are converted to 999.99."), crash);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    ag->addWidget(Label3, 2, 0, 1, 3);
    ag->setColumnStretch(3, 1);
    page->addWidget(crash);
    page->addStretch(1);
    QWidget* order[] = {dbeOOSite,        dbeOOSZOLTA, dbeInspSite,   dbeInspZolta,
                        cbxNoInspections, dbeAccident, cbxNoAccidents};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// The inspection site rule runs last, so where it gives a decision it overrides the enabling
// chosen by UpdateOosTotals.
void TfrmRevPartA::tsPerformanceShow() {
    UpdateOosTotals();
    UpdateAccidentRate();
    lblUSOnly->setVisible(reviewString("REVTYPE") == QLatin1String("A"));
    dbeInspSiteExit();
}

void TfrmRevPartA::dbeOOSiteChange() {
    UpdateOosTotals();
}

// Writes one column and posts at once. It is used to withdraw a "none" mark which the entered
// figures contradict; the bound check box gets its state from that column.
void TfrmRevPartA::writeReviewMark(const QString& column, const QString& value) {
    SafeEdit(*review());
    review()->setValue(column, value);
    PostOrKeep(*review(), this);
}

// Reads the edits' text, not the row, so the figures follow typing that has not been written yet.
// Text that is empty or not a number counts as 0: with 2 and an empty edit the OOS total is 2.
void TfrmRevPartA::UpdateOosTotals() {
    lblOOSTot->clear();
    lblInspTot->clear();
    lblOOSPct->clear();
    auto number = [](const QLineEdit* e) { return e->text().trimmed().toInt(); };
    const int oos = number(dbeOOSite) + number(dbeOOSZOLTA);
    const int inspected = number(dbeInspSite) + number(dbeInspZolta);
    lblOOSTot->setText(QString::number(oos));
    lblInspTot->setText(QString::number(inspected));
    lblOOSPct->setText(parta::OosPercentText(oos, inspected));
    // The rule gives two independent decisions, whether to withdraw the mark and whether to change
    // the enabling. When the latter has no value, the box stays as it was.
    const parta::MarkRule rule = parta::NoInspectionsRule(inspected, cbxNoInspections->isChecked());
    if (rule.uncheck)
        writeReviewMark(QStringLiteral("NOINSPECTION"), QStringLiteral("0"));
    if (rule.enabled)
        cbxNoInspections->setEnabled(*rule.enabled);
}

// Acts only if the rule returns a decision for the text; otherwise the box keeps its present
// state.
void TfrmRevPartA::dbeInspSiteExit() {
    if (const std::optional<bool> enable = parta::InspectionSiteRule(dbeInspSite->text()))
        cbxNoInspections->setEnabled(*enable);
}

// The rate is computed from the row, so a typed count is flushed and posted first. An unchanged
// edit skips the write, but the rate is still renewed.
void TfrmRevPartA::dbeAccidentExit() {
    if (dbeAccident->link()->isModified()) {
        dbeAccident->link()->flush();
        PostOrKeep(*review(), this);
    }
    UpdateAccidentRate();
}

// Depends on ACCIDENT and on MILETOT, which is edited on the Driver/Vehicle page. Null values
// count as 0. The note about capped rates is shown only when the computation asks for it.
void TfrmRevPartA::UpdateAccidentRate() {
    const double accidents = reviewValue("ACCIDENT").toDouble();
    const parta::AccidentRate rate =
        parta::ComputeAccidentRate(accidents, reviewValue("MILETOT").toDouble());
    lblCrashRatio->setText(rate.text);
    Label3->setVisible(rate.note);
    // Mirrors the rule for inspections: the "No Accidents" mark is withdrawn when the rule says
    // so, and the box is enabled or disabled only if the rule decides on it.
    const parta::MarkRule rule = parta::NoAccidentsRule(accidents, cbxNoAccidents->isChecked());
    if (rule.uncheck)
        writeReviewMark(QStringLiteral("NOACCIDENT"), QStringLiteral("0"));
    if (rule.enabled)
        cbxNoAccidents->setEnabled(*rule.enabled);
}
