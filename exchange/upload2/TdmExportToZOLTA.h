#pragma once

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

#include "exchange/soap/SoapClient.h"
#include "exchange/upload/UploadService.h"
#include "exchange/upload2/ZoltaMessages.h"

class Database;
class Dataset;
class MemTable;
class Query;

// The second upload service: per review its tracked PDFs merged and zipped
// and sent as a document, then one package with the rows of the chosen
// reviews; the answer says which reviews ZOLTA accepted. Accepted reviews
// become "M" and every returned error is kept in UPLOAD_ERRORS.
class TdmExportToZOLTA : public UploadService {
    Q_OBJECT
public:
    explicit TdmExportToZOLTA(const UploadContext& context, QObject* parent = nullptr);
    ~TdmExportToZOLTA() override;

    // The whole upload of the bare review keys; emits finished() at its end.
    void UploadReviews(const QStringList& keys, TdlgUploadStatus& log) override;

    // Points every query of the module at db.
    void SetDatabase(Database& db);
    // Sends one file; true when the service's status contains "OK".
    bool UploadDocument(const QString& fileName);
    void MergeComboPdfs(const QStringList& keys);
    // Replaces each key by the full path of its fresh "<key>.zip" of the
    // review's tracked PDF files, or by empty text when it tracks none. A
    // tracked file that is missing, or an archive that could not be written
    // whole, is logged and fails the review's document (DocumentSent false;
    // such an archive is removed, never sent).
    void ZipReviewPdfs(QStringList& keys);
    // Marks the accepted reviews and stores every error of the answer.
    void ProcessResult(const TResultData& result);
    // Fills the computed fields of the REVIEW row at row.
    void REVIEWCalcFields(int row);

    // Reads [General]: "BrimholtID", "WebServiceName2", "WebServiceHost2",
    // "ZOLTATarget" and the SOAP client's settings; composes the URL.
    void ReadSettings();
    // Restricts every query to the keys and opens the REVIEW dataset.
    void PrepareDatasets(const QStringList& keys);
    // The package text of the prepared datasets.
    QString BuildPackage();

    // Set by the caller (the upload dialog) before the upload.
    QString WinComputerName, WinUserName, UserCode, RavloVersion;

    // From the settings.
    TZOLTATarget Target = mtBeta;
    QString BrimholtID = QStringLiteral(" ");
    QString ModuleName, Host, URL;
    SoapSettings Soap;

    // The program's "PDF" folder, with a trailing "/".
    QString PdfFolder;
    // Asks whether to send a file above the size limit (a warning box).
    std::function<bool(const QString&)> ConfirmLargeFile;

    // The datasets of the package, named as their items; REVIEW first.
    MemTable* REVIEW = nullptr;
    QList<Query*> Queries;  // PTACARGO ... SCR_ANSWERS, in package order
    MemTable* cdsUploadMaster = nullptr;
    MemTable* cdsUploadErrors = nullptr;

    // Per review key, whether its document upload came back accepted; a
    // review whose document failed is not marked uploaded.
    QHash<QString, bool> DocumentSent;

    // The size above which sending asks first.
    static constexpr qint64 kLargeFileSize = 50000000;

protected:
    // Also marks the review's tracked PDFs uploaded.
    void markUploaded(const QString& key) override;

private:
    TUploadCommon common() const;
    // The review's tracked PDFs, newest first.
    std::unique_ptr<Query> trackingRows(const QString& key) const;
    Query* addQuery(const QString& name, const QStringList& lines, int keyLine,
                    const QString& keyPrefix);
    void restrict(Query& q, const QStringList& keys);

    Query* m_review = nullptr;  // the view Review_for_Upload
    struct KeyLine {
        QStringList lines;
        int line;
        QString prefix;
    };
    QHash<Query*, KeyLine> m_keyLines;
    QDateTime m_start, m_end;
};

// Registers the service as upload version 1.
void RegisterZoltaUpload();
