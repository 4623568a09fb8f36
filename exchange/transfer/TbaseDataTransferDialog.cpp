/*
 * Builds and drives a selection dialog, modal or embedded, whose real work sits in virtual hooks.
 * Execute calls Prepare, which loads the settings, applies the first view and opens the preview;
 * the dataset behind dsPreview then feeds the grid, the tick counting and the search. View actions
 * pass through chooseView to ApplyFilter, where an override can change one select line with
 * SetPreviewSqlLine, which ends in UpdatePreviewState. OK needs ticked rows and SelectionMade
 * before it runs Transfer. The checked view button is shared state: it decides whether OK is
 * usable and whether clicks change ticks.
 */
#include "exchange/transfer/TbaseDataTransferDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/browse/TdlgLocate.h"
#include "app/data/TdmRavloFrm.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/ViewFocusMark.h"

namespace {

// The last control of a box of controls that Tab meets (the folder box's
// browse button): the next stop goes after it. Tab order cannot be set from
// the box itself, which takes no focus.
QWidget* lastStopOf(QWidget* box) {
    // Starting with the box itself gives setTabOrder a valid widget even when no child takes Tab.
    // The order searched is that of the child tree, not of the screen layout.
    QWidget* last = box;
    for (QWidget* w : box->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            last = w;
    return last;
}

QAction* makeAction(QWidget* owner, const char* name, const QString& text,
                    const QKeySequence& key) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // With this context the key works while the focus is in the owner or one of its children,
        // so an embedded dialog does not take keys from the rest of the page.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Qt serves a widget-context shortcut through the widgets the action was added to; being the
    // action's parent alone would leave the key dead.
    owner->addAction(a);
    return a;
}

QToolButton* viewButton(QWidget* parent, const char* name, QAction* action) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(action->text());
    b->setCheckable(true);
    // Leaves the focus where it was when a view is switched by mouse, and keeps the buttons out of
    // the tab order.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(action->text() + QStringLiteral(" (") + action->shortcut().toString() +
                  QLatin1Char(')'));
    // A checkable button has already toggled itself when clicked arrives, so a click on the
    // checked view unchecks it first; chooseView then checks it again through CheckView.
    QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
    return b;
}

// The hourglass while the transfer runs, back to normal however it ends.
struct WaitCursor {
    // Qt stacks override cursors, so this push needs exactly one restore. The destructor gives it
    // even when Transfer throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TbaseDataTransferDialog::TbaseDataTransferDialog(QWidget* owner, Database* db)
    : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("baseDataTransferDialog"));
    // The program's connection can be null too; tbPreview then stays null and dsPreview has no
    // dataset, which the methods below test for.
    if (!db)
        db = AppDatabase;

    acOk = makeAction(this, "acOk", QStringLiteral("OK"), {});
    acCancel = makeAction(this, "acCancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    acAvailable = makeAction(this, "acAvailable", QStringLiteral("Available"),
                             QKeySequence(Qt::SHIFT | Qt::Key_F1));
    acUnavailable = makeAction(this, "acUnavailable", QStringLiteral("Unavailable"),
                               QKeySequence(Qt::SHIFT | Qt::Key_F2));
    acPrevious = makeAction(this, "acPrevious", QStringLiteral("Previous"),
                            QKeySequence(Qt::SHIFT | Qt::Key_F3));
    acAll = makeAction(this, "acAll", QStringLiteral("All"), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    acSearch =
        makeAction(this, "acSearch", QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_S));
    acSelectAll = makeAction(this, "acSelectAll", QStringLiteral("Select All"),
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    acUnselectAll = makeAction(this, "acUnselectAll", QStringLiteral("Un-select All"),
                               QKeySequence(Qt::CTRL | Qt::Key_U));

    auto* main = new QVBoxLayout(this);

    auto* folderRow = new QHBoxLayout;
    lbFolder = new QLabel(QStringLiteral("Folder"), this);
    lbFolder->setObjectName(QStringLiteral("lbFolder"));
    DirectoryEdit = new TDirectoryEdit(this);
    DirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
    lbFolder->setBuddy(DirectoryEdit);
    folderRow->addWidget(lbFolder);
    folderRow->addWidget(DirectoryEdit, 1);
    main->addLayout(folderRow);

    ButtonPanel = new QFrame(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* views = new QHBoxLayout(ButtonPanel);
    views->setContentsMargins(0, 0, 0, 0);
    sbAvailable = viewButton(ButtonPanel, "sbAvailable", acAvailable);
    sbUnavailable = viewButton(ButtonPanel, "sbUnavailable", acUnavailable);
    sbPrevious = viewButton(ButtonPanel, "sbPrevious", acPrevious);
    sbAll = viewButton(ButtonPanel, "sbAll", acAll);
    for (QToolButton* b : {sbAvailable, sbUnavailable, sbPrevious, sbAll}) views->addWidget(b);
    views->addStretch(1);
    main->addWidget(ButtonPanel);

    m_content = new QHBoxLayout;
    auto* gridHolder = new QWidget(this);
    m_gridStack = new QStackedLayout(gridHolder);
    SelectionGrid = new DbGrid(gridHolder);
    SelectionGrid->setObjectName(QStringLiteral("SelectionGrid"));
    SelectionGrid->verticalHeader()->hide();
    SelectionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectionGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses in an item view arrive at its viewport, so a filter on the grid itself would
    // miss the clicks eventFilter needs.
    SelectionGrid->viewport()->installEventFilter(this);
    MessagePanel = new QFrame(gridHolder);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setFrameShape(QFrame::StyledPanel);
    auto* msg = new QVBoxLayout(MessagePanel);
    auto* noData = new QLabel(QStringLiteral("No Data"), MessagePanel);
    QFont bold = noData->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    noData->setFont(bold);
    msg->addStretch(1);
    msg->addWidget(noData, 0, Qt::AlignHCenter);
    msg->addWidget(
        new QLabel(QStringLiteral("There is no data for the selected view."), MessagePanel), 0,
        Qt::AlignHCenter);
    msg->addStretch(1);
    // The stack shows one page at a time. The grid is added first and so is the current page until
    // UpdatePreviewState decides otherwise.
    m_gridStack->addWidget(SelectionGrid);
    m_gridStack->addWidget(MessagePanel);
    m_content->addWidget(gridHolder, 1);
    main->addLayout(m_content, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    BindButton(btnOk, acOk);
    BindButton(btnCancel, acCancel);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(acSelectAll);
    PopupMenu->addAction(acUnselectAll);
    PopupMenu->addSeparator();
    PopupMenu->addAction(acSearch);
    connect(SelectionGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu->popup(SelectionGrid->viewport()->mapToGlobal(p));
    });

    // Each call puts its second widget right after its first, so the chain is built from front to
    // back. AddFileList later splices its list into the first link.
    setTabOrder(lastStopOf(DirectoryEdit), SelectionGrid);
    setTabOrder(SelectionGrid, btnOk);
    setTabOrder(btnOk, btnCancel);

    dsPreview = new DataSource(nullptr, this);
    dsPreview->setObjectName(QStringLiteral("dsPreview"));
    if (db) {
        tbPreview = new TPreviewQuery(*db, this);
        tbPreview->setObjectName(QStringLiteral("tbPreview"));
        dsPreview->setDataset(tbPreview);
    }
    // The grid is tied to dsPreview and not to tbPreview, so a descendant can swap the dataset
    // there and leave the grid alone.
    SelectionGrid->setDataSource(dsPreview);

    connect(acOk, &QAction::triggered, this, &TbaseDataTransferDialog::acOkExecute);
    connect(acCancel, &QAction::triggered, this, [this] { setModalResult(mrCancel); });
    connect(acAvailable, &QAction::triggered, this, [this] { chooseView(tvAvailable); });
    connect(acUnavailable, &QAction::triggered, this, [this] { chooseView(tvUnavailable); });
    connect(acPrevious, &QAction::triggered, this, [this] { chooseView(tvPrevious); });
    connect(acAll, &QAction::triggered, this, [this] { chooseView(tvAll); });
    connect(acSearch, &QAction::triggered, this, &TbaseDataTransferDialog::acSearchExecute);
    connect(acSelectAll, &QAction::triggered, this, [this] { selectAll(true); });
    connect(acUnselectAll, &QAction::triggered, this, [this] { selectAll(false); });
    connect(SelectionGrid, &DbGrid::rowDoubleClicked, this,
            &TbaseDataTransferDialog::gridDoubleClicked);

    // Marks the button without fetching rows. ApplyFilter called from here would reach the base
    // version, because the descendant is not constructed yet; Prepare makes that call later.
    CheckView(tvAvailable);
    resize(560, 420);
}

// Defined here, where IniFile is a complete type, because the unique_ptr member has to delete it;
// the header merely declares the class.
TbaseDataTransferDialog::~TbaseDataTransferDialog() = default;

Dataset* TbaseDataTransferDialog::PreviewDataset() const {
    // Asks dsPreview rather than tbPreview, since a descendant may have put a dataset of its own
    // there.
    return dsPreview->dataset();
}

void TbaseDataTransferDialog::SetGridColumns(const QList<DbGridColumn>& columns) {
    QList<DbGridColumn> cols = columns;
    for (DbGridColumn& c : cols) c.readOnly = true;
    SelectionGrid->setColumns(cols);
}

namespace {
// The file list: moving to a file chooses it, and so does every click on a
// file, also on the one that is current already (after "required data file
// missing" the user mends the file and clicks it again to read it anew).
class TransferFileList : public QTreeWidget {
public:
    TransferFileList(QWidget* parent, std::function<void(const QString&)> onChoose)
        : QTreeWidget(parent), m_onChoose(std::move(onChoose)) {
        // Covers keys and clicks that move to another file. The item is null when no current item
        // is left, and then nothing is chosen.
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (item)
                m_onChoose(item->text(0));
        });
        connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
            // A click that made the file current has chosen it already.
            if (item && item == m_currentAtPress)
                m_onChoose(item->text(0));
            m_currentAtPress = nullptr;
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Must be read before the base handler, which moves the current item. With A current, a
        // press on B stores null, the base handler reports B through currentItemChanged, and
        // itemClicked finds no match. A second click on B stores B, the current item does not
        // change, and itemClicked reports it. Either way the file is chosen once per click.
        QTreeWidgetItem* current = currentItem();
        m_currentAtPress =
            event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) == current
                ? current
                : nullptr;
        QTreeWidget::mousePressEvent(event);
    }

private:
    std::function<void(const QString&)> m_onChoose;
    // Lives from press to click. It is compared with the clicked item but not dereferenced.
    QTreeWidgetItem* m_currentAtPress = nullptr;
};
}  // namespace

QTreeWidget* TbaseDataTransferDialog::AddFileList(
    const QString& heading, const std::function<void(const QString&)>& onChoose) {
    auto* list = new TransferFileList(this, onChoose);
    list->setObjectName(QStringLiteral("lvFiles"));
    list->setHeaderLabels({heading});
    list->setRootIsDecorated(false);
    ViewFocusMark::install(list);
    // Position 0 puts the list left of the grid, and the stretch of 1 equals the grid's, so both
    // share the width evenly.
    m_content->insertWidget(0, list, 1);
    // These two calls insert the list between the folder box and the grid; the chain from the grid
    // to the buttons stays as the constructor made it.
    setTabOrder(lastStopOf(DirectoryEdit), list);
    setTabOrder(list, SelectionGrid);
    return list;
}

// The object is created at the first call and kept by the dialog, so the returned reference must
// not outlive the dialog.
IniFile& TbaseDataTransferDialog::Settings() {
    if (m_settings)
        m_settings->reload();
    else
        m_settings = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return *m_settings;
}

void TbaseDataTransferDialog::LoadFolderSetting(const QString& key) {
    DirectoryEdit->setText(
        Settings().readString(QStringLiteral("General"), key, ProgramFolder::path()));
}

void TbaseDataTransferDialog::SaveFolderSetting(const QString& key) {
    // Settings() rereads the file first, so the value is written onto its present contents and not
    // onto a copy from when the dialog opened.
    Settings().writeString(QStringLiteral("General"), key, DirectoryEdit->text());
}

void TbaseDataTransferDialog::Inform(const QString& text) {
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
}

void TbaseDataTransferDialog::Warn(const QString& text) {
    QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}

// ---- selection

QStringList TbaseDataTransferDialog::GetSelectedList(const QString& fieldName) {
    // A missing or closed dataset gives an empty list; unlike SelectedCount, this method does not
    // open it.
    Dataset* ds = PreviewDataset();
    if (!ds || !ds->isActive())
        return {};
    if (Embedded) {
        // The owner's page works on the row the user stands on, ticked or not.
        if (ds->isEmpty())
            return {};
        return {ds->value(fieldName).toString()};
    }
    return transfer::TickedValues(*ds, fieldName);
}

int TbaseDataTransferDialog::GetSelectedValues(const QString& fieldName, QStringList& list) {
    const QStringList values = GetSelectedList(fieldName);
    // Appends without clearing the list or dropping duplicates. With 2 entries in the list and 3
    // values found, the list ends with 5 and the result is 3.
    list.append(values);
    return int(values.size());
}

int TbaseDataTransferDialog::SelectedCount() {
    // Embedded work goes by the current row, so the answer is 1 without a look at the ticks or the
    // dataset.
    if (Embedded)
        return 1;
    Dataset* ds = PreviewDataset();
    if (!ds)
        return 0;
    // Counting needs rows, so a closed preview is opened here; the call can therefore run the
    // query.
    if (!ds->isActive())
        ds->open();
    return transfer::TickedCount(*ds);
}

// Empty bodies instead of pure virtuals let a descendant override just the hooks it needs. Prepare
// opens the preview itself for the case that ApplyFilter did not.
void TbaseDataTransferDialog::Transfer() {}
void TbaseDataTransferDialog::ApplyFilter(int) {}
void TbaseDataTransferDialog::MoveBackToAvailable(Dataset&) {}
void TbaseDataTransferDialog::LoadSettings() {}
void TbaseDataTransferDialog::SaveSettings() {}

// ---- views

int TbaseDataTransferDialog::CurrentView() const {
    // The order must match TransferView, because the index is returned as the view: sbPrevious
    // stands at 2, the value of tvPrevious. CheckView and chooseView rely on the same order.
    const QToolButton* buttons[] = {sbAvailable, sbUnavailable, sbPrevious, sbAll};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

void TbaseDataTransferDialog::CheckView(int view) {
    QToolButton* buttons[] = {sbAvailable, sbUnavailable, sbPrevious, sbAll};
    // setChecked does not emit clicked, the signal that triggers the view actions, so no filter
    // runs. A view of -1 matches no index and unchecks all four.
    for (int i = 0; i < 4; ++i) buttons[i]->setChecked(i == view);
}

void TbaseDataTransferDialog::chooseView(int view) {
    // A view the dialog does not offer (its button or the whole panel hidden)
    // is not chosen by its key either: it would turn OK off with no button
    // left to turn it on again.
    const QToolButton* buttons[] = {sbAvailable, sbUnavailable, sbPrevious, sbAll};
    // The view is an array index here, so it must be 0 to 3; -1 is allowed in CheckView but not in
    // this method. isHidden looks at the widget's own hidden state, so a button still counts as
    // offered while its dialog is not on screen.
    if (ButtonPanel->isHidden() || buttons[view]->isHidden())
        return;
    // Must come before ApplyFilter: an override that reopens the preview reaches
    // UpdatePreviewState, which reads CurrentView to decide about OK.
    CheckView(view);
    // OK transfers the Available rows only.
    acOk->setEnabled(view == tvAvailable);
    ApplyFilter(view);
}

void TbaseDataTransferDialog::UpdatePreviewState() {
    // With the check skipped, OK stays as chooseView left it and the dataset is not moved to its
    // first row.
    if (SkipPreviewCheck)
        return;
    if (!SelectionGrid->dataSource())
        SelectionGrid->setDataSource(dsPreview);
    Dataset* ds = PreviewDataset();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        m_gridStack->setCurrentWidget(MessagePanel);
        // Applies in the Available view too, as there is nothing to transfer. A later call that
        // finds rows enables OK again by the view.
        acOk->setEnabled(false);
        return;
    }
    m_gridStack->setCurrentWidget(SelectionGrid);
    SelectionGrid->setDataSource(dsPreview);
    acOk->setEnabled(CurrentView() == tvAvailable);
    ds->first();
}

void TbaseDataTransferDialog::SetPreviewSqlLine(int index, const QString& text) {
    if (!tbPreview)
        return;
    // Painting stops while the preview is closed and reopened, so the grid does not flash empty in
    // between.
    SelectionGrid->setUpdatesEnabled(false);
    try {
        tbPreview->close();
        tbPreview->setLine(index, text);
        tbPreview->open();
    } catch (...) {
        // A failed statement must not leave the grid frozen, so painting resumes before the error
        // goes on to the caller.
        SelectionGrid->setUpdatesEnabled(true);
        throw;
    }
    // Runs before painting resumes, so the right page and the first row appear in one step.
    UpdatePreviewState();
    SelectionGrid->setUpdatesEnabled(true);
}

int TbaseDataTransferDialog::Execute() {
    Prepare();
    // An embedded dialog is shown by its owner's page, so there is no modal result to wait for.
    if (Embedded)
        return mrNone;
    return ShowModal();
}

void TbaseDataTransferDialog::Prepare() {
    // The settings come first so that they are in place when the ApplyFilter override runs.
    LoadSettings();
    ApplyFilter(tvAvailable);
    Dataset* ds = PreviewDataset();
    // An override that used SetPreviewSqlLine has opened the preview already; this covers the base
    // ApplyFilter and other datasets.
    if (ds && !ds->isActive())
        ds->open();
    UpdatePreviewState();
}

// ---- grid

bool TbaseDataTransferDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SelectionGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Set by a press anywhere in the rows area, even one that changes no tick, so a click is
        // enough to confirm ticks that were preset.
        SelectionMade = true;
        if (!Embedded && CurrentView() == tvAvailable)
            transfer::TickZoneClick(*SelectionGrid,
                                    static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    // The press is passed on after the tick handling, so the grid can still react to it as usual.
    return TbaseForm::eventFilter(watched, event);
}

void TbaseDataTransferDialog::gridDoubleClicked() {
    Dataset* ds = PreviewDataset();
    if (CurrentView() != tvPrevious || !ds || !ds->isActive())
        return;
    const auto answer = QMessageBox::information(
        this, windowTitle(), QStringLiteral("Do you wish to move this record back to Available?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        MoveBackToAvailable(*ds);
    // The list shows what the database now holds, whatever was answered.
    ds->close();
    ds->open();
    // If the row moved back was the last one, this call replaces the grid with the No Data panel.
    UpdatePreviewState();
}

void TbaseDataTransferDialog::selectAll(bool on) {
    Dataset* ds = PreviewDataset();
    if (!ds)
        return;
    // Un-select All also withdraws the confirmation, so OK needs a new click in the grid or Select
    // All.
    SelectionMade = on;
    if (ds->isActive())
        transfer::SetAllTicked(*ds, on);
}

void TbaseDataTransferDialog::acSearchExecute() {
    Dataset* ds = PreviewDataset();
    if (!ds || !ds->isActive() || ds->fieldCount() == 0)
        return;
    // This may be null or the tick column. With the columns SELECTED and TABLEDESCRIPTION and the
    // tick column selected, the search goes to TABLEDESCRIPTION. If no field is found that way,
    // the dataset's first field is used.
    Field* f = SelectionGrid->selectedField();
    if (!f || f->name().compare(transfer::kSelectedField, Qt::CaseInsensitive) == 0) {
        // Search the first shown text column rather than the ticks.
        for (const DbGridColumn& c : SelectionGrid->columns())
            if (!c.checkBox) {
                f = ds->findField(c.fieldName);
                break;
            }
    }
    auto* dlg = new TdlgLocate(SelectionGrid, f ? f->name() : ds->field(0)->name(), this);
    dlg->exec();
}

void TbaseDataTransferDialog::acOkExecute() {
    // Ticks can come preset from the select, so their count alone does not show that the user
    // chose anything; SelectionMade adds that.
    if (SelectedCount() > 0 && SelectionMade) {
        // Cleared for each attempt; otherwise a KeepOpen from an earlier refusal would hold the
        // dialog open after a transfer that worked.
        m_keepOpen = false;
        {
            // The inner block ends the hourglass before the modal result is set.
            WaitCursor wait;
            Transfer();
        }
        if (CloseOnOk && !m_keepOpen)
            setModalResult(mrOk);
        return;
    }
    Inform(QStringLiteral("Nothing Selected. Please make a selection then try again."));
}

void TbaseDataTransferDialog::closeEvent(QCloseEvent* event) {
    // Saving happens here and not in the destructor, because SaveSettings is virtual and the
    // descendant must still be whole. The flag is set before storing, so a second close event does
    // not save again. The modal result is not looked at.
    if (event->isAccepted() && !m_settingsSaved) {
        m_settingsSaved = true;
        StoreOnClosing(QStringLiteral("The transfer's settings"), [this] { SaveSettings(); });
    }
    TbaseForm::closeEvent(event);
}
