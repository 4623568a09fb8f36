/*
 * Shows the zip archives of a folder that hold a census file, unpacks the picked one into a work
 * folder and lists its carriers with a tick column. lvFilesClick fills m_extract and memPreview
 * from the same load. Transfer then takes the ticked numbers from the preview and finds the full
 * records in m_extract, so an extract has to be loaded before anything can be imported. Each
 * imported record gets a review key made for it. The same Transfer serves the dialog and the
 * embedding wizard; the two differ in how a failed carrier is reported.
 */
#include "exchange/brimholt/TdlgImportBrimholt.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolButton>
#include <QTreeWidget>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmProgress.h"
#include "app/rules/ReviewKeys.h"
#include "exchange/TZipServices.h"
#include "exchange/brimholt/BrimholtImport.h"
#include "exchange/brimholt/TBrimholtData.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/ZipArchive.h"
#include "platform/ui/DbGrid.h"

TdlgImportBrimholt::TdlgImportBrimholt(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgImportBrimholt"));
    setWindowTitle(QStringLiteral("Import from Brimholt"));
    setProperty("HelpContext", 311);
    // No views: the filter buttons are hidden.
    for (QToolButton* b : {sbAvailable, sbUnavailable, sbPrevious, sbAll}) b->hide();

    // Clicking an extract, or moving to it with the keys, lists its carriers.
    lvFiles =
        AddFileList(QStringLiteral("Files"), [this](const QString& name) { lvFilesClick(name); });

    // The widths of 8 and 120 match the cuts lvFilesClick makes when it fills the rows. The tick
    // is stored as text, and rows start with "F", not ticked.
    memPreview = new MemTable(this);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->addField(transfer::kSelectedField, ColumnType::Text, 1);
    memPreview->addField(QStringLiteral("NVRNUMBER"), ColumnType::Text, 8);
    memPreview->addField(QStringLiteral("COMPANYNAME"), ColumnType::Text, 120);
    memPreview->open();
    dsPreview->setDataset(memPreview);
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns({tick,
                    {QStringLiteral("NVRNUMBER"), QStringLiteral("NVR #"), 80},
                    {QStringLiteral("COMPANYNAME"), QStringLiteral("Name"), 280}});

    connect(DirectoryEdit, &TDirectoryEdit::folderChosen, this,
            [this] { DirectoryEditAfterDialog(); });
    resize(700, 440);
}

TdlgImportBrimholt::~TdlgImportBrimholt() = default;

QString TdlgImportBrimholt::WorkFolder() {
    return ProgramFolder::file(QStringLiteral("Backup/Temp"));
}

// Restores the last folder and lists it, then empties the work folder of files left by an earlier
// run. The folder is created first so that the deletes have a place to look in.
void TdlgImportBrimholt::LoadSettings() {
    LoadFolderSetting(QStringLiteral("ImportPath"));
    ListArchives(DirectoryEdit->text());
    QDir().mkpath(WorkFolder());
    for (const char* mask : {"*.txt", "*.dat", "*.si"})
        DeleteFiles(WorkFolder(), QLatin1String(mask));
}

void TdlgImportBrimholt::SaveSettings() {
    SaveFolderSetting(QStringLiteral("ImportPath"));
}

// Reads just the archive's table of contents, without unpacking. An archive that cannot be listed
// counts as having no census file, so it is left out of the list without a message.
bool TdlgImportBrimholt::HasCensusFile(const QString& zipPath) {
    QStringList names;
    if (ZipArchive::list(zipPath, &names).code != 0)
        return false;
    // The reader finds the census file whatever the case of its name.
    return names.contains(QStringLiteral("CENCR1.DAT"), Qt::CaseInsensitive);
}

// An empty or missing folder returns before the clear, so the list then stays as it was.
void TdlgImportBrimholt::ListArchives(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    lvFiles->clear();
    QStringList zips;
    ListFiles(&zips, folder, QStringLiteral("*.zip"));
    // The list holds bare file names; lvFilesClick joins them to the folder in DirectoryEdit to
    // get the path back.
    for (const QString& path : zips)
        if (HasCensusFile(path))
            lvFiles->addTopLevelItem(new QTreeWidgetItem(QStringList{QFileInfo(path).fileName()}));
}

void TdlgImportBrimholt::DirectoryEditAfterDialog() {
    // The chosen folder is shown with its trailing separator, and its
    // extracts are listed ready to be picked.
    QString folder = DirectoryEdit->text();
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    DirectoryEdit->setText(folder);
    ListArchives(folder);
}

// Loads into a local object and replaces m_extract after success. When a load fails, m_extract and
// the rows of memPreview both remain those of the earlier extract and still belong together.
bool TdlgImportBrimholt::lvFilesClick(const QString& fileName) {
    // Files of the previous extract never mix with this one.
    QDir().mkpath(WorkFolder());
    DeleteFiles(WorkFolder(), QStringLiteral("*.dat"));
    TZipServices* zip = ZipServices();
    const bool show = zip->ShowErrors;
    // The unzipper's own boxes are turned off so that its errors can be joined to the one message
    // below; the former setting is put back once the archive is done with.
    zip->ShowErrors = false;
    zip->SetUnzipFolder(WorkFolder());
    QString zipError;
    // An unzip error does not end the method. The result of LoadFromFolder decides, and zipError
    // is shown if that load fails.
    if (zip->OpenArchive(QDir(DirectoryEdit->text()).filePath(fileName))) {
        if (!zip->Unzip(QStringLiteral("*.dat")))
            zipError = zip->Errors().join(u'\n');
        zip->CloseArchive();
    } else {
        zipError = zip->Errors().join(u'\n');
    }
    zip->ShowErrors = show;

    auto extract = std::make_unique<TBrimholtData>();
    const int result = extract->LoadFromFolder(WorkFolder(), fileName);
    if (result != 0) {
        // Result 5 takes its whole reason from LoadError. For other codes LoadError is added after
        // the fixed text, so code 2 gives "required data file missing." followed by the detail.
        QString why = result == 1   ? QStringLiteral("no data in specified path.")
                      : result == 2 ? QStringLiteral("required data file missing.")
                      : result == 5 ? extract->LoadError
                                    : QStringLiteral("could not open file.");
        // Which file, where the reader knows it.
        if (result != 5 && !extract->LoadError.isEmpty())
            why += u' ' + extract->LoadError;
        if (!zipError.isEmpty())
            why += QStringLiteral("\n\n") + zipError;
        QMessageBox::critical(
            this, windowTitle(),
            QStringLiteral("Error encountered reading Brimholt transfer file: ") + why,
            QMessageBox::Ok);
        return false;
    }
    m_extract = std::move(extract);
    memPreview->disableControls();
    memPreview->emptyTable();
    // The number is cut to 8 characters here and again in Transfer. Both cuts must stay the same,
    // or ticked rows would no longer match their census records.
    for (int i = 0; i < m_extract->CensusCount(); ++i) {
        const TCensusData* c = m_extract->Census(i);
        memPreview->appendRecord(
            {QStringLiteral("F"), c->Field(2).left(8), c->Field(10).left(120)});
    }
    memPreview->enableControls();
    memPreview->first();
    UpdatePreviewState();
    return true;
}

void TdlgImportBrimholt::EmbeddedOk() {
    if (SelectedCount() > 0 && SelectionMade && !memPreview->isEmpty()) {
        Transfer();
        return;
    }
    Inform(QStringLiteral("Nothing Selected. Please make a selection then try again."));
}

void TdlgImportBrimholt::Transfer() {
    if (!m_extract)
        return;
    const QStringList numbers = GetSelectedList(QStringLiteral("NVRNUMBER"));
    if (numbers.isEmpty())
        return;
    std::unique_ptr<TfrmProgress> progress;
    if (ShowProgress) {
        progress = std::make_unique<TfrmProgress>();
        progress->Start(int(numbers.size()), QStringLiteral("Importing Profiles ..."),
                        QStringLiteral("Initializing..."));
    }
    Database& db = dmRavloFrm->dbRavloData();
    const QString user = UserCode.isEmpty() ? transfer::CurrentUserCode() : UserCode;
    QStringList failed;
    // Walks the extract rather than the ticked numbers, so carriers are imported in the order of
    // the extract, and each record bearing a ticked number is taken.
    for (int i = 0; i < m_extract->CensusCount(); ++i) {
        const TCensusData* c = m_extract->Census(i);
        if (!numbers.contains(c->Field(2).left(8)))
            continue;
        if (progress)
            progress->SetMessage(c->Field(10).trimmed());
        // Making the key is inside the try, so a failure there also counts against this carrier
        // alone. LastReviewKey is set after ImportCarrier returns and therefore does not name a
        // failed import.
        try {
            const QString key = MakeReviewKeyForUser(db, user);
            brimholt::ImportCarrier(db, *c, key);
            LastReviewKey = key;
        } catch (const RavloError& e) {
            // The wizard gets the exception itself, which ends the loop. In the plain dialog the
            // carrier is noted and the next one is tried.
            if (Embedded)
                throw;
            failed << c->Field(10).trimmed() + QStringLiteral(": ") + e.message();
        }
        if (progress)
            progress->StepIt();
    }
    // The progress window is closed before the message box opens.
    progress.reset();
    if (!failed.isEmpty())
        Warn(QStringLiteral("These carriers were not imported; nothing was kept of them:\n\n") +
             failed.join(QStringLiteral("\n")));
}
