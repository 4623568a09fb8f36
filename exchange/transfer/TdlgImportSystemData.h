#pragma once

#include "exchange/transfer/TbaseDataTransferDialog.h"

class MemTable;
class QTreeWidget;

// "Import System data from XML": the backup archives of a folder, and the
// tables of the chosen one; OK appends the ticked tables' rows to the
// database's tables.
class TdlgImportSystemData : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgImportSystemData(QWidget* owner = nullptr, Database* db = nullptr);

private:
    // Lists the folder's backup archives (file names); a folder that is
    // missing or unreadable lists nothing and says so.
    void ListArchives();
    // Loads the archive's manifest (every table ticked); false, with the
    // engine's message, when it cannot be read.
    bool ChooseArchive(const QString& fileName);
    void Transfer() override;
    void LoadSettings() override;
    void SaveSettings() override;

    QTreeWidget* lvFiles;
    MemTable* cdsManifest;
    QString m_archive;  // the chosen archive's full path, empty when none
};
