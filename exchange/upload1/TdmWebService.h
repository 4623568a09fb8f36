#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

#include "exchange/soap/SoapClient.h"
#include "exchange/upload/UploadService.h"

class Database;
class MemTable;
class Query;

// The first upload service: the chosen reviews and their rows as one document
// "SAReview.xml", sent as an attachment; the answer "result.xml" says per
// review whether ZOLTA accepted it. Accepted reviews become "M" and every
// returned error is kept in UPLOAD_ERRORS.
class TdmWebService : public UploadService {
    Q_OBJECT
public:
    explicit TdmWebService(const UploadContext& context, QObject* parent = nullptr);
    ~TdmWebService() override;

    void UploadReviews(const QStringList& keys, TdlgUploadStatus& log) override;

    // Reads the settings and opens the review and child datasets for keys.
    void PrepareData(const QStringList& keys);
    // 0 when the call completed with a result document, 1 otherwise (the
    // reason in FailureText).
    int SendReviews();
    // Reads "result.xml" of the program folder into the result letters and
    // cdsUploadMaster / cdsUploadErrors. Throws for a malformed file.
    void ReadResults();
    void SaveErrors();

    // The review state-system id sent (BrimID) and the Test flag for the
    // settings and the document's first BRIM_ID.
    static std::pair<int, QString> TestAndBrimId(bool development, const QString& documentBrimId,
                                                 const QString& moduleName,
                                                 const QString& computerName,
                                                 const QString& userName, const QString& userCode);

    bool UploadToDev = false;
    QString WinComputerName, WinUserName, UserCode;
    // From the settings.
    QString BrimholtID, WebServiceName, WebServiceHost, URL;
    SoapSettings Soap;
    QString FailureText;
    // Shows a fault of the service (a message box; tests replace it).
    std::function<void(const QString&)> ShowFault;

    MemTable* cdsReviews = nullptr;  // the chosen reviews with the computed columns
    QList<Query*> ChildQueries;      // the thirteen child groups, in document order
    MemTable* cdsUploadMaster = nullptr;
    MemTable* cdsUploadErrors = nullptr;
    // Per review key its letter: "A" accepted, "E" database error, "R" refused.
    QList<std::pair<QString, QString>> Results;

private:
    Query* m_reviews = nullptr;
    QString m_documentBrimId;
};

// Registers the service as upload version 0.
void RegisterReviewTransferUpload();
