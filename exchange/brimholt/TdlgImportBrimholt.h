#pragma once

#include <memory>

#include "exchange/transfer/TbaseDataTransferDialog.h"

class MemTable;
class QTreeWidget;
class QTreeWidgetItem;
class TBrimholtData;

// "Import from Brimholt": the Brimholt extract archives of a folder, the
// carriers of the chosen one; OK makes one review of type "Z" for each ticked
// carrier. The new-review wizard embeds it and imports the current row.
class TdlgImportBrimholt : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgImportBrimholt(QWidget* owner = nullptr, Database* db = nullptr);
    ~TdlgImportBrimholt() override;

    // The wizard's OK: imports the current row (or says nothing is selected).
    void EmbeddedOk();

    // The folder the archives are unpacked into ("Backup/Temp").
    static QString WorkFolder();
    // The key of the last review made.
    QString LastReviewKey;
    // The investigator code of the keys; the main window's when empty.
    QString UserCode;
    bool ShowProgress = true;
    // The carriers of the chosen extract (the wizard's listing).
    MemTable* memPreview;

private:
    void LoadSettings() override;
    void SaveSettings() override;
    void Transfer() override;

    // The extract archives (holding "CENCR1.DAT") of folder, by file name.
    void ListArchives(const QString& folder);
    static bool HasCensusFile(const QString& zipPath);
    // Unpacks and loads the archive of the list; false with the error box
    // when it cannot be read.
    bool lvFilesClick(const QString& fileName);
    void DirectoryEditAfterDialog();

    QTreeWidget* lvFiles;
    std::unique_ptr<TBrimholtData> m_extract;
};
