#include "reports/selector/ReviewPdfFiles.h"

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "platform/io/StepJournal.h"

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
    Database& db = dmRavloFrm->dbRavloData();
    if (reuse) {
        db.execute(QStringLiteral("update PDFTRACKING set FILENAME = :FILENAME, "
                                  "DATE_CREATED = :CREATED, REPORT_PART = :PART, "
                                  "UPLOADED = :UPLOADED "
                                  "where REVKEY = :REVKEY and SEQUENCE_NUMBER = :SEQ"),
                   params);
        return;
    }
    // Another program may have recorded a file of the review under the same
    // number meanwhile: the row takes the next number, and names the file as
    // it was written. The caller's step commits it.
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
}

bool WriteWithRow(const QString& step, const QStringList& targets,
                  const std::function<bool()>& write, const std::function<void()>& record) {
    Database& db = dmRavloFrm->dbRavloData();
    StepJournal journal(step);
    journal.setDatabase(db.path());
    for (const QString& target : targets) journal.overwrite(target);
    journal.write();
    journal.place();
    try {
        if (!write()) {
            journal.rollBack();
            return false;
        }
        CrashPoint(step + QStringLiteral(".written"));
        // The row's transaction decides: once it is committed the new files
        // stay, at the next start if not before.
        record();
        journal.decideByRows(
            QStringLiteral("PDFTRACKING"),
            db.value(QStringLiteral("select current_transaction from rdb$database")).toLongLong());
        journal.write();
        db.commitRetaining();
    } catch (...) {
        journal.rollBack();
        try {
            db.rollbackRetaining();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    journal.decideNow();
    CrashPoint(step + QStringLiteral(".committed"));
    journal.rollForward();
    return true;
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
