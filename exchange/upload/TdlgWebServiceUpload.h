#pragma once

#include <memory>

#include "exchange/transfer/TbaseDataTransferDialog.h"

class QLineEdit;
class TdlgUploadStatus;
class UploadService;

// "Review/Audit upload to ZOLTA": the printed reviews (Available), those
// not yet printed (Unavailable), the uploaded ones (Previous); OK hands the
// ticked keys to the upload service that [General] "WebserviceVersion"
// chooses and shows its status log in place of the list.
class TdlgWebServiceUpload : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgWebServiceUpload(QWidget* owner = nullptr, Database* db = nullptr);
    ~TdlgWebServiceUpload() override;

    // An upload runs: the dialog stays until its service is done.
    bool IsUploading() const { return m_uploading; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // " (Production) v2" and so on, for a service version and target.
    static QString ServerText(int version, const QString& target, bool uploadToDev);

    void Transfer() override;
    void ApplyFilter(int view) override;
    void MoveBackToAvailable(Dataset& ds) override;
    void LoadSettings() override;
    void acRemoveFromAvailableListExecute();
    Database& database() const;

    // Settings read by LoadSettings.
    bool UploadToDev = false;
    QString ZoltaTarget = QStringLiteral("B");
    int WebserviceVersion = 0;

    QLabel* lbServer;
    QLineEdit* edServer;
    QAction* acRemoveFromAvailableList;
    QWidget* pnlHost;  // hosts the status log during an upload
    TdlgUploadStatus* StatusLog = nullptr;
    // The running or finished service; null before OK.
    std::unique_ptr<UploadService> m_service;
    bool m_uploading = false;
};
