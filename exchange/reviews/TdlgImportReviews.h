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

    // Lists the folder's transfer archives, then its ".cap" files.
    void ListFiles();
    // Shows the reviews of a listed file (none for a ".cap" file).
    void ChooseFile(const QString& fileName);
    // The chosen file's full path, empty when none.
    QString FilePath() const { return m_file; }

    // An empty list still reaches Transfer, which says there is nothing to
    // import.
    int SelectedCount() override;
    void Transfer() override;
    void LoadSettings() override;
    void SaveSettings() override;

    QTreeWidget* lvFiles;
    MemTable* cdsManifest;

private:
    QString m_file;
};
