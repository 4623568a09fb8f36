#pragma once

#include <QStringList>

class Database;
class Dataset;

// What both upload services do with keys and answers.
namespace upload {

// S_COMPLETE "M" and S_UPLOADED today, committed at once.
void MarkReviewUploaded(Database& db, const QString& key);

// Every row of errors (REVKEY, ERRMSG) becomes an UPLOAD_ERRORS row dated
// today; values are cut to the table's widths. One commit at the end.
void SaveUploadErrors(Database& db, Dataset& errors);

// [General] LastUpload of "Ravlo.ini" becomes now: the service answered the
// upload. The start pages open show it at once and offer the upload errors
// after it.
void RecordLastUpload();

// The ERRMSG texts of errors (REVKEY, ERRMSG) for key, in order.
QStringList ErrorTexts(Dataset& errors, const QString& key);
// Appends an error row for key.
void AddUploadError(Dataset& errors, const QString& key, const QString& text);

}  // namespace upload
