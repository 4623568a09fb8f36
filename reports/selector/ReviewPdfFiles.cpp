#include "reports/selector/ReviewPdfFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

namespace ReviewPdfFiles {

QString InactivationFile(const QString& revKey, int sequence) {
    return revKey + QLatin1Char('_') + ZeroPad3(sequence) + QStringLiteral(".pdf");
}

QString ComboBaseName(const QString& revKey, int sequence) {
    return revKey + QStringLiteral("_combo_") + ZeroPad3(sequence);
}

QString PartSuffix(const QString& statusField, int sequence) {
    return statusField + QLatin1Char('_') + ZeroPad3(sequence);
}

int LatestSequence(const QString& revKey, const QString& reportPart) {
    return dmRavloFrm->dbRavloData()
        .value(QStringLiteral("select max(SEQUENCE_NUMBER) from PDFTRACKING "
                              "where REVKEY = :REVKEY and REPORT_PART = :PART"),
               {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("PART"), reportPart}})
        .toInt();
}

void Record(const QString& revKey, int sequence, const QString& fileName, const QString& reportPart,
            bool reuse, const QDateTime& now) {
    Params params{{QStringLiteral("REVKEY"), revKey},
                  {QStringLiteral("SEQ"), sequence},
                  {QStringLiteral("FILENAME"), fileName},
                  {QStringLiteral("CREATED"), now},
                  {QStringLiteral("PART"), reportPart}};
    // A row whose file is written again holds a file that was never sent.
    params.insert(QStringLiteral("UPLOADED"), QStringLiteral("F"));
    if (reuse) {
        dmRavloFrm->ExecSQL(QStringLiteral("update PDFTRACKING set FILENAME = :FILENAME, "
                                           "DATE_CREATED = :CREATED, REPORT_PART = :PART, "
                                           "UPLOADED = :UPLOADED "
                                           "where REVKEY = :REVKEY and SEQUENCE_NUMBER = :SEQ"),
                            params);
        return;
    }
    dmRavloFrm->ExecSQL(
        QStringLiteral("insert into PDFTRACKING (REVKEY, SEQUENCE_NUMBER, FILENAME, UPLOADED, "
                       "DATE_CREATED, REPORT_PART) values (:REVKEY, :SEQ, :FILENAME, :UPLOADED, "
                       ":CREATED, :PART)"),
        params);
}

QString WriteCombined(const QStringList& files, const QString& folder, const QString& baseName) {
    if (files.isEmpty())
        return {};
    const QDir dir(folder);
    const QString target = dir.filePath(baseName + QStringLiteral(".pdf"));
    // Written beside the old file first, so that a failure leaves it as it was.
    const QString pending = baseName + QStringLiteral(".new");
    const QString pendingFile = dir.filePath(pending + QStringLiteral(".pdf"));
    QFile::remove(pendingFile);
    try {
        MergePdfFiles(files, folder, pending);
    } catch (const RavloError& e) {
        QFile::remove(pendingFile);
        return e.message();
    }
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(pendingFile);
        return QStringLiteral("The PDF file \"%1\" cannot be replaced.").arg(target);
    }
    if (!QFile::rename(pendingFile, target)) {
        QFile::remove(pendingFile);
        return QStringLiteral("The PDF folder \"%1\" cannot be written.").arg(folder);
    }
    return {};
}

}  // namespace ReviewPdfFiles
