#pragma once

#include <QStringList>

class Database;
class Dataset;
class Query;

// What both upload services do with keys and answers.
namespace upload {

// "(:KEY0, :KEY1, ...)" for the keys; one (null) key when there is none.
QString KeyListPlaceholders(const QStringList& keys);
void BindKeyList(Query& query, const QStringList& keys);

// S_COMPLETE "M" and S_UPLOADED today, committed at once.
void MarkReviewUploaded(Database& db, const QString& key);

// Every row of errors (REVKEY, ERRMSG) becomes an UPLOAD_ERRORS row dated
// today; values are cut to the table's widths. One commit at the end.
void SaveUploadErrors(Database& db, Dataset& errors);

}  // namespace upload
