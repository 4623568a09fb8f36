/*
 * Shows and edits Part C of a safety audit on a single page, with the comments in an embedded
 * notes editor. The constructor already filters the tables and prepares the memo row, because the
 * editor is created there; FormShow repeats this on each show and then loads the people. Comments
 * travel from the editor to the memo row by a flush, then are posted. That path is used when the
 * editor loses focus, when the window closes and when the form is saved, and the flush has to come
 * before the post each time.
 */
#include "review/partc/TfrmPartCSA.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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
#include "review/partc/PartCPeople.h"
#include "review/partc/PartCShared.h"
#include "review/validation/TdmValidateReviews.h"

TfrmPartCSA::TfrmPartCSA(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmPartCSA"));
    setWindowTitle(QStringLiteral("Part C Safety Audit"));
    setProperty("HelpContext", 213);
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* grid = new QGridLayout(this);
    grid->addWidget(partc::PersonBox(this, "", " Who signed for the audit?", "cbPerson", cbPerson,
                                     "dbeRecTitle", "RECTITLE", dbeRecTitle),
                    0, 0);
    grid->addWidget(partc::PersonBox(this, "", "Corporate Contact", "cbCorpContact", cbCorpContact,
                                     "dbeCorpTitle", "CORPORATECONTACTTITLE", dbeCorpTitle),
                    0, 1);
    grid->addWidget(partc::StudyCodesBox(this, "", dbeStudy1, dbeStudy2), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Comments:"), this), 1, 0, 1, 3);
    CommentsPanel = new QWidget(this);
    CommentsPanel->setObjectName(QStringLiteral("CommentsPanel"));
    grid->addWidget(CommentsPanel, 2, 0, 1, 3);
    // The comments row takes all the spare height, so the boxes above keep their size.
    grid->setRowStretch(2, 1);

    People = new PartCPeople(cbPerson, cbCorpContact, this);

    // Creation: the review's MEMO row, the editor in the comments panel.
    SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblReview, dm.tblMemo}, true);
    partc::EnsureMemoRow(*dm.tblMemo, CurrentRevKey);
    frmNotes = partc::EmbedPlainNotes(CommentsPanel, dm.dsMemo, 0);
    // Leaving the comments stores them at once.
    ControlEvents::on(this, frmNotes->Editor).focusOut([this] {
        runOrShowError(this, [this] { CommentsPanelExit(); });
    });
    prepareMemo();
}

// Stops the focus handler before the child controls are destroyed. Otherwise the editor losing
// focus on its way out could run CommentsPanelExit on a form that is already half gone.
TfrmPartCSA::~TfrmPartCSA() {
    ControlEvents::stopAll(this);
}

// Called at creation and again on each show; with the memo table closed it does nothing.
void TfrmPartCSA::prepareMemo() {
    Table& memo = *dmRavloFrm->tblMemo;
    if (!memo.isActive())
        return;
    partc::EnsureMemoRow(memo, CurrentRevKey);
    partc::EditMemoAsPlainText(memo);
}

void TfrmPartCSA::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

void TfrmPartCSA::FormShow() {
    TdmRavloFrm& dm = *dmRavloFrm;
    // CurrentRevKey is shared with the rest of the program and may differ from its value at
    // creation, so the filter is applied again.
    SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblReview, dm.tblMemo}, true);
    prepareMemo();
    Table& r = *dm.tblReview;
    if (!r.isActive() || r.isEmpty())
        return;
    People->Load(r);
    // Follows Load, which first gives People the review row.
    People->TakeTitles();
}

void TfrmPartCSA::CommentsPanelExit() {
    Table& memo = *dmRavloFrm->tblMemo;
    // Hands the typed text to the memo row; posting before this would miss the last words. The
    // commit below runs even when there was nothing to post.
    frmNotes->Editor->link()->flush();
    if (memo.isActive() && memo.isEditing())
        memo.post();
    AppDatabase->commitRetaining();
}

void TfrmPartCSA::closeEvent(QCloseEvent* event) {
    runOrShowError(this, [this] {
        LeaveActiveControl();
        frmNotes->Editor->link()->flush();
        partc::PostReviewAndMemo();
        AppDatabase->commitRetaining();
        // Closed last, because the steps above still use its editor.
        frmNotes->close();
    });
    TbasePartForm::closeEvent(event);
}

void TfrmPartCSA::SaveData(bool reopen) {
    // The comments just typed are stored before anything is checked.
    LeaveActiveControl();
    frmNotes->Editor->link()->flush();
    partc::PostReviewAndMemo();
    TbasePartForm::SaveData(reopen);
}

// Saves first, because the validator receives only the review key; the quiet variant below keeps
// the same order.
bool TfrmPartCSA::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartC);
}

bool TfrmPartCSA::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartC);
}
