/*
 * Shows one review's notes in a grid beside an embedded editor, both working on the same query
 * through dsNotes, so moving in the grid changes the note in the editor. The constructor builds
 * the window with the query closed; CleanNotes then tidies the rows, opens the query and attaches
 * the editor. Until that has happened the ticking, deleting and saving handlers return at once.
 * Pending edits go through writeBack, which posts and commits them, and callers use its result to
 * decide whether to go on.
 */
#include "review/notes/TfrmListAllNotes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramClosing.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/WholeToolBar.h"
#include "review/ReviewHooks.h"
#include "review/notes/NotesStore.h"

namespace {

// The same name is used to ask whether the report is available and to run it, so the Print button
// and the call cannot drift apart.
constexpr char kReport[] = "TrptListAllNotes";

// Gives an empty text for a field the dataset does not have, so the description can be computed
// without a check for each column.
QString text(const Dataset& ds, const char* field) {
    const Field* f = ds.findField(QLatin1String(field));
    return f ? f->value().toString() : QString();
}

}  // namespace

TfrmListAllNotes::TfrmListAllNotes(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("frmListAllNotes"));
    setWindowTitle(QStringLiteral("List all Notes"));
    setProperty("HelpContext", 162);
    // Anything but OK counts as a refusal, including closing the box.
    Confirm = [this](const QString& question) {
        return QMessageBox::question(this, QApplication::applicationName(), question,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ShowError = [this](const QString& message) {
        // As the program closes (a logout, a shutdown) nobody reads a box.
        if (!LogIfProgramClosing(message))
            QMessageBox::warning(this, QApplication::applicationName(), message);
    };

    Database& db = dmRavloFrm->dbRavloData();
    qyNotes = new Query(db, NotesStore::NotesSelectSql(), this);
    qyNotes->setObjectName(QStringLiteral("qyNotes"));
    // The comparison uses "=", which matches no null, so a row without a second source could not
    // be updated or deleted here. NotesStore::CleanNotes has filled such gaps with "XX" before the
    // query is opened. LABEL is not among the written columns, so storing a note leaves it as it
    // is.
    const QString keys = QStringLiteral(
        " where RevKey = :OLD_REVKEY and Source = :OLD_SOURCE and Source2 = :OLD_SOURCE2");
    qyNotes->setModifySql(QStringLiteral("update Note set RevKey = :REVKEY, Source = :SOURCE, "
                                         "Source2 = :SOURCE2, Memo = :MEMO, Tag = :TAG") +
                          keys);
    qyNotes->setInsertSql(
        QStringLiteral("insert into Note (RevKey, Source, Source2, Memo, Tag) values (:REVKEY, "
                       ":SOURCE, :SOURCE2, :MEMO, :TAG)"));
    qyNotes->setDeleteSql(QStringLiteral("delete from Note") + keys);
    // The width equals the 64 characters to which CombinedDescription cuts its result; change both
    // together.
    qyNotes->addCalculatedField(QStringLiteral("COMBINED_DESCRIPTION"), ColumnType::Text, 64);
    qyNotes->onCalcFields = [](Dataset& ds) {
        NotesStore::NoteItem item;
        item.source = text(ds, "SOURCE");
        item.description2 = text(ds, "DESCRIPTION2");
        item.driverName = text(ds, "DRIVER_NAME");
        item.reportNumber = text(ds, "REPORT_NUMBER");
        item.shippingPaperNumber = text(ds, "SHIPPING_PAPER_NUMBER");
        item.shipmentNumber = text(ds, "SHIPMENTNUMBER");
        item.claimNumber = text(ds, "CLAIMNUMBER");
        ds.setValue(QStringLiteral("COMBINED_DESCRIPTION"), NotesStore::CombinedDescription(item));
    };
    dsNotes = new DataSource(qyNotes, this);
    dsNotes->setObjectName(QStringLiteral("dsNotes"));

    auto makeAction = [this](const char* name, const QString& caption, const QString& hint,
                             void (TfrmListAllNotes::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint.isEmpty() ? caption : hint);
        // The shortcut works only while the focus is in this window or one of its children, so
        // Escape does not close the list from elsewhere in the program. The context refers to the
        // widget the action was added to, which is why addAction is needed besides the tool bar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // Exceptions must not travel through Qt's signal delivery, so each handler's errors end
        // here as a message. Handlers can therefore let database errors pass.
        connect(a, &QAction::triggered, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        });
        return a;
    };
    acSelectAll = makeAction("acSelectAll", QStringLiteral("Select All"),
                             QStringLiteral("Select all"), &TfrmListAllNotes::acSelectAllExecute);
    acUnselectAll = makeAction("acUnselectAll", QStringLiteral("Unselect All"), {},
                               &TfrmListAllNotes::acUnselectAllExecute);
    acDelete = makeAction("acDelete", QStringLiteral("Delete"), QStringLiteral("Delete Note"),
                          &TfrmListAllNotes::acDeleteExecute);
    acPrintAll =
        makeAction("acPrintAll", QStringLiteral("Print"), {}, &TfrmListAllNotes::acPrintAllExecute);
    acSave =
        makeAction("acSave", QStringLiteral("Save Note"), {}, &TfrmListAllNotes::acSaveExecute);
    acClose = makeAction("acClose", QStringLiteral("Close"), {}, &TfrmListAllNotes::acCloseExecute);
    acClose->setShortcut(QKeySequence(Qt::Key_Escape));

    ToolBar = new WholeToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {acSelectAll, acUnselectAll, acDelete, acPrintAll, acSave, acClose})
        ToolBar->addAction(a);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter1"));
    Grid = new DbGrid(Splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setReadOnly(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    const int ch = Grid->fontMetrics().averageCharWidth();
    DbGridColumn tick;
    tick.fieldName = QStringLiteral("TAG");
    tick.title = QStringLiteral(" * ");
    tick.width = 2 * ch + 16;
    tick.checkBox = true;
    // The list turns the tick itself on a press (GridMouseDown); the grid's
    // check box would turn it back on the release.
    tick.readOnly = true;
    DbGridColumn described;
    described.fieldName = QStringLiteral("COMBINED_DESCRIPTION");
    described.title = QStringLiteral("Note List");
    // Room for the longest kind of note: "Loss and Damage Claim - " and the
    // claim's number.
    const int digit = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // "Loss and Damage Claim - " has 24 characters, so 36 digit widths leave about 12 for the
    // claim's number.
    described.width = 36 * digit + 8;
    Grid->setColumns({tick, described});
    Grid->setDataSource(dsNotes);
    // Mouse presses on the rows of an item view arrive at its viewport, not at the grid itself, so
    // the filter has to sit there.
    Grid->viewport()->installEventFilter(this);
    pnlEditor = new QWidget(Splitter);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    auto* editorLayout = new QVBoxLayout(pnlEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    // Extra width goes to pane 1, the editor, when the window grows.
    Splitter->setStretchFactor(1, 1);
    // The list's pane shows its two columns whole, beside the scroll bar.
    const int listWidth = tick.width + described.width + 2 * Grid->frameWidth() +
                          Grid->verticalScrollBar()->sizeHint().width();
    Splitter->setSizes({listWidth, 600});

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Splitter, 1);
    layout->addWidget(StatusBar);
    // The list pane beside an editor whose tool bar shows every button.
    resize(1000, 600);

    // Reports can be registered or removed while the window is open, so the state is set once now
    // and again at each change.
    updatePrintEnabled();
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmListAllNotes::updatePrintEnabled);
}

TfrmListAllNotes::~TfrmListAllNotes() = default;

void TfrmListAllNotes::updatePrintEnabled() {
    acPrintAll->setEnabled(ReviewHooks::hasReport(QLatin1String(kReport)));
}

// The tidying comes first because it may throw: the query and the editor are then still untouched
// and no window is shown. The query must be open before SetAllTags, which does nothing on a closed
// one. Each call creates and embeds a new editor.
void TfrmListAllNotes::CleanNotes(const QString& revKey) {
    m_revKey = revKey;
    Database& db = dmRavloFrm->dbRavloData();
    NotesStore::CleanNotes(db, revKey);
    qyNotes->close();
    qyNotes->setParam(QStringLiteral("REVKEY"), revKey);
    qyNotes->open();
    StatusBar->showMessage(QStringLiteral("%1 notes").arg(qyNotes->recordCount()));
    qyNotes->first();

    frmNotes = new TMainForm(this, false, false);
    frmNotes->setObjectName(QStringLiteral("frmNotes"));
    frmNotes->EmbedIn(pnlEditor);
    pnlEditor->layout()->addWidget(frmNotes);
    frmNotes->Editor->setDataSource(dsNotes);
    frmNotes->Editor->setDataField(QStringLiteral("MEMO"));
    frmNotes->SetupRuler();

    // Each opening starts with every note ticked; the ticks are stored in the table, so those left
    // from an earlier session are overwritten.
    SetAllTags(QStringLiteral("T"));
    ShowForm();
}

// A closed query has nothing to store and counts as success. On failure the row stays in edit, and
// the caller chooses: GridMouseDown cancels, closeEvent asks the user, the others simply stop.
bool TfrmListAllNotes::writeBack() {
    if (!qyNotes->isActive())
        return true;
    try {
        // The editor's text has to reach the row before the post, or the note would be stored
        // without the latest typing.
        qyNotes->updateRecord();
        if (qyNotes->isEditing())
            qyNotes->post();
        dmRavloFrm->dbRavloData().commitRetaining();
    } catch (const std::exception& e) {
        ShowError(
            QStringLiteral("The note could not be stored.\n%1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

void TfrmListAllNotes::SetAllTags(const QString& value) {
    // The loop below leaves the current row, so a pending edit is stored first; when that fails,
    // no tick is changed.
    if (!qyNotes->isActive() || !writeBack())
        return;
    QStringList failed;
    // With the controls disabled the grid and the editor do not follow the walk through the rows.
    // They must be enabled again on every way out, hence the catch that rethrows.
    qyNotes->disableControls();
    try {
        for (qyNotes->first(); !qyNotes->eof(); qyNotes->next()) {
            qyNotes->edit();
            qyNotes->setValue(QStringLiteral("TAG"), value);
            try {
                qyNotes->post();
            } catch (const std::exception& e) {
                // The other notes are still stored; this one is reported below.
                qyNotes->cancel();
                failed << QString::fromUtf8(e.what());
            }
        }
        qyNotes->first();
    } catch (...) {
        qyNotes->enableControls();
        throw;
    }
    qyNotes->enableControls();
    dmRavloFrm->dbRavloData().commitRetaining();
    // Only the first reason is shown with the count: if 3 of 20 posts fail, the box says "3 notes
    // could not be stored." and gives one message, while the other 17 are committed.
    if (!failed.isEmpty())
        ShowError(QStringLiteral("%1 notes could not be stored.\n%2")
                      .arg(failed.size())
                      .arg(failed.first()));
}

void TfrmListAllNotes::GridMouseDown(int x) {
    // x is measured in the viewport: 39 still toggles, 40 does not.
    if (x >= 40 || !qyNotes->isActive() || qyNotes->isEmpty())
        return;
    // The text being edited is stored separately before the tick changes. If storing the tick then
    // fails, the cancel below loses only the tick and not the user's typing.
    if (!writeBack())
        return;
    const QString tag = qyNotes->value(QStringLiteral("TAG")).toString();
    qyNotes->edit();
    // Only "T" counts as ticked; a null or any other value becomes "T" at the first press.
    qyNotes->setValue(QStringLiteral("TAG"),
                      tag == QLatin1String("T") ? QStringLiteral("F") : QStringLiteral("T"));
    if (!writeBack())
        qyNotes->cancel();
}

bool TfrmListAllNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int row = Grid->rowAt(me->position().toPoint().y());
        // rowAt gives -1 for a press below the last row, which therefore toggles nothing. The
        // second press of a double click arrives as a different event type and does not toggle
        // back.
        if (row >= 0 && qyNotes->isActive()) {
            try {
                // The pressed row must be current before the toggle, since GridMouseDown works on
                // the current row and would otherwise tick the note selected before.
                if (row != qyNotes->currentRow())
                    qyNotes->moveToRow(row);
                GridMouseDown(me->position().toPoint().x());
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        }
    }
    // The press is passed on, so the grid still does its own selecting.
    return TbaseMdiChildForm::eventFilter(watched, event);
}

void TfrmListAllNotes::acSelectAllExecute() {
    SetAllTags(QStringLiteral("T"));
}

void TfrmListAllNotes::acUnselectAllExecute() {
    SetAllTags(QStringLiteral("F"));
}

void TfrmListAllNotes::acDeleteExecute() {
    if (!qyNotes->isActive() || qyNotes->isEmpty())
        return;
    // The question comes before the cancel below, so a user who declines keeps the edit in
    // progress.
    if (!Confirm(QStringLiteral("Delete selected note?")))
        return;
    // Changes to a note about to be deleted are dropped instead of posted, so a text that cannot
    // be stored does not stand in the way of deleting it.
    if (qyNotes->isEditing())
        qyNotes->cancel();
    qyNotes->remove();
    dmRavloFrm->dbRavloData().commitRetaining();
    StatusBar->showMessage(QStringLiteral("%1 notes").arg(qyNotes->recordCount()));
}

void TfrmListAllNotes::acPrintAllExecute() {
    // Ticks and text still pending are committed before the report starts; if that fails, the
    // report is not run.
    if (!writeBack())
        return;
    // Under this caption the report prints only the ticked notes.
    ReviewHooks::ReportRequest request;
    request.caption = QStringLiteral("Print Selected Notes");
    ReviewHooks::runReport(QLatin1String(kReport), m_revKey, this, request);
}

void TfrmListAllNotes::acSaveExecute() {
    if (!qyNotes->isActive() || qyNotes->isEmpty())
        return;
    // Puts the row in edit so that writeBack posts it even when no edit had begun. The result can
    // be ignored: writeBack has already reported a failure and kept the edit.
    qyNotes->edit();
    writeBack();
}

void TfrmListAllNotes::acCloseExecute() {
    close();
}

void TfrmListAllNotes::closeEvent(QCloseEvent* event) {
    // The note being edited is stored; when that fails the user decides, or,
    // as the program closes, the failure is in the log and the list goes.
    if (!writeBack() && !ProgramClosing() &&
        !Confirm(QStringLiteral("Close the list without storing the note's changes?"))) {
        event->ignore();
        return;
    }
    // An edit still open here is one that could not be stored, and it is discarded before the base
    // class closes the window.
    if (qyNotes->isEditing())
        qyNotes->cancel();
    TbaseMdiChildForm::closeEvent(event);
}
