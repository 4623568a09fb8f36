#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

// The computations of the hours-of-service reports, on plain rows.
namespace HoursRules {

// --- On-duty hours -------------------------------------------------------------------
// The on-duty total of days positions position-days+1 .. position of one
// driver, stopping after the nearest restart day at or before position.
// days below 1 gives 0.
double RollingOnDuty(const QList<double>& hours, const QStringList& restarts, int position,
                     int days);

struct DayRow {
    QString drkey;
    QDate day;
};
// The positions of the rows (in driver, then day order) that follow the day
// before them of the same driver by more than one day: restart days.
QList<int> RestartDays(const QList<DayRow>& rows);

enum class OnDutyColumn { None, HR10, HR14, HR70, NoRods };
OnDutyColumn OnDutyColumnOf(const QString& vtype);
// "DM", "DR", "DI", "DS", "DC": the vehicle inspection kinds.
bool IsDvirKind(const QString& vtype);
// "%5.2f", blank for 0 or nothing.
QString HoursText(const QVariant& hours);
QString Fixed(const QVariant& hours);  // "%5.2f" always

// --- Violation summary ----------------------------------------------------------------
// The DRDATA counter columns of a type and side: "V10F"/"C10F", for "FN"
// "VFLNF"/"CFLF".
struct SummaryColumns {
    QString violations, checked;
};
SummaryColumns SummaryColumnsOf(const QString& vtype, const QString& suffix);
// Whether a type code may name counter columns at all.
bool IsColumnCode(const QString& vtype);
// part × 100 / whole truncated; blank when whole ≤ 0.
QString Percent(qint64 part, qint64 whole);

// --- Violations by type ---------------------------------------------------------------
// The date, or for a cumulative type (HOURSAFTER ≥ 60) the range of days it
// covers, "mm/dd/yy - mm/dd/yy".
QString ViolationDays(const QDate& date, int hoursAfter);
// "Hrs after N", "Hrs." or blank.
QString HoursLabel(int hoursAfter, const QString& vtype);

// --- Severity ---------------------------------------------------------------------------
// 1: ≤ 1, 2: ≤ 2, 3: ≤ 3, 4: ≤ 5, 5: above.
int SeverityBucket(double excess);
// "Fed1" .. "St5".
QString SeverityColumn(double excess, const QString& sf);

// --- False logs ---------------------------------------------------------------------------
// The entries of the include list, empty separators included.
const QStringList& FalseLogIncludeEntries();
// The condition of an entry (constant SQL on alias a); empty for none.
QString FalseLogCondition(const QString& entry);
// "and a.sf = 'F'" etc. for "Federal", "State", "Both".
QString FalseLogSideCondition(const QString& side);
struct FalseLogCounts {
    int fedCritical = 0, fedNominal = 0, fedChecked = 0;
    int stCritical = 0, stNominal = 0, stChecked = 0;
    void Add(const QString& sf, const QString& violType);
};
QString FalseLogTypeWord(const QString& violType);  // "Critical", "Nominal", "No Violation"

// --- Form and manner -------------------------------------------------------------------
// The missing items of an HRSFM row, one per line, and an empty line after
// them when there is one.
QString MissingItems(const QVariantMap& row);

// --- Vehicle inspection reports -----------------------------------------------------------
extern const QStringList DvirCountColumns;
struct DvirCounts {
    std::array<qint32, 18> sum{};
    std::array<qint32, 18> drivers{};
    void Add(const QVariantMap& driver);
    // Discovered, records checked, drivers in violation, drivers checked of a
    // kind ("DM", "DS", "DI", "DC", "DR") and side ("F", "S"); the DR kind
    // counts its checks in the DM columns.
    std::array<qint32, 4> Row(const QString& kind, const QString& suffix) const;
};
// The date, followed by "*" when it lies more than 90 days before the day
// the report counts from.
QString DvirDate(const QDate& date, const QDate& from);

}  // namespace HoursRules
