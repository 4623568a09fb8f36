#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

#include "platform/io/RavloError.h"

class Database;
class Dataset;
class QDateTime;
class QWidget;
class TdlgUploadStatus;

// What the upload dialog hands a service when it creates one.
struct UploadContext {
    QWidget* hostPanel = nullptr;  // where the status log is embedded
    Database* database = nullptr;  // the program's connection
    bool uploadToDev = false;      // [General] "UploadToDev"
    QString target;                // [General] "ZOLTATarget"
    QString computerName;
    QString userName;
    QString userCode;     // the investigator code
    QString fullVersion;  // the program's four-part version
};

// A service whose host setting is empty stops with this; the log then says
// that no host is set and which setting of [General] names it.
class NoUploadHost : public RavloError {
public:
    explicit NoUploadHost(const QString& settingKey)
        : RavloError(QStringLiteral("No upload host is set: \"%1\" of [General] in \"Ravlo.ini\" "
                                    "names it.")
                         .arg(settingKey)),
          SettingKey(settingKey) {}
    QString SettingKey;
};

// One way of sending reviews to ZOLTA. The upload dialog creates the service
// registered for [General] "WebserviceVersion" (0 the first service, 1 the
// second) and calls UploadReviews once. The service reports into the status
// log, does its network work without blocking the window, and emits
// finished() when it is done (also when it failed).
class UploadService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UploadService() override = default;

    virtual void UploadReviews(const QStringList& keys, TdlgUploadStatus& log) = 0;

    // The log the steps report into (UploadReviews sets it).
    void SetLog(TdlgUploadStatus* log) { m_log = log; }

signals:
    void finished();

protected:
    // The text of a review's error when ZOLTA refused it without saying why.
    static inline const QString kNoDescription =
        QStringLiteral("Error description not returned by ZOLTA");

    // Into the log and its progress bar; nothing without a log.
    void log(const QString& text, int kind);
    void progress(int value);
    // The two lines of an error that stopped (a step of) the upload.
    void logUploadError(const std::exception& e);
    // "Elapsed time for upload: ss:zzz" since start, as the log has always
    // shown it (seconds within the minute).
    void logElapsed(const QDateTime& start, const QDateTime& end);

    // Logs the verdict on one review of the answer: an accepted review is
    // marked uploaded and ZOLTA's warnings listed; a refused one gets
    // ownErrors (what the service itself found wrong) added to errors and
    // listed with the errors ZOLTA returned, or the no-description error when
    // there is neither.
    void reportReview(Dataset& errors, const QString& key, const QString& name, bool accepted,
                      const QStringList& ownErrors = {});
    // Marks an accepted review uploaded; a service that sends more than the
    // rows marks that as well.
    virtual void markUploaded(const QString& key);

    Database* m_db = nullptr;
    TdlgUploadStatus* m_log = nullptr;
};

using UploadServiceFactory = std::function<std::unique_ptr<UploadService>(const UploadContext&)>;

namespace upload {

// Registers the service of a version; a later call replaces it.
void RegisterUploadService(int version, UploadServiceFactory factory);
// The service of a version, or null when none is registered.
std::unique_ptr<UploadService> CreateUploadService(int version, const UploadContext& context);
// Whether a version names one of the two services (0 or 1).
bool IsServiceVersion(int version);

}  // namespace upload
