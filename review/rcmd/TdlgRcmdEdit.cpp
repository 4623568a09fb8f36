/*
 * Carries out one choice, removal, edit or addition of a recommendation on the row of the dataset
 * it is handed. Execute builds the dialog, Prepare puts the row into edit or appends one, and OK
 * checks and posts it; then, as kind and mode ask, AddToReview, RemoveFromReview or AddToCustom
 * brings the other table into line. The key, kind and mode that steer this are set by Prepare, so
 * it must run before any button is used. Cancel and the title bar drop the pending edit instead.
 */
#include "review/rcmd/TdlgRcmdEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"
#include "review/partc/PartCShared.h"
#include "review/rcmd/RcmdStore.h"

namespace {
const QString kRcmdKey = QStringLiteral("RCMDKEY");
const QString kRevKey = QStringLiteral("REVKEY");
const QString kText = QStringLiteral("RCMDTEXT");
const QString kShort = QStringLiteral("SHORTTEXT");
const QString kSelectedMark = QStringLiteral("SELECTED");
}  // namespace

std::function<void(QWidget*, const QString&)>& TdlgRcmdEdit::InformHook() {
    static std::function<void(QWidget*, const QString&)> hook = [](QWidget* w,
                                                                   const QString& text) {
        QMessageBox::information(w, QStringLiteral("Information"), text);
    };
    return hook;
}

TdlgRcmdEdit::TdlgRcmdEdit(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("dlgRcmdEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    dsRcmd = new DataSource(nullptr, this);
    dsRcmd->setObjectName(QStringLiteral("dsRcmd"));

    auto* outer = new QVBoxLayout(this);
    lblShortDescription = new QLabel(QStringLiteral("Short &Description:"), this);
    lblShortDescription->setObjectName(QStringLiteral("lblShortDescription"));
    dbeShortDescription = new DbEdit(this);
    dbeShortDescription->setObjectName(QStringLiteral("dbeShortDescription"));
    dbeShortDescription->setMaxLength(66);
    lblShortDescription->setBuddy(dbeShortDescription);
    lblFullDescription = new QLabel(QStringLiteral("Full Description"), this);
    lblFullDescription->setObjectName(QStringLiteral("lblFullDescription"));
    dbmFullDescription = new DbMemo(this);
    dbmFullDescription->setObjectName(QStringLiteral("dbmFullDescription"));
    dbmFullDescription->setMinimumSize(520, 140);
    outer->addWidget(lblShortDescription);
    outer->addWidget(dbeShortDescription);
    outer->addWidget(lblFullDescription);
    outer->addWidget(dbmFullDescription);

    gbCategories = new QGroupBox(QStringLiteral("Group Categories "), this);
    gbCategories->setObjectName(QStringLiteral("gbCategories"));
    auto* groups = new QFormLayout(gbCategories);
    dblPrimaryGroup = new DbComboBox(gbCategories);
    dblPrimaryGroup->setObjectName(QStringLiteral("dblPrimaryGroup"));
    dblSecondaryGroup = new DbComboBox(gbCategories);
    dblSecondaryGroup->setObjectName(QStringLiteral("dblSecondaryGroup"));
    groups->addRow(QStringLiteral("Primary:"), dblPrimaryGroup);
    groups->addRow(QStringLiteral("Secondary:"), dblSecondaryGroup);
    outer->addWidget(gbCategories);

    cbxPerm = new QCheckBox(QStringLiteral("Add to Custom Recommendations"), this);
    cbxPerm->setObjectName(QStringLiteral("cbxPerm"));
    cbxPerm->setVisible(false);
    outer->addWidget(cbxPerm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    for (DbComboBox* box : {dblPrimaryGroup, dblSecondaryGroup}) box->setDataSource(dsRcmd);
    dbeShortDescription->setDataSource(dsRcmd);
    dbmFullDescription->setDataSource(dsRcmd);
    dbeShortDescription->setDataField(kShort);
    dbmFullDescription->setDataField(kText);
    dblPrimaryGroup->setDataField(QStringLiteral("GROUP1"));
    dblSecondaryGroup->setDataField(QStringLiteral("GROUP2"));

    connect(btnOk, &QPushButton::clicked, this,
            [this] { runOrShowError(this, [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { runOrShowError(this, [this] { btnCancelClick(); }); });
    setCancelButton(btnCancel);
    connect(cbxPerm, &QCheckBox::clicked, this,
            [this] { runOrShowError(this, [this] { cbxPermClick(); }); });
}

// A dialog that fails in Prepare was never shown and so never closes, which means WA_DeleteOnClose
// cannot free it: the catch deletes it and passes the error on. After ShowModal the pointer must
// not be used.
int TdlgRcmdEdit::Execute(QWidget* owner, Dataset* dataSet, const QString& revKey,
                          const QString& rcmdKey, const QString& groupFilter, int kind, int mode) {
    auto* dlg = new TdlgRcmdEdit(owner ? owner : TbaseForm::MainForm());
    try {
        dlg->Prepare(dataSet, revKey, rcmdKey, groupFilter, kind, mode);
    } catch (...) {
        delete dlg;
        throw;
    }
    return dlg->ShowModal();
}

Dataset* TdlgRcmdEdit::list() const {
    return dsRcmd->dataset();
}

void TdlgRcmdEdit::inform(const QString& text) {
    InformHook()(this, text);
}

void TdlgRcmdEdit::Prepare(Dataset* dataSet, const QString& revKey, const QString& rcmdKey,
                           const QString& groupFilter, int kind, int mode) {
    m_revKey = revKey;
    m_rcmdKey = rcmdKey;
    m_kind = kind;
    m_mode = mode;
    setWindowTitle(mode == mAdd    ? QStringLiteral("Add ")
                   : mode == mEdit ? QStringLiteral("Edit ")
                                   : QStringLiteral("Delete "));
    // ApplyKind reads m_mode and adds its ending to the title set above, giving for example "Edit
    // " + "Custom Recommendation", so it must follow both. It comes before setDataset so that the
    // controls hidden for kSelected let go of their fields before a row arrives.
    ApplyKind(kind);
    dsRcmd->setDataset(dataSet);
    if (mode == mAdd) {
        dataSet->append();
        if (dataSet->findField(kRevKey))
            dataSet->setValue(kRevKey, revKey);
        if (m_rcmdKey.isEmpty())
            m_rcmdKey = rcmd::NewKey(*AppDatabase);
        dataSet->setValue(kRcmdKey, m_rcmdKey);
        // The callback keeps m_rcmdKey in step with the row. btnOkClick writes m_rcmdKey into the
        // row, so a stale value would put the taken key back.
        rcmd::RenumberTakenKeys(*dataSet, [this](const QString& key) { m_rcmdKey = key; });
    } else {
        dataSet->edit();
    }
    const QStringList titles = QStringList{QString()} + rcmd::GroupTitles(*AppDatabase, true);
    for (DbComboBox* box : {dblPrimaryGroup, dblSecondaryGroup}) box->setItems(titles);
    // A row added to a list while a group is filtered is placed in that group, and the box is
    // locked so that it stays there.
    if (mode == mAdd && kind != kSelected && !groupFilter.isEmpty()) {
        dataSet->setValue(QStringLiteral("GROUP1"), groupFilter);
        dblPrimaryGroup->setEnabled(false);
    }
    for (DbComboBox* box : {dblPrimaryGroup, dblSecondaryGroup}) box->link()->load();
    // cbxPermClick compares the memo with this text, so it is taken after the row is in place and
    // before the user can type.
    m_loadedText = dataSet->fieldByName(kText)->asString();
}

void TdlgRcmdEdit::ApplyKind(int kind) {
    QString ending, okCaption;
    int help = 0;
    const bool removing = m_mode == mRemove;
    if (kind == kStandard) {
        ending = QStringLiteral("Standard Recommendation");
        okCaption =
            removing ? QStringLiteral("&Remove from Review") : QStringLiteral("&Use in Review");
        help = 207;
        for (QWidget* w : std::initializer_list<QWidget*>{dbeShortDescription, dbmFullDescription,
                                                          dblPrimaryGroup, dblSecondaryGroup}) {
            SetControlColor(w, palette().color(QPalette::Button));
        }
        // A standard recommendation can be chosen or removed but not reworded, so its four
        // controls are read-only; SELECTED and the key are still written to its row.
        dbeShortDescription->setReadOnly(true);
        dbmFullDescription->setReadOnly(true);
        dblPrimaryGroup->setReadOnly(true);
        dblSecondaryGroup->setReadOnly(true);
    } else if (kind == kCustom) {
        ending = QStringLiteral("Custom Recommendation");
        okCaption = removing ? QStringLiteral("&Remove from Review") : QStringLiteral("&OK");
        help = 205;
    } else {
        ending = QStringLiteral("Selected Recommendation");
        okCaption = QStringLiteral("&Use in Review");
        help = 206;
        // Only the full text: it takes the short text's place.
        for (QWidget* w : std::initializer_list<QWidget*>{lblShortDescription, dbeShortDescription,
                                                          gbCategories})
            w->setVisible(false);
        // Besides being hidden, the controls lose their field names, so that no SHORTTEXT, GROUP1
        // or GROUP2 is asked of a review's row.
        dbeShortDescription->setDataField(QString());
        dblPrimaryGroup->setDataField(QString());
        dblSecondaryGroup->setDataField(QString());
        dbmFullDescription->setFixedHeight(255);
        cbxPerm->setVisible(m_mode == mAdd || m_mode == mEdit);
    }
    setWindowTitle(windowTitle() + ending);
    btnOk->setText(okCaption);
    setProperty("HelpContext", help);
}

// Refuses the tick while the memo still holds the text Prepare loaded. setChecked does not emit
// clicked, so taking the tick back does not call this method again, and the lines below then see
// an unticked box.
void TdlgRcmdEdit::cbxPermClick() {
    if (cbxPerm->isChecked() && dbmFullDescription->toPlainText() == m_loadedText) {
        ShowButtonsDialog(this,
                          QStringLiteral("Since the text of the recommendation has not changed,\r\n"
                                         "it cannot be saved as a custom recommendation."),
                          QStringLiteral("Information"), 1, MsgIcon::Warning,
                          {QStringLiteral("OK")});
        cbxPerm->setChecked(false);
    }
    dbeShortDescription->setEnabled(cbxPerm->isChecked());
    if (cbxPerm->isChecked()) {
        setWindowTitle(QStringLiteral("Add Selected Recommendation"));
        btnOk->setText(QStringLiteral("&Use in Review"));
    }
}

void TdlgRcmdEdit::btnOkClick() {
    Dataset* ds = list();
    // Text still in the two edit controls is written to the row first, since the checks below read
    // the fields and not the controls.
    dbeShortDescription->link()->flush();
    dbmFullDescription->link()->flush();
    if (m_mode != mRemove) {
        if (m_kind != kSelected && ds->fieldByName(kShort)->asString().trimmed().isEmpty()) {
            inform(QStringLiteral("A short description is required."));
            return;
        }
        if (ds->fieldByName(kText)->asString().trimmed().isEmpty()) {
            inform(QStringLiteral("A Full description is required."));
            return;
        }
    }
    if (ds->isEditing()) {
        // The key is still empty when a row is edited and the caller passed none: the row then
        // gets a new key instead of its own. A review's row that came from a list thereby stops
        // sharing that list's key.
        if (m_rcmdKey.isEmpty())
            m_rcmdKey = rcmd::NewKey(*AppDatabase);
        ds->setValue(kRcmdKey, m_rcmdKey);
        ds->post();
        AppDatabase->commitRetaining();
    }
    if (m_kind == kStandard || m_kind == kCustom) {
        if (m_mode == mRemove)
            RemoveFromReview();
        else
            AddToReview();
    } else if (cbxPerm->isChecked()) {
        AddToCustom();
    }
    markPrinted();
    // The result is set before close, because closeEvent takes mrNone to mean the title bar and
    // would cancel the edit.
    setModalResult(mrOk);
    close();
}

void TdlgRcmdEdit::btnCancelClick() {
    if (Dataset* ds = list(); ds && ds->isEditing())
        ds->cancel();
    AppDatabase->commitRetaining();
    setModalResult(mrCancel);
    close();
}

// Acts only on an accepted close with no result yet, so a close from OK or Cancel passes straight
// through to the base class.
void TdlgRcmdEdit::closeEvent(QCloseEvent* event) {
    // The title bar: as Cancel, the row's edit is dropped.
    if (event->isAccepted() && modalResult() == mrNone)
        runOrShowError(this, [this] {
            if (Dataset* ds = list(); ds && ds->isEditing())
                ds->cancel();
            AppDatabase->commitRetaining();
        });
    TbaseForm::closeEvent(event);
}

void TdlgRcmdEdit::markPrinted() {
    partc::MarkPrintedChanged(*dmRavloFrm->tblReview, QStringLiteral("S_RCMD"));
    AppDatabase->commitRetaining();
}

// Ticks the list's row, then gives the review its own copy of the full text under the same key. A
// review that already holds the key gets no second row, and its existing text is left as it is.
void TdlgRcmdEdit::AddToReview() {
    Dataset* ds = list();
    ds->edit();
    ds->setValue(kSelectedMark, QStringLiteral("T"));
    ds->post();
    AppDatabase->commitRetaining();
    Table& data = *dmRavloFrm->tblRcmdData;
    if (!data.isActive())
        data.open();
    // The key is read from the posted row rather than from m_rcmdKey, so a renumbering on the way
    // is taken into account.
    const QString key = ds->fieldByName(kRcmdKey)->asString();
    const QString keys = QStringLiteral("REVKEY;RCMDKEY");
    if (data.locate(keys, {m_revKey, key}, Dataset::CaseInsensitive))
        return;
    data.append();
    data.setValue(kRevKey, m_revKey);
    data.setValue(kRcmdKey, key);
    data.setValue(kText, ds->fieldByName(kText)->value());
    // A review with no recommendations gets ORDER_ 0 here; the number is asked for before post, so
    // the new row does not count itself.
    data.setValue(QStringLiteral("ORDER_"), rcmd::NextOrder(*AppDatabase, m_revKey));
    data.post();
    AppDatabase->commitRetaining();
}

// The tick is cleared whether or not the review has a row to delete. The list's own row stays, so
// the recommendation can be chosen again.
void TdlgRcmdEdit::RemoveFromReview() {
    Dataset* ds = list();
    ds->edit();
    ds->setValue(kSelectedMark, QStringLiteral("F"));
    ds->post();
    AppDatabase->commitRetaining();
    Table& data = *dmRavloFrm->tblRcmdData;
    if (!data.isActive())
        data.open();
    // Only the review's own row of this recommendation: when there is none,
    // nothing else is touched.
    if (data.locate(QStringLiteral("REVKEY;RCMDKEY"),
                    {m_revKey, ds->fieldByName(kRcmdKey)->asString()})) {
        data.remove();
        AppDatabase->commitRetaining();
    }
}

void TdlgRcmdEdit::AddToCustom() {
    Database& db = *AppDatabase;
    const QString text = list()->fieldByName(kText)->asString();
    // The review's row keeps its fresh key; the custom row takes the same one
    // so that the custom list shows it chosen (a new one should it be taken).
    QString key = list()->fieldByName(kRcmdKey)->asString();
    // A key longer than five characters or already in RCMDCUST is exchanged for a new one. The
    // review's row keeps its key, so in that case the two rows do not share one.
    if (key.size() > 5 || db.exists(QStringLiteral("select 1 from RCMDCUST where RCMDKEY = :K"),
                                    {{QStringLiteral("K"), key}}))
        key = rcmd::NewKey(db);
    Table& cust = *dmRavloFrm->tblRcmdCust;
    if (!cust.isActive())
        cust.open();
    cust.append();
    cust.setValue(kRcmdKey, key);
    rcmd::RenumberTakenKeys(cust);
    // The short description is cut from the full text, as its own box is hidden here: of 200
    // characters the first 66 go to SHORTTEXT, the limit the box also sets, and all 200 to
    // RCMDTEXT.
    cust.setValue(kShort, text.left(66));
    cust.setValue(kText, text);
    cust.post();
    db.commitRetaining();
}
