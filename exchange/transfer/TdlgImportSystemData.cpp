/*
 * Shows the backup archives of a folder and restores the ticked tables of the chosen one. Choosing
 * a folder runs ListArchives, choosing a file runs ChooseArchive, which fills the in-memory
 * manifest that the grid shows, and OK runs Transfer on it. m_archive ties these steps together:
 * it is set once a manifest has loaded and cleared whenever the folder or file changes.
 */
#include "exchange/transfer/TdlgImportSystemData.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DbGrid.h"

TdlgImportSystemData::TdlgImportSystemData(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgImportSystemData"));
    setWindowTitle(QStringLiteral("Import System data from XML"));
    setProperty("HelpContext", 313);
    // The manifest is empty until an archive is chosen. With the check on, Prepare would turn OK
    // off, and ChooseArchive does nothing to turn it on again.
    SkipPreviewCheck = true;
    SelectionMade = true;
    // The view buttons only switch OK on (Available) or off; none is checked.
    CheckView(-1);

    // Clicking an archive, or moving to it with the keys, shows its tables.
    lvFiles =
        AddFileList(QStringLiteral("Files"), [this](const QString& name) { ChooseArchive(name); });

    cdsManifest = new MemTable(this);
    cdsManifest->setObjectName(QStringLiteral("cdsManifest"));
    cdsManifest->addField(transfer::kSelectedField, ColumnType::Text, 1);
    cdsManifest->addField(QStringLiteral("TABLENAME"), ColumnType::Text, 31);
    cdsManifest->addField(QStringLiteral("TABLEDESCRIPTION"), ColumnType::Memo);
    cdsManifest->setIndexFieldNames(QStringLiteral("TABLENAME"));
    // Takes the place of tbPreview as the grid's dataset. The base methods follow, since they ask
    // dsPreview, so ticks are counted and read in the manifest.
    dsPreview->setDataset(cdsManifest);
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" *"), 30};
    tick.checkBox = true;
    SetGridColumns(
        {tick, DbGridColumn{QStringLiteral("TABLEDESCRIPTION"), QStringLiteral("Tables"), 260}});

    connect(DirectoryEdit, &TDirectoryEdit::folderChosen, this, [this] { ListArchives(); });
    resize(640, 420);
}

void TdlgImportSystemData::LoadSettings() {
    LoadFolderSetting(QStringLiteral("ImportPath"));
    // The list is built here for the folder just loaded; folderChosen serves later choices by the
    // user.
    ListArchives();
}

void TdlgImportSystemData::SaveSettings() {
    SaveFolderSetting(QStringLiteral("ImportPath"));
}

void TdlgImportSystemData::ListArchives() {
    // Everything from the former folder goes first, so a folder that cannot be read leaves no
    // archive or table to import.
    lvFiles->clear();
    m_archive.clear();
    cdsManifest->emptyTable();
    const QString folder = DirectoryEdit->text();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        Inform(QStringLiteral("Folder does not exist or cannot be read: ") + folder +
               QLatin1Char('.'));
        return;
    }
    // The list holds bare file names; ChooseArchive joins them with the folder again.
    for (const QString& path : transfer::ListBackupArchives(folder))
        lvFiles->addTopLevelItem(new QTreeWidgetItem(QStringList{QFileInfo(path).fileName()}));
}

bool TdlgImportSystemData::ChooseArchive(const QString& fileName) {
    const QString path = QDir(DirectoryEdit->text()).filePath(fileName);
    // Cleared before loading and set again after success, so a failed load cannot leave the
    // previous archive as the one to import.
    m_archive.clear();
    QString error;
    const bool loaded = transfer::LoadArchiveManifest(*cdsManifest, path, &error);
    cdsManifest->setIndexFieldNames(QStringLiteral("TABLENAME"));
    // Sorted and opened before the result is tested, so the grid has an open table even when the
    // manifest could not be read.
    cdsManifest->open();
    if (!loaded) {
        Warn(error);
        return false;
    }
    m_archive = path;
    cdsManifest->first();
    return true;
}

void TdlgImportSystemData::Transfer() {
    if (m_archive.isEmpty())
        return;
    TdmBackupRestore* engine = dmBackupRestore();
    engine->ShowProgress = true;
    engine->ShowMessages = false;
    RestoreResult r;
    try {
        r = engine->RestoreTables(GetSelectedList(QStringLiteral("TABLENAME")), m_archive, false);
    } catch (const backup::OtherUsersConnected& e) {
        Warn(e.message());
        return;
    }
    if (!r.ok())
        // The engine stays quiet table by table here; one summary says what
        // was not imported rather than letting it pass as done.
        Warn(QStringLiteral("These tables were not imported: ") +
             (r.failed + r.notFound).join(QStringLiteral(", ")) + QLatin1Char('.'));
}
