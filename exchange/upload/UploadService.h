#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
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

signals:
    void finished();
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
