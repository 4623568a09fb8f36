/*
 * Builds four dialogs in which the user marks items for a review and stores the marks through
 * PartAStore. Three of them work on CurrentRevKey, show what the review already holds, store on OK
 * or on another close, and then reopen the matching table of dmRavloFrm. The fourth takes its
 * table names and review key from the caller and stores on OK alone. The stores run inside
 * runOrShowError, and OK closes a window only when the store succeeds. A flag set before the close
 * keeps closeEvent from storing the same choice twice.
 */
#include "review/parta/PartAPickers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/io/ProgramClosing.h"
#include "review/parta/PartARules.h"
#include "review/parta/PartAStore.h"

namespace {
// The button is the default one, so Enter presses it. Nothing is connected here: each caller links
// the click to its own store step.
QPushButton* addOk(QWidget* form, QVBoxLayout* l, const char* name) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* b = new QPushButton(QStringLiteral("&OK"), form);
    b->setObjectName(QLatin1String(name));
    b->setDefault(true);
    row->addWidget(b);
    l->addLayout(row);
    return b;
}

// Qt heeds the single title bar hints only together with CustomizeWindowHint, so that flag goes in
// while the close button's is masked out. The window manager may still show a button, which is why
// the pickers also handle closeEvent.
void noCloseButton(QWidget* w) {
    w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                      ~Qt::WindowCloseButtonHint);
}

// A picker closed other than by OK keeps the choice, as OK does: true when
// the close may go on. A choice that cannot be stored keeps the picker open,
// said why, except once the program closes (a logout, a shutdown): nobody is
// there to choose again, the failure goes to the error log and the picker
// goes with the program.
bool storedOnClose(QWidget* picker, const std::function<void()>& store) {
    // The store is always tried first; ProgramClosing is asked only after it has failed.
    return runOrShowError(picker, store) || ProgramClosing();
}

// Closing and opening makes the table read its rows again, so that it shows what a picker has just
// written past it. A table not created yet is skipped.
void reopen(Table* t) {
    if (!t)
        return;
    t->close();
    t->open();
}
}  // namespace

// Reads the selectable classes and marks those the review holds. Row i of ListBox1 belongs to
// m_codes[i], so both must be filled in the same pass, and the list must not be sorted or filtered
// afterwards.
TfrmCarrClass::TfrmCarrClass(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("frmCarrClass"));
    setWindowTitle(QStringLiteral("Select Carrier Classifications"));
    noCloseButton(this);
    setProperty("HelpContext", 27);
    auto* l = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    l->addWidget(ListBox1);
    btnOk = addOk(this, l, "btnOk");
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (runOrShowError(this, [this] { btnOkClick(); })) {
            // Set before close(), because close() runs closeEvent at once and that would otherwise
            // store a second time. After a failed store neither line runs and the window stays
            // open for another try.
            m_stored = true;
            close();
        }
    });
    Database& db = *AppDatabase;
    // Codes are trimmed and put in upper case on both sides of the comparison, so a stored "ab "
    // still marks the class "AB".
    QSet<QString> held;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select CLASSCODE from PTACLASS where REVKEY = :REVKEY"),
                 {{QStringLiteral("REVKEY"), CurrentRevKey}}))
        held << r.value(0).toString().trimmed().toUpper();
    for (const QVariantList& r :
         db.rows(QStringLiteral("select KEYCLASSTYPE, CLASSDESCRIPTION from CLASS_TYPES"))) {
        m_codes << r.value(0).toString().trimmed();
        auto* item = new QListWidgetItem(r.value(1).toString(), ListBox1);
        // An item can be selected only once it is in a list. Passing ListBox1 to its constructor
        // has put it there.
        item->setSelected(held.contains(m_codes.last().toUpper()));
    }
    resize(360, 420);
    CenterInWorkArea(this);
}

void TfrmCarrClass::closeEvent(QCloseEvent* event) {
    // The tests run from left to right: a window not on screen, or one OK has already stored,
    // closes without another write. Only a visible, unstored one goes through btnOkClick, and
    // ignoring the event then keeps it open.
    if (isVisible() && !m_stored && !storedOnClose(this, [this] { btnOkClick(); })) {
        event->ignore();
        return;
    }
    m_stored = true;
    TbaseForm::closeEvent(event);
}

// Throws on to its caller when the store fails, so it must be run through runOrShowError, as both
// callers do.
void TfrmCarrClass::btnOkClick() {
    QSet<QString> chosen;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected())
            chosen << m_codes.value(i);
    // The store gets all listed codes as well as the chosen ones, both in the trimmed spelling of
    // m_codes.
    PartAStore::SaveClassSelection(*AppDatabase, CurrentRevKey, m_codes, chosen);
    if (dmRavloFrm)
        reopen(dmRavloFrm->tblPtaClass);
}

// The form lives through many showings, so the constructor only fills the list with captions; the
// review's own selection is read in showEvent. Rows follow the order of parta::CargoCodes(), and
// that position is the only link from a caption back to its code.
TfrmSelCargo::TfrmSelCargo(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setAttribute(Qt::WA_DeleteOnClose, false);  // kept by Part A; only hides
    setObjectName(QStringLiteral("frmSelCargo"));
    setWindowTitle(QStringLiteral("Select Cargo"));
    setToolTip(QStringLiteral("Click to select/deselect as many as you wish."));
    noCloseButton(this);
    setProperty("HelpContext", 24);
    auto* l = new QVBoxLayout(this);
    LBCargo = new QListWidget(this);
    LBCargo->setObjectName(QStringLiteral("LBCargo"));
    LBCargo->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const auto& c : parta::CargoCodes()) LBCargo->addItem(c.second);
    l->addWidget(LBCargo);
    bbOk = addOk(this, l, "bbOk");
    // OK ends the picker's modal run, so that Part A shows the choice at once.
    connect(bbOk, &QPushButton::clicked, this, [this] {
        if (runOrShowError(this, [this] { bbOkClick(); })) {
            // Marks the choice as stored before the modal run ends, so that a close that follows
            // does not write it again.
            m_stored = true;
            setModalResult(mrOk);
        }
    });
    resize(320, 560);
    CenterInWorkArea(this);
}

// Sets every row either way, so marks left from an earlier showing or another review are cleared.
// A held code that CargoCodes lacks marks no row.
void TfrmSelCargo::LoadSelection() {
    QSet<QString> held;
    for (const QVariantList& r :
         AppDatabase->rows(QStringLiteral("select CARGOCODE from PTACARGO where REVKEY = :REVKEY"),
                           {{QStringLiteral("REVKEY"), CurrentRevKey}}))
        held << r.value(0).toString();
    for (int i = 0; i < LBCargo->count(); ++i) {
        // value(i) yields an empty code past the end of the list, and the test below leaves such a
        // row unselected.
        const QString code = parta::CargoCodes().value(i).first;
        LBCargo->item(i)->setSelected(!code.isEmpty() && held.contains(code));
    }
}

// Reads the widget and not the database, so it tells what is marked at this moment, stored or not.
QStringList TfrmSelCargo::SelectedCaptions() const {
    QStringList captions;
    for (int i = 0; i < LBCargo->count(); ++i)
        if (LBCargo->item(i)->isSelected())
            captions << LBCargo->item(i)->text();
    return captions;
}

void TfrmSelCargo::showEvent(QShowEvent* event) {
    // Each showing starts as not stored. Without this reset, a title bar close on the second
    // showing would skip the store, since the first one left the flag set.
    m_stored = false;
    runOrShowError(this, [this] { LoadSelection(); });
    TbaseForm::showEvent(event);
}

void TfrmSelCargo::closeEvent(QCloseEvent* event) {
    // A close other than OK's (the title bar's) keeps the choice, as OK does.
    if (event->isAccepted() && isVisible() && !m_stored &&
        !storedOnClose(this, [this] { bbOkClick(); })) {
        event->ignore();
        return;
    }
    m_stored = true;
    // Not deleted on close (Part A keeps it): closing only hides it and ends
    // its modal run.
    TbaseForm::closeEvent(event);
}

// Turns the marked rows back into codes by position. The loop stops at the shorter of the list and
// CargoCodes, which keeps at(i) within range.
void TfrmSelCargo::bbOkClick() {
    QSet<QString> chosen;
    for (int i = 0; i < LBCargo->count() && i < parta::CargoCodes().size(); ++i)
        if (LBCargo->item(i)->isSelected())
            chosen << parta::CargoCodes().at(i).first;
    PartAStore::SaveCargoSelection(*AppDatabase, CurrentRevKey, chosen);
    if (dmRavloFrm)
        reopen(dmRavloFrm->tblPtaCargo);
}

namespace {
// The order must match the header labels set in the constructor: colTank is the Bulk box,
// colPackage the Non-Bulk box, and colError the narrow blank column between the two pairs.
enum HmCol { colText, colCarried, colShipped, colError, colTank, colPackage };
}

// Fills the grid once, while being built, so a new form is needed to show another review's marks.
TfrmHMEdit::TfrmHMEdit(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("frmHMEdit"));
    setWindowTitle(QStringLiteral("Edit HM Information"));
    setToolTip(QStringLiteral("Click on each relevant box to check it."));
    noCloseButton(this);
    setProperty("HelpContext", 238);
    auto* l = new QVBoxLayout(this);
    wwDBGrid1 = new QTableWidget(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setColumnCount(6);
    wwDBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("HM Categories"), QStringLiteral(" Carried "), QStringLiteral(" Shipped "),
         QStringLiteral(" "), QStringLiteral(" Bulk "), QStringLiteral(" Non-Bulk ")});
    wwDBGrid1->verticalHeader()->hide();
    // Tab goes on to OK, as from every other grid; the arrows move between
    // the boxes.
    wwDBGrid1->setTabKeyNavigation(false);
    l->addWidget(wwDBGrid1);
    BitBtn1 = addOk(this, l, "BitBtn1");
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (Accept()) {
            m_accepted = true;
            setModalResult(mrOk);
        }
    });
    runOrShowError(this, [this] { load(); });
    resize(560, 600);
    CenterInWorkArea(this);
}

// Fills one row per HM category and hides the role column that does not apply to the review.
// Hidden columns still get their boxes, so marks() can read them and their stored marks go back
// unchanged.
void TfrmHMEdit::load() {
    Database& db = *AppDatabase;
    const auto ops = ReviewOperations::load(db, CurrentRevKey);
    const QString type = db.value(QStringLiteral("select REVTYPE from REVIEW where REVKEY = :K"),
                                  {{QStringLiteral("K"), CurrentRevKey}})
                             .toString();
    // Carried needs an "X" in carOper2 or carOper4 and a review type not starting with H or K.
    // With carOper4 "X", type "C" shows the column and type "H" hides it.
    const bool carriedCol =
        (ops.carOper2 == QLatin1String("X") || ops.carOper4 == QLatin1String("X")) &&
        !type.startsWith(QLatin1Char('H')) && !type.startsWith(QLatin1Char('K'));
    const bool shippedCol =
        ops.shpOper1 == QLatin1String("X") || ops.shpOper2 == QLatin1String("X");
    wwDBGrid1->setColumnHidden(colCarried, !carriedCol);
    wwDBGrid1->setColumnHidden(colShipped, !shippedCol);
    // The marks are the review's own, kept here until they are stored.
    const QList<PartAStore::HmCategoryMarks> rows = PartAStore::ReviewHmMarks(db, CurrentRevKey);
    wwDBGrid1->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const PartAStore::HmCategoryMarks& r = rows.at(i);
        auto* text = new QTableWidgetItem(r.text);
        // The category code travels unseen with its text; marks() takes it from here to name the
        // row when storing.
        text->setData(Qt::UserRole, r.code);
        text->setFlags(Qt::ItemIsEnabled);
        wwDBGrid1->setItem(i, colText, text);
        // The two arrays are paired by index: on[2], the bulk mark, goes to cols[2], colTank.
        // Change them together.
        const int cols[] = {colCarried, colShipped, colTank, colPackage};
        const bool on[] = {r.marks.carried, r.marks.shipped, r.marks.bulk, r.marks.nonBulk};
        for (int k = 0; k < 4; ++k) {
            auto* box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            box->setCheckState(on[k] ? Qt::Checked : Qt::Unchecked);
            wwDBGrid1->setItem(i, cols[k], box);
        }
        auto* spacer = new QTableWidgetItem;
        // With no flags the blank cell can be neither selected nor checked.
        spacer->setFlags(Qt::NoItemFlags);
        wwDBGrid1->setItem(i, colError, spacer);
    }
    wwDBGrid1->setColumnWidth(colText, 200);
    for (int c : {colCarried, colShipped, colTank, colPackage}) wwDBGrid1->setColumnWidth(c, 72);
    wwDBGrid1->setColumnWidth(colError, 10);
}

// The reverse of load(). It takes for granted that each row has an item in every column it reads,
// since item() returns null for an empty cell; a row added elsewhere must fill them too.
QList<PartAStore::HmCategoryMarks> TfrmHMEdit::marks() const {
    QList<PartAStore::HmCategoryMarks> rows;
    for (int i = 0; i < wwDBGrid1->rowCount(); ++i) {
        const auto on = [&](int col) {
            return wwDBGrid1->item(i, col)->checkState() == Qt::Checked;
        };
        PartAStore::HmCategoryMarks r;
        r.code = wwDBGrid1->item(i, colText)->data(Qt::UserRole).toString();
        r.text = wwDBGrid1->item(i, colText)->text();
        r.marks.carried = on(colCarried);
        r.marks.shipped = on(colShipped);
        r.marks.bulk = on(colTank);
        r.marks.nonBulk = on(colPackage);
        rows << r;
    }
    return rows;
}

bool TfrmHMEdit::Accept() {
    // Turns true only as the last step. The return after a refused row leaves just the lambda,
    // which counts as a normal end for runOrShowError, so that function's result alone could not
    // tell refused marks from stored ones.
    bool ok = false;
    runOrShowError(this, [this, &ok] {
        const QList<PartAStore::HmCategoryMarks> rows = marks();
        // The rows are checked as a whole before anything is written, so one refused row means
        // that none of them is stored.
        const QString error = PartAStore::CheckHmMarks(rows);
        wwDBGrid1->setCurrentCell(0, 0);
        if (!error.isEmpty()) {
            ShowButtonsDialog(this, error, QStringLiteral("Error"), 1, MsgIcon::Error,
                              {QStringLiteral("OK")});
            wwDBGrid1->setFocus();
            return;
        }
        PartAStore::SaveHmMarks(*AppDatabase, CurrentRevKey, rows);
        if (dmRavloFrm)
            reopen(dmRavloFrm->tblPtaHM);
        ok = true;
    });
    return ok;
}

void TfrmHMEdit::closeEvent(QCloseEvent* event) {
    // After OK the flag is already set and the marks are not checked and written again. On another
    // close, marks that Accept refuses or cannot store keep the window open.
    if (!m_accepted && !Accept()) {
        event->ignore();
        return;
    }
    m_accepted = true;
    TbaseForm::closeEvent(event);
}

// Builds an empty dialog; Prepare gives it its items and Execute also shows it. Unlike the other
// pickers it has no closeEvent of its own, so only OK inserts and every other way out leaves the
// data as it was.
TdlgSelectItems::TdlgSelectItems(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setAttribute(Qt::WA_DeleteOnClose, false);  // the caller frees it
    setObjectName(QStringLiteral("dlgSelectItems"));
    setWindowTitle(QStringLiteral("Select Items"));
    auto* l = new QVBoxLayout(this);
    SelectGrid = new QTableWidget(this);
    SelectGrid->setObjectName(QStringLiteral("SelectGrid"));
    SelectGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectGrid->setSelectionMode(QAbstractItemView::MultiSelection);
    SelectGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectGrid->verticalHeader()->hide();
    // Tab goes on to the buttons; the arrows move between the items.
    SelectGrid->setTabKeyNavigation(false);
    SelectGrid->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(SelectGrid);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setShortcut(QKeySequence(Qt::Key_F12));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    l->addLayout(row);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // A failed insert is shown and leaves the dialog open with its selection. An OK with
        // nothing selected inserts nothing and still ends with mrOk.
        if (runOrShowError(this, [this] { acOkExecute(); }))
            setModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    resize(420, 380);
}

// Keeps the names and the review key in members, because acOkExecute needs the same set later to
// insert. The names are put in upper case, so callers may write them in either case. It can be
// called again: the grid is emptied and refilled.
void TdlgSelectItems::Prepare(const QString& refTable, const QString& dataTable,
                              const QString& refKey, const QString& dataKey,
                              const QString& displayField, const QString& revKey,
                              const QString& caption, int helpTopic) {
    setWindowTitle(caption);
    m_ref = refTable.toUpper();
    m_data = dataTable.toUpper();
    m_refKey = refKey.toUpper();
    m_dataKey = dataKey.toUpper();
    m_display = displayField.toUpper();
    m_revKey = revKey;
    setProperty("HelpContext", helpTopic);
    const auto items = PartAStore::AvailableItems(
        *AppDatabase, {m_ref, m_data, m_refKey, m_dataKey, m_display}, m_revKey);
    // clear() also drops the header labels, so the title must be set after it, and after the
    // column count.
    SelectGrid->clear();
    SelectGrid->setColumnCount(1);
    // The column shows the display field under its name in words
    // ("DESCRIPTION" reads "Description").
    QString title = m_display.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    // An empty display name has no first character to raise. "FULL_NAME" becomes "full name" above
    // and "Full name" here.
    if (!title.isEmpty())
        title[0] = title.at(0).toUpper();
    SelectGrid->setHorizontalHeaderLabels({title});
    SelectGrid->setRowCount(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto* it = new QTableWidgetItem(items.at(i).second);
        // The reference key stays a QVariant, so acOkExecute hands it back in the type it was read
        // in.
        it->setData(Qt::UserRole, items.at(i).first);
        SelectGrid->setItem(i, 0, it);
    }
}

void TdlgSelectItems::Execute(const QString& refTable, const QString& dataTable,
                              const QString& refKey, const QString& dataKey,
                              const QString& displayField, const QString& revKey,
                              const QString& caption, int helpTopic) {
    // Must come before ShowModal, which does not return until the user has finished with the
    // dialog.
    Prepare(refTable, dataTable, refKey, dataKey, displayField, revKey, caption, helpTopic);
    ShowModal();
}

// Collects the keys that Prepare put behind the selected rows and inserts them for m_revKey.
// selectedRows() gives one index per row, so no key is gathered twice for the same row.
void TdlgSelectItems::acOkExecute() {
    QVariantList keys;
    for (const QModelIndex& i : SelectGrid->selectionModel()->selectedRows())
        keys << SelectGrid->item(i.row(), 0)->data(Qt::UserRole);
    if (keys.isEmpty())
        return;
    PartAStore::InsertItems(*AppDatabase, {m_ref, m_data, m_refKey, m_dataKey, m_display}, m_revKey,
                            keys);
}
