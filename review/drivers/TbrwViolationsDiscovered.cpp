/*
 * Shows the violations recorded for a review and fills the table from the worksheets on request.
 * OpenReview stores RevKey and opens the dataset; InitBrowse then sets up the columns and counts
 * the review's rows to decide whether the compile is offered. RevKey has to be set before that, as
 * the count, the compile and the edit dialog use it. A finished compile withdraws the command, and
 * deleting the last row brings it back.
 */
#include "review/drivers/TbrwViolationsDiscovered.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>

#include "app/browse/TBrowseLayout.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/IniFile.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdlgViolationsDiscovered.h"
#include "review/drivers/ViolationsCompile.h"

namespace {
// Ties a dataset field to its heading and width. The order of the entries below is the order of
// the columns in the grid.
struct Column {
    const char* field;
    const char* title;
    int chars;  // the width the column's texts take, in characters
};
// The description takes the room its neighbours leave: they are as wide as
// what they hold (sections, a driver's name, a worksheet's short name), not
// as their fields could be.
const Column kColumns[] = {{"SECTION1", "Section Number", 12},
                           {"SECTION2", "Secondary Section Number", 12},
                           {"VIOLATION_DATE", "Violation Date", 10},
                           {"INFORMATION", "Identifying Information", 20},
                           {"WKS_SOURCE", "Worksheet Source", 8},
                           {"VIOLATION_DESCRIPTION", "Violation Description", 80},
                           {"CRITICAL", "Critical", 1},
                           {"FEDSTATE", "Fed/State", 1}};
}  // namespace

TbrwViolationsDiscovered::TbrwViolationsDiscovered(QWidget* owner, bool asMdiChild,
                                                   bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("brwViolationsDiscovered"));
    setWindowTitle(QStringLiteral("Table of Violations"));
    setProperty("HelpContext", 301);
    // True only for OK; Escape or closing the box counts as Cancel.
    Confirm = [this](const QString& text) {
        return QMessageBox::warning(this, QApplication::applicationName(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ShowError = [this](const QString& text) {
        QMessageBox::critical(this, QApplication::applicationName(), text);
    };

    acGetViolations = new QAction(QStringLiteral("Get Worksheet Violations"), this);
    acGetViolations->setObjectName(QStringLiteral("acGetViolations"));
    acGetViolations->setToolTip(QStringLiteral("Insert all violations from the worksheets."));
    acGetViolations->setIcon(GlyphIcon(QStringLiteral("GV"), QColor(0, 90, 160)));
    acGetViolations->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acGetViolations);
    connect(acGetViolations, &QAction::triggered, this, [this] { acGetViolationsExecute(); });
    OptionToolbar->addAction(acGetViolations);
    // The toolbar creates the button when the action is added, so it can be fetched only after
    // addAction.
    tbGetViolations = OptionToolbar->widgetForAction(acGetViolations);
    tbGetViolations->setObjectName(QStringLiteral("tbGetViolations"));
    OptionToolbar->show();
    OptionsMenu->addAction(acGetViolations);
    OptionsMenu->menuAction()->setVisible(true);
    // A starting state only: InitBrowse sets it again from the number of rows.
    SetCompileOffered(true);

    // Add and Edit hand the dialog the review key.
    for (QAction* a : {acAdd, acEdit}) disconnect(a, &QAction::triggered, this, nullptr);
    // Connections from these actions to this list were cut just above, so a handler made by the
    // base can't run beside these and open a second dialog.
    connect(acAdd, &QAction::triggered, this, [this] { acAddExecute(); });
    connect(acEdit, &QAction::triggered, this, [this] { acEditExecute(); });
    // A double click follows the Edit command's state: while Edit is disabled it does nothing.
    OnRowDblClick = [this] {
        if (acEdit->isEnabled())
            acEditExecute();
    };

    // AppDatabase is dereferenced when the list asks for its data module, not here, so it must be
    // set by the time the list opens.
    DataModuleClass = [](QObject* owner) -> QObject* {
        return new TdmRavloMain(*AppDatabase, owner);
    };
    DatasetName = QStringLiteral("qyViolationsDiscovered");
    DeleteTable = QStringLiteral("VIOLATIONS_DISCOVERED");
    KeyFields = {QStringLiteral("VIOL_DISC_ID"), QStringLiteral("REVKEY")};
    HiddenFields = {
        QStringLiteral("REVKEY"),      QStringLiteral("VIOL_DISC_ID"), QStringLiteral("VKEY"),
        QStringLiteral("DELETE_FLAG"), QStringLiteral("VCAT"),         QStringLiteral("DRKEY"),
        QStringLiteral("KEYQUESTION"), QStringLiteral("DRIVERNAME"),   QStringLiteral("FS_COMBO")};
}

void TbrwViolationsDiscovered::OpenReview(const QString& revKey) {
    // Stored before the list is shown, because InitBrowse counts the rows by it.
    RevKey = revKey;
    ShowDatasetWithParams(QStringLiteral("qyViolationsDiscovered"), {QStringLiteral("REVKEY")},
                          {revKey});
}

void TbrwViolationsDiscovered::InitBrowse() {
    // The base opens the dataset first; the fields looked up below come from it.
    TbaseRavloBrowse::InitBrowse();
    Dataset* ds = BrowseDataset();
    QList<DbGridColumn> columns;
    for (const Column& c : kColumns)
        if (Field* f = ds->findField(QLatin1String(c.field))) {
            // The width goes to the field as its display width, while the grid column itself
            // carries 0. A field the dataset lacks is passed over and gets no column.
            f->setDisplayLabel(QLatin1String(c.title));
            f->setDisplayWidth(c.chars);
            columns.append({f->name(), QLatin1String(c.title), 0});
        }
    // The list's own columns unless the user stored a layout of them.
    if (!BrowseIni || TBrowseLayout::Read(*BrowseIni, IniSection).Columns.isEmpty())
        BrowseGrid->setGridColumns(columns);
    // Long descriptions (and long identifying texts) wrap: each row is as
    // tall as its texts need at the columns' widths.
    BrowseGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Counted in the database for this review: 0 rows offer the compile, a single row withdraws
    // it.
    SetCompileOffered(ViolationsDiscoveredCount(*ds->database(), RevKey) == 0);
}

void TbrwViolationsDiscovered::SetCompileOffered(bool on) {
    acGetViolations->setEnabled(on);
    // An empty key sequence takes F10 off the action instead of leaving it on a disabled one.
    acGetViolations->setShortcut(on ? QKeySequence(Qt::Key_F10) : QKeySequence());
}

// Runs in the order confirm, compile, reread, withdraw. The command is withdrawn last, so a
// declined question or a failed compile leaves it on offer.
void TbrwViolationsDiscovered::acGetViolationsExecute() {
    if (!Confirm(QStringLiteral(
            "This process will compile all violations in the review.\r\nAfter this process runs, "
            "new violations will have to be \r\nadded to this screen manually. Choose OK to "
            "proceed.")))
        return;
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    // Qt stacks override cursors, so this call needs exactly one restore on either way out. On
    // failure the restore comes before ShowError, so the message box doesn't appear under a wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const int added = CompileWorksheetViolations(*ds->database(), RevKey, AfterCompileStep);
        QApplication::restoreOverrideCursor();
        // A negative result ends the command without a message, leaving the list and the compile
        // as they were. Zero counts as finished: the list is reread and the compile withdrawn,
        // just as after 5 added rows.
        if (added < 0)
            return;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // Nothing was kept: the compile can run again.
        ShowError(QString::fromUtf8(e.what()));
        // The list is reread after a failure too, so that it shows what the database holds.
        RefreshData();
        return;
    }
    RefreshData();
    SetCompileOffered(false);
}

void TbrwViolationsDiscovered::acAddExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    // An edit still open on the dataset is given up, and its unsaved values are lost, before the
    // dialog takes over the dataset.
    if (ds->isEditing())
        ds->cancel();
    BrowseGrid->unselectAll();
    auto* dlg = new TdlgViolationsDiscovered(this);
    EditDialog = dlg;
    // Set before EditRecord, so the dialog knows the review when it starts on the new row.
    dlg->RevKey = RevKey;
    dlg->EditRecord(ds, TbaseRavloDialog::dmAdd, BrowseDataModule);
    RefreshData();
}

void TbrwViolationsDiscovered::acEditExecute() {
    Dataset* ds = BrowseDataset();
    // Without a row there is nothing to edit, whereas Add accepts an empty table.
    if (!ds || ds->isEmpty())
        return;
    if (ds->isEditing())
        ds->cancel();
    BrowseGrid->unselectAll();
    auto* dlg = new TdlgViolationsDiscovered(this);
    // EditDialog is pointed at the new dialog before EditRecord starts, as in acAddExecute; the
    // two methods differ in the mode they pass.
    EditDialog = dlg;
    dlg->RevKey = RevKey;
    dlg->EditRecord(ds, TbaseRavloDialog::dmEdit, BrowseDataModule);
    RefreshData();
}

void TbrwViolationsDiscovered::acDeleteExecute() {
    TbaseRavloBrowse::acDeleteExecute();
    // Asks the database after the base's delete. With 3 rows and 2 deleted, one is left and the
    // compile stays withdrawn; once that one goes, it is offered again. A delete that leaves rows
    // changes nothing here.
    if (Dataset* ds = BrowseDataset())
        if (ViolationsDiscoveredCount(*ds->database(), RevKey) == 0)
            SetCompileOffered(true);
}

void TbrwViolationsDiscovered::closeEvent(QCloseEvent* event) {
    TbaseRavloBrowse::closeEvent(event);
    // The base can refuse to close. The list then stays open, and neither the notification nor the
    // report command is touched.
    if (!event->isAccepted())
        return;
    // The review window's commands follow what the list left behind.
    emit ReviewHooks::notifier()->changed();
    TbrwDrivers::EnableAuditStatusReport(true);
}

void RegisterViolationsDiscovered() {
    ReviewHooks::registerReviewTarget(
        QStringLiteral("TbrwViolationsDiscovered"), [](const ReviewHooks::ReviewContext& review) {
            auto* w = new TbrwViolationsDiscovered(review.owner, true, true);
            // The key is handed over explicitly, and OpenReview both stores it and shows the list.
            w->OpenReview(review.revKey);
        });
}
