/*
 * Edits a driver's false log records through a grid of days, where the type chosen for a day
 * decides whether the detail panel appears. Moving to a row or choosing a type both lead to
 * rowChanged, which applies the type to the day's record and shows the result. Edits in the panel
 * go straight into the record in the shared state, looked up by date each time. prepare rebuilds
 * the days without types, so Fill has to follow before rows may touch records. m_filling marks
 * changes made by code, so that the handlers do not take them for the user's.
 */
#include "worksheets/hours/HoursFalsePage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "platform/ui/FieldLink.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseDatesModel.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

using namespace falselogs;
using hours::checkBox;
using hours::radioGroup;

namespace {

// Item data of a selected document: its index in the record.
constexpr int kDocIndexRole = Qt::UserRole;

}  // namespace

HoursFalsePage::HoursFalsePage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsFalse", parent) {
    build();
    // The dates show the new driver's records before any row change.
    connect(&m_state, &HoursState::driverLoaded, this, &HoursFalsePage::Fill);
}

void HoursFalsePage::opened() {
    hours::setRadio(bgFalseOrd, m_state.FalseDescending ? 1 : 0);
    prepare();
}

void HoursFalsePage::shown() {
    Fill();
}

bool HoursFalsePage::Descending() const {
    return m_state.FalseDescending;
}

void HoursFalsePage::build() {
    auto* left = new QWidget(this);
    cbFalseMonths = new QComboBox(left);
    cbFalseMonths->setObjectName(QStringLiteral("cbFalseMonths"));
    // This signal also fires when code changes the index or fills the list. Such places therefore
    // set m_filling or block the box's signals, or monthChosen would move the current row.
    connect(cbFalseMonths, &QComboBox::currentIndexChanged, this, [this] { monthChosen(); });
    rgFalseOrd = radioGroup(left, "rgFalseOrd", QStringLiteral(" Date Order "),
                            {QStringLiteral("Asc."), QStringLiteral("Desc.")}, &bgFalseOrd, true);
    connect(bgFalseOrd, &QButtonGroup::idClicked, this, [this] { orderClicked(); });
    BitBtn1 = new QPushButton(QStringLiteral("Delete All"), left);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { deleteAllClicked(); });
    dbgFalseDates = new hours::Grid(left);
    dbgFalseDates->setObjectName(QStringLiteral("dbgFalseDates"));
    FalseDates = new TFalseDatesModel(this);
    // Choosing a type takes the same path as moving to the row, so the record and the panel follow
    // at once.
    FalseDates->TypeChosen = [this](int row) { rowChanged(row); };
    dbgFalseDates->setModel(FalseDates);
    // The view does not take ownership of a delegate, so the grid is given as its parent to have
    // it deleted along with the grid.
    dbgFalseDates->setItemDelegateForColumn(1, new TFalseTypeDelegate(dbgFalseDates));
    dbgFalseDates->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFalseDates->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbgFalseDates->verticalHeader()->hide();
    dbgFalseDates->verticalHeader()->setDefaultSectionSize(20);
    dbgFalseDates->setColumnWidth(0, 90);
    dbgFalseDates->setColumnWidth(1, 130);
    dbgFalseDates->setMinimumWidth(250);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(dbgFalseDates->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChanged(current.row()); });
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(cbFalseMonths);
    ll->addWidget(rgFalseOrd);
    ll->addWidget(BitBtn1);
    ll->addWidget(dbgFalseDates, 1);

    pnlFalse = new QWidget(this);
    pnlFalse->setObjectName(QStringLiteral("pnlFalse"));
    auto* docs = new QGroupBox(QStringLiteral(" Documents "), pnlFalse);
    lvSelectedDocs = new QTreeWidget(docs);
    lvSelectedDocs->setObjectName(QStringLiteral("lvSelectedDocs"));
    lvSelectedDocs->setRootIsDecorated(false);
    lvSelectedDocs->setHeaderLabels({QStringLiteral("Document Type"), QStringLiteral("Time")});
    lvSelectedDocs->setColumnWidth(0, 220);
    // An empty second column means the document has no time: the box is then checked and the time
    // field hidden. Otherwise the field appears, but empty, since the list already shows the time.
    // timeLeft takes an empty field as no change, so just selecting a document keeps its time.
    connect(lvSelectedDocs, &QTreeWidget::currentItemChanged, this, [this] {
        QTreeWidgetItem* item = lvSelectedDocs->currentItem();
        const bool noTime = item && item->text(1).isEmpty();
        const QSignalBlocker block(cbxNoTime);
        cbxNoTime->setChecked(noTime);
        meTime->clear();
        meTime->setVisible(item && !noTime);
        btnDeleteDoc->setEnabled(item != nullptr);
    });
    btnAddDoc = hours::pushButton(docs, "btnAddDoc", QStringLiteral("Add Document"), {});
    btnDeleteDoc =
        hours::pushButton(docs, "btnDeleteDoc", QStringLiteral("Delete Selected Document"), {});
    cbxNoTime = checkBox(docs, QStringLiteral("cbxNoTime"), QStringLiteral("No time on doc."));
    // The pattern takes up to two digits, an optional colon and up to two more, so "930" and
    // "9:30" both fit. It also lets "99:99" through; IsValidTimeText judges the value in timeLeft.
    meTime = hours::maskedEdit(docs, QStringLiteral("meTime"), 5, 60,
                               QStringLiteral("[0-9]{0,2}:?[0-9]{0,2}"));
    connect(btnAddDoc, &QPushButton::clicked, this, [this] { addDocClicked(); });
    connect(btnDeleteDoc, &QPushButton::clicked, this, [this] { deleteDocClicked(); });
    connect(cbxNoTime, &QCheckBox::clicked, this, [this] { noTimeClicked(); });
    connect(meTime, &QLineEdit::editingFinished, this, [this] { timeLeft(); });
    auto* dl = new QGridLayout(docs);
    dl->addWidget(lvSelectedDocs, 0, 0, 1, 3);
    dl->addWidget(btnAddDoc, 1, 0);
    dl->addWidget(btnDeleteDoc, 1, 1);
    dl->addWidget(cbxNoTime, 2, 0);
    dl->addWidget(meTime, 2, 1, Qt::AlignLeft);

    auto* shown = new QGroupBox(pnlFalse);
    memDocument = new QPlainTextEdit(shown);
    memDocument->setObjectName(QStringLiteral("memDocument"));
    memLog = new QPlainTextEdit(shown);
    memLog->setObjectName(QStringLiteral("memLog"));
    btnOffDuty =
        hours::pushButton(shown, "btnOffDuty", QStringLiteral("&Off-Duty"),
                          QStringLiteral("Add \"Off-Duty all day\" into What is shown: Log(s)"));
    cbxExample = checkBox(shown, QStringLiteral("cbxExample"), QStringLiteral("Example"));
    cbxDocumentable =
        checkBox(shown, QStringLiteral("cbxDocumentable"), QStringLiteral("Documentable"));
    // textChanged also fires when code sets the text. Without the m_filling test, showing another
    // record would write to it while it is still being shown.
    connect(memDocument, &QPlainTextEdit::textChanged, this, [this] {
        if (TDHFalseRec* r = m_filling ? nullptr : currentFalseRecord())
            r->DocShows = memDocument->toPlainText();
    });
    connect(memLog, &QPlainTextEdit::textChanged, this, [this] {
        if (TDHFalseRec* r = m_filling ? nullptr : currentFalseRecord())
            r->LogShows = memLog->toPlainText();
    });
    connect(btnOffDuty, &QPushButton::clicked, this, [this] { offDutyClicked(); });
    // clicked comes from the user and not from setChecked, so the two boxes need no m_filling
    // test.
    connect(cbxExample, &QCheckBox::clicked, this, [this](bool on) {
        if (TDHFalseRec* r = currentFalseRecord())
            r->Example = on;
    });
    connect(cbxDocumentable, &QCheckBox::clicked, this, [this](bool on) {
        if (TDHFalseRec* r = currentFalseRecord())
            r->Documentable = on;
    });
    auto* sl = new QGridLayout(shown);
    sl->addWidget(new QLabel(QStringLiteral("What is shown: Document(s)"), shown), 0, 0);
    sl->addWidget(memDocument, 1, 0, 1, 3);
    sl->addWidget(new QLabel(QStringLiteral("What is shown: Log(s)"), shown), 2, 0);
    sl->addWidget(btnOffDuty, 2, 2);
    sl->addWidget(memLog, 3, 0, 1, 3);
    sl->addWidget(cbxExample, 4, 0);
    sl->addWidget(cbxDocumentable, 4, 1);
    auto* pl = new QVBoxLayout(pnlFalse);
    pl->addWidget(docs);
    pl->addWidget(shown, 1);
    // Stays hidden until rowChanged meets a type that calls for a record.
    pnlFalse->hide();

    auto* l = new QHBoxLayout(this);
    l->addWidget(left);
    l->addWidget(pnlFalse, 1);
}

int HoursFalsePage::falseRow() const {
    return dbgFalseDates->currentIndex().isValid() ? dbgFalseDates->currentIndex().row() : -1;
}

// Column 1 holds the type, so the current cell is the one the delegate edits. A change of row runs
// rowChanged through the selection model.
void HoursFalsePage::selectFalseRow(int row) {
    dbgFalseDates->setCurrentIndex(FalseDates->index(row, 1));
}

// Goes from row to day to record, and gives null when the day has no record. The pointer is looked
// up for each use and not kept, because records can be deleted while the page is open.
TDHFalseRec* HoursFalsePage::currentFalseRecord() {
    const int row = falseRow();
    if (row < 0 || !m_state.FalseLoaded)
        return nullptr;
    return m_state.FalseHours->RecordAt(m_state.FalseHours->IndexOfDate(FalseDates->Day(row)));
}

void HoursFalsePage::prepare() {
    // The day that was current (0: none), found again after the rebuild.
    const DayNumber current = falseRow() >= 0 ? FalseDates->Day(falseRow()) : 0;
    const bool desc = Descending();
    const QDate today = m_state.Hours->Today();
    const bool was = m_filling;
    // Clearing the box and adding months both change its index, which would otherwise run
    // monthChosen in the middle of the rebuild.
    m_filling = true;
    cbFalseMonths->clear();
    cbFalseMonths->addItems(MonthItems(today, desc));
    FalseDates->SetDays(PageDays(today, desc));
    // The rows hold no types yet: going back to the date must not touch its record.
    if (current > 0)
        selectFalseRow(FalseDates->RowOf(current));
    // The former value is put back instead of false, so a caller that had already set the flag
    // keeps its protection.
    m_filling = was;
}

// Without a loaded driver the grid and month box are hidden along with the panel, and no record is
// read.
void HoursFalsePage::Fill() {
    const bool loaded = m_state.FalseLoaded && !m_state.FalseHours->DrKey.isEmpty();
    EnableChildControls(this, loaded);
    dbgFalseDates->setVisible(loaded);
    cbFalseMonths->setVisible(loaded);
    if (!loaded) {
        pnlFalse->hide();
        return;
    }
    const DayNumber current = falseRow() >= 0 ? FalseDates->Day(falseRow()) : 0;
    m_filling = true;
    // The types are read from the records first, because rowChanged later hands the type in the
    // grid back to ApplyWorkType. A day without a record gets an empty type.
    for (int r = 0; r < FalseDates->rowCount(); ++r) {
        const TDHFalseRec* rec =
            m_state.FalseHours->RecordAt(m_state.FalseHours->IndexOfDate(FalseDates->Day(r)));
        FalseDates->SetType(r, rec ? WorkTypeOfRecord(*rec) : QString());
    }
    // Cleared before the row is selected, since rowChanged returns at once while the flag is set.
    m_filling = false;
    const int back = current > 0 ? FalseDates->RowOf(current) : -1;
    // Goes back to the day that was current, or to the first row if there was none or it is no
    // longer listed.
    selectFalseRow(back >= 0 ? back : 0);
    // Selecting the row that is already current sends no signal, so the call is made directly;
    // otherwise the panel would keep the former driver's record.
    rowChanged(falseRow());
}

void HoursFalsePage::rowChanged(int row) {
    // Only the page's own row changes touch the records.
    if (m_filling || row < 0 || !m_state.FalseLoaded || !isCurrent())
        return;
    lvSelectedDocs->clear();
    const QString type = FalseDates->Type(row);
    const DayNumber day = FalseDates->Day(row);
    pnlFalse->setVisible(IsRecordType(type));
    // The type comes from the grid, so a row whose type has not been filled in yet must not get
    // this far; the test at the top sees to that. The index returned is the record to show.
    const int index = ApplyWorkType(*m_state.FalseHours, day, type, m_state.Hours->FedState);
    showFalseRecord(index);
    const int month = ItemOfMonth(m_state.Hours->Today(), dateOf(day), Descending());
    // The month box follows the row. Unblocked, moving to the 17th would run monthChosen, which
    // would jump to the first day of that month.
    const QSignalBlocker block(cbFalseMonths);
    cbFalseMonths->setCurrentIndex(month);
}

// An index without a record empties the fields. The flag keeps the two text handlers from storing
// what is set here.
void HoursFalsePage::showFalseRecord(int index) {
    const TDHFalseRec* r = m_state.FalseHours->RecordAt(index);
    const bool was = m_filling;
    m_filling = true;
    cbxExample->setChecked(r && r->Example);
    cbxDocumentable->setChecked(r && r->Documentable);
    memDocument->setPlainText(r ? r->DocShows : QString());
    memLog->setPlainText(r ? r->LogShows : QString());
    m_filling = was;
    fillDocList(-1);
}

// Items are added in the order of the record's documents, so select is both the document's index
// and its row in the list. A negative value selects nothing.
void HoursFalsePage::fillDocList(int select) {
    lvSelectedDocs->clear();
    const TDHFalseRec* r = currentFalseRecord();
    for (int i = 0; r && i < r->Docs.size(); ++i) {
        auto* item =
            new QTreeWidgetItem(lvSelectedDocs, {r->Docs[i].DocType, DocTimeText(r->Docs[i])});
        item->setData(0, kDocIndexRole, i);
    }
    lvSelectedDocs->setCurrentItem(select >= 0 ? lvSelectedDocs->topLevelItem(select) : nullptr);
    btnDeleteDoc->setEnabled(lvSelectedDocs->currentItem() != nullptr);
    // Comes after the selection, whose handler has by then set the box for the chosen document.
    meTime->setVisible(lvSelectedDocs->currentItem() && !cbxNoTime->isChecked());
}

TDHFalseDoc* HoursFalsePage::selectedDoc() {
    TDHFalseRec* r = currentFalseRecord();
    QTreeWidgetItem* item = lvSelectedDocs->currentItem();
    return r && item ? r->DocAt(item->data(0, kDocIndexRole).toInt()) : nullptr;
}

// Takes the user to the first day of the chosen month, in either date order.
void HoursFalsePage::monthChosen() {
    if (m_filling || cbFalseMonths->currentIndex() < 0)
        return;
    const QDate month =
        MonthOfItem(m_state.Hours->Today(), cbFalseMonths->currentIndex(), Descending());
    const int row = FalseDates->RowOf(dayOf(month));
    // If that day is not among the rows, box and grid both go to their first entry. The blocker
    // keeps the new index from calling this method again.
    if (row < 0) {
        const QSignalBlocker block(cbFalseMonths);
        cbFalseMonths->setCurrentIndex(0);
        selectFalseRow(0);
        return;
    }
    // The month's first day near the top.
    dbgFalseDates->scrollTo(FalseDates->index(row, 0), QAbstractItemView::PositionAtTop);
    selectFalseRow(row);
}

void HoursFalsePage::orderClicked() {
    if (m_filling)
        return;
    m_state.FalseDescending = bgFalseOrd->checkedId() == 1;
    // prepare leaves the days without types, so Fill must come after it to read them from the
    // records.
    prepare();
    Fill();
}

void HoursFalsePage::deleteAllClicked() {
    if (!m_state.FalseLoaded)
        return;
    // Every false-log record of the driver goes, visited or not.
    while (m_state.FalseHours->Count() > 0) m_state.FalseHours->DeleteAt(0);
    // Emptying the types is not a choice by the user, so the flag keeps rowChanged from acting on
    // it.
    m_filling = true;
    for (int r = 0; r < FalseDates->rowCount(); ++r) FalseDates->SetType(r, QString());
    m_filling = false;
    pnlFalse->hide();
    showFalseRecord(-1);
}

void HoursFalsePage::offDutyClicked() {
    TDHFalseRec* r = currentFalseRecord();
    if (!r)
        return;
    // Starts from the text on screen and stores the result in the record directly; the flag then
    // stops the text handler from storing it again.
    r->LogShows = AppendOffDuty(memLog->toPlainText());
    const bool was = m_filling;
    m_filling = true;
    memLog->setPlainText(r->LogShows);
    m_filling = was;
}

void HoursFalsePage::addDocClicked() {
    TDHFalseRec* r = currentFalseRecord();
    if (!r)
        return;
    QString title;
    TDHFalseDoc doc;
    // The dialog starts at noon. If it is cancelled, the record is left as it was.
    doc.Time = QTime(12, 0);
    if (!TfrmFalseDocDlg::Execute(this, m_state.database(), title, doc, m_state.RunFalseDocDlg))
        return;
    doc.DocType = title;
    // A negative result means that nothing was added, so the list and its selection stay as they
    // are.
    const int added = AddDocOnce(*r, doc);
    if (added >= 0)
        fillDocList(added);
}

void HoursFalsePage::deleteDocClicked() {
    TDHFalseRec* r = currentFalseRecord();
    QTreeWidgetItem* item = lvSelectedDocs->currentItem();
    if (!r || !item) {
        ask(QMessageBox::Warning, QStringLiteral("No documents selected to delete."),
            QMessageBox::Ok);
        return;
    }
    r->DeleteDoc(item->data(0, kDocIndexRole).toInt());
    // The list is rebuilt because the items carry indexes that the removal shifts: with three
    // documents, deleting index 1 leaves the last item pointing at 2 when just 0 and 1 exist.
    fillDocList(-1);
}

// Checking the box removes the document's time at once. Unchecking it just brings back the time
// field; the document gets a time when timeLeft accepts one.
void HoursFalsePage::noTimeClicked() {
    TDHFalseDoc* doc = selectedDoc();
    meTime->setVisible(lvSelectedDocs->currentItem() && !cbxNoTime->isChecked());
    if (!doc || !cbxNoTime->isChecked())
        return;
    doc->Time.reset();
    // The cell must be emptied too, since the selection handler reads "no time" from this column
    // and not from the document.
    lvSelectedDocs->currentItem()->setText(1, QString());
}

void HoursFalsePage::timeLeft() {
    TDHFalseDoc* doc = selectedDoc();
    // editingFinished also fires when the field loses focus, as it does to a message box, so
    // nothing is checked while a message is up. An empty field leaves the time unchanged.
    if (!doc || FieldLink::messageUp() || meTime->text().trimmed().isEmpty())
        return;
    const auto time = IsValidTimeText(meTime->text());
    // After a refused entry the document keeps the time it had.
    if (!time) {
        ask(QMessageBox::Critical, QStringLiteral("Invalid time will not be saved."),
            QMessageBox::Ok);
        return;
    }
    doc->Time = *time;
    lvSelectedDocs->currentItem()->setText(1, DocTimeText(*doc));
}
