/*
 * Shows the standard, custom and selected recommendations of the current review on three pages,
 * with group and language filters, search and sorting. UpdatePage keeps m_currentList on the table
 * of the page in front, and filtering, searching, deleting and moving work on that table.
 * Choosing, adding and editing go through openDialog, which rebuilds the ticks afterwards, since
 * the SELECTED marks are written for one review at a time. FormShow sets the tables' review
 * filters before it rebuilds the ticks and filters the rows.
 */
#include "review/rcmd/TfrmRcmd.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "review/partc/PartCShared.h"
#include "review/rcmd/RcmdRules.h"
#include "review/rcmd/RcmdStore.h"
#include "review/rcmd/TdlgRcmdEdit.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ListWindowLayout.h"
#include "review/window/ReviewPages.h"

namespace {
const QString kAll = QStringLiteral("All Recommendations");

QList<DbGridColumn> listColumns(const QString& shortTitle) {
    // The tick shows that the review holds the recommendation; it is no
    // control: a double click chooses or removes it.
    DbGridColumn tick{QStringLiteral("SELECTED"), QStringLiteral(" "), 24};
    tick.checkBox = true;
    tick.readOnly = true;
    return {tick,
            {QStringLiteral("SHORTTEXT"), shortTitle, 460},
            {QStringLiteral("GROUP1"), QStringLiteral("Primary Group"), 140},
            {QStringLiteral("GROUP2"), QStringLiteral("Secondary Group"), 140}};
}

// An empty answer stands for a null, closed or empty list alike, so callers need one test before
// they use the current row.
QString keyOf(Dataset* ds) {
    return ds && ds->isActive() && !ds->isEmpty()
               ? ds->fieldByName(QStringLiteral("RCMDKEY"))->asString()
               : QString();
}

// The name part of a sort index: table and field, upper case, without vowels.
QString indexStem(const QString& table, const QString& field) {
    // Table RcmdCust and field SHORTTEXT, for example, join to RCMDCUSTSHORTTEXT and leave
    // RCMDCSTSHRTTXT; Y counts as a vowel here. The result has to match the database's index names
    // letter for letter.
    QString s = (table + field).toUpper();
    s.remove(QRegularExpression(QStringLiteral("[AEIOUY]")));
    return s;
}
}  // namespace

TfrmRcmd::TfrmRcmd(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmRcmd"));
    setWindowTitle(QStringLiteral("RCMD"));
    setProperty("HelpContext", 211);
    TdmRavloFrm& dm = *dmRavloFrm;

    // The dialog and the question are reached through these two members, so that code which
    // replaces them changes what openDialog and btnDeleteClick do without touching either.
    EditRecommendation = [this](Dataset* ds, const QString& revKey, const QString& rcmdKey,
                                const QString& group, int kind, int mode) {
        return TdlgRcmdEdit::Execute(this, ds, revKey, rcmdKey, group, kind, mode);
    };
    Confirm = [this](const QString& text) { return ConfirmOkCancel(this, text); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ListToolBar tools(this, outer);
    QHBoxLayout* bar = tools.row();
    const auto combo = [this, bar](const char* name, const QString& label) {
        auto* l = new QLabel(label, this);
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        l->setBuddy(c);
        bar->addWidget(l);
        bar->addWidget(c);
        return c;
    };
    btnSearch = tools.tool("btnSearch", QStringLiteral("Search"), QStringLiteral("Search"));
    cbGroupsFilter = combo("cbGroupsFilter", QStringLiteral("Group"));
    cbGroupsFilter->setMinimumWidth(170);
    cbLanguage = combo("cbLanguage", QStringLiteral("Language:"));
    cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("Spanish")});
    btnAdd = tools.button("btnAdd", QStringLiteral("Add Recommendation"));
    btnDelete = tools.button("btnDelete", QStringLiteral("Delete Recommendation"));
    btnTop = tools.tool("btnTop", QStringLiteral("|<"), QStringLiteral("Go First"));
    btnBottom = tools.tool("btnBottom", QStringLiteral(">|"), QStringLiteral("Go Last"));
    bar->addStretch();

    pgcRcmd = BuildReviewPages(this, outer, "pgcRcmd",
                               {{&tsStandard, "tsStandard", "Standard", 207},
                                {&tsCustom, "tsCustom", "Custom", 205},
                                {&tsSelected, "tsSelected", "Selected", 206}});
    const QString text = QStringLiteral("RCMDTEXT");
    dbgStdRcmd = BuildListPage(tsStandard, "dbgStdRcmd", dm.dsRcmdStd, &DBMemo1, "DBMemo1", text);
    dbgCustRcmd = BuildListPage(tsCustom, "dbgCustRcmd", dm.dsRcmdCust, &DBMemo2, "DBMemo2", text);
    // This page has no memo beside its grid: the grid itself shows the full RCMDTEXT, in taller
    // rows.
    dbgSelRcmd = BuildListPage(tsSelected, "dbgSelRcmd", dm.dsRcmdData);
    dbgStdRcmd->setColumns(
        listColumns(QStringLiteral("Standard Recommendation List - Short Descriptions")));
    dbgCustRcmd->setColumns(
        listColumns(QStringLiteral("Custom Recommendation List - Short Descriptions")));
    dbgSelRcmd->setReadOnly(false);
    dbgSelRcmd->setColumns({{QStringLiteral("ORDER_"), QStringLiteral("Order"), 60},
                            {QStringLiteral("RCMDTEXT"),
                             QStringLiteral("Recommendations Selected for this Review"), 700}});
    // Multiplying first keeps the fraction in whole-number arithmetic: a default height of 30
    // becomes 7650 / 100 = 76, whereas 255 / 100 on its own would be 2.
    dbgSelRcmd->verticalHeader()->setDefaultSectionSize(
        dbgSelRcmd->verticalHeader()->defaultSectionSize() * 255 / 100);
    dbgSelRcmd->installEventFilter(this);

    // Nothing is connected yet, so the page change runs no slot and UpdatePage is called by hand
    // to set m_currentList and the buttons.
    pgcRcmd->setCurrentWidget(tsStandard);
    UpdatePage();

    // Each slot's work is copied into the returned lambda, since the connections outlive this
    // constructor.
    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    connect(pgcRcmd, &QTabWidget::currentChanged, this, run([this] {
                UpdatePage();
                TrySetFocus(pgcRcmd->currentWidget() == tsStandard ? dbgStdRcmd
                            : pgcRcmd->currentWidget() == tsCustom ? dbgCustRcmd
                                                                   : dbgSelRcmd);
            }));
    connect(dbgStdRcmd, &DbGrid::rowDoubleClicked, this, run([this] { dbgStdRcmdDblClick(); }));
    connect(dbgCustRcmd, &DbGrid::rowDoubleClicked, this, run([this] { dbgCustRcmdDblClick(); }));
    connect(dbgSelRcmd, &DbGrid::rowDoubleClicked, this, run([this] { dbgSelRcmdDblClick(); }));
    for (DbGrid* g : {dbgStdRcmd, dbgCustRcmd, dbgSelRcmd}) {
        g->horizontalHeader()->setSectionsClickable(true);
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g](int column) {
            runOrShowError(this, [this, g, column] { dbgTitleButtonClick(g, column); });
        });
    }
    connect(btnSearch, &QToolButton::clicked, this, run([this] { btnSearchClick(); }));
    connect(btnTop, &QToolButton::clicked, this, run([this] { btnTopClick(); }));
    connect(btnBottom, &QToolButton::clicked, this, run([this] { btnBottomClick(); }));
    connect(btnAdd, &QPushButton::clicked, this, run([this] { btnAddClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, run([this] { btnDeleteClick(); }));
    connect(cbGroupsFilter, &QComboBox::currentIndexChanged, this,
            run([this] { cbGroupsFilterChange(); }));
    connect(cbLanguage, &QComboBox::currentIndexChanged, this,
            run([this] { cbGroupsFilterChange(); }));
}

// The entry that stands for all groups becomes an empty string, which the filter and the dialog
// take as no group.
QString TfrmRcmd::group() const {
    const QString g = cbGroupsFilter->currentText();
    return g == kAll ? QString() : g;
}

void TfrmRcmd::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

void TfrmRcmd::closeEvent(QCloseEvent* event) {
    runOrShowError(this, [] { dmRavloFrm->PostTables(); });
    TbasePartForm::closeEvent(event);
}

bool TfrmRcmd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgSelRcmd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a cell being edited reaches the grid before the cell
            // has written its text (the editor would from the event loop,
            // after the rows were read again): it writes it first, or the
            // order typed would go without a word.
            QWidget* editor = QApplication::focusWidget();
            // With the focus on the grid itself there is no cell editor to write back; the
            // ancestor test keeps out a focused widget that belongs to another control.
            if (editor && editor != dbgSelRcmd && dbgSelRcmd->isAncestorOf(editor))
                emit dbgSelRcmd->itemDelegate()->commitData(editor);
            runOrShowError(this, [this] { dbgSelRcmdKeyPress(); });
        }
    }
    return TbasePartForm::eventFilter(watched, event);
}

// Runs at each show: the review filters are set for CurrentRevKey and the current list is filtered
// anew, while the group box is filled and the ticks are rebuilt the first time only.
void TfrmRcmd::FormShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TdmRavloFrm& dm = *dmRavloFrm;
    try {
        SetReviewFilter(*AppDatabase, CurrentRevKey,
                        {dm.tblReview, dm.tblRcmdStd, dm.tblRcmdCust, dm.tblRcmdData}, true);
        if (m_firstShow) {
            m_firstShow = false;
            // Without the block, clearing and filling the box would run cbGroupsFilterChange for
            // each change of index; the call at the end does it once.
            QSignalBlocker block(cbGroupsFilter);
            cbGroupsFilter->clear();
            cbGroupsFilter->addItems(rcmd::GroupTitles(*AppDatabase, false));
            cbGroupsFilter->setCurrentIndex(0);
            RefreshSelectedMarks();
            TrySetFocus(dbgStdRcmd);
        }
        cbGroupsFilterChange();
    } catch (...) {
        // Override cursors stack, so setOverrideCursor needs its restore on the error path as
        // well, or the wait cursor would stay.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}

void TfrmRcmd::UpdatePage() {
    TdmRavloFrm& dm = *dmRavloFrm;
    QWidget* p = pgcRcmd->currentWidget();
    btnAdd->setEnabled(p != tsStandard);
    btnDelete->setEnabled(p != tsStandard);
    cbGroupsFilter->setEnabled(p != tsSelected);
    m_currentList = p == tsStandard ? static_cast<Dataset*>(dm.tblRcmdStd)
                    : p == tsCustom ? static_cast<Dataset*>(dm.tblRcmdCust)
                                    : static_cast<Dataset*>(dm.tblRcmdData);
    // A review's table that is still closed is filtered when its page is reached, unless there is
    // no current review.
    if (p == tsSelected && !dm.tblRcmdData->isActive() && !CurrentRevKey.isEmpty())
        SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblRcmdData}, true);
}

// Gives the list a row filter built from the two boxes and the review's type, then goes to the
// first row. A null or closed list and the review's own rows are left alone.
void TfrmRcmd::ApplyFilter(Dataset* list) {
    TdmRavloFrm& dm = *dmRavloFrm;
    if (!list || !list->isActive() || list == dm.tblRcmdData)
        return;
    rcmd::ListFilter f;
    // Index 0, and -1 while the box is empty, mean no group; a later entry filters by its title.
    f.group = cbGroupsFilter->currentIndex() > 0 ? group() : QString();
    f.audit = dm.tblReview->isActive() && !dm.tblReview->isEmpty() &&
              dm.tblReview->fieldByName(QStringLiteral("REVTYPE"))->asString() == u"A";
    f.spanish = cbLanguage->currentText() == u"Spanish";
    f.hasLanguage = list->findField(QStringLiteral("LANGUAGE")) != nullptr;
    list->setFiltered(false);
    // The filter is still in use after this method has returned, so it holds f by value. A field
    // the list lacks reads as empty text.
    list->setFilter([f](Dataset& ds) {
        const auto text = [&ds](const char* name) {
            Field* field = ds.findField(QLatin1String(name));
            return field ? field->asString() : QString();
        };
        return rcmd::RowVisible(f, text("GROUP1"), text("GROUP2"), text("LANGUAGE"));
    });
    list->setFiltered(true);
    list->first();
}

void TfrmRcmd::cbGroupsFilterChange() {
    ApplyFilter(m_currentList);
}

void TfrmRcmd::RefreshSelectedMarks() {
    TdmRavloFrm& dm = *dmRavloFrm;
    // The current keys are noted first, because refresh may leave each list on another row. The
    // marks are written directly to the database, so the open tables show them only after refresh.
    const QString stdKey = keyOf(dm.tblRcmdStd), custKey = keyOf(dm.tblRcmdCust);
    rcmd::RefreshSelectedMarks(*AppDatabase, CurrentRevKey);
    for (Table* t : {dm.tblRcmdStd, dm.tblRcmdCust, dm.tblRcmdData})
        if (t->isActive())
            t->refresh();
    try {
        if (!stdKey.isEmpty())
            dm.tblRcmdStd->locate(QStringLiteral("RCMDKEY"), stdKey);
        if (!custKey.isEmpty())
            dm.tblRcmdCust->locate(QStringLiteral("RCMDKEY"), custKey);
    } catch (...) {
        // Finding the rows again is a courtesy; the marks are what counts.
    }
}

// The dialog's result is not used: the marks are rebuilt after Cancel too.
void TfrmRcmd::openDialog(Dataset* list, int kind, int mode, const QString& key) {
    EditRecommendation(list, CurrentRevKey, key, group(), kind, mode);
    RefreshSelectedMarks();
}

// A ticked row is opened for removal and any other for choosing: SELECTED T gives mRemove, whose
// OK sets F and deletes the review's copy, and anything else gives mEdit, whose OK sets T and adds
// one.
void TfrmRcmd::chooseFrom(Table* list, int kind) {
    if (keyOf(list).isEmpty())
        return;
    const bool chosen = list->fieldByName(QStringLiteral("SELECTED"))->asString() == u"T";
    openDialog(list, kind, chosen ? TdlgRcmdEdit::mRemove : TdlgRcmdEdit::mEdit, keyOf(list));
}

void TfrmRcmd::dbgStdRcmdDblClick() {
    chooseFrom(dmRavloFrm->tblRcmdStd, TdlgRcmdEdit::kStandard);
}

void TfrmRcmd::dbgCustRcmdDblClick() {
    chooseFrom(dmRavloFrm->tblRcmdCust, TdlgRcmdEdit::kCustom);
}

void TfrmRcmd::dbgSelRcmdDblClick() {
    Table* list = dmRavloFrm->tblRcmdData;
    if (!list->isActive())
        return;
    // A cell edit still open in the grid is posted first, so that the dialog starts its own edit
    // on a saved row and its Cancel drops only what was done there.
    if (list->isEditing())
        list->post();
    // An empty list leads to adding. The empty key makes the dialog give the row a new one, on an
    // edit too.
    openDialog(list, TdlgRcmdEdit::kSelected,
               list->isEmpty() ? TdlgRcmdEdit::mAdd : TdlgRcmdEdit::mEdit, QString());
}

void TfrmRcmd::btnAddClick() {
    TdmRavloFrm& dm = *dmRavloFrm;
    QWidget* p = pgcRcmd->currentWidget();
    if (p == tsCustom)
        openDialog(dm.tblRcmdCust, TdlgRcmdEdit::kCustom, TdlgRcmdEdit::mAdd, QString());
    else if (p == tsSelected)
        openDialog(dm.tblRcmdData, TdlgRcmdEdit::kSelected, TdlgRcmdEdit::mAdd, QString());
}

void TfrmRcmd::btnDeleteClick() {
    if (!Confirm(QStringLiteral("Delete the selected Recommendation?")))
        return;
    Dataset* list = m_currentList;
    if (!list || !list->isActive() || list->isEmpty())
        return;
    // An edit in progress is dropped rather than posted, as its row is about to go.
    if (list->isEditing())
        list->cancel();
    list->remove();
    if (list == dmRavloFrm->tblRcmdData)
        partc::MarkPrintedChanged(*dmRavloFrm->tblReview, QStringLiteral("S_RCMD"));
    AppDatabase->commitRetaining();
    RefreshSelectedMarks();
}

// Saves an order typed in the grid: post comes before refresh, which reads the rows from the
// database again.
void TfrmRcmd::dbgSelRcmdKeyPress() {
    Table* data = dmRavloFrm->tblRcmdData;
    if (!data->isActive())
        return;
    if (data->isEditing())
        data->post();
    AppDatabase->commitRetaining();
    data->refresh();
}

void TfrmRcmd::dbgTitleButtonClick(DbGrid* grid, int column) {
    Field* f = grid->datasetModel()->fieldAt(column);
    auto* table =
        grid->dataSource() ? qobject_cast<Table*>(grid->dataSource()->dataset()) : nullptr;
    if (!f || !table)
        return;
    // A shipped sort index of the column orders the table and a second click
    // turns the direction; without one the rows are ordered by the column.
    QString& current = m_indexNames[table];
    const QString stem = indexStem(table->tableName(), f->name());
    // The prefix of the last name used decides the direction. With nothing stored, RcmdCust and
    // SHORTTEXT ask for IDXARCMDCSTSHRTTXT; a second click finds IDXA stored and asks for
    // IDXDRCMDCSTSHRTTXT.
    const bool ascending = !current.startsWith(QLatin1String("IDXA"));
    const QString candidate = (ascending ? QStringLiteral("IDXA") : QStringLiteral("IDXD")) + stem;
    if (AppDatabase->exists(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = :N"),
                            {{QStringLiteral("N"), candidate}})) {
        table->setIndexName(candidate);
        current = candidate;
    } else {
        table->setIndexFieldNames(f->name());
        // No index of this name is used here; it is stored for its ascending prefix, which makes
        // the arrow below ascending.
        current = QStringLiteral("IDXA") + stem;
    }
    for (DbGrid* g : {dbgStdRcmd, dbgCustRcmd, dbgSelRcmd})
        if (g->dataSource() && g->dataSource()->dataset() == table)
            g->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(column, current.startsWith(QLatin1String("IDXD"))
                                                           ? Qt::DescendingOrder
                                                           : Qt::AscendingOrder);
}

void TfrmRcmd::btnSearchClick() {
    TdmRavloFrm& dm = *dmRavloFrm;
    const bool selected = m_currentList == dm.tblRcmdData;
    DbGrid* grid = selected                          ? dbgSelRcmd
                   : m_currentList == dm.tblRcmdCust ? dbgCustRcmd
                                                     : dbgStdRcmd;
    // The search field is one the grid shows: the Selected page has no SHORTTEXT column.
    LocateInList(this, grid, selected ? QStringLiteral("RCMDTEXT") : QStringLiteral("SHORTTEXT"),
                 true);
}

void TfrmRcmd::btnTopClick() {
    MoveToListEnd(m_currentList, false);
}

void TfrmRcmd::btnBottomClick() {
    MoveToListEnd(m_currentList, true);
}

// The validator is given the review's key and not the form's contents, so the data is saved before
// the check.
bool TfrmRcmd::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsRcmd);
}

bool TfrmRcmd::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsRcmd);
}
