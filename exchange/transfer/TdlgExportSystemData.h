#pragma once

#include "exchange/transfer/TbaseDataTransferDialog.h"

// "Export System data to XML": the user-maintained reference tables of
// FILELIST, written as a backup archive named after the time into a folder.
class TdlgExportSystemData : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgExportSystemData(QWidget* owner = nullptr, Database* db = nullptr);

private:
    void Transfer() override;
    void ApplyFilter(int view) override;
    void LoadSettings() override;
    void SaveSettings() override;

    // The archive the last Transfer wrote (empty until one did).
    QString LastArchive;
};
