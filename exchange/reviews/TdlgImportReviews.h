#pragma once

#include "exchange/transfer/TbaseDataTransferDialog.h"

class MemTable;
class QTreeWidget;

// "Import Reviews/Audits": the transfer archives of a folder and the reviews
// of the chosen one; OK replaces the ticked reviews' rows with the archive's.
class TdlgImportReviews : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgImportReviews(QWidget* owner = nullptr, Database* db = nullptr);

private:
    // Lists the folder's transfer archives, then its ".cap" files.
    void ListFiles();
    // Shows the reviews of a listed file (none for a ".cap" file).
    void ChooseFile(const QString& fileName);
    // An empty list still reaches Transfer, which says there is nothing to
    // import.
    int SelectedCount() override;
    void Transfer() override;
    void LoadSettings() override;
    void SaveSettings() override;

    QTreeWidget* lvFiles;
    MemTable* cdsManifest;
    QString m_file;  // the chosen file's full path, empty when none
};
