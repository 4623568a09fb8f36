#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The driver qualification worksheet's rules, without windows or database.
namespace dq {

// A worksheet flag of DRDATA counts as set for "T", "1" or "Y".
bool IsFlagSet(const QString& flag);

// The employment-type text of a driver type (first character of DRTYPE):
// "C", "F", "O", "R" and empty have one, any other type none.
QString EmploymentTypeText(const QString& drType);
// The categories shown under "All" for a driver type; none (no change) for a
// type outside the table. An empty type counts as "R".
std::optional<QStringList> CategoriesFor(const QString& drType);

// A trip date as the worksheet accepts it: a future date becomes today, a
// date before the hire date the hire date, each with its warning.
struct TripDateCheck {
    QDate date;
    QString warning;  // empty when the date passes
};
TripDateCheck CheckTripDate(const QDate& trip, const QDate& today, const QDate& hireDate);

// A new key, or the reason why there is none left.
struct NewKey {
    QString key;
    QString refusal;
};
// Question key: the numeric maximum of the keys + 1 (1 on an empty table), as
// three digits; past "999" refused.
NewKey NextQuestionKey(const QStringList& keys);
// Answer code: the question's highest code + 1, as two digits; past "99" refused.
NewKey NextAnswerCode(const QStringList& codesOfQuestion);
// Answer-list key: the table's maximum + 1, as three digits; past "999" refused.
NewKey NextAnswerListKey(const QStringList& keys);

}  // namespace dq
