/*
 * Offers the tables listed in filelist and hands the ticked ones to the backup engine, which
 * writes them to a zip archive in the chosen folder. The constructor sets the preview's select
 * text, ApplyFilter swaps its where line for each view, and the base dialog reopens the query and
 * runs Transfer on OK. The folder is kept under its own settings key.
 */
#include "exchange/transfer/TdlgExportSystemData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/ui/DbGrid.h"

namespace {
// Counted from zero in the list given to setLines: 0 to 2 are the select, 3 the from, 4 the join,
// 5 the where. Adding or removing a line above it means changing this number.
constexpr int kFilterLine = 5;
}

TdlgExportSystemData::TdlgExportSystemData(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgExportSystemData"));
    setWindowTitle(QStringLiteral("Export System data to XML"));
    setProperty("HelpContext", 315);
    SkipPreviewCheck = true;
    // The select delivers each row ticked, so OK can work without a click in the grid first.
    SelectionMade = true;
    sbPrevious->hide();
    acPrevious->setEnabled(false);
    // Without a connection there is no query to fill; SetPreviewSqlLine makes the same test.
    if (tbPreview)
        tbPreview->setLines(
            {QStringLiteral("select "), QStringLiteral("   'T' as Selected, "),
             QStringLiteral("   f.Filename, c.TableDescription"), QStringLiteral("from filelist f"),
             QStringLiteral("  join RavloTableInfo C on f.Filename = c.Tablename"),
             QStringLiteral("where backup = 'P'"), QStringLiteral("order by f.filename")});
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns({tick, DbGridColumn{QStringLiteral("TABLEDESCRIPTION"),
                                       QStringLiteral("Table Name"), 380}});
}

void TdlgExportSystemData::ApplyFilter(int view) {
    switch (view) {
        case tvAvailable:
            SetPreviewSqlLine(kFilterLine, QStringLiteral("where backup = 'P'"));
            break;
        case tvUnavailable:
            SetPreviewSqlLine(kFilterLine, QStringLiteral("where backup <> 'P'"));
            break;
        case tvAll:
            // A blank line instead of a removed one keeps the order by at its place and the where
            // at index 5. Rows with a null backup meet neither of the two conditions above and so
            // appear in this view alone.
            SetPreviewSqlLine(kFilterLine, QStringLiteral(" "));
            break;
        default:
            break;  // Previous is not offered
    }
}

void TdlgExportSystemData::LoadSettings() {
    LoadFolderSetting(QStringLiteral("ExportPath"));
}

void TdlgExportSystemData::SaveSettings() {
    SaveFolderSetting(QStringLiteral("ExportPath"));
}

void TdlgExportSystemData::Transfer() {
    const QString folder = DirectoryEdit->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Warn(QStringLiteral("Folder does not exist: ") + folder +
             QStringLiteral(".\nPlease try another one."));
        return;
    }
    TdmBackupRestore* engine = dmBackupRestore();
    engine->ShowProgress = true;
    engine->UserCode = transfer::CurrentUserCode();
    engine->OnProgress = nullptr;
    const QString archive = QDir(folder).filePath(
        transfer::ExportArchiveStem(QDateTime::currentDateTime()) + QStringLiteral(".zip"));
    // FILENAME is read from the dataset although the grid shows just the description. LastArchive
    // changes when the engine reports success.
    if (engine->BackupTables(GetSelectedList(QStringLiteral("FILENAME")), archive))
        LastArchive = archive;
}
