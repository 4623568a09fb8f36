/*
 * Holds one driver's calendar of days in memory and counts the findings on them. The days lie in
 * one vector where index 0 is m_firstDay, and the lookups by date go through DayIndex() to
 * DayAt(). The counter table ties each violation code to its Federal and State slots in Discovered
 * and Checked. RecountViolations() rebuilds Discovered from the false logs, the form-and-manner
 * total and the days, so it has to run again after any of these change.
 */
#include "worksheets/hours/TDriverHours.h"

#include <algorithm>

#include "worksheets/hours/TFalseHours.h"

// ---- TDHEntry

void TDHEntry::Clear() {
    *this = TDHEntry();
}

// The pointer goes into the list, so adding or deleting a violation can invalidate it.
TDHViolation* TDHEntry::ViolationAt(int index) {
    return index >= 0 && index < Violations.size() ? &Violations[index] : nullptr;
}

const TDHViolation* TDHEntry::ViolationAt(int index) const {
    return index >= 0 && index < Violations.size() ? &Violations[index] : nullptr;
}

int TDHEntry::AddViolation() {
    Violations.append(TDHViolation());
    return Violations.size() - 1;
}

bool TDHEntry::DeleteViolation(int index) {
    if (index < 0 || index >= Violations.size())
        return false;
    Violations.removeAt(index);
    return true;
}

// Gives the first match when a code is listed twice, and -1 when it is absent.
int TDHEntry::FindViolation(const QString& code) const {
    for (int i = 0; i < Violations.size(); ++i)
        if (Violations[i].VType == code)
            return i;
    return -1;
}

// ---- the table of counters

const std::array<HoursCounter, 17>& HoursCounters() {
    // The Federal and State numbers of the 17 rows use each slot from 0 to 33 exactly once; a new
    // row needs two new slots. The table is static, so pointers to its rows stay valid.
    static const std::array<HoursCounter, 17> table{{
        {"10", 0, 2, "V10F", "V10S", "C10F", "C10S", 0, 2, true, false},
        {"11", 1, 3, "V11F", "V11S", "C11F", "C11S", 1, 3, true, false},
        {"15", 4, 6, "V15F", "V15S", "C15F", "C15S", 4, 6, true, false},
        {"14", 5, 7, "V14F", "V14S", "C14F", "C14S", 5, 7, true, false},
        {"70", 8, 12, "V70F", "V70S", "C70F", "C70S", 8, 12, true, false},
        {"7B", 9, 13, "V7BF", "V7BS", "C7BF", "C7BS", 9, 13, true, false},
        {"60", 10, 14, "V60F", "V60S", "C60F", "C60S", 10, 14, true, false},
        {"6B", 11, 15, "V6BF", "V6BS", "C6BF", "C6BS", 11, 15, true, false},
        {"ML", 16, 17, "VMLF", "VMLS", "CMLF", "CMLS", 16, 17, true, false},
        {"FL", 18, 20, "VFLF", "VFLS", "CFLF", "CFLS", 18, 20, true, false},
        {"FLN", 19, 21, "VFLNF", "VFLNS", nullptr, nullptr, 19, 21, false, false},
        {"FM", 22, 23, "VFMF", "VFMS", "CFMF", "CFMS", 22, 23, true, false},
        {"DM", 24, 25, "VDMF", "VDMS", "CDMF", "CDMS", 24, 25, true, true},
        // DR: the State counter comes first; its checked columns repeat DM's.
        {"DR", 27, 26, "VDRF", "VDRS", "CDRF", "CDRS", 24, 25, false, true},
        {"DI", 28, 29, "VDIF", "VDIS", "CDIF", "CDIS", 28, 29, true, true},
        {"DS", 30, 31, "VDSF", "VDSS", "CDSF", "CDSS", 30, 31, true, true},
        {"DC", 32, 33, "VDCF", "VDCS", "CDCF", "CDCS", 32, 33, true, true},
    }};
    return table;
}

const HoursCounter* FindHoursCounter(const QString& code) {
    for (const HoursCounter& c : HoursCounters())
        if (code == QLatin1String(c.code))
            return &c;
    return nullptr;
}

int HoursCounterIndex(const QString& code, QChar side) {
    const HoursCounter* c = FindHoursCounter(code);
    if (!c)
        return -1;
    // For "DR" this gives 27 for F and 26 for S, the reverse of the other rows, so the State slot
    // must not be worked out from the Federal one.
    if (side == QLatin1Char('F'))
        return c->fed;
    if (side == QLatin1Char('S'))
        return c->state;
    return -1;
}

// ---- TDriverHours

TDriverHours::TDriverHours(const QString& dataFolder, HoursClock clock)
    : DataFolder(WithTrailingSlash(dataFolder)), m_clock(std::move(clock)) {}

// DataFolder and the clock survive, as they belong to the object and not to the driver.
void TDriverHours::Clear() {
    RevKey.clear();
    DrKey.clear();
    Alaska = false;
    Rule = 7;
    FedState = QLatin1Char('F');
    PropertyPassenger = QStringLiteral("0");
    Fed60Eq = 60;
    Fed70Eq = 70;
    St60Eq = 60;
    St70Eq = 70;
    FormManner.Clear();
    Discovered.fill(0);
    Checked.fill(0);
    m_firstDay.reset();
    m_lastDay.reset();
    m_days.clear();
}

// Takes the last day first. Days in both the old and the new range keep their entries, the others
// start empty or are dropped. A range that ends before it starts returns false and changes
// nothing.
bool TDriverHours::SetDayRange(DayNumber last, DayNumber first) {
    const qint64 count = last - first + 1;
    if (count <= 0)
        return false;
    std::vector<TDHEntry> days(static_cast<size_t>(count));
    if (m_firstDay) {
        // With days 100 to 110 held and 105 to 120 asked for, days 105 to 110 move from old
        // indexes 5 to 10 to new indexes 0 to 5. Ranges that do not meet give from > to, and
        // nothing moves.
        const DayNumber from = std::max(first, *m_firstDay);
        const DayNumber to = std::min(last, *m_lastDay);
        for (DayNumber d = from; d <= to; ++d)
            days[size_t(d - first)] = std::move(m_days[size_t(d - *m_firstDay)]);
    }
    // Pointers from DayAt() or DayOf() are invalid from here on. Vector, first and last day change
    // together, as every lookup relies on them agreeing.
    m_days = std::move(days);
    m_firstDay = first;
    m_lastDay = last;
    return true;
}

TDHEntry* TDriverHours::DayAt(int index) {
    return index >= 0 && index < DayCount() ? &m_days[size_t(index)] : nullptr;
}

const TDHEntry* TDriverHours::DayAt(int index) const {
    return index >= 0 && index < DayCount() ? &m_days[size_t(index)] : nullptr;
}

OptionalDay TDriverHours::DayDate(int index) const {
    if (index < 0 || index >= DayCount())
        return std::nullopt;
    // A valid index implies a day range, because SetDayRange() sets m_firstDay whenever it fills
    // the vector.
    return *m_firstDay + index;
}

int TDriverHours::DayIndex(DayNumber day) const {
    if (!m_firstDay)
        return -1;
    // Compared in 64 bits before the cast, so a far-off date cannot wrap into a valid index.
    const qint64 i = day - *m_firstDay;
    return i >= 0 && i < DayCount() ? int(i) : -1;
}

TDHEntry* TDriverHours::DayOf(DayNumber day) {
    // A day outside the calendar becomes index -1, which DayAt() turns into null.
    return DayAt(DayIndex(day));
}

const TDHEntry* TDriverHours::DayOf(DayNumber day) const {
    return DayAt(DayIndex(day));
}

float TDriverHours::CumulativeOnDuty(int n, OptionalDay day) const {
    float sum = 0;
    if (!day || n < 1)
        return sum;
    // Runs backwards from day, itself included, and ends at the first day outside the calendar or
    // the review. A restart day still counts but ends the sum: with n = 3, 10 hours today and 8
    // yesterday with a restart, the result is 18 and the third day is not read.
    for (int k = 0; k < n; ++k) {
        const TDHEntry* e = DayOf(*day - k);
        if (!e || !e->InReview)
            break;
        sum += e->OnDuty;
        if (!e->Restart.isEmpty())
            break;
    }
    return sum;
}

void TDriverHours::RecountViolations(const QList<FalseLogMark>& falseLogs) {
    Discovered.fill(0);
    const HoursCounter* fl = FindHoursCounter(QStringLiteral("FL"));
    const HoursCounter* fln = FindHoursCounter(QStringLiteral("FLN"));
    for (const FalseLogMark& m : falseLogs) {
        // Anything but "F" counts as State here, unlike the days below, where a side that is
        // neither F nor S counts nowhere.
        const bool fed = m.SF == QLatin1String("F");
        if (m.ViolType == QLatin1String("C"))
            ++Discovered[size_t(fed ? fl->fed : fl->state)];
        else if (m.ViolType == QLatin1String("N"))
            ++Discovered[size_t(fed ? fln->fed : fln->state)];
    }
    // Counters are 16 bits wide, as their columns.
    Discovered[size_t(FindHoursCounter(QStringLiteral("FM"))->fed)] = quint16(FormManner.VTotal);
    // A DVIR finding counts while it is at most 90 days old.
    const DayNumber dvirAfter = dayOf(Today()) - 91;
    for (int i = 0; i < DayCount(); ++i) {
        const TDHEntry& e = m_days[size_t(i)];
        if (!e.InReview)
            continue;
        for (const TDHViolation& v : e.Violations) {
            const HoursCounter* c = FindHoursCounter(v.VType);
            // If today is day 1000, dvirAfter is 909: a DVIR finding of day 909 is passed over and
            // one of day 910 counts. Codes without a table row are passed over at any age.
            if (!c || (c->dvir && *m_firstDay + i <= dvirAfter))
                continue;
            if (e.FedState == QLatin1Char('F'))
                ++Discovered[size_t(c->fed)];
            else if (e.FedState == QLatin1Char('S'))
                ++Discovered[size_t(c->state)];
        }
    }
}

void TDriverHours::RecountViolations(const TFalseHours& falseLogs) {
    // Reduces the records to type and side, the two values the count needs, so both overloads
    // count alike.
    QList<FalseLogMark> marks;
    marks.reserve(falseLogs.Count());
    for (const TDHFalseRec& r : falseLogs.Records()) marks.append({r.ViolType, r.SF});
    RecountViolations(marks);
}

// Looks for each finding's code inside the one string codes, so "60,70" removes both kinds. Only
// days in review are touched, and Discovered stays as it was until the next recount.
bool TDriverHours::DeleteViolationCodes(const QString& codes) {
    bool any = false;
    for (TDHEntry& e : m_days) {
        if (!e.InReview)
            continue;
        const qsizetype before = e.Violations.size();
        // An empty code is part of no list.
        e.Violations.removeIf(
            [&](const TDHViolation& v) { return !v.VType.isEmpty() && codes.contains(v.VType); });
        any = any || e.Violations.size() != before;
    }
    return any;
}

// Every code must have a table row, as the result of the lookup is used untested. The discovered
// slots also serve for Checked, since both pairs of numbers are equal for the codes passed below.
void TDriverHours::clearChecked(std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        const HoursCounter* c = FindHoursCounter(QLatin1String(code));
        Checked[size_t(c->fed)] = 0;
        Checked[size_t(c->state)] = 0;
    }
}

void TDriverHours::ClearPropertyChecked() {
    // Shares no code with the passenger list below, so clearing one set leaves the other's checked
    // counts in place.
    clearChecked({"11", "14", "60", "70"});
}

void TDriverHours::ClearPassengerChecked() {
    clearChecked({"10", "15", "6B", "7B"});
}
