/*
 * Shows and edits a review's inactivation request on three pages: identification, addresses and
 * remarks. The form keeps no copy of the data: its controls and handlers work on the review and
 * memo tables of the shared dmRavloFrm, narrowed to CurrentRevKey. The constructor builds and
 * binds the controls, and the first show loads the radio buttons, which are not bound to a field.
 * After that, clicks and focus changes write into the review row, and page changes open and post
 * the memo. Saving flushes the remarks before the tables are posted, and validation starts with a
 * save.
 */
#include "review/inactive/TfrmInactive.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/notes/TMainForm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/FieldLink.h"
#include "review/ReviewHooks.h"
#include "review/parta/TfrmReviewAddresses.h"
#include "review/partc/PartCRules.h"
#include "review/partc/PartCShared.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewPages.h"
#include "review/window/TfrmMdiReview.h"

namespace {
// Looked up on each call, so dmRavloFrm must exist before the form is built and as long as its
// handlers can run.
Table& review() {
    return *dmRavloFrm->tblReview;
}

// The handlers test this before they touch a field, since a closed or empty table has no row to
// edit.
bool reviewOpen() {
    return review().isActive() && !review().isEmpty();
}

// A framed set of radio buttons in columns; the buttons' ids are their positions.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title,
                      const QStringList& items, int columns, QButtonGroup*& buttons) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(box);
    buttons = new QButtonGroup(box);
    // Rounds up so that the buttons fill the columns from top to bottom. Six items in 3 columns
    // give (6 + 3 - 1) / 3 = 2 rows, so id 4 lands in row 0 of column 2.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        buttons->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    return box;
}

}  // namespace

TfrmInactive::TfrmInactive(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmInactive"));
    setWindowTitle(QStringLiteral("Inactivation Request"));
    setProperty("HelpContext", 155);
    TdmRavloFrm& dm = *dmRavloFrm;

    pgcInActReq = BuildReviewPages(this, nullptr, "pgcInActReq",
                                   {{&tsIdentification, "tsIdentification", "Identification"},
                                    {&tsAddress, "tsAddress", "Address", 157},
                                    {&tsRemarks, "tsRemarks", "Remarks"}});
    const auto edit = &partc::ReviewEdit;
    auto* idLayout = new QVBoxLayout(tsIdentification);
    auto* names = new QFormLayout;
    dbeName = edit(tsIdentification, "dbeName", "NAME_");
    dbeDbaName = edit(tsIdentification, "dbeDbaName", "NAME_DBA");
    dbeVad = edit(tsIdentification, "dbeVad", "FED_NUM");
    // Leaving a name or the carrier number stores it (a focus move a
    // message box caused runs nothing).
    for (DbEdit* e : {dbeName, dbeDbaName, dbeVad}) e->setUpperCase(true);
    for (DbEdit* e : {dbeName, dbeDbaName})
        ControlEvents::on(this, e).focusOut(
            [this] { runOrShowError(this, [this] { dbeNameExit(); }); });
    ControlEvents::on(this, dbeVad).focusOut([this] {
        runOrShowError(this, [this] { dbeVadExit(); });
    });
    names->addRow(QStringLiteral("Legal Name:"), dbeName);
    names->addRow(QStringLiteral("DBA Name:"), dbeDbaName);
    names->addRow(QStringLiteral("US NVR #:"), dbeVad);
    idLayout->addLayout(names);

    gbSIInfo = new QGroupBox(QStringLiteral("Investigator "), tsIdentification);
    gbSIInfo->setObjectName(QStringLiteral("gbSIInfo"));
    auto* si = new QFormLayout(gbSIInfo);
    cbSiNum = new DbLookupComboBox(gbSIInfo);
    cbSiNum->setObjectName(QStringLiteral("cbSiNum"));
    cbSiNum->setListSource(dm.dsSiLog, QStringLiteral("SICODE"), QStringLiteral("SICODE;LNAME"));
    cbSiNum->setDataSource(dm.dsReview);
    cbSiNum->setDataField(QStringLiteral("SINUM"));
    dbeSILName = edit(gbSIInfo, "dbeSILName", "SI_LNAME");
    si->addRow(QStringLiteral("Principal SI Code:"), cbSiNum);
    si->addRow(QStringLiteral("Principal SI Last Name:"), dbeSILName);
    idLayout->addWidget(gbSIInfo);

    rgInterstate = radioGroup(tsIdentification, "rgInterstate", QStringLiteral("Area of Operation"),
                              {QStringLiteral("Interstate"), QStringLiteral("Intrastate")}, 1,
                              InterstateButtons);
    // The order of the captions is part of the stored data: FormShow turns the first character of
    // INACTREAS back into a position, so moving a caption would change what existing reviews show.
    rgReasInact =
        radioGroup(tsIdentification, "rgReasInact", QStringLiteral(" Reason for Inactivation "),
                   {QStringLiteral("Duplicate Subject Entry"), QStringLiteral("Merger"),
                    QStringLiteral("Letter"), QStringLiteral("Telephone Contact"),
                    QStringLiteral("Out-of-Business"), QStringLiteral("Other")},
                   3, ReasonButtons);
    idLayout->addWidget(rgInterstate);
    idLayout->addWidget(rgReasInact);
    idLayout->addStretch();

    // The addresses and the remarks.
    auto* addressLayout = new QVBoxLayout(tsAddress);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    frmAddresses = new TfrmReviewAddresses(nullptr);
    frmAddresses->EmbedIn(tsAddress);
    frmAddresses->setProperty("HelpContext", 157);
    addressLayout->addWidget(frmAddresses);
    frmNotes = partc::EmbedPlainNotes(tsRemarks, dm.dsMemo, 155);

    pgcInActReq->setCurrentWidget(tsIdentification);
    // QTabWidget reports only the page being entered, so the page being left has to be remembered
    // here. It is set before the signal is connected, so the initial selection runs no page
    // handler.
    m_lastPage = tsIdentification;
    SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblReview, dm.tblMemo}, true);
    partc::EditMemoAsPlainText(*dm.tblMemo);
    frmAddresses->OpenAddresses(CurrentRevKey, false);

    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    // idClicked comes from a click, not from setChecked, so FormShow can set the buttons without
    // running these handlers and must call one itself where it wants the value stored.
    connect(InterstateButtons, &QButtonGroup::idClicked, this,
            run([this] { rgInterstateClick(); }));
    connect(ReasonButtons, &QButtonGroup::idClicked, this, run([this] { rgReasInactClick(); }));
    connect(cbSiNum, &DbLookupComboBox::valueChanged, this, run([this] { cbSiNumChange(); }));
    // The page being left is finished first: leaving the remarks posts the memo before m_lastPage
    // moves on.
    connect(pgcInActReq, &QTabWidget::currentChanged, this, run([this] {
                if (m_lastPage == tsRemarks)
                    tsRemarksExit();
                m_lastPage = pgcInActReq->currentWidget();
                if (m_lastPage == tsRemarks)
                    tsRemarksEnter();
            }));
}

// Focus handlers are stopped first, because tearing down widgets can move the focus and would call
// into a half-destroyed form. A deleted widget leaves its parent, so the page does not delete
// frmAddresses a second time.
TfrmInactive::~TfrmInactive() {
    ControlEvents::stopAll(this);
    if (frmAddresses) {
        frmAddresses->close();
        delete frmAddresses;
    }
}

void TfrmInactive::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

// Override cursors are stacked in Qt, so each set needs one restore. The catch block restores it
// and passes the exception on to showEvent.
void TfrmInactive::FormShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TdmRavloFrm& dm = *dmRavloFrm;
        SetReviewFilter(*AppDatabase, CurrentRevKey,
                        {dm.tblReview, dm.tblSiLog, dm.tblStates, dm.tblMemo}, true);
        // Disabling a group box disables its children too, so the investigator's code and name are
        // shown here but not open to typing.
        gbSIInfo->setEnabled(false);
        // The buttons are loaded once, so a later show does not reset them. With no review open
        // FirstShow stays true, and the next show tries again.
        if (FirstShow && reviewOpen()) {
            // Selecting the area stores it, so an empty one becomes "Y".
            const bool intrastate =
                review().fieldByName(QStringLiteral("INTERSTATE"))->asString() == u"N";
            InterstateButtons->button(intrastate ? 1 : 0)->setChecked(true);
            rgInterstateClick();
            // An exclusive group does not let its checked button be cleared, so exclusivity is
            // lifted while all of them are unchecked.
            ReasonButtons->setExclusive(false);
            for (QAbstractButton* b : ReasonButtons->buttons()) b->setChecked(false);
            ReasonButtons->setExclusive(true);
            const QString reason =
                review().fieldByName(QStringLiteral("INACTREAS"))->asString().left(1);
            // The code's first character gives the position: "5" becomes 4, "Out-of-Business". An
            // empty code gives -1 and "9" gives 8; both fall outside 0 to 5 and leave every button
            // unchecked.
            const int position = reason.isEmpty() ? -1 : reason.at(0).unicode() - u'1';
            if (position >= 0 && position < 6)
                ReasonButtons->button(position)->setChecked(true);
            update();
            FirstShow = false;
        }
        if (partc::EnsureMemoRow(*dm.tblMemo, CurrentRevKey))
            partc::EditMemoAsPlainText(*dm.tblMemo);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}

// Serves both name edits, so it flushes both. The flush must come before the caption is built,
// which reads the names from the review row and not from the edits.
void TfrmInactive::dbeNameExit() {
    if (!reviewOpen() || (!dbeName->link()->isModified() && !dbeDbaName->link()->isModified()))
        return;
    dbeName->link()->flush();
    dbeDbaName->link()->flush();
    StampTranDate(&review());
    if (frmMdiReview)
        frmMdiReview->setWindowTitle(
            GetReviewCaption(*AppDatabase, CurrentRevKey,
                             review().fieldByName(QStringLiteral("NAME_DBA"))->asString(),
                             review().fieldByName(QStringLiteral("NAME_"))->asString()));
}

void TfrmInactive::dbeVadExit() {
    if (!reviewOpen())
        return;
    // Read before the text is replaced or flushed, so the stamp below still depends on what the
    // user typed.
    const bool changed = dbeVad->link()->isModified();
    const QString text = dbeVad->text();
    const QString padded = partc::PadCarrierNumber(text);
    // A number that padding alters is written to the field directly. This happens even when the
    // user only passed through the edit, and then also counts as a change for the stamp.
    if (padded != text) {
        dbeVad->setText(padded);
        review().edit();
        review().setValue(QStringLiteral("FED_NUM"), padded);
    } else {
        dbeVad->link()->flush();
    }
    if (changed || padded != text)
        StampTranDate(&review());
}

// Only id 1 stores "N"; with no button checked, checkedId is -1 and "Y" is stored.
void TfrmInactive::rgInterstateClick() {
    if (!reviewOpen())
        return;
    review().edit();
    review().setValue(QStringLiteral("INTERSTATE"), InterstateButtons->checkedId() == 1
                                                        ? QStringLiteral("N")
                                                        : QStringLiteral("Y"));
}

void TfrmInactive::rgReasInactClick() {
    // Before the first load a click is ignored, so it cannot overwrite a stored reason that has
    // not been read yet.
    if (FirstShow || !reviewOpen() || ReasonButtons->checkedId() < 0)
        return;
    review().edit();
    review().setValue(QStringLiteral("INACTREAS"),
                      partc::InactivationReason(ReasonButtons->checkedId()));
}

void TfrmInactive::cbSiNumChange() {
    Table& silog = *dmRavloFrm->tblSiLog;
    if (!silog.isActive())
        return;
    Table& r = review();
    if (!r.isActive())
        r.open();
    if (r.isEmpty())
        return;
    r.edit();
    const QVariant code = cbSiNum->value();
    // The name is queried by code, so it does not depend on which row tblSiLog stands on. The
    // review keeps its own copy in SI_LNAME, which has to follow each change of code.
    const QVariant last =
        AppDatabase->value(QStringLiteral("select LNAME from SILOG where SICODE = :SICODE"),
                           {{QStringLiteral("SICODE"), code}});
    r.setValue(QStringLiteral("SI_LNAME"), last);
    StampTranDate(&r);
}

void TfrmInactive::tsRemarksEnter() {
    Table& memo = *dmRavloFrm->tblMemo;
    if (memo.isActive() && !memo.isEmpty())
        memo.edit();
}

void TfrmInactive::tsRemarksExit() {
    Table& memo = *dmRavloFrm->tblMemo;
    // Flushed before the post, or the last typing would miss the memo row. The post runs only
    // while the table is still editing, as something else may have posted it since tsRemarksEnter.
    frmNotes->Editor->link()->flush();
    if (memo.isActive() && memo.isEditing())
        memo.post();
}

void TfrmInactive::SaveData(bool reopen) {
    LeaveActiveControl();
    // The remarks must reach the memo row before PostReviewAndMemo posts it; the base class's save
    // comes last.
    frmNotes->Editor->link()->flush();
    partc::PostReviewAndMemo();
    TbasePartForm::SaveData(reopen);
}

bool TfrmInactive::SaveAndValidate() {
    // The form's own data and then the addresses are saved before the review is validated, so that
    // the check follows the latest entries.
    SaveData(true);
    frmAddresses->SaveAndValidate();
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartA);
}

// Has to run before a window is requested under this name; each call of the factory makes a new
// form.
void RegisterInactivationRequest() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmInactive"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmInactive(owner); });
}
