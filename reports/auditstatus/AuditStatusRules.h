#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

#include "platform/db/DbTypes.h"

// The choices of the safety audit status report and what they select, count
// and print. One table of conditions serves both the list's SQL and the
// totals, so that a listed audit is always counted in each category once.
namespace AuditStatus {

// In the order of the totals: type, result, location, status.
enum Category { Type, Result, Location, Status };
constexpr int kCategories = 4;

// The entries of a category as its check list shows them.
const QStringList& Entries(Category c);
// The check list's caption ("Audit Type", ...).
QString CategoryCaption(Category c);

using Choice = std::array<bool, 3>;

enum class Sort { AuditDate, Carrier, NvrNum, Status };

struct Filter {
    std::array<Choice, kCategories> checked{
        {{true, true, true}, {true, true, true}, {true, true, true}, {true, true, true}}};
    bool useRange = false;
    QDate from, to;
    Sort sort = Sort::AuditDate;
    bool mostRecentFirst = true;
};

// A category of the filter with nothing checked; -1 when every category has
// a choice. Such a choice selects nothing.
int EmptyCategory(const Filter& f);
// What the user is told instead of an empty list.
QString EmptyChoiceMessage(Category c);

struct Statement {
    QString sql;
    Params params;
};
// "select * from RPTSAFTYAUDITSTATUS" with the filter's conditions, every
// value bound, and the sort; a filter with an empty category gives a
// statement that selects nothing.
Statement ListQuery(const Filter& f);

// The entry (0 to 2) of the category a view row counts under; -1 for none.
// Columns in upper case.
int EntryOf(Category c, const QVariantMap& row);

// AuditStatusTotals: counts per category and entry; -1 for an entry whose
// box is not checked.
using Totals = std::array<std::array<int, 3>, kCategories>;
Totals CountAuditTotals(const QList<QVariantMap>& rows, const Filter& f);
// "**" for -1, else the number.
QString TotalText(int total);

// "All", "None" or the checked entries joined by ", ".
QString FilterDescription(Category c, const Choice& checked);
// "Audit Dates: <from> - <to>  " with the range, else empty.
QString DateRangeText(const Filter& f);

QString Title(Sort sort);
// The four columns that follow the sort, first the sorted one.
enum Column { NvrNumColumn, CarrierColumn, AuditDateColumn, StatusColumn };
QList<Column> ColumnOrder(Sort sort);
// Left edges of the four columns (by Column) for the headings' widths (by
// Column): the sorted one at 6, each next one 3 right of the one before.
std::array<double, 4> ColumnLefts(Sort sort, const std::array<double, 4>& widths);

// What one list line shows.
QString TypeText(const QString& code);
QString ResultText(const QString& code);
QString LocationText(const QString& location, const QString& country);

}  // namespace AuditStatus
