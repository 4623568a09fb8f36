/*
 * Gives the upload services their shared logging, the verdict on each review, and a registry that
 * maps a version number to the factory creating its service. Log and progress calls do nothing
 * until a log is set.
 */
#include "exchange/upload/UploadService.h"

#include <QDateTime>
#include <QHash>
#include <QProgressBar>
#include <QTime>

#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/UploadRows.h"
#include "platform/io/RavloError.h"

void UploadService::log(const QString& text, int kind) {
    if (m_log)
        m_log->AddMessage(text, kind);
}

void UploadService::progress(int value) {
    if (m_log)
        m_log->SetProgress(value);
}

void UploadService::logUploadError(const std::exception& e) {
    // Tested first because NoUploadHost is itself a RavloError and would otherwise get the general
    // message.
    if (const auto* noHost = dynamic_cast<const NoUploadHost*>(&e)) {
        // Short lines, so that the log shows them whole.
        log(QStringLiteral("No upload host is set."), mkError);
        log(QStringLiteral(" - Set it as \"%1\" in [General] of \"Ravlo.ini\".")
                .arg(noHost->SettingKey),
            mkDetail);
        return;
    }
    log(QStringLiteral("An error occured while trying to upload data..."), mkError);
    const auto* ravlo = dynamic_cast<const RavloError*>(&e);
    log(QStringLiteral(" - ") + (ravlo ? ravlo->message() : QString::fromLocal8Bit(e.what())),
        mkDetail);
}

void UploadService::logElapsed(const QDateTime& start, const QDateTime& end) {
    const qint64 ms = start.msecsTo(end);
    // Only the part within the minute is shown: 75250 ms leaves 15250 and is logged as "15:250".
    log(QStringLiteral("Elapsed time for upload: ") +
            QTime(0, 0).addMSecs(int(ms % 60000)).toString(QStringLiteral("ss:zzz")),
        mkInformation);
}

void UploadService::reportReview(Dataset& errors, const QString& key, const QString& name,
                                 bool accepted, const QStringList& ownErrors) {
    // Read before the service's own errors are appended below; otherwise those would come back in
    // texts and be listed twice.
    const QStringList texts = upload::ErrorTexts(errors, key);
    if (accepted) {
        log(QStringLiteral("Upload validation succeeded for ") + name, mkSuccess);
        markUploaded(key);
        for (const QString& t : texts) log(t, mkDetail);
        return;
    }
    log(QStringLiteral("Upload validation failed for ") + name, mkError);
    QStringList added = ownErrors;
    // A refused review thus has at least one error row, even when neither side gave a reason.
    if (texts.isEmpty() && added.isEmpty())
        added << kNoDescription;
    for (const QString& t : std::as_const(added)) {
        upload::AddUploadError(errors, key, t);
        log(QStringLiteral(" - ") + t, mkDetail);
    }
    for (const QString& t : texts) log(QStringLiteral(" - ") + t, mkDetail);
}

void UploadService::markUploaded(const QString& key) {
    upload::MarkReviewUploaded(*m_db, key);
}

namespace upload {

namespace {
// The map is created on first use, so a registration works however early it runs.
QHash<int, UploadServiceFactory>& factories() {
    static QHash<int, UploadServiceFactory> map;
    return map;
}
}  // namespace

void RegisterUploadService(int version, UploadServiceFactory factory) {
    factories().insert(version, std::move(factory));
}

std::unique_ptr<UploadService> CreateUploadService(int version, const UploadContext& context) {
    const auto it = factories().constFind(version);
    // A version registered with an empty function counts as not registered; calling it would
    // throw.
    if (it == factories().constEnd() || !*it)
        return nullptr;
    return (*it)(context);
}

// A valid version may still have no registered factory, which is why the dialog also tests the
// created service for null.
bool IsServiceVersion(int version) {
    return version == 0 || version == 1;
}

}  // namespace upload
