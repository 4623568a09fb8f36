#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "worksheets/hours/HoursDays.h"

class TFalseHours;

// One finding of a day: a violation code of the table of counters (any other
// code is kept and stored but counts nowhere).
struct TDHViolation {
    QString VType;
    float HrViol = 0;  // hours in excess, 0 when none
    bool Example = false;
    bool Documentable = false;
    bool operator==(const TDHViolation&) const = default;
};

// One calendar day of a driver. Days are values held by their model; copying a
// day copies its findings.
class TDHEntry {
public:
    float OnDuty = 0;
    // Not empty: the 7/8-day on-duty sum starts again after this day ("R").
    QString Restart;
    // Only days of the selected review period are stored and counted.
    bool InReview = false;
    // 'F' or 'S': the side the day's findings count on; blank until the
    // worksheet sets it.
    QChar FedState = QLatin1Char(' ');
    QList<TDHViolation> Violations;

    // Back to a new day: no hours, restart, period, side or findings.
    void Clear();
    // Copies another day's fields and findings.
    void Assign(const TDHEntry& other) { *this = other; }
    // The finding at index, or nullptr outside the list.
    TDHViolation* ViolationAt(int index);
    const TDHViolation* ViolationAt(int index) const;
    // Appends an empty finding; returns its index.
    int AddViolation();
    bool DeleteViolation(int index);
    // Index of the first finding whose code equals code exactly, -1 when none.
    int FindViolation(const QString& code) const;
};

// The form-and-manner finding of a driver's logs: which items are missing or
// incorrect, and on how many days.
struct TDHFormManner {
    bool BL3 = false;  // "B/L # or Commodity"
    bool Locations = false;
    bool CoDrName = false;
    bool DrName = false;
    OptionalDay ViolDate;  // the example day
    bool Miles = false;
    bool Signature = false;
    bool TotHrs = false;
    qint32 VTotal = 0;  // days in violation
    bool VehicleNum = false;
    void Clear() { *this = TDHFormManner(); }
    bool operator==(const TDHFormManner&) const = default;
};

// One category of hours finding: its code, the indexes of its Federal and
// State counters in TDriverHours::Discovered/Checked and the DRDATA columns
// they are stored in.
struct HoursCounter {
    const char* code;
    int fed;    // counter index of the Federal side
    int state;  // counter index of the State side
    const char* discoveredFed;
    const char* discoveredState;
    // Checked columns; nullptr when the category has none (FLN: the false-log
    // checked count serves).
    const char* checkedFed;
    const char* checkedState;
    // The counters whose values the checked columns take. DR stores the DM
    // checked counts in CDRF/CDRS and never reads them back.
    int checkedValueFed;
    int checkedValueState;
    bool checkedRead;
    // DVIR findings count only within the last 90 days.
    bool dvir;
};

constexpr int kHoursCounterCount = 34;
using HoursCounterArray = std::array<quint16, kHoursCounterCount>;

// The 17 categories in the order of the table of counters.
const std::array<HoursCounter, 17>& HoursCounters();
// The category of a code (exact match), nullptr for an unknown code.
const HoursCounter* FindHoursCounter(const QString& code);
// Counter index of a category's side ('F' or 'S'); -1 for an unknown code or
// another side.
int HoursCounterIndex(const QString& code, QChar side);

// What the recount needs of one stored false-log date.
struct FalseLogMark {
    QString ViolType;  // "C" critical, "N" nominal, "X" checked
    QString SF;        // "F" Federal; anything else counts as State
};

// The hours-of-service data of one driver of a review: a calendar of days from
// FirstDay to LastDay, the form-and-manner finding and the discovered and
// checked counters kept in DRDATA. The model knows nothing of the database;
// HoursStore loads and saves it. An empty DrKey means no driver is loaded.
class TDriverHours {
public:
    explicit TDriverHours(const QString& dataFolder = {}, HoursClock clock = systemHoursClock());

    // The folder given at creation, ending in "/". Kept for callers that
    // name files beside the database; the model itself never touches it.
    const QString DataFolder;

    QString RevKey;
    QString DrKey;
    bool Alaska = false;
    // 7: the driver works 7 days a week (70 hours over 8 days); 6: fewer
    // (60 hours over 7 days).
    quint8 Rule = 7;
    QChar FedState = QLatin1Char('F');                // 'F' interstate, 'S' intrastate
    QString PropertyPassenger = QStringLiteral("0");  // "0" property, "1" passengers
    quint16 Fed60Eq = 60, Fed70Eq = 70;               // 70/80 under Alaska rules
    quint16 St60Eq = 60, St70Eq = 70;
    TDHFormManner FormManner;
    HoursCounterArray Discovered{};
    HoursCounterArray Checked{};

    // Empties the model: no driver, no days, defaults, counters zeroed.
    void Clear();

    OptionalDay FirstDay() const { return m_firstDay; }
    OptionalDay LastDay() const { return m_lastDay; }
    int DayCount() const { return int(m_days.size()); }

    // Makes the calendar run from first to last. Days that the old calendar
    // also holds keep their data; the others start empty. A range of no days
    // (last before first) is refused: false, nothing changed.
    bool SetDayRange(DayNumber last, DayNumber first);
    // The day at index, nullptr outside the calendar.
    TDHEntry* DayAt(int index);
    const TDHEntry* DayAt(int index) const;
    // The day number at index, none outside the calendar.
    OptionalDay DayDate(int index) const;
    // Index of a day, -1 outside the calendar.
    int DayIndex(DayNumber day) const;
    TDHEntry* DayOf(DayNumber day);
    const TDHEntry* DayOf(DayNumber day) const;

    // The on-duty sum of the window of n days (7 or 8) that ends on day: walks
    // back from day, stopping before a day outside the calendar or the review
    // period, and after a day with a restart mark. 0 for no day or n < 1.
    float CumulativeOnDuty(int n, OptionalDay day) const;

    // Recounts the discovered counters from the day findings, the stored
    // false-log dates and the form-and-manner days. DVIR findings count only
    // after today minus 91 days; a day with a blank side counts nowhere.
    void RecountViolations(const QList<FalseLogMark>& falseLogs);
    // The same from the false-log dates held in memory.
    void RecountViolations(const TFalseHours& falseLogs);

    // Deletes, on every day of the review period, each finding whose code
    // occurs in codes ("60 6B"); true when any was deleted.
    bool DeleteViolationCodes(const QString& codes);
    // Zero the checked counters of the property (11, 14, 60, 70) or the
    // passenger (10, 15, 6B, 7B) categories.
    void ClearPropertyChecked();
    void ClearPassengerChecked();

    QDate Today() const { return m_clock(); }
    void setClock(HoursClock clock) { m_clock = std::move(clock); }

private:
    void clearChecked(std::initializer_list<const char*> codes);
    HoursClock m_clock;
    OptionalDay m_firstDay;
    OptionalDay m_lastDay;
    std::vector<TDHEntry> m_days;
};
