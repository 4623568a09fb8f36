/*
 * Holds the steps that turn an upload's answer into stored state: marking reviews, saving error
 * rows and noting the time of the upload. AddUploadError and ErrorTexts work on the error dataset
 * in memory; SaveUploadErrors later copies that dataset to the database.
 */
#include "exchange/upload/UploadRows.h"

#include <QDate>
#include <QDateTime>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/startpage/TfrmStartPage.h"

namespace upload {

namespace {
constexpr int kRevKeyWidth = 13;
constexpr int kErrorTextWidth = 256;
}  // namespace

void MarkReviewUploaded(Database& db, const QString& key) {
    db.execute(QStringLiteral("update review set S_Complete = 'M', s_uploaded = :TODAY where "
                              "RevKey = :REVKEY"),
               {{QStringLiteral("TODAY"), QDate::currentDate()}, {QStringLiteral("REVKEY"), key}});
    // Commits for each review, so reviews already marked stay marked if a later one fails.
    db.commitRetaining();
}

void SaveUploadErrors(Database& db, Dataset& errors) {
    // Taken once, so all rows of one upload carry the same date even if midnight passes during the
    // loop.
    const QDate today = QDate::currentDate();
    for (errors.first(); !errors.eof(); errors.next())
        db.execute(QStringLiteral("insert into UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) values "
                                  "(:REVKEY, :ERRORDATE, :ERRORTEXT)"),
                   {{QStringLiteral("REVKEY"),
                     errors.value(QStringLiteral("REVKEY")).toString().left(kRevKeyWidth)},
                    {QStringLiteral("ERRORDATE"), today},
                    {QStringLiteral("ERRORTEXT"),
                     errors.value(QStringLiteral("ERRMSG")).toString().left(kErrorTextWidth)}});
    db.commitRetaining();
}

void RecordLastUpload() {
    // "MM" is the month and "mm" the minutes; "hh" without an am/pm mark runs from 00 to 23. The
    // value is written before the open start pages are refreshed.
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("LastUpload"),
                     QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
    TfrmStartPage::RefreshOpenPages();
}

// Walks the whole dataset and leaves it past the last row, so a caller must not rely on its
// current row afterwards. Keys are compared exactly, including case.
QStringList ErrorTexts(Dataset& errors, const QString& key) {
    QStringList texts;
    for (errors.first(); !errors.eof(); errors.next())
        if (errors.value(QStringLiteral("REVKEY")).toString() == key)
            texts << errors.value(QStringLiteral("ERRMSG")).toString();
    return texts;
}

void AddUploadError(Dataset& errors, const QString& key, const QString& text) {
    errors.append();
    errors.setValue(QStringLiteral("REVKEY"), key);
    errors.setValue(QStringLiteral("ERRMSG"), text);
    errors.post();
}

}  // namespace upload
