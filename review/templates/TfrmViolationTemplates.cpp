/*
 * Shows the ViolationTemplates rows in a read-only grid and edits one row at a time in a modal
 * dialog. List and dialog share one dataset: the toolbar handlers move, append to or delete from
 * qyTemplates, and the dialog binds its controls to that same query through dsEdit, so it edits
 * whichever row is current. The constructor only builds the query and the widgets; FormCreate has
 * to follow it to open the query and place the window. The dialog posts or cancels its row, and
 * the list window commits when it closes.
 */
#include "review/templates/TfrmViolationTemplates.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/WholeToolBar.h"

namespace {

// The columns that are written back. The three example flags of the select are missing here
// because they come from the joined ViolationExampleStatus, not from ViolationTemplates.
const QStringList kColumns = {"KEYVIOLATIONTYPE",    "VKEY",
                              "WORKSHEET",           "SECTIONNUMBER",
                              "WORKSHEETTABLE",      "WORKSHEETFIELDNAME",
                              "WORKSHEETFIELDVALUE", "VKEYINWORKSHEET",
                              "COUNTTABLENAME",      "COUNTVIOLDSCFLD",
                              "COUNTVIOLCHKFLD",     "EXAMPLETEMPLATE",
                              "EXAMPLELISTSQL",      "EXAMPLEDATASQL"};

// The outer join keeps a rule that has no status row; its three flags are then null. The text ends
// without a where clause because the refresh statement appends one.
const QString kSelect = QStringLiteral(
    "select vt.*,\n"
    "  es.TemplateExists, es.ListSqlExists, es.DataSqlExist\n"
    "from ViolationTemplates vt\n"
    "  left outer join ViolationExampleStatus es on (vt.vkey = es.vkey)");

// Compares in upper case because the select spells the flags in mixed case while the grid's column
// list uses capitals: TemplateExists and TEMPLATEEXISTS both match.
bool isExampleFlag(const QString& fieldName) {
    const QString f = fieldName.toUpper();
    return f == QLatin1String("TEMPLATEEXISTS") || f == QLatin1String("LISTSQLEXISTS") ||
           f == QLatin1String("DATASQLEXIST");
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmViolationTemplates::TfrmViolationTemplates(QWidget* owner)
    : TbaseMdiChildForm(owner, true, false) {
    setObjectName(QStringLiteral("frmViolationTemplates"));
    setWindowTitle(QStringLiteral("Violation Synchronization and Examples Maintenance"));
    // Edit and Add both go through this function, after the row to edit has been made current.
    EditRow = [this](Dataset* ds) {
        auto* dlg = new TdlgViolationTemplates(this);
        dlg->ShowForDataset(ds);
    };

    qyTemplates = new Query(dmRavloFrm->dbRavloData(), kSelect, this);
    qyTemplates->setObjectName(QStringLiteral("qyTemplates"));
    // The query reads a join, so the table to write, its key and its columns are named here. A row
    // is identified by VKEY and WORKSHEET together; VKEY alone is not enough.
    qyTemplates->setWriteBack(QStringLiteral("ViolationTemplates"),
                              {QStringLiteral("VKEY"), QStringLiteral("WORKSHEET")}, kColumns);
    // Rereads one row through the same join, so its flags come along. The two parameters carry the
    // names of the key columns.
    qyTemplates->setRefreshSql(kSelect + QStringLiteral("\nwhere\n  vt.VKEY = :VKEY and\n"
                                                        "  vt.WORKSHEET = :WORKSHEET"));
    dsTemplates = new DataSource(qyTemplates, this);
    dsTemplates->setObjectName(QStringLiteral("dsTemplates"));

    // Wraps a handler in an action and turns a std::exception into a message box. Qt does not
    // support exceptions that leave a slot, so a failed delete or post has to be caught here.
    auto makeAction = [this](const char* name, const QString& caption,
                             void (TfrmViolationTemplates::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                QMessageBox::warning(this, QApplication::applicationName(),
                                     QString::fromUtf8(e.what()));
            }
        });
        return a;
    };
    acExit = makeAction("ToolButton1", QStringLiteral("Exit"),
                        &TfrmViolationTemplates::ToolButton1Click);
    acEdit = makeAction("btnEdit", QStringLiteral("Edit"), &TfrmViolationTemplates::btnEditClick);
    acAdd = makeAction("btnAdd", QStringLiteral("Add"), &TfrmViolationTemplates::btnAddClick);
    acDelete =
        makeAction("btnDelete", QStringLiteral("Delete"), &TfrmViolationTemplates::btnDeleteClick);
    acTop = makeAction("ToolButton3", QStringLiteral("Go Top"),
                       &TfrmViolationTemplates::ToolButton3Click);
    acBottom = makeAction("ToolButton4", QStringLiteral("Go Bottom"),
                          &TfrmViolationTemplates::ToolButton4Click);
    ToolBar1 = new WholeToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {acExit, acEdit, acAdd, acDelete, acTop, acBottom}) ToolBar1->addAction(a);

    wwDBGrid1 = new DbGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setReadOnly(true);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of its delegate, so the grid is passed as the parent that
    // deletes it.
    wwDBGrid1->setItemDelegate(new TTemplateCellDelegate(wwDBGrid1));
    QList<DbGridColumn> columns;
    const std::pair<const char*, const char*> shown[] = {{"WORKSHEET", "Worksheet"},
                                                         {"SECTIONNUMBER", "Section #"},
                                                         {"WORKSHEETTABLE", "Worksheet Table"},
                                                         {"WORKSHEETFIELDNAME", "Worksheet Field"},
                                                         {"WORKSHEETFIELDVALUE", "Worksheet Value"},
                                                         {"VKEYINWORKSHEET", "VKey in Worksheet"},
                                                         {"COUNTTABLENAME", "Count Table"},
                                                         {"COUNTVIOLDSCFLD", "Discovered Field"},
                                                         {"COUNTVIOLCHKFLD", "Checked Field"},
                                                         {"TEMPLATEEXISTS", "Template"},
                                                         {"LISTSQLEXISTS", "List Sql"},
                                                         {"DATASQLEXIST", "Data Sql"}};
    // VKEYINWORKSHEET and the three flags become check boxes, the other columns plain text. The
    // key, the violation type and the three long example texts are left out of the grid.
    for (const auto& [field, title] : shown) {
        DbGridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = QLatin1String(title);
        c.checkBox = QLatin1String(field) == QLatin1String("VKEYINWORKSHEET") ||
                     isExampleFlag(QLatin1String(field));
        columns << c;
    }
    wwDBGrid1->setColumns(columns);
    wwDBGrid1->setDataSource(dsTemplates);
    // Triggering the action instead of calling btnEditClick keeps the exception handling of
    // makeAction.
    connect(wwDBGrid1, &DbGrid::rowDoubleClicked, this, [this] { acEdit->trigger(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(wwDBGrid1, 1);
    layout->addWidget(StatusBar1);
    resize(1000, 600);
}

TfrmViolationTemplates::~TfrmViolationTemplates() = default;

// Can run again on an open list, since the query is opened only when it is inactive. The count
// comes after the opening because it reads the dataset.
void TfrmViolationTemplates::FormCreate() {
    if (!qyTemplates->isActive())
        qyTemplates->open();
    updateCount();
    ShowForm();
    // Over the main window's client area, below nothing and beside nothing.
    QMdiArea* area = mdiArea();
    // Without an MDI area the margin is added first, so that taking it off below leaves the size
    // as it is: 1000 wide gives 1005 and then 1000 again.
    const QSize client = area ? area->viewport()->size() : QSize(width() + 5, height() + 5);
    // Inside an MDI area the subwindow carries the position and the frame, so the geometry goes to
    // it and not to the form within.
    QWidget* frame = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
    // A viewport of 1280 by 700 gives a window of 1275 by 695; a very small one stops at 200 by
    // 150.
    frame->setGeometry(0, 0, std::max(200, client.width() - 5), std::max(150, client.height() - 5));
}

// The status bar does not follow the dataset by itself, so every handler that may add or remove a
// row calls this afterwards.
void TfrmViolationTemplates::updateCount() {
    StatusBar1->showMessage(QStringLiteral(" %1 Records").arg(qyTemplates->recordCount()));
}

// Goes through close(), so that closeEvent posts and commits as it does for the window's own close
// button.
void TfrmViolationTemplates::ToolButton1Click() {
    close();
}

void TfrmViolationTemplates::btnEditClick() {
    if (qyTemplates->isEmpty())
        return;
    EditRow(qyTemplates);
    updateCount();
}

// The new row is appended before the dialog opens, so Prepare finds the dataset already in edit
// state. If the dialog is dismissed without its Close button, the row is cancelled again; the
// count is therefore taken only after EditRow returns.
void TfrmViolationTemplates::btnAddClick() {
    qyTemplates->append();
    EditRow(qyTemplates);
    updateCount();
}

void TfrmViolationTemplates::btnDeleteClick() {
    if (qyTemplates->isEmpty())
        return;
    // Removes the current row with no question asked in this handler.
    qyTemplates->remove();
    updateCount();
}

void TfrmViolationTemplates::ToolButton3Click() {
    qyTemplates->first();
}

void TfrmViolationTemplates::ToolButton4Click() {
    qyTemplates->last();
}

// Static, so that the delegate can ask for colours without a window. The value is trimmed, so "T "
// counts as "T", but the case matters. A null flag arrives as an empty string and gets the
// ordinary background, whose invalid text colour tells the delegate to keep the grid's own.
TfrmViolationTemplates::CellColors TfrmViolationTemplates::wwDBGrid1CalcCellColors(
    const QString& fieldName, const QString& value) {
    if (isExampleFlag(fieldName) && value.trimmed() == QLatin1String("T"))
        return {QColor(Qt::darkGreen), QColor(Qt::white)};
    return {TbaseForm::InfoBackground(), QColor()};
}

// Posts before it commits, because an unposted edit would not be part of the commit. If either
// step throws, the event is ignored and the query stays open, so the user can still correct the
// row; the query is closed only after both have succeeded.
void TfrmViolationTemplates::closeEvent(QCloseEvent* event) {
    try {
        if (qyTemplates->isEditing())
            qyTemplates->post();
        dmRavloFrm->dbRavloData().commitRetaining();
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        event->ignore();
        return;
    }
    qyTemplates->close();
    TbaseMdiChildForm::closeEvent(event);
}

// Starts from the standard look and changes only the colours. Selected cells return early, as the
// highlight would otherwise be painted over.
void TTemplateCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        return;
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    // A model of another class, a column without a field or a row past the end of the dataset
    // leaves the cell with its standard look.
    const Field* f = model ? model->fieldAt(index.column()) : nullptr;
    if (!f || !model->dataset() || index.row() >= model->dataset()->rowCount())
        return;
    const auto colors = TfrmViolationTemplates::wwDBGrid1CalcCellColors(
        f->name(), model->dataset()->valueAt(index.row(), f).toString());
    option->backgroundBrush = colors.background;
    if (colors.text.isValid())
        option->palette.setColor(QPalette::Text, colors.text);
}

// ---------------------------------------------------------------------------

TdlgViolationTemplates::TdlgViolationTemplates(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("dlgViolationTemplates"));
    setWindowTitle(QStringLiteral("Edit Violation Synchronization and Example Record"));
    // True only for OK; dismissing the box with Escape counts as Cancel.
    Confirm = [this](const QString& question) {
        return QMessageBox::question(this, QApplication::applicationName(), question,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    // Starts without a dataset. It must exist before the controls below are made, because each one
    // binds to it; Prepare supplies the dataset later.
    dsEdit = new DataSource(nullptr, this);
    dsEdit->setObjectName(QStringLiteral("dsEdit"));

    // Makes an edit bound to one field and names it after the field, for example dbVKEY.
    auto edit = [this](QWidget* parent, const char* field) -> QWidget* {
        auto* e = new DbEdit(parent);
        e->setObjectName(QStringLiteral("db") + QLatin1String(field));
        e->setDataSource(dsEdit);
        e->setDataField(QLatin1String(field));
        return e;
    };
    auto* top = new QFormLayout;
    // This edit is in no layout, so without hide() it would appear in the dialog's corner together
    // with its siblings.
    QWidget* type = edit(this, "KEYVIOLATIONTYPE");
    type->hide();  // "Violation Type" is not shown
    top->addRow(QStringLiteral("Violation Key"), edit(this, "VKEY"));
    top->addRow(QStringLiteral("Worksheet ID"), edit(this, "WORKSHEET"));
    top->addRow(QStringLiteral("Section #"), edit(this, "SECTIONNUMBER"));

    auto* worksheet = new QGroupBox(QStringLiteral("Worksheet Identity "), this);
    worksheet->setObjectName(QStringLiteral("gbWorksheet"));
    auto* wf = new QFormLayout(worksheet);
    wf->addRow(QStringLiteral("Table"), edit(worksheet, "WORKSHEETTABLE"));
    wf->addRow(QStringLiteral("Field name"), edit(worksheet, "WORKSHEETFIELDNAME"));
    wf->addRow(QStringLiteral("Field value"), edit(worksheet, "WORKSHEETFIELDVALUE"));
    auto* inWorksheet = new DbCheckBox(worksheet);
    inWorksheet->setObjectName(QStringLiteral("dbVKEYINWORKSHEET"));
    inWorksheet->setText(QStringLiteral("Violation Key in Worksheet"));
    // The column holds the letters T and F, which the check box maps to its two states.
    inWorksheet->setCheckedValues(QStringLiteral("T"));
    inWorksheet->setUncheckedValues(QStringLiteral("F"));
    inWorksheet->setDataSource(dsEdit);
    inWorksheet->setDataField(QStringLiteral("VKEYINWORKSHEET"));
    wf->addRow(inWorksheet);

    auto* counts = new QGroupBox(QStringLiteral("Counts Table Identity "), this);
    counts->setObjectName(QStringLiteral("gbCounts"));
    auto* cf = new QFormLayout(counts);
    cf->addRow(QStringLiteral("Table"), edit(counts, "COUNTTABLENAME"));
    cf->addRow(QStringLiteral("Violations Discovered Field"), edit(counts, "COUNTVIOLDSCFLD"));
    cf->addRow(QStringLiteral("Violations Checked Field"), edit(counts, "COUNTVIOLCHKFLD"));

    pcExamples = new QTabWidget(this);
    pcExamples->setObjectName(QStringLiteral("pcExamples"));
    const std::pair<const char*, const char*> pages[] = {{"EXAMPLETEMPLATE", "Example Template"},
                                                         {"EXAMPLELISTSQL", "Example List SQL"},
                                                         {"EXAMPLEDATASQL", "Example Data SQL"}};
    for (const auto& [field, caption] : pages) {
        auto* memo = new DbMemo(pcExamples);
        memo->setObjectName(QStringLiteral("db") + QLatin1String(field));
        memo->setDataSource(dsEdit);
        memo->setDataField(QLatin1String(field));
        pcExamples->addTab(memo, QLatin1String(caption));
    }

    auto* btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    // If post() throws, the exception leaves btnCloseClick before close(), so the message appears
    // and the dialog stays open with the row still there to correct.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        try {
            btnCloseClick();
        } catch (const std::exception& e) {
            QMessageBox::warning(this, QApplication::applicationName(),
                                 QString::fromUtf8(e.what()));
        }
    });

    auto* groups = new QHBoxLayout;
    groups->addWidget(worksheet);
    groups->addWidget(counts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addWidget(pcExamples, 1);
    layout->addLayout(buttons);
    resize(760, 560);
}

// A null dataset just unbinds the controls. A freshly appended row is already in edit state and
// must not be put there again; a dataset that cannot be modified is shown without edit state.
void TdlgViolationTemplates::Prepare(Dataset* dataset) {
    dsEdit->setDataset(dataset);
    if (dataset && !dataset->isEditing() && dataset->canModify())
        dataset->edit();
}

// Binds before showing, so the controls have their row when the dialog appears. The move centres
// it on the main window: with a main centre of (800, 450) and a size of 760 by 560, whose centre
// is (379, 279), it goes to (421, 171).
void TdlgViolationTemplates::ShowForDataset(Dataset* dataset) {
    Prepare(dataset);
    if (QWidget* main = MainForm())
        move(main->geometry().center() - rect().center());
    ShowModal();
}

// Checks the worksheet table and the count table, each with its column names. A blank table name
// skips its columns too, and an unknown table gives a single message, since its columns could not
// be looked up. Names are trimmed before the lookup; the row itself is not changed.
QStringList TdlgViolationTemplates::UnknownNames(Database& db, const Dataset& row) {
    auto text = [&row](const char* f) { return row.value(QLatin1String(f)).toString().trimmed(); };
    QStringList unknown;
    struct NamedTable {
        const char* tableField;
        const char* columnFields[2];
    };
    // The worksheet table has one column field, so nullptr fills the second place; the loop below
    // reads it as a blank name.
    static const NamedTable tables[] = {{"WORKSHEETTABLE", {"WORKSHEETFIELDNAME", nullptr}},
                                        {"COUNTTABLENAME", {"COUNTVIOLDSCFLD", "COUNTVIOLCHKFLD"}}};
    for (const auto& [tableField, columnFields] : tables) {
        const QString table = text(tableField);
        if (table.isEmpty())
            continue;
        if (!db.tableExists(table)) {
            unknown << QStringLiteral("The database has no table \"%1\".").arg(table);
            continue;
        }
        for (const char* c : columnFields) {
            const QString column = c ? text(c) : QString();
            if (!column.isEmpty() && !db.columnExists(table, column))
                unknown << QStringLiteral("Table \"%1\" has no column \"%2\".").arg(table, column);
        }
    }
    return unknown;
}

// With no dataset, or one that is not in edit state, this only closes. If the user declines to
// store unknown names, it returns with the dialog open and the row still being edited.
void TdlgViolationTemplates::btnCloseClick() {
    Dataset* ds = dsEdit->dataset();
    if (ds && ds->isEditing()) {
        // Brings input still pending in the controls into the record, so that the check below sees
        // what the user typed last.
        ds->updateRecord();
        const QStringList unknown = UnknownNames(*ds->database(), *ds);
        // Such a rule is skipped when worksheets close; the user may still be
        // entering the table's definition elsewhere.
        if (!unknown.isEmpty() &&
            !Confirm(unknown.join(QLatin1Char('\n')) +
                     QStringLiteral("\nThe rule is not applied until it names tables and "
                                    "columns of the database. Store it anyway?")))
            return;
        ds->post();
    }
    // Set before close(), which runs closeEvent at once. It is never set back, so a dialog object
    // serves for one row only.
    m_posted = true;
    close();
}

// Cancelling here also keeps the list window from posting an abandoned row, because its own
// closeEvent posts whatever is still in edit state.
void TdlgViolationTemplates::closeEvent(QCloseEvent* event) {
    // Closed without "Close": the edit (or the added row) is dropped.
    if (!m_posted)
        if (Dataset* ds = dsEdit->dataset(); ds && ds->isEditing())
            ds->cancel();
    TbaseForm::closeEvent(event);
}
