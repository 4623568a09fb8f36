#pragma once

#include "exchange/transfer/TbaseDataTransferDialog.h"

class MemTable;
class QButtonGroup;
class QLineEdit;
class QToolButton;

// "Import Data from Pelvo": the carriers of the profile viewer's Subject
// table; OK imports the ticked ones (carriers, drivers or both, by the tool
// bar) through TdmPelvoImport.
class TdlgPelvoDataImport : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgPelvoDataImport(QWidget* owner = nullptr, Database* db = nullptr);

    // "Pelvo not found on this machine." and nothing more when the viewer's
    // folder is unset or gone; else the base's modal run.
    int Execute() override;

private:
    void LoadSettings() override;
    void ApplyFilter(int view) override;
    void Transfer() override;
    void MoveBackToAvailable(Dataset& ds) override;
    bool SelectionGridCalcCellColors(int row);
    // Reads the Subject rows into the listing.
    void LoadSubjects();
    // 0 carriers only, 1 drivers only, 2 both.
    int Mode() const;

    QString Folder;  // the viewer's folder ([Aliases] "PROFILEDATA")
    QLineEdit* edPelvoPath;
    QToolButton* tbSubject;
    QToolButton* tbDrivers;
    QToolButton* tbBoth;
    MemTable* cdsSubjects;
    QButtonGroup* m_modes;
};
