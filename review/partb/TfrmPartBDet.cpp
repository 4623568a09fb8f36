/*
 * Runs the modal editor for one violation, the row the shared tblViolData table stands on. Prepare
 * must come before the dialog is shown: it binds the section boxes, chooses the information pages
 * and keeps a copy of an existing row. While the user moves between controls, the leave handlers
 * write changes into the row, clear its critical mark and turn it into a typed-in violation. OK
 * goes through FormCloseQuery, which checks, posts and perhaps copies the violation to the custom
 * list; the other ways out go through leaveResult, which puts an existing row back from the copy.
 */
#include "review/partb/TfrmPartBDet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/rules/FieldChecks.h"
#include "app/rules/ReviewKeys.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"
#include "review/RatingStore.h"
#include "review/partb/PartBRules.h"
#include "review/partb/PartBStore.h"

namespace {
// The chosen equivalent reads whole (section, critical mark and
// description): the box, and so the editor, widens to it, whenever the
// choice changes.
void fitToChoice(QComboBox* box) {
    // The width comes from the style's own size for a combo box around the current text, so arrow
    // and frame are included. It does not go below 220, the minimum the constructor sets: a need
    // of 180 gives 220, a need of 400 gives 400.
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QSize text(box->fontMetrics().horizontalAdvance(box->currentText()),
                     box->fontMetrics().height());
    const int need =
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
    box->setMinimumWidth(std::max(220, need));
}
// The FEDSTATE value of a federal violation; FormCloseQuery compares with "S" for the state ones.
const QString kF = QStringLiteral("F");

// Makes one count box bound to a column of the violation row. The length limit keeps the typed
// count to four characters, so 9999 is the largest.
DbEdit* countEdit(QWidget* parent, const char* name, const char* column, DataSource* ds) {
    auto* e = new DbEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(4);
    e->setFixedWidth(60);
    e->setDataSource(ds);
    e->setDataField(QLatin1String(column));
    return e;
}

// The memo is left unbound here; BindListNotes and ConfigurePages connect it once the violation's
// source is known.
DbMemo* readOnlyMemo(QWidget* parent, const char* name) {
    auto* m = new DbMemo(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    return m;
}

// Without content the page gets an empty vertical layout for the caller to fill, as the
// constructor does for tsSave. The page's object name is independent of its caption.
QWidget* page(QTabWidget* tabs, const char* name, const QString& caption, QWidget* content) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    if (content)
        l->addWidget(content);
    tabs->addTab(w, caption);
    return w;
}
}  // namespace

// Hands out a reference to one function shared by all the dialogs, so assigning to it replaces the
// question box everywhere until it is assigned again. A replacement must return true for yes.
std::function<bool(QWidget*, const QString&)>& TfrmPartBDet::AskHook() {
    static std::function<bool(QWidget*, const QString&)> hook = [](QWidget* owner,
                                                                   const QString& text) {
        return QMessageBox::question(owner, QStringLiteral("Confirm"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    return hook;
}

// Shared and replaceable like AskHook, but with no answer: callers decide themselves what happens
// after the message.
std::function<void(QWidget*, const QString&)>& TfrmPartBDet::ErrorHook() {
    static std::function<void(QWidget*, const QString&)> hook = [](QWidget* owner,
                                                                   const QString& text) {
        QMessageBox::critical(owner, QStringLiteral("Error"), text);
    };
    return hook;
}

// Builds and binds the controls that are the same for every violation. What depends on the row,
// such as the section columns, the CFR choices and the pages, waits for FormShow. The data module
// must already exist, because its data source is taken here.
TfrmPartBDet::TfrmPartBDet(QWidget* owner)
    : TbaseForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmPartBDet"));
    DataSource* ds = dmRavloFrm->dsViolData;
    // Only prepared here; FormShow opens it. The order by VKEY also fixes the order of the entries
    // in the CFR box.
    qyViolUS = new Query(*AppDatabase, QStringLiteral("select * from ViolUS order by VKEY"), this);
    qyViolUS->setObjectName(QStringLiteral("qyViolUS"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Violation Description:"), this));
    dbmDescription = new DbMemo(this);
    dbmDescription->setObjectName(QStringLiteral("dbmDescription"));
    dbmDescription->setDataSource(ds);
    dbmDescription->setDataField(QStringLiteral("DESCRIPTN"));
    dbmDescription->setMinimumHeight(70);
    outer->addWidget(dbmDescription);

    auto* row = new QHBoxLayout;
    auto* gbSections = new QGroupBox(QStringLiteral("Section Numbers "), this);
    gbSections->setObjectName(QStringLiteral("gbSections"));
    auto* gs = new QGridLayout(gbSections);
    edSection1 = new DbEdit(gbSections);
    edSection1->setObjectName(QStringLiteral("edSection1"));
    edSection2 = new DbEdit(gbSections);
    edSection2->setObjectName(QStringLiteral("edSection2"));
    // No column is set yet: FormShow picks the federal or the state one.
    for (DbEdit* e : {edSection1, edSection2}) {
        e->setMaxLength(20);
        e->setDataSource(ds);
    }
    gs->addWidget(new QLabel(QStringLiteral("Primary:"), gbSections), 0, 0);
    gs->addWidget(edSection1, 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("Secondary:"), gbSections), 1, 0);
    gs->addWidget(edSection2, 1, 1);
    lblCfrEquiv = new QLabel(QStringLiteral("CFR Equiv:"), gbSections);
    lblCfrEquiv->setObjectName(QStringLiteral("lblCfrEquiv"));
    cbCfrEquiv = new QComboBox(gbSections);
    cbCfrEquiv->setObjectName(QStringLiteral("cbCfrEquiv"));
    cbCfrEquiv->setMinimumWidth(220);
    // Programmatic refills block the box's signals, so fillCfrChoices has to call fitToChoice
    // itself.
    connect(cbCfrEquiv, &QComboBox::currentIndexChanged, this, [this] { fitToChoice(cbCfrEquiv); });
    gs->addWidget(lblCfrEquiv, 2, 0);
    gs->addWidget(cbCfrEquiv, 2, 1);
    row->addWidget(gbSections);

    auto* counts = new QVBoxLayout;
    // Builds one "x of y Checked" group and stores both boxes through the reference parameters.
    // The object names matter beyond styling, because CheckViolation finds the control to focus by
    // name.
    auto countGroup = [&](const char* name, const QString& title, DbEdit*& first,
                          const char* firstName, const char* firstColumn, const QString& firstLabel,
                          DbEdit*& second, const char* secondName, const char* secondColumn) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(QLatin1String(name));
        auto* l = new QHBoxLayout(g);
        first = countEdit(g, firstName, firstColumn, ds);
        second = countEdit(g, secondName, secondColumn, ds);
        l->addWidget(first);
        l->addWidget(new QLabel(firstLabel, g));
        l->addWidget(new QLabel(QStringLiteral("of"), g));
        l->addWidget(second);
        l->addWidget(new QLabel(QStringLiteral("Checked"), g));
        l->addStretch();
        counts->addWidget(g);
    };
    countGroup("gbViolCounts", QStringLiteral("Violation Counts "), edViolDscv, "edViolDscv",
               "VIOLDSCV", QStringLiteral("Discovered"), edViolChkd, "edViolChkd", "VIOLCHKD");
    countGroup("gbDrVhCounts", QStringLiteral("Driver/Vehicle Counts "), edDrVhInViol,
               "edDrVhInViol", "DRVHINVIOL", QStringLiteral("In Viol."), edDrVhChkd, "edDrVhChkd",
               "DRVHCHKD");
    row->addLayout(counts);
    outer->addLayout(row);

    auto* gbExample = new QGroupBox(QStringLiteral("Violation Example "), this);
    gbExample->setObjectName(QStringLiteral("gbExample"));
    auto* ge = new QVBoxLayout(gbExample);
    dbMemo2 = new DbMemo(gbExample);
    dbMemo2->setObjectName(QStringLiteral("dbMemo2"));
    dbMemo2->setDataSource(ds);
    dbMemo2->setDataField(QStringLiteral("EXAMPLE"));
    ge->addWidget(dbMemo2);
    outer->addWidget(gbExample);

    pgcInfo = new QTabWidget(this);
    pgcInfo->setObjectName(QStringLiteral("pgcInfo"));
    pgcInfo->setMaximumHeight(150);
    memNotes = readOnlyMemo(pgcInfo, "memNotes");
    memExample = readOnlyMemo(pgcInfo, "memExample");
    memRating = readOnlyMemo(pgcInfo, "memRating");
    tsNotes = page(pgcInfo, "tsNotes", QStringLiteral("Notes     "), memNotes);
    tsExample = page(pgcInfo, "tsExample", QStringLiteral("Example Information "), memExample);
    tsRating = page(pgcInfo, "tsRating", QStringLiteral("Rating Information "), memRating);
    tsSave = page(pgcInfo, "tsSave", QStringLiteral("Save "), nullptr);
    auto* gsave = new QGridLayout;
    cbxSave = new QCheckBox(QStringLiteral("Save to Custom File?"), tsSave);
    cbxSave->setObjectName(QStringLiteral("cbxSave"));
    lblShortText = new QLabel(QStringLiteral("Short Text:"), tsSave);
    edShortText = new QLineEdit(tsSave);
    edShortText->setObjectName(QStringLiteral("edShortText"));
    edShortText->setMaxLength(80);
    lblGroup1 = new QLabel(QStringLiteral("Pri. Group:"), tsSave);
    lblGroup2 = new QLabel(QStringLiteral("Sec. Group:"), tsSave);
    cbGroup1 = new QComboBox(tsSave);
    cbGroup1->setObjectName(QStringLiteral("cbGroup1"));
    cbGroup2 = new QComboBox(tsSave);
    cbGroup2->setObjectName(QStringLiteral("cbGroup2"));
    // The groups are filled when Save is ticked: the boxes fit them then.
    for (QComboBox* c : {cbGroup1, cbGroup2}) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    gsave->addWidget(cbxSave, 0, 0, 1, 2);
    gsave->addWidget(lblShortText, 1, 0);
    gsave->addWidget(edShortText, 1, 1, 1, 3);
    gsave->addWidget(lblGroup1, 2, 0);
    gsave->addWidget(cbGroup1, 2, 1);
    gsave->addWidget(lblGroup2, 2, 2);
    gsave->addWidget(cbGroup2, 2, 3);
    // The cast holds because page() gives each page a QVBoxLayout.
    static_cast<QVBoxLayout*>(tsSave->layout())->addLayout(gsave);
    static_cast<QVBoxLayout*>(tsSave->layout())->addStretch();
    outer->addWidget(pgcInfo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    // Entering and leaving the sections, the description and the CFR
    // equivalent; the field bindings write after these have run.
    for (DbEdit* e : {edSection1, edSection2})
        ControlEvents::on(this, e)
            .focusIn([this, e] { handle([this, e] { edSection1Enter(e); }); })
            .focusOut([this, e] { handle([this, e] { edSection1Exit(e); }); })
            .skipping([this](const QEvent& ev) { return passingFocus(ev); });
    // The handlers run through handle(), which shows errors and keeps the focus changes they cause
    // from starting them again.
    ControlEvents::on(this, dbmDescription)
        .focusIn([this] { handle([this] { dbmDescriptionEnter(); }); })
        .focusOut([this] { handle([this] { dbmDescriptionExit(); }); })
        .skipping([this](const QEvent& ev) { return passingFocus(ev); });
    // The box reuses m_enterText, which the section boxes fill with their text, to remember the
    // index at entry. Leaving with the same index writes nothing, so merely tabbing through does
    // not put the row into edit state.
    ControlEvents::on(this, cbCfrEquiv)
        .focusIn([this] { m_enterText = QString::number(cbCfrEquiv->currentIndex()); })
        .focusOut([this] {
            if (m_enterText != QString::number(cbCfrEquiv->currentIndex()))
                handle([this] { cbCfrEquivExit(); });
        })
        .skipping([this](const QEvent& ev) { return passingFocus(ev); });
    setTabOrder(dbmDescription, edSection1);
    setTabOrder(edSection1, edSection2);
    setTabOrder(edSection2, cbCfrEquiv);
    setTabOrder(cbCfrEquiv, edViolDscv);
    setTabOrder(edViolDscv, edViolChkd);
    setTabOrder(edViolChkd, edDrVhInViol);
    setTabOrder(edDrVhInViol, edDrVhChkd);
    setTabOrder(edDrVhChkd, dbMemo2);
    setTabOrder(dbMemo2, pgcInfo);
    setTabOrder(pgcInfo, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Connected to clicked and not to toggled: setChecked in ConfigurePages and MakeTypedIn does
    // not emit clicked, so resetting the box cannot run cbxSaveClick and change SOURCE.
    connect(cbxSave, &QCheckBox::clicked, this,
            [this] { runOrShowError(this, [this] { cbxSaveClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { okClick(); });
    // For an existing violation this also restores the stored values, so the button must go
    // through leaveResult and not set mrCancel directly.
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(leaveResult()); });
    resize(640, 600);
}

TfrmPartBDet::~TfrmPartBDet() {
    // No enter or leave behaviour runs while the controls are taken apart.
    ControlEvents::stopAll(this);
}

// The description as the memo shows it, line breaks alike, so that a text
// that went through the memo unchanged compares equal.
static QString plainDescription(QString text) {
    // The pair has to go first. "a\r\nb" then becomes "a\nb"; replacing the single "\r" first
    // would give "a\n\nb" and make an unchanged text look changed.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The caller must have put tblViolData on the row to edit, or started the insert, beforehand. The
// commit follows whatever the result is, since the dialog may have posted, removed or restored a
// row. The result is mrOk after a completed OK, mrKept when an existing violation was left as
// stored, and mrCancel when a new one was abandoned or the user agreed to delete it.
int TfrmPartBDet::EditViolation(QWidget* owner, bool isNew) {
    auto* dlg = new TfrmPartBDet(owner);
    dlg->Prepare(isNew);
    const int result = dlg->ShowModal();
    AppDatabase->commitRetaining();
    return result;
}

// Always the shared table's current row, so moving that table while the dialog is open would
// change what is edited.
Table& TfrmPartBDet::viol() const {
    return *dmRavloFrm->tblViolData;
}

QString TfrmPartBDet::text(const QString& column) const {
    return viol().fieldByName(column)->asString();
}

bool TfrmPartBDet::isFederal() const {
    return text(QStringLiteral("FEDSTATE")) == kF;
}

bool TfrmPartBDet::ask(const QString& question) {
    return AskHook()(this, question);
}

void TfrmPartBDet::error(const QString& message) {
    ErrorHook()(this, message);
}

// Where the user is sent after declining to change an acute violation or after a change was taken
// back; it is the control FormShow focuses when a description exists.
void TfrmPartBDet::focusCount() {
    TrySetFocus(edViolDscv);
}

// Hides the tab and not the page widget, so the page keeps its index and can be shown again.
void TfrmPartBDet::setPageVisible(QWidget* p, bool visible) {
    pgcInfo->setTabVisible(pgcInfo->indexOf(p), visible);
}

// Rebuilds the box from the federal list and selects the row's stored equivalent. Each entry
// carries its VKEY as data, and the blank first entry has an empty key, which cbCfrEquivExit takes
// as no equivalent. It reads only the row's fields, so calling it again also takes back a choice
// that was not written.
void TfrmPartBDet::fillCfrChoices() {
    cbCfrEquiv->blockSignals(true);
    cbCfrEquiv->clear();
    cbCfrEquiv->addItem(QString(), QString());  // no equivalent
    const QString section = text(QStringLiteral("SECTION1_F"));
    const QString vkey = text(QStringLiteral("VKEY"));
    int chosen = 0;
    for (qyViolUS->first(); !qyViolUS->eof(); qyViolUS->next()) {
        const QString s1 = qyViolUS->value(QStringLiteral("SECTION1")).toString();
        const QString key = qyViolUS->value(QStringLiteral("VKEY")).toString();
        cbCfrEquiv->addItem(
            s1 + QStringLiteral("   ") + qyViolUS->value(QStringLiteral("CRITICAL")).toString() +
                QStringLiteral("   ") + qyViolUS->value(QStringLiteral("SHORTDSCPT")).toString(),
            key);
        // The section is kept separately because the visible text also holds the critical mark and
        // the short description; cbCfrEquivExit writes this value to SECTION1_F.
        cbCfrEquiv->setItemData(cbCfrEquiv->count() - 1, s1, Qt::UserRole + 1);
        // Several federal rows can share a section. The first match is taken, and a later one
        // replaces it only if its VKEY matches too: with matches at entries 5 and 6 and the key of
        // 6, chosen goes from 5 to 6; with the key of 5 it stays 5. No match leaves 0, the blank
        // entry.
        if (!section.isEmpty() && s1 == section && (chosen == 0 || key == vkey))
            chosen = cbCfrEquiv->count() - 1;
    }
    cbCfrEquiv->setCurrentIndex(chosen);
    cbCfrEquiv->blockSignals(false);
    fitToChoice(cbCfrEquiv);
}

// IsNew must be set first: FormShow uses it to decide whether to keep a copy of the row and
// whether Cancel is enabled.
void TfrmPartBDet::Prepare(bool isNew) {
    IsNew = isNew;
    FormShow();
}

void TfrmPartBDet::FormShow() {
    pgcInfo->setCurrentWidget(tsSave);
    qyViolUS->open();
    OriginalFedState = text(QStringLiteral("FEDSTATE"));
    OriginalSource = text(QStringLiteral("SOURCE"));
    const bool federal = isFederal();
    setProperty("HelpContext", federal ? 102 : 256);
    // A federal violation is edited in the _F columns. For the others the boxes edit the _S
    // columns, while SECTION1_F holds the section of the equivalent chosen in cbCfrEquiv.
    edSection1->setDataField(federal ? QStringLiteral("SECTION1_F") : QStringLiteral("SECTION1_S"));
    edSection2->setDataField(federal ? QStringLiteral("SECTION2_F") : QStringLiteral("SECTION2_S"));
    lblCfrEquiv->setVisible(!federal);
    cbCfrEquiv->setVisible(!federal);
    if (!federal)
        fillCfrChoices();
    ConfigurePages();
    m_stored.clear();
    // The copy lets leaveResult undo a post that has already happened. For a new violation it
    // stays empty, which leaveResult reads as nothing to restore. Calculated and lookup fields are
    // left out because they are not stored values of the row.
    if (!IsNew)
        for (const Field* f : viol().fields())
            if (!f->isCalculated() && !f->isLookup())
                m_stored.append({f->name(), f->value()});
    // An existing violation is meant to be left through OK and its checks. Cancel, and Escape with
    // it, opens up when okClick meets an error.
    btnCancel->setEnabled(IsNew);
    setWindowTitle(QStringLiteral("CR Part B - Add/Edit Violation Details ** %1 **")
                       .arg(federal ? QStringLiteral("Federal") : QStringLiteral("State")));
    // Taken after the memo is bound, so descriptionChanged compares against the text as the
    // control renders it.
    m_descriptionShown = plainDescription(dbmDescription->toPlainText());
    // A violation without a description is described first; one that has
    // its description is counted. The window is not shown yet: the control
    // takes the focus when it is.
    if (text(QStringLiteral("DESCRIPTN")).isEmpty())
        dbmDescription->setFocus();
    else
        edViolDscv->setFocus();
}

// Chooses the pages by SOURCE. "US" and "ST" show the notes of the list they came from, "CM" hides
// the whole tab control, and other values, such as "XX", show the Save page with its detail fields
// hidden until the box is ticked.
void TfrmPartBDet::ConfigurePages() {
    const QString source = text(QStringLiteral("SOURCE"));
    pgcInfo->setVisible(true);
    if (source == QLatin1String("US") || source == QLatin1String("ST")) {
        setPageVisible(tsNotes, true);
        setPageVisible(tsExample, true);
        setPageVisible(tsSave, false);
        pgcInfo->setCurrentWidget(tsNotes);
        const bool us = source == QLatin1String("US");
        BindListNotes(us ? dmRavloFrm->dsViolUS : dmRavloFrm->dsViolSt);
        setPageVisible(tsRating, false);
        Table* federal = dmRavloFrm->tblViolUS;
        // The table must be open and on a row before RATING is read. The page shows the rating of
        // the row tblViolUS stands on; nothing here looks that row up by the violation's key.
        if (isFederal() && us && federal->isActive() && !federal->isEmpty() &&
            !federal->fieldByName(QStringLiteral("RATING"))->asString().isEmpty()) {
            memRating->setDataSource(dmRavloFrm->dsViolUS);
            memRating->setDataField(QStringLiteral("RATING"));
            setPageVisible(tsRating, true);
        }
    } else if (source == QLatin1String("CM")) {
        pgcInfo->setVisible(false);
    } else {
        cbxSave->setChecked(false);
        for (QWidget* w : {static_cast<QWidget*>(lblShortText), static_cast<QWidget*>(edShortText),
                           static_cast<QWidget*>(lblGroup1), static_cast<QWidget*>(cbGroup1),
                           static_cast<QWidget*>(lblGroup2), static_cast<QWidget*>(cbGroup2)})
            w->setVisible(false);
        setPageVisible(tsNotes, false);
        setPageVisible(tsExample, false);
        setPageVisible(tsRating, false);
        setPageVisible(tsSave, true);
        pgcInfo->setCurrentWidget(tsSave);
    }
}

// The memos follow the list's current row and not the violation being edited.
void TfrmPartBDet::BindListNotes(DataSource* list) {
    memNotes->setDataSource(list);
    memNotes->setDataField(QStringLiteral("NOTE"));
    memExample->setDataSource(list);
    memExample->setDataField(QStringLiteral("EXINSTR"));
}

// Called after a section or description was changed, since the text no longer matches the list
// entry. It shows the Save page with the box cleared, so a violation already marked for the custom
// list has to be ticked again, and its SOURCE goes from "CM" back to "XX".
void TfrmPartBDet::MakeTypedIn() {
    pgcInfo->setVisible(true);
    setPageVisible(tsNotes, false);
    setPageVisible(tsExample, false);
    setPageVisible(tsRating, false);
    setPageVisible(tsSave, true);
    pgcInfo->setCurrentWidget(tsSave);
    cbxSave->blockSignals(true);
    cbxSave->setChecked(false);
    cbxSave->blockSignals(false);
    edShortText->clear();
    for (QWidget* w : {static_cast<QWidget*>(lblShortText), static_cast<QWidget*>(edShortText),
                       static_cast<QWidget*>(lblGroup1), static_cast<QWidget*>(cbGroup1),
                       static_cast<QWidget*>(lblGroup2), static_cast<QWidget*>(cbGroup2)})
        w->setVisible(false);
    // Already typed in, so neither SOURCE nor VKEY2 needs a write.
    if (text(QStringLiteral("SOURCE")) == QLatin1String("XX"))
        return;
    if (!viol().isEditing())
        viol().edit();
    viol().setValue(QStringLiteral("SOURCE"), QStringLiteral("XX"));
    // A changed description or secondary section makes no new key, so the row's VKEY becomes its
    // own key here. A changed primary section has set VKEY2 before this point.
    if (text(QStringLiteral("VKEY2")).isEmpty())
        viol().setValue(QStringLiteral("VKEY2"), viol().value(QStringLiteral("VKEY")));
}

// Serves both section boxes. The text is remembered before the early return because edSection1Exit
// needs it for either box. The question is limited to the primary section of a federal violation
// that still has its critical mark and whose section was not changed before.
void TfrmPartBDet::edSection1Enter(DbEdit* sender) {
    m_enterText = sender->text();
    if (sender != edSection1 || !isFederal() || text(QStringLiteral("CRITICAL")).isEmpty() ||
        !text(QStringLiteral("MODSECT")).isEmpty())
        return;
    if (!ask(partb::AcuteEnterQuestion(QStringLiteral("Section Number"))))
        focusCount();
}

// Accepts a changed section in a fixed order: tidy the text, check it, offer to take the change
// back, make the key, then write the row. Each refusal returns before this handler writes its new
// values.
void TfrmPartBDet::edSection1Exit(DbEdit* sender) {
    QString typed = sender->text();
    if (typed == m_enterText)
        return;
    // Remembered at once, so leaving the box again with this same text does not repeat the
    // questions below.
    m_enterText = typed;
    const bool federal = isFederal();
    const bool primary = sender == edSection1;
    if (federal) {
        typed = partb::FederalSectionText(typed);
        if (typed != sender->text())
            sender->setText(typed);
    }
    // An empty section is not checked here; FormCloseQuery deals with a blank one.
    if (federal && primary && !typed.isEmpty()) {
        QString message;
        if (!CheckSectionNumber(*AppDatabase, typed, message)) {
            // Yes closes the dialog with mrCancel and does not remove the row here. No returns to
            // the box and leaves the row's key and marks alone.
            if (ask(message + QStringLiteral("\r\r") + partb::kDeleteThisViolation))
                setModalResult(mrCancel);
            else
                TrySetFocus(sender);
            return;
        }
    }
    if (primary && text(QStringLiteral("MODSECT")).isEmpty() &&
        !text(QStringLiteral("CRITICAL")).isEmpty() && text(QStringLiteral("MODDESC")).isEmpty() &&
        federal) {
        // Yes restores the old section. The entry text is then set to the restored text, so the
        // next leave does not count it as another change.
        if (ask(partb::AcuteChangedQuestion(QStringLiteral("Section Number")))) {
            changeBack(sender->link());
            m_enterText = sender->text();
            return;
        }
    }
    QString key;
    if (primary) {
        // The key is made before the row is touched. An exception and a blank key end in the same
        // message, with MODSECT, CRITICAL and both keys unchanged.
        try {
            key = MakeViolationKey(*AppDatabase, typed);
        } catch (const RavloError&) {
            key.clear();
        }
        if (key.trimmed().isEmpty()) {
            error(QStringLiteral("Could not create violation key"));
            return;
        }
    }
    if (!viol().isEditing())
        viol().edit();
    // An emptied section is stored as null, not as an empty string.
    viol().setValue(sender->dataField(), typed.isEmpty() ? QVariant() : QVariant(typed));
    // MODSECT records that the section was changed, and with CRITICAL cleared as well the acute
    // questions do not come up again for it.
    viol().setValue(QStringLiteral("MODSECT"), QStringLiteral("1"));
    viol().setValue(QStringLiteral("CRITICAL"), QVariant());
    if (primary) {
        viol().setValue(QStringLiteral("VKEY2"), key);
        // VKEY2 takes the new key in each case. For a state violation VKEY may hold the key of its
        // CFR equivalent, so it is overwritten only while empty; a federal one keeps both keys the
        // same.
        if (federal || text(QStringLiteral("VKEY")).isEmpty())
            viol().setValue(QStringLiteral("VKEY"), key);
    }
    MakeTypedIn();
}

// Takes back one control's change. An inserted row has no earlier stored value, so there the
// control simply reloads what its field holds.
void TfrmPartBDet::changeBack(FieldLink* control) {
    // Only this control's change goes: the rest of the edit waits for OK.
    if (Field* f = control->field(); f && viol().state() == Dataset::State::Edit)
        f->setValue(f->oldValue());
    control->load();
    focusCount();
}

bool TfrmPartBDet::descriptionChanged() const {
    // Compared with what was shown and what is stored, never with a copy taken
    // when the focus came: the focus may arrive with the window itself, and a
    // message box takes it away and gives it back.
    const QString now = plainDescription(dbmDescription->toPlainText());
    // Both tests are needed: the first ignores a text nobody touched, the second a text typed back
    // to what is stored. A memo showing "a\nb" over a stored "a\r\nb" counts as unchanged.
    return now != m_descriptionShown && now != plainDescription(text(QStringLiteral("DESCRIPTN")));
}

// Unlike the section question, this one is skipped for a new violation, whose description the user
// may still be completing.
void TfrmPartBDet::dbmDescriptionEnter() {
    if (IsNew || !isFederal() || text(QStringLiteral("CRITICAL")).isEmpty() ||
        !text(QStringLiteral("MODDESC")).isEmpty())
        return;
    if (!ask(partb::AcuteEnterQuestion(QStringLiteral("Description"))))
        focusCount();
}

// Once MODDESC is set this does nothing more, and later changes reach the field through the memo's
// binding alone.
void TfrmPartBDet::dbmDescriptionExit() {
    if (!text(QStringLiteral("MODDESC")).isEmpty() || !descriptionChanged())
        return;
    const QString typed = dbmDescription->toPlainText();
    // Noted before the question, so that leaving the memo again with the same text is not taken as
    // a new change.
    m_descriptionShown = plainDescription(typed);
    if (!viol().isEditing())
        viol().edit();
    if (!text(QStringLiteral("CRITICAL")).isEmpty() && isFederal() &&
        ask(partb::AcuteChangedQuestion(QStringLiteral("Description")))) {
        changeBack(dbmDescription->link());
        // The memo now shows the restored text, so that becomes the text to compare with.
        m_descriptionShown = plainDescription(dbmDescription->toPlainText());
        return;
    }
    viol().setValue(QStringLiteral("DESCRIPTN"), typed);
    viol().setValue(QStringLiteral("MODDESC"), QStringLiteral("1"));
    viol().setValue(QStringLiteral("CRITICAL"), QVariant());
    MakeTypedIn();
}

// Writes the chosen equivalent into SECTION1_F and VKEY together, because fillCfrChoices uses both
// to find the entry again. It runs only when the index differs from the one at entry.
void TfrmPartBDet::cbCfrEquivExit() {
    const QString chosen = cbCfrEquiv->currentData().toString();
    if (!viol().isEditing())
        viol().edit();
    if (chosen.isEmpty()) {
        viol().setValue(QStringLiteral("SECTION1_F"), QVariant());
        // Without an equivalent the violation is identified by its own key again, which VKEY2 has
        // kept.
        viol().setValue(QStringLiteral("VKEY"), viol().value(QStringLiteral("VKEY2")));
        return;
    }
    const QString source = text(QStringLiteral("SOURCE"));
    // Only custom and typed-in violations are tested, the same two sources FormCloseQuery checks
    // for duplicates. A taken equivalent is not written, so refilling the box from the unchanged
    // row brings the earlier choice back.
    if ((source == QLatin1String("CM") || source == QLatin1String("XX")) &&
        partb::CfrEquivalentTaken(*AppDatabase, CurrentRevKey, source, chosen)) {
        error(isFederal() ? QStringLiteral("Duplicate Primary Section Number")
                          : QStringLiteral("Duplicate CFR Equivalent"));
        fillCfrChoices();  // the previous choice stands
        TrySetFocus(cbCfrEquiv);
        return;
    }
    viol().setValue(QStringLiteral("SECTION1_F"), cbCfrEquiv->currentData(Qt::UserRole + 1));
    viol().setValue(QStringLiteral("VKEY"), chosen);
}

void TfrmPartBDet::cbxSaveClick() {
    const bool checked = cbxSave->isChecked();
    // The short text is cleared when its box is about to appear or disappear, so a text from an
    // earlier tick does not come back.
    if (edShortText->isVisible() != checked)
        edShortText->clear();
    for (QWidget* w : {static_cast<QWidget*>(lblShortText), static_cast<QWidget*>(edShortText),
                       static_cast<QWidget*>(lblGroup1), static_cast<QWidget*>(cbGroup1),
                       static_cast<QWidget*>(lblGroup2), static_cast<QWidget*>(cbGroup2)})
        w->setVisible(checked);
    if (checked) {
        // The groups are read anew at each tick, which drops any group chosen before.
        const QStringList groups = partb::GroupChoices(*AppDatabase);
        for (QComboBox* c : {cbGroup1, cbGroup2}) {
            c->clear();
            c->addItems(groups);
        }
    }
    if (!viol().isEditing())
        viol().edit();
    // SOURCE has to follow the tick at once, because the duplicate checks look for violations of
    // the same source.
    viol().setValue(QStringLiteral("SOURCE"),
                    checked ? QStringLiteral("CM") : QStringLiteral("XX"));
}

// An inserted row was not stored yet, so cancelling is enough; a stored one is removed. Afterwards
// the table no longer stands on this violation, and FormCloseQuery relies on ViolationDeleted to
// neither post nor copy whatever row is current.
void TfrmPartBDet::deleteViolation() {
    if (viol().state() == Dataset::State::Insert)
        viol().cancel();
    else
        viol().remove();
    ViolationDeleted = true;
}

// Collects the row's values, lets partb::CheckViolation judge them and carries out its reaction.
// True means the dialog may close, which includes the case where the violation was just deleted;
// callers must look at ViolationDeleted. For state violations too, the sections passed are the _F
// columns.
bool TfrmPartBDet::CheckViolation() {
    partb::ViolationCheckInput in;
    in.violChkd = viol().fieldByName(QStringLiteral("VIOLCHKD"))->asInteger();
    in.violDscv = viol().fieldByName(QStringLiteral("VIOLDSCV"))->asInteger();
    in.drvhChkd = viol().fieldByName(QStringLiteral("DRVHCHKD"))->asInteger();
    in.drvhInViol = viol().fieldByName(QStringLiteral("DRVHINVIOL"))->asInteger();
    in.critical = text(QStringLiteral("CRITICAL"));
    in.description = text(QStringLiteral("DESCRIPTN"));
    in.example = text(QStringLiteral("EXAMPLE"));
    in.fedState = text(QStringLiteral("FEDSTATE"));
    in.section1 = text(QStringLiteral("SECTION1_F"));
    in.section2 = text(QStringLiteral("SECTION2_F"));
    const partb::CheckFinding f =
        partb::CheckViolation(in, [](const QString& section, QString& message) {
            return CheckSectionNumber(*AppDatabase, section, message);
        });
    // The finding names its control by object name, so renaming a control here without changing
    // the rules would lose the focus target.
    QWidget* focus = findChild<QWidget*>(f.focus);
    switch (f.reaction) {
        case partb::CheckReaction::MayClose:
            return true;
        case partb::CheckReaction::Error:
            error(f.message);
            TrySetFocus(focus);
            return false;
        case partb::CheckReaction::DeleteQuestion:
            // Yes deletes at once and lets the close go on. In the leave question below, yes
            // closes with the violation kept.
            if (ask(f.message)) {
                deleteViolation();
                return true;
            }
            TrySetFocus(focus);
            return false;
        case partb::CheckReaction::LeaveQuestion:
            if (ask(f.message))
                return true;
            TrySetFocus(focus);
            return false;
    }
    return false;
}

// Copies the row as it now stands, plus the short text and groups that exist only in the dialog. A
// failure is shown here and reported as false, so the caller can keep the window open.
bool TfrmPartBDet::SaveToCustomList() {
    partb::CustomEntry e;
    e.fedState = text(QStringLiteral("FEDSTATE"));
    e.vkey = text(QStringLiteral("VKEY"));
    e.vkey2 = text(QStringLiteral("VKEY2"));
    e.section1F = text(QStringLiteral("SECTION1_F"));
    e.section2F = text(QStringLiteral("SECTION2_F"));
    e.section1S = text(QStringLiteral("SECTION1_S"));
    e.section2S = text(QStringLiteral("SECTION2_S"));
    e.description = text(QStringLiteral("DESCRIPTN"));
    e.shortText = edShortText->text();
    e.group1 = cbGroup1->currentText();
    e.group2 = cbGroup2->currentText();
    try {
        partb::SaveToCustomList(*AppDatabase, e);
    } catch (const std::exception& ex) {
        const auto* r = dynamic_cast<const RavloError*>(&ex);
        error(r ? r->message() : QString::fromUtf8(ex.what()));
        return false;
    }
    // The open list would otherwise go on showing its rows without the new entry.
    if (dmRavloFrm->tblViolCm->isActive())
        dmRavloFrm->tblViolCm->refresh();
    return true;
}

// Returns the modal result for OK: mrNone keeps the dialog open, with the focus on the control to
// correct. The order matters: blank section, duplicates, the rule checks, the short text, and only
// then the post, the custom list and the stamps.
int TfrmPartBDet::FormCloseQuery() {
    // Text still held in a bound control has to reach the row first, since everything below reads
    // the fields.
    viol().updateRecord();
    const QString fedState = text(QStringLiteral("FEDSTATE"));
    // Each kind needs its own primary section. A state violation without a CFR equivalent is not
    // blank as long as SECTION1_S is filled.
    const bool blank =
        (fedState == kF && text(QStringLiteral("SECTION1_F")).isEmpty()) ||
        (fedState == QLatin1String("S") && text(QStringLiteral("SECTION1_S")).isEmpty());
    if (blank) {
        if (ask(QStringLiteral("Blank Section Number.\rDo you want to delete this violation?")))
            return mrCancel;
        TrySetFocus(edSection1);
        return mrNone;
    }
    // A new row counts as changed even if nothing was typed, because it still has to be stored.
    const bool changed =
        viol().isEditing() && (viol().isModified() || viol().state() == Dataset::State::Insert);
    if (changed) {
        const QString source = text(QStringLiteral("SOURCE"));
        const QString vkey = text(QStringLiteral("VKEY"));
        if (source == QLatin1String("CM") || source == QLatin1String("XX")) {
            // The stored row of this violation does not count against itself.
            int count = partb::ViolationCount(*AppDatabase, CurrentRevKey, source, vkey);
            // With one stored "XX" row of this key, editing that row gives 1 - 1 = 0 and passes,
            // while a new row with the same key gives 1 and is refused. If the key or source was
            // changed, the stored row still carries the old values and is not in the count, so
            // nothing is subtracted.
            if (viol().state() == Dataset::State::Edit &&
                viol().fieldByName(QStringLiteral("SOURCE"))->oldValue().toString() == source &&
                viol().fieldByName(QStringLiteral("VKEY"))->oldValue().toString() == vkey)
                --count;
            if (count > 0) {
                const bool federal = fedState == kF;
                error(federal ? QStringLiteral("Duplicate Primary Section Number")
                              : QStringLiteral("Duplicate CFR Equivalent"));
                TrySetFocus(federal ? static_cast<QWidget*>(edSection1)
                                    : static_cast<QWidget*>(cbCfrEquiv));
                return mrNone;
            }
        }
    }
    // The checks come before the save: a violation they refuse is not
    // written, nor written again over another user's delete.
    if (!CheckViolation())
        return mrNone;
    // Read after CheckViolation, which may have deleted the violation; a deleted one needs no
    // short text and is not copied.
    const bool toCustomList = !ViolationDeleted && cbxSave->isChecked();
    if (toCustomList && edShortText->text().isEmpty()) {
        error(
            QStringLiteral("You must enter a Short Description\r\nbefore saving this "
                           "violation to the custom list."));
        pgcInfo->setCurrentWidget(tsSave);
        TrySetFocus(edShortText);
        return mrNone;
    }
    // An unchanged row is not written. After a delete the current row is a different one and must
    // not be posted.
    if (changed && !ViolationDeleted)
        SafePost(viol());
    if (toCustomList && !SaveToCustomList())
        return mrNone;
    // Reached after a delete and after an OK without changes too, so the review is marked and
    // stamped in those cases as well.
    RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
        .MarkPartsChanged(CurrentRevKey, {});
    if (dmRavloFrm->tblReview->isActive() && !dmRavloFrm->tblReview->isEmpty())
        StampTranDate(dmRavloFrm->tblReview);
    return mrOk;
}

void TfrmPartBDet::okClick() {
    // A failed save must not hold the user: Cancel (and Escape) leave from
    // now on, keeping the stored violation as it was.
    if (!runOrShowError(this, [this] { setModalResult(FormCloseQuery()); }))
        btnCancel->setEnabled(true);
}

// Leaves without accepting. A new violation gives mrCancel; an existing one is put back to the
// copy from FormShow and gives mrKept, even if restoring failed and an error was shown.
int TfrmPartBDet::leaveResult() {
    if (IsNew || m_stored.isEmpty())
        return mrCancel;
    runOrShowError(this, [this] {
        Table& v = viol();
        if (v.isEditing())
            v.cancel();
        // The violation was written when OK's checks passed and what came
        // after them failed (the custom list refused it): it goes back.
        QList<QPair<QString, QVariant>> back;
        // The open edit is cancelled first, so these values are the stored ones. Only differing
        // fields are collected: if a post changed DESCRIPTN and SOURCE, just those two are written
        // back, and with no difference there is no write at all.
        for (const auto& [name, value] : std::as_const(m_stored))
            if (v.value(name) != value)
                back.append({name, value});
        if (back.isEmpty())
            return;
        v.edit();
        for (const auto& [name, value] : std::as_const(back)) v.setValue(name, value);
        v.post();
    });
    return mrKept;
}

void TfrmPartBDet::closeEvent(QCloseEvent* event) {
    // The title bar: no choice was made, so nothing is deleted either.
    if (event->isAccepted() && modalResult() == mrNone)
        setModalResult(leaveResult());
    TbaseForm::closeEvent(event);
}

// Tells ControlEvents which events to leave out. While a handler runs everything is skipped,
// because its questions and TrySetFocus calls move the focus themselves and would start further
// handlers.
bool TfrmPartBDet::passingFocus(const QEvent& event) const {
    if (m_handling)
        return true;
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut)
        return false;
    // Message boxes and other windows take the focus for a while; that is
    // not entering or leaving the control.
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The flag covers the whole run, including any message box for an error, and is cleared once
// runOrShowError returns.
void TfrmPartBDet::handle(const std::function<void()>& run) {
    m_handling = true;
    runOrShowError(this, run);
    m_handling = false;
}

void TfrmPartBDet::keyPressEvent(QKeyEvent* event) {
    // Escape acts like Cancel and is swallowed while Cancel is disabled, so the base class cannot
    // close the dialog without leaveResult.
    if (event->key() == Qt::Key_Escape) {
        if (btnCancel->isEnabled())
            setModalResult(leaveResult());
        return;
    }
    TbaseForm::keyPressEvent(event);
}
