/*
 * Offers the transfer archives of a folder, shows the reviews held in the chosen one and hands the
 * ticked keys to dmReviewTransfers() for import. A new folder runs ListFiles, a chosen file runs
 * ChooseFile, and Transfer then works from what they left behind. That shared state is m_file and
 * cdsManifest, which have to describe the same archive.
 */
#include "exchange/reviews/TdlgImportReviews.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"

TdlgImportReviews::TdlgImportReviews(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgImportReviews"));
    setWindowTitle(QStringLiteral("Import Reviews/Audits"));
    setProperty("HelpContext", 312);
    SkipPreviewCheck = true;
    SelectionMade = true;
    for (QToolButton* b : {sbAvailable, sbUnavailable, sbPrevious, sbAll}) b->hide();

    lvFiles = AddFileList(QStringLiteral("Transfer file"),
                          [this](const QString& name) { ChooseFile(name); });

    cdsManifest = new MemTable(this);
    cdsManifest->setObjectName(QStringLiteral("cdsManifest"));
    // LoadManifest appends its rows by position as tick, key and name, so these three fields must
    // keep this order.
    cdsManifest->addField(transfer::kSelectedField, ColumnType::Text, 1);
    cdsManifest->addField(QStringLiteral("REVKEY"), ColumnType::Text, 13);
    cdsManifest->addField(QStringLiteral("NAME_"), ColumnType::Text, 55);
    cdsManifest->setIndexFieldNames(QStringLiteral("NAME_"));
    cdsManifest->open();
    dsPreview->setDataset(cdsManifest);
    // REVKEY gets no column, yet it stays in the table because Transfer collects the ticked rows
    // by it.
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns(
        {tick, DbGridColumn{QStringLiteral("NAME_"), QStringLiteral("Carrier Name"), 200}});
    // The carrier name takes the room the list has, no more: no horizontal
    // scroll bar beside two short columns.
    SelectionGrid->horizontalHeader()->setStretchLastSection(true);

    connect(DirectoryEdit, &TDirectoryEdit::folderChosen, this, [this] { ListFiles(); });
    resize(640, 420);
}

void TdlgImportReviews::LoadSettings() {
    LoadFolderSetting(QStringLiteral("ImportPath"));
    // ListFiles reads the path from DirectoryEdit, so the saved folder has to be loaded first.
    ListFiles();
}

void TdlgImportReviews::SaveSettings() {
    SaveFolderSetting(QStringLiteral("ImportPath"));
}

void TdlgImportReviews::ListFiles() {
    lvFiles->clear();
    // The old choice goes with the old list, or Transfer could still import from the previous
    // folder.
    m_file.clear();
    cdsManifest->emptyTable();
    const QString folder = DirectoryEdit->text();
    QStringList names;
    const QDir dir(folder);
    // QDir takes an empty path as the current directory, which would list files nobody asked for.
    if (!folder.trimmed().isEmpty() && dir.exists()) {
        const auto files = [&dir](const QString& mask) {
            return dir.entryInfoList({mask}, QDir::Files | QDir::Readable,
                                     QDir::Name | QDir::IgnoreCase);
        };
        // Each zip is opened and kept only if it holds the transfer information entry; a ".cap"
        // file is listed by its name alone.
        for (const QFileInfo& f : files(QStringLiteral("*.zip")))
            if (dmReviewTransfers()->HasTransferInfo(f.absoluteFilePath()))
                names.append(f.fileName());
        for (const QFileInfo& f : files(QStringLiteral("*.cap"))) names.append(f.fileName());
    }
    for (const QString& n : names) lvFiles->addTopLevelItem(new QTreeWidgetItem(QStringList{n}));
    acOk->setEnabled(!names.isEmpty());
}

void TdlgImportReviews::ChooseFile(const QString& fileName) {
    cdsManifest->emptyTable();
    m_file = QDir(DirectoryEdit->text()).filePath(fileName);
    if (fileName.endsWith(QStringLiteral("ZIP"), Qt::CaseInsensitive)) {
        try {
            dmReviewTransfers()->LoadManifest(*cdsManifest, m_file);
        } catch (const std::exception& e) {
            // A load that fails partway may have appended some rows; an empty table makes Transfer
            // stop at its warning although m_file is set.
            cdsManifest->emptyTable();
            Warn(QString::fromUtf8(e.what()));
        }
    }
    cdsManifest->first();
}

int TdlgImportReviews::SelectedCount() {
    if (cdsManifest->isEmpty())
        return 1;
    return TbaseDataTransferDialog::SelectedCount();
}

void TdlgImportReviews::Transfer() {
    // Holds when no file was chosen, for a ".cap" file and after a failed manifest load.
    if (cdsManifest->isEmpty()) {
        Warn(QStringLiteral("Nothing to Import."));
        return;
    }
    if (m_file.endsWith(QStringLiteral("ZIP"), Qt::CaseInsensitive))
        dmReviewTransfers()->ImportReviews(GetSelectedList(QStringLiteral("REVKEY")), m_file);
}
