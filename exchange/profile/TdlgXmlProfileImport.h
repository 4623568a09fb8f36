#pragma once

#include <QDate>

#include "exchange/transfer/TbaseDataTransferDialog.h"

class MemTable;
class TdmImportXMLCompanyProfile;

// "Import from Company Profile (XML)": the carrier profile files of a folder
// with their status (N new, V wrong version, O out of date, I imported); OK
// imports the ticked ones, each as a new review. The new-review wizard embeds
// it and imports the current row.
class TdlgXmlProfileImport : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    // importer: the import engine; the program's one when null.
    explicit TdlgXmlProfileImport(QWidget* owner = nullptr, Database* db = nullptr,
                                  TdmImportXMLCompanyProfile* importer = nullptr);

    // The wizard's OK: imports the current row (or says nothing is selected).
    void EmbeddedOk();

    TdmImportXMLCompanyProfile* Importer() const { return m_importer; }
    // The profiles of the folder (the wizard's listing).
    MemTable* cdsProfiles;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyFilter(int view) override;
    void Transfer() override;
    void MoveBackToAvailable(Dataset& ds) override;
    void LoadSettings() override;
    void SaveSettings() override;

    // Scans the folder edit's folder into the listing.
    void DirectoryEditAfterDialog();
    // True when the row's profile date lies more than 14 days before today
    // (drawn red unless highlighted).
    bool SelectionGridCalcCellColors(int row);

    // [General] "ProfileFilter": out-of-date profiles show under Available.
    bool ProfileFilter = true;
    TdmImportXMLCompanyProfile* m_importer;
};
