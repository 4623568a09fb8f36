#pragma once

#include <QDate>
#include <QString>

class Database;

// The database side of the SCR questions. Every value is bound; nothing here
// commits.
namespace scr {

// The date that chooses the question set: the review's REVDATE, else today.
QDate QuestionSetDate(Database& db, const QString& revKey);
// One ANSWERS row for every question in force on date (EFFECTIVE on or
// before it, EXPIRES on or after it or none) that the review lacks; returns
// how many were added.
int InsertMissingAnswers(Database& db, const QString& revKey, const QDate& date);
// REVIEW.NO_PLAN and every answer of the review: "T" with N/A, "F" cleared
// (comments stay).
void SetNoPlan(Database& db, const QString& revKey, bool noPlan);
bool NoPlan(Database& db, const QString& revKey);
QString CategoryDescription(Database& db, const QVariant& category);

}  // namespace scr
