#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The review's one COMPANY_WKS_DATA row: the header values (numbers checked
// and the like) that the worksheets keep for a review.
namespace CompanyWksData {

using Values = QList<QPair<QString, QVariant>>;

// Writes the given columns of the review's row, creating the row when the
// review has none; a row that holds the values already is not written.
// Column names are checked against the table; every value is bound. Does not
// commit.
void Write(Database& db, const QString& revKey, const Values& values);

// Columns of the review's row, read together; nulls for a missing row.
QVariantList Read(Database& db, const QString& revKey, const QStringList& columns);
// A number read (Read) as the worksheets show it: a missing row, a null or a
// value that is not a whole number gives 0.
int CountOf(const QVariant& value);
// A number column of the review's row as the worksheets show it: a missing
// row, a null or a value that is not a whole number gives 0.
int ReadCount(Database& db, const QString& revKey, const QString& column);
// A text column of the review's row; empty for a missing row or a null.
QString ReadText(Database& db, const QString& revKey, const QString& column);

// The number a number-checked edit stands for: its text as a whole number,
// 0 when empty or not a number.
int CheckedNumber(const QString& text);

}  // namespace CompanyWksData
