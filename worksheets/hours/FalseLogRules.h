#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"

// The rules of the False, Form & Manner and Number Checked pages of the hours
// worksheet as plain functions: the false-log type of a date, its month list,
// documents and their times, the form-and-manner finding, the number-checked
// rows with their defaults, and the names the hours synchronisation uses.
namespace falselogs {

// ---- Types of a false-log date

// The items of the type combo, in order ("" is the first item's blank and the
// separator's empty type).
const QStringList& TypeItems();
// The work type of a combo item: 1 "X", 2 "N", 3 "C", 5 "S", 6 "T", 7 "U",
// any other item empty.
QString WorkTypeOfItem(int item);
int ItemOfWorkType(const QString& workType);
// The work type shown for a record: a State record shows C, N, X as U, T, S.
QString WorkTypeOfRecord(const TDHFalseRec& r);
// Whether a work type stands for a record.
bool IsRecordType(const QString& workType);
// Applies a work type to the date: a type without a record adds one, no type
// removes the record, and the record takes the type's ViolType and SF. The
// record's texts and documents stay. Returns the record's index, -1 when none.
int ApplyWorkType(TFalseHours& logs, DayNumber day, const QString& workType, QChar driverSide);

// ---- Dates and months of the page

// The days of the page: from the 1st of the month of today minus 11 months
// to today, newest first when descending.
QList<DayNumber> PageDays(const QDate& today, bool descending);
// The twelve month items "mmmm yyyy", today's month first when descending.
QStringList MonthItems(const QDate& today, bool descending);
// The 1st of the month of a month item.
QDate MonthOfItem(const QDate& today, int item, bool descending);
// The month item of a day; -1 outside the twelve months.
int ItemOfMonth(const QDate& today, const QDate& day, bool descending);

// ---- Documents

// "hh:nn" of a document's time, empty without one.
QString DocTimeText(const TDHFalseDoc& doc);
// Adds a document unless the record has one with the same title and time;
// returns its index, -1 when it was already there.
int AddDocOnce(TDHFalseRec& r, const TDHFalseDoc& doc);
// A time typed as "h:nn" or "hh:nn" (left filled with "0" to five
// characters), 00:00 to 23:59; none for anything else.
std::optional<QTime> IsValidTimeText(const QString& text);
// What "Off-Duty" appends to the log text.
QString AppendOffDuty(const QString& logShows);
// Recounts the six totals of the false logs; a record whose side is not "F"
// (blank included) counts as State, as in the recount of the discovered counters.
void CountFalseLogs(TFalseHours& logs);

// ---- Form and manner

// Item tag 1-8 (Signature, Driver Name, Co-Driver Name, Locations, Miles,
// Total Hours, B/L, Vehicle Number).
bool FormMannerItem(const TDHFormManner& fm, int tag);
void SetFormMannerItem(TDHFormManner& fm, int tag, bool on);
// Brings the finding in line with its items: any item checked gives at least
// one day and, without an example day, the picker's day; none gives 0 days
// and no day.
void NormalizeFormManner(TDHFormManner& fm, DayNumber pickerDay);
// The days typed into the edit: its digits as an integer, 0 when none.
int ReadDaysText(const QString& text);

// ---- Number checked

constexpr int kCheckedRows = 10;
// Rows of the page: 10/11 Hr, 15/14 Hr, 60/70 Hr, No RODS, F && M, False,
// Missing, Incomplete, Signature of Mechanic, No Corrective Action.
enum CheckedRow {
    crDriving,
    crOnDuty,
    crCumulative,
    crNoRods,
    crFormManner,
    crFalse,
    crMissing,
    crIncomplete,
    crSignature,
    crNoFix
};
// The counter code of a row for the driver (the first three follow the
// carrier and Rule).
QString RowCode(const TDriverHours& h, int row);
// The row labels that change with the driver ("10 Hr"/"11 Hr", …).
QString RowLabel(const TDriverHours& h, int row);
// Control names of a row: "edSumV" / "edSumC" + suffix + "F"/"S" (the State
// checked edit of the 15/14 row is spelled "edsumC15S").
QString DiscoveredName(int row, bool fed);
QString CheckedName(int row, bool fed);
// The name of a default button beside a checked edit; kind 0 is the selected
// period, 1 the days on duty.
QString DefaultName(int row, bool fed, int kind);

struct CheckedDefaults {
    // Per row and side: selected period and days on duty.
    int period[kCheckedRows][2]{};
    int duty[kCheckedRows][2]{};
};
// The defaults from the days of the review period and the false-log dates.
CheckedDefaults ComputeCheckedDefaults(const TDriverHours& h, const TFalseHours& logs);

// A checked edit's text: empty gives 0, otherwise up to three digits; none
// when it does not read as a number.
std::optional<int> ReadCountText(const QString& text);
QString CheckedRefusedMessage();
QString FalseInfoText(int checked, int critical, int nominal);

// ---- Hours synchronisation

// The DRDATA columns a HOS_VIOLATIONS rule counts with: the checked column
// and the discovered suffix ("C10F" gives C10F and 10F; "CFLNF" gives CFLF
// and FLNF). None unless both name one of the counters.
struct HosRuleColumns {
    QString checkedColumn;
    QString suffix;
};
std::optional<HosRuleColumns> HosColumnsOf(const QString& fieldName);

}  // namespace falselogs
