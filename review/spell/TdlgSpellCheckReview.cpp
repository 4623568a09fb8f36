/*
 * Walks one review's text columns through the spell checker, row by row, inside an embedded notes
 * editor. Prepare loads the SPELL_CHECK entries into m_items and the grid and ties the editor to
 * tbItem through dsItem. Ok starts RunSpellCheck, which steps m_current over the ticked entries
 * and calls checkItem for each. checkItem points tbItem at the entry's table and column, filters
 * it to the review and posts the rows one at a time. Prepare has to run before Ok can work,
 * because it creates frmNotes and fills the list.
 */
#include "review/spell/TdlgSpellCheckReview.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "app/services/TSpellCheckServices.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

TdlgSpellCheckReview::TdlgSpellCheckReview(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("dlgSpellCheckReview"));
    setWindowTitle(QStringLiteral("Spell Check Review"));
    setProperty("HelpContext", 250);
    Speller = &SpellCheckServices();

    // The table starts without a name: checkItem gives it the current item's table before opening
    // it.
    tbItem = new Table(dmRavloFrm->dbRavloData(), {}, this);
    tbItem->setObjectName(QStringLiteral("tbItem"));
    dsItem = new DataSource(tbItem, this);
    dsItem->setObjectName(QStringLiteral("dsItem"));

    acOk = new QAction(QStringLiteral("Ok"), this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcut(QKeySequence(Qt::Key_F12));
    acCancel = new QAction(QStringLiteral("Cancel"), this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {acOk, acCancel}) {
        // The shortcuts act while the focus is in this dialog or one of its children, which
        // includes the embedded editor, and not in other windows.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // RunSpellCheck throws database errors on after tidying up. They have to end here as a
    // warning, since an exception must not travel out of a slot into Qt's event loop.
    connect(acOk, &QAction::triggered, this, [this] {
        try {
            acOkExecute();
        } catch (const std::exception& e) {
            QMessageBox::warning(this, QApplication::applicationName(),
                                 QString::fromUtf8(e.what()));
        }
    });
    connect(acCancel, &QAction::triggered, this, &TdlgSpellCheckReview::acCancelExecute);

    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    tsItems = new QWidget;
    tsItems->setObjectName(QStringLiteral("tsItems"));
    grdItems = new QTableWidget(0, 2, tsItems);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral(" * "), QStringLiteral("Description")});
    grdItems->verticalHeader()->hide();
    grdItems->horizontalHeader()->setStretchLastSection(true);
    grdItems->setColumnWidth(0, 30);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move through the items.
    grdItems->setTabKeyNavigation(false);
    // Column 0 carries the tick. The row test covers a grid row that has no entry in m_items yet,
    // as is the case while loadItems is filling the grid.
    connect(grdItems, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 && item->row() < m_items.size())
            m_items[item->row()].selected = item->checkState() == Qt::Checked;
    });
    auto* itemsLayout = new QVBoxLayout(tsItems);
    itemsLayout->addWidget(grdItems);

    tsProgress = new QWidget;
    tsProgress->setObjectName(QStringLiteral("tsProgress"));
    lblItemCaption = new QLabel(QStringLiteral("Item:"), tsProgress);
    lblItemCaption->setObjectName(QStringLiteral("lblItemCaption"));
    lblItem = new QLabel(tsProgress);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    ProgressBar = new QProgressBar(tsProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    pnlEditor = new QWidget(tsProgress);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    auto* editorLayout = new QVBoxLayout(pnlEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(lblItemCaption);
    labelRow->addWidget(lblItem, 1);
    auto* progressLayout = new QVBoxLayout(tsProgress);
    progressLayout->addLayout(labelRow);
    progressLayout->addWidget(ProgressBar);
    progressLayout->addWidget(pnlEditor, 1);
    pcPages->addWidget(tsItems);
    pcPages->addWidget(tsProgress);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    BindButton(btnOk, acOk);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    BindButton(btnCancel, acCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPages, 1);
    layout->addLayout(buttons);
    resize(560, 460);
}

TdlgSpellCheckReview::~TdlgSpellCheckReview() = default;

// Sets up everything a run needs. The editor is created here and not in the constructor, as a
// child of the dialog, so each call makes a new one; call this once per dialog.
void TdlgSpellCheckReview::Prepare(const QString& revKey) {
    m_revKey = revKey;
    pcPages->setCurrentWidget(tsItems);
    const QVariant name =
        dmRavloFrm->GetFieldValue(QStringLiteral("select name_ from review where revkey = :REVKEY"),
                                  QStringLiteral("Name_"), {{QStringLiteral("REVKEY"), revKey}});
    setWindowTitle(QStringLiteral("Spell check ") + name.toString());
    frmNotes = new TMainForm(this, false, false);
    frmNotes->setObjectName(QStringLiteral("frmNotes"));
    frmNotes->EmbedIn(pnlEditor);
    pnlEditor->layout()->addWidget(frmNotes);
    frmNotes->Editor->setDataSource(dsItem);
    frmNotes->SetupRuler();
    loadItems();
}

void TdlgSpellCheckReview::CheckReview(const QString& revKey) {
    Prepare(revKey);
    Speller->SetShowCompletedDialog(false);
    // Copied to a local because the dialog no longer exists when ShowModal returns, so the member
    // could not be read to switch the completed message back on.
    TSpellCheckServices* speller = Speller;
    ShowModal();  // frees the dialog
    speller->SetShowCompletedDialog(true);
}

void TdlgSpellCheckReview::loadItems() {
    m_items.clear();
    const QList<QVariantList> rows = dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select 'T' as Selected, TableName, ColumnName, Description,\n"
                       "  FilterKey, FilterValue,RTF, order_\n"
                       "from Spell_Check\n"
                       "order by order_"));
    // Setting cells would otherwise fire itemChanged for rows that are still being built.
    const QSignalBlocker block(grdItems);
    grdItems->setRowCount(int(rows.size()));
    for (const QVariantList& r : rows) {
        Item item;
        item.selected = r.at(0).toString() == QLatin1String("T");
        item.tableName = r.at(1).toString().trimmed();
        item.columnName = r.at(2).toString().trimmed();
        item.description = r.at(3).toString();
        item.filterKey = r.at(4).toString().trimmed();
        item.filterValue = r.at(5).toString();
        item.rtf = r.at(6).toString();
        item.order = r.at(7).toInt();
        // The size before the append is the new row's number, so grid row n and m_items[n]
        // describe the same entry. Sorting the grid would break the tick handler, which relies on
        // this.
        const int row = int(m_items.size());
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(item.selected ? Qt::Checked : Qt::Unchecked);
        grdItems->setItem(row, 0, tick);
        auto* text = new QTableWidgetItem(item.description);
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grdItems->setItem(row, 1, text);
        m_items << item;
    }
}

// With revKey "R7", filterKey "kind" and filterValue "A" the result is REVKEY = R7 and KIND = A.
// Without a filterKey it is REVKEY alone. The keys are upper case, so a filterKey of "revkey"
// would replace the review's own value.
QVariantMap TdlgSpellCheckReview::ItemFilter(const QString& revKey, const Item& item) {
    QVariantMap filter{{QStringLiteral("REVKEY"), revKey}};
    if (!item.filterKey.isEmpty())
        filter.insert(item.filterKey.toUpper(), item.filterValue);
    return filter;
}

// Outside a run m_current is -1 and the filter is empty, so checkItem must be called only while
// RunSpellCheck has m_current on the same item.
QVariantMap TdlgSpellCheckReview::ItemFilter() const {
    if (m_current < 0 || m_current >= m_items.size())
        return {};
    return ItemFilter(m_revKey, m_items.at(m_current));
}

// Whole-number division rounds down: 1 of 3 gives 33, and 3 of 3 gives 100. An empty list gives 0
// instead of dividing by zero.
int TdlgSpellCheckReview::Progress(int done, int total) {
    return total <= 0 ? 0 : done * 100 / total;
}

void TdlgSpellCheckReview::checkItem(const Item& item) {
    lblItem->setText(item.description);
    lblItem->repaint();
    if (item.rtf == QLatin1String("T"))
        frmNotes->SetPlainTextOff();
    else
        frmNotes->SetPlainTextOn();
    // Names from SPELL_CHECK reach SQL only when the schema has them.
    Database& db = dmRavloFrm->dbRavloData();
    // The filter's column names come partly from SPELL_CHECK as well, so they are tested along
    // with the item's table and column. One unknown name puts the item on the skipped list before
    // tbItem is touched.
    const QStringList filterColumns = ItemFilter().keys();
    bool known = db.tableExists(item.tableName) && db.columnExists(item.tableName, item.columnName);
    for (const QString& c : filterColumns) known = known && db.columnExists(item.tableName, c);
    if (!known) {
        m_skipped << item.description;
        return;
    }
    // The previous item's table is closed and its filter dropped first, since those filter columns
    // need not exist in the next table. The new filter is set before the loop goes to the first
    // row, so no row of another review is edited.
    tbItem->close();
    tbItem->clearFilter();
    tbItem->setTableName(item.tableName);
    frmNotes->Editor->setDataField(item.columnName.toUpper());
    tbItem->open();
    tbItem->setFilterValues(ItemFilter());
    tbItem->setFiltered(true);
    for (tbItem->first(); !tbItem->eof(); tbItem->next()) {
        tbItem->edit();
        // Lets the window repaint between rows. User input stays out, so a click on Finished or
        // Cancel cannot close the dialog in the middle of the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (Speller->CheckSpelling(frmNotes->Editor) == QDialog::Rejected) {
            tbItem->cancel();  // this row's check was cancelled: next row
            continue;
        }
        // Each row is posted and committed by itself: a later cancel or failure leaves the rows
        // already checked in the database.
        tbItem->post();
        db.commitRetaining();
    }
}

void TdlgSpellCheckReview::RunSpellCheck() {
    pcPages->setCurrentWidget(tsProgress);
    m_skipped.clear();
    dmRavloFrm->EnableTableControls(false);
    const int total = int(m_items.size());
    int done = 0;
    try {
        // The loop counter is the member that ItemFilter() reads. Both ways out set it back to -1,
        // close tbItem and turn the table controls on again; a new exit would have to do the same.
        for (m_current = 0; m_current < total; ++m_current) {
            const Item item = m_items.at(m_current);
            if (!item.selected)
                continue;
            checkItem(item);
            ++done;
            ProgressBar->setValue(Progress(done, total));
        }
    } catch (...) {
        m_current = -1;
        tbItem->close();
        dmRavloFrm->EnableTableControls(true);
        throw;
    }
    m_current = -1;
    tbItem->close();
    dmRavloFrm->EnableTableControls(true);
    // A finished dialog offers no second run. Hiding the action as well as the button also takes
    // F12 out of use.
    acOk->setVisible(false);
    btnOk->hide();
    acCancel->setText(QStringLiteral("Finished"));
    btnCancel->setText(QStringLiteral("Finished"));
    if (!m_skipped.isEmpty())
        QMessageBox::information(
            this, QApplication::applicationName(),
            QStringLiteral("These items name no table or column of the database and were not "
                           "checked:\n%1")
                .arg(m_skipped.join(QLatin1Char('\n'))));
}

void TdlgSpellCheckReview::acOkExecute() {
    RunSpellCheck();
}

void TdlgSpellCheckReview::acCancelExecute() {
    // The editor lets go of the data source before the dialog closes. frmNotes is null when
    // Prepare was never called.
    if (frmNotes)
        frmNotes->Editor->setDataSource(nullptr);
    setModalResult(mrCancel);
    // In a modal run the result set above ends the dialog. When it is shown without one, nothing
    // waits for the result and it has to be closed directly.
    if (!isModalRunning())
        close();
}
