#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// The database side of the safety audit questionnaire. Every value is bound;
// nothing here commits.
namespace audit {

// One SADATA row for every SAREF question (retired ones included) the review
// has no row for; returns how many were added.
int InitAnswers(Database& db, const QString& revKey);
// Unanswered questions marked "H" become Not Applicable unless the review's
// cargo list holds "HG"; given answers are never touched.
int ApplyDefaultAnswers(Database& db, const QString& revKey);
// The document keys SADOCDAT holds for the review.
QSet<QString> MissingDocuments(Database& db, const QString& revKey);
// Makes SADOCDAT hold exactly these documents for the review, as one unit:
// a failure undoes all of it and is thrown.
void SaveMissingDocuments(Database& db, const QString& revKey, const QSet<QString>& missing);
// Marks one document of the review missing (a SADOCDAT row) or not.
void SetDocumentMissing(Database& db, const QString& revKey, const QString& docKey, bool missing);
// The documents an audit asks for with the review's marks: DOCKEY, GROUP_,
// TEXT_, QUESTKEYS and MISSING ("T" when SADOCDAT holds it for :REVKEY,
// else "F"), by DOCKEY. The marks are the review's own rows: two users on
// two audits never see each other's.
QString DocumentMarksSql();
// FACTOR of the question; empty when there is none.
QString QuestionFactor(Database& db, const QString& sakey);

}  // namespace audit
