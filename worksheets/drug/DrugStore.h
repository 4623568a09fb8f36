#pragma once

#include <QDate>
#include <QString>

class Database;

// The statements of the drug and alcohol worksheet. Every value is bound;
// nothing here commits.
namespace drug::store {

// The question whose answer "No Random Testing Performed" sets.
inline constexpr int kRandomQuestion = 12;

// One "F" answer for every question the review has no answer for yet (a
// question added later gets its row too). Returns the rows added.
int SeedAnswers(Database& db, const QString& revKey);
// Deletes the review's calculator rows when they are the older layout: one
// row, "Total". Returns true when they were deleted.
bool DropOlderCalculatorLayout(Database& db, const QString& revKey);
// Deletes the review's findings of drivers who are not (or no longer) on
// the drug worksheet. Returns the rows deleted.
int RemoveFindingsOfDriversWhoLeft(Database& db, const QString& revKey);
// Answers the random question "T" or "F".
void SetRandomAnswer(Database& db, const QString& revKey, bool noRandomTesting);

// The calculator row of the random driver (type "C"): DRUGCALC and
// ALCOHOLCALC "T" when the "Status" row failed, and the trip date. Updates
// the driver's row or inserts one; nothing without a driver or a "Status"
// row. Returns true when a row was written.
bool WriteCalculatorRow(Database& db, const QString& revKey, const QString& drKey,
                        const QDate& tripDate);

// The rules of the review: one per question and one per driver finding kind
// (whether or not it holds), read from DRUGWKS_RULES.
QString RuleQuerySql();
// Deletes the review's violations of questions answered "F". Returns the
// rows deleted.
int RemoveUnselectedQuestionViolations(Database& db, const QString& revKey);
// Whether the review holds a violation of a question answered "F".
bool HasUnselectedQuestionViolations(Database& db, const QString& revKey);

}  // namespace drug::store
