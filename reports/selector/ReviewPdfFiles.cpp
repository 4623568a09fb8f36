#include "reports/selector/ReviewPdfFiles.h"

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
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
    // Another program may have recorded a file of the review under the same
    // number meanwhile: the row takes the next number, and names the file as
    // it was written.
    Database& db = dmRavloFrm->dbRavloData();
    InsertWithNextKey(
        db, QStringLiteral("SEQUENCE_NUMBER"),
        [&](const QVariantList& taken) {
            return taken.isEmpty() ? QVariant(sequence)
                                   : QVariant(dmRavloFrm->NextPdfSequence(revKey, taken));
        },
        [&](const QVariant& seq) {
            params.insert(QStringLiteral("SEQ"), seq);
            db.execute(QStringLiteral("insert into PDFTRACKING (REVKEY, SEQUENCE_NUMBER, FILENAME, "
                                      "UPLOADED, DATE_CREATED, REPORT_PART) values (:REVKEY, "
                                      ":SEQ, :FILENAME, :UPLOADED, :CREATED, :PART)"),
                       params);
        });
    db.commitRetaining();
}

QString WriteCombined(const QStringList& files, const QString& folder, const QString& baseName) {
    if (files.isEmpty())
        return {};
    // The merge writes beside the old file and replaces it only when the new
    // one is whole, so a failure leaves it as it was.
    try {
        MergePdfFiles(files, folder, baseName);
    } catch (const RavloError& e) {
        return e.message();
    }
    return {};
}

}  // namespace ReviewPdfFiles
