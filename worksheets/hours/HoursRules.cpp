/*
 * Works out limits, texts and changes for a driver's hours from the arguments alone, holding no
 * state but constant lists. Finding codes tie the parts together: the carrier kind and Rule choose
 * a day's codes, the day functions add or delete findings by code, and the start changes delete
 * the codes that no longer fit. Period texts go both ways, written from the days in review and
 * parsed back into dates. Functions that take a driver or day by non-const reference change it in
 * place, so questions and counts meant to precede a change must be obtained first.
 */
#include "worksheets/hours/HoursRules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace hours {

namespace {

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("MM/dd/yy"));
}

// "mm/dd/yy" with the two-digit year read as the one nearest to today.
std::optional<QDate> readShortDate(const QString& text) {
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yy"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    // Qt reads a two-digit year as 19xx. In 2025, "24" comes in as 1924 and moves to 2024, since
    // 2024 is not above 2075; "80" stays 1980, because 2080 would be.
    if (d.year() < 2000 && d.year() + 100 <= QDate::currentDate().year() + 50)
        d = d.addYears(100);
    return d;
}

// Ex and Doc marks need no test of their own, as they sit on a finding. The side of the day does
// not count as data.
bool hasData(const TDHEntry& e) {
    return e.OnDuty != 0 || !e.Restart.isEmpty() || !e.Violations.isEmpty();
}

bool isDvirCode(const QString& code) {
    return DvirCodes().contains(code);
}

}  // namespace

// ---- Limits and codes

bool IsPropertyCarrier(const TDriverHours& h) {
    return h.PropertyPassenger == QLatin1String("0");
}

DayLimits DayLimitsFor(const TDriverHours& h, QChar side) {
    const bool state = side == QLatin1Char('S');
    DayLimits l;
    // Alaska is tested before the carrier kind, so its limits replace both the property and the
    // passenger ones, but not on the State side.
    if (h.Alaska && !state) {
        l.driving = 15;
        l.onDuty = 20;
    } else if (IsPropertyCarrier(h)) {
        l.driving = 11;
        l.onDuty = 14;
    } else {
        l.driving = 10;
        l.onDuty = 15;
    }
    // The cumulative limit comes from the driver's own fields, so it can differ between sides;
    // Rule 7 picks the 70-hour field and any other value the 60-hour one.
    if (state)
        l.cumulative = h.Rule == 7 ? h.St70Eq : h.St60Eq;
    else
        l.cumulative = h.Rule == 7 ? h.Fed70Eq : h.Fed60Eq;
    return l;
}

// The code depends on the driver as well as the row: a property driver with Rule 6 gives 11, 14
// and 60, a passenger driver with Rule 7 gives 10, 15 and 7B.
QString HoursRowCode(const TDriverHours& h, HoursRow row) {
    const bool property = IsPropertyCarrier(h);
    switch (row) {
        case HoursRow::Driving:
            return property ? QStringLiteral("11") : QStringLiteral("10");
        case HoursRow::OnDuty:
            return property ? QStringLiteral("14") : QStringLiteral("15");
        case HoursRow::Cumulative:
            if (property)
                return h.Rule == 7 ? QStringLiteral("70") : QStringLiteral("60");
            return h.Rule == 7 ? QStringLiteral("7B") : QStringLiteral("6B");
    }
    return {};
}

// Takes the codes of both carrier kinds and both rules, so a finding still maps to its row when it
// does not match the driver's present settings.
std::optional<HoursRow> HoursRowOfCode(const QString& code) {
    static const QStringList driving{QStringLiteral("10"), QStringLiteral("11")};
    static const QStringList onDuty{QStringLiteral("15"), QStringLiteral("14")};
    static const QStringList cumulative{QStringLiteral("70"), QStringLiteral("60"),
                                        QStringLiteral("7B"), QStringLiteral("6B")};
    if (driving.contains(code))
        return HoursRow::Driving;
    if (onDuty.contains(code))
        return HoursRow::OnDuty;
    if (cumulative.contains(code))
        return HoursRow::Cumulative;
    return std::nullopt;
}

// ---- Typed hours

float RoundStepForButton(int button) {
    switch (button) {
        case 1:
            return 0.1f;
        case 2:
            return 0.25f;
        default:
            return 0.01f;
    }
}

int RoundButtonForStep(double step) {
    // The bounds lie a little below .25 and .10, so a stored step that is slightly off after float
    // conversion still selects its button.
    if (step > 0.24)
        return 2;
    if (step <= 0.09)
        return 0;
    return 1;
}

std::optional<float> AcceptDutyText(const QString& text, float stored, float roundStep) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    bool ok = false;
    // The C locale makes the point the decimal sign whatever the user's regional settings are.
    double value = QLocale::c().toDouble(t, &ok);
    // One bound on every path: 0 to 24 hours.
    if (!ok || !std::isfinite(value) || value < 0 || value > 24.0 + 1e-9)
        return std::nullopt;
    // Comparing in hundredths lets the stored hours pass unchanged when the same text is entered
    // again: a stored 7.37 stays 7.37 under a .25 step, while a newly typed 7.40 becomes 7.25.
    if (roundStep > 0.09f && std::lround(value * 100) != std::lround(double(stored) * 100)) {
        const double step = roundStep;
        // The added 0.001 keeps exact multiples from dropping a step. 0.1f is slightly more than
        // 0.1, so 0.30 divided by it falls just under 3 and would be floored to 0.20.
        value = std::floor((value + 0.001) / step) * step;
    }
    return float(value);
}

QString DutyRefusedMessage() {
    return QStringLiteral("Hours on duty must be a number from 0 to 24.");
}

QString HoursText(double hours) {
    return QString::asprintf("%5.2f", hours);
}

// ---- Captions

WithinCaption WithinDaysCaption(DayNumber day, DayNumber today, int days) {
    WithinCaption c;
    // The last day counts as within: for 180 days, a difference of 180 passes and 181 does not.
    c.within = today - day < days + 1;
    c.text = QStringLiteral(" [%1 is %2within %3 days] ")
                 .arg(shortDate(dateOf(day)), c.within ? QString() : QStringLiteral("NOT "))
                 .arg(days);
    return c;
}

QString DayPanelCaption(DayNumber day) {
    const QDate d = dateOf(day);
    return QLocale::c().toString(d, QStringLiteral("dddd, MMM. dd, yyyy")) +
           QString(15, QLatin1Char(' ')) + QStringLiteral("Julian Date: %1").arg(JulianDay(d));
}

// Day of the year counted from 1, not the astronomical Julian day: February 1 gives 32, and
// December 31 gives 366 in a leap year.
int JulianDay(const QDate& date) {
    return int(date.toJulianDay() - QDate(date.year(), 1, 1).toJulianDay()) + 1;
}

// ---- Day findings

const QStringList& DvirCodes() {
    // The order is a contract: it must match the box order and the DM to DC enum in
    // DvirEnablingFor, which index the same five positions.
    static const QStringList codes{QStringLiteral("DM"), QStringLiteral("DR"), QStringLiteral("DI"),
                                   QStringLiteral("DS"), QStringLiteral("DC")};
    return codes;
}

DvirEnabling DvirEnablingFor(const bool (&checked)[kDvirBoxes], bool dayInReview) {
    DvirEnabling out;
    if (!dayInReview)
        return out;
    enum { DM, DR, DI, DS, DC };
    const bool others = checked[DI] || checked[DS] || checked[DC];
    // A box's own check is left out of its test, so a checked box stays enabled and can be
    // unchecked. With DI and DS checked, DM and DR are disabled, DC stays available, and only DI
    // and DS get their Ex and Doc boxes.
    out.box[DM] = !others && !checked[DR];
    out.box[DR] = !others && !checked[DM];
    for (int i : {DI, DS, DC}) out.box[i] = !checked[DM] && !checked[DR];
    for (int i = 0; i < kDvirBoxes; ++i) {
        out.ex[i] = out.box[i] && checked[i];
        out.doc[i] = out.ex[i];
    }
    return out;
}

// Same exclusions as DvirEnablingFor, but judged from the stored findings instead of the boxes.
// The code itself is not tested, so a day that already has it is not refused for that reason.
bool DvirCodeAllowed(const TDHEntry& e, const QString& code) {
    auto has = [&](const char* c) { return e.FindViolation(QLatin1String(c)) >= 0; };
    if (code == QLatin1String("DM"))
        return !has("DI") && !has("DS") && !has("DC") && !has("DR");
    if (code == QLatin1String("DR"))
        return !has("DI") && !has("DS") && !has("DC") && !has("DM");
    if (isDvirCode(code))
        return !has("DM") && !has("DR");
    return true;
}

void ApplyHoursInExcess(TDHEntry& e, const QString& code, float value) {
    int i = e.FindViolation(code);
    if (i < 0 && value > 0)
        i = e.AddViolation();
    else if (i >= 0 && value < 0.01f) {
        e.DeleteViolation(i);
        // The index is stale after the delete and could now refer to another finding. Resetting it
        // makes ViolationAt below return null, so nothing is overwritten.
        i = -1;
    }
    if (TDHViolation* v = e.ViolationAt(i)) {
        v->VType = code;
        v->HrViol = value;
    }
}

float ReadExcessText(const QString& text) {
    // Units, blanks and signs are dropped before parsing: "2.5 hrs" gives 2.5 and "-3" gives 3.
    // Text with two points, such as "1.2.3", does not parse and gives 0, a value that makes
    // ApplyHoursInExcess delete the finding.
    QString t;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            t += c;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? float(v) : 0.0f;
}

bool SetFinding(TDHEntry& e, const QString& code, bool on) {
    const int i = e.FindViolation(code);
    // Asking for the state the day already has changes nothing and returns false, so a repeated
    // call adds no duplicate.
    if (on && i < 0) {
        e.Violations[e.AddViolation()].VType = code;
        return true;
    }
    if (!on && i >= 0)
        return e.DeleteViolation(i);
    return false;
}

void SetFindingMark(TDHEntry& e, const QString& code, bool ex, bool on) {
    // Without such a finding the index is negative, ViolationAt gives null and the mark is
    // dropped.
    if (TDHViolation* v = e.ViolationAt(e.FindViolation(code)))
        (ex ? v->Example : v->Documentable) = on;
}

RangeResult FillFindingRange(TDriverHours& h, DayNumber from, DayNumber to, const QString& code) {
    RangeResult r;
    for (DayNumber d = from; d <= to; ++d) {
        TDHEntry* e = h.DayOf(d);
        // A day the model does not hold counts as outside the period, just like one that is not in
        // review.
        if (!e || !e->InReview) {
            ++r.outsidePeriod;
            continue;
        }
        if (e->FindViolation(code) < 0) {
            // Tested just for DVIR codes, and just on days that lack the finding; a day that
            // already has it is never counted as excluded.
            if (isDvirCode(code) && !DvirCodeAllowed(*e, code)) {
                ++r.excluded;
                continue;
            }
            e->Violations[e->AddViolation()].VType = code;
            ++r.added;
        }
        // Reached for days that already had the finding too, so their blank side is filled as
        // well. Excluded days have left the loop by now and keep theirs.
        if (e->FedState == QLatin1Char(' '))
            e->FedState = h.FedState;
    }
    return r;
}

QString RangeSkippedMessage(const RangeResult& r) {
    // Days skipped because of excluding findings are not mentioned; the caller can read them from
    // r.excluded.
    if (r.outsidePeriod == 0)
        return {};
    return QStringLiteral("%1 day(s) outside the review period were skipped.").arg(r.outsidePeriod);
}

// ---- Periods

QString PeriodText(const QDate& from, const QDate& to) {
    return shortDate(from) + QStringLiteral(" - ") + shortDate(to);
}

QList<PeriodItem> PeriodItems(const TDriverHours& h) {
    QList<PeriodItem> items;
    if (!h.FirstDay() || !h.LastDay())
        return items;
    const QDate today = h.Today();
    const QDate first = firstOfMonth(dateOf(*h.FirstDay()));
    for (QDate month = firstOfMonth(dateOf(*h.LastDay())); month >= first;
         month = month.addMonths(-1)) {
        // The current month ends at today, so its item does not offer days still to come.
        const QDate end = std::min(lastOfMonth(month), today);
        OptionalDay firstIn, lastIn;
        // Finds the first and last day in review and ignores gaps: with the 5th to 10th and the
        // 20th in review, the item reads from the 5th to the 20th. A month with none is unchecked
        // and shows its full range.
        for (DayNumber d = dayOf(month); d <= dayOf(end); ++d) {
            const TDHEntry* e = h.DayOf(d);
            if (e && e->InReview) {
                if (!firstIn)
                    firstIn = d;
                lastIn = d;
            }
        }
        PeriodItem item;
        item.month = dayOf(month);
        item.checked = bool(firstIn);
        item.text =
            firstIn ? PeriodText(dateOf(*firstIn), dateOf(*lastIn)) : PeriodText(month, end);
        items.append(item);
    }
    return items;
}

std::optional<std::pair<QDate, QDate>> PeriodItemDates(const QString& text) {
    const int sep = text.indexOf(QStringLiteral(" - "));
    if (sep < 0)
        return std::nullopt;
    const auto from = readShortDate(text.left(sep));
    // The 3 is the length of " - ", the separator that PeriodText writes; the two must change
    // together.
    const auto to = readShortDate(text.mid(sep + 3));
    if (!from || !to)
        return std::nullopt;
    return std::make_pair(*from, *to);
}

std::optional<QDate> PeriodItemMonth(const QString& text) {
    const int sep = text.indexOf(QStringLiteral(" - "));
    // Unlike PeriodItemDates, this accepts a text holding a single date and does not look at the
    // second one.
    const auto from = readShortDate(sep < 0 ? text : text.left(sep));
    if (!from)
        return std::nullopt;
    return firstOfMonth(*from);
}

void SetMonthInReview(TDriverHours& h, const QDate& month, bool on) {
    const QDate end = std::min(lastOfMonth(month), h.Today());
    for (DayNumber d = dayOf(firstOfMonth(month)); d <= dayOf(end); ++d) {
        TDHEntry* e = h.DayOf(d);
        if (!e)
            continue;
        // Checking a month leaves the data of its days alone, while unchecking discards it. Days
        // the model does not hold are skipped.
        if (on)
            e->InReview = true;
        else
            e->Clear();
    }
}

// Counts, ahead of the change, the days with data that AdjustPeriod would clear. Only the month of
// from is scanned: for 03/05 to 03/20, data on the 3rd and the 25th gives 2.
int DaysWithDataLeaving(const TDriverHours& h, const QDate& from, const QDate& to) {
    int n = 0;
    for (DayNumber d = dayOf(firstOfMonth(from)); d <= dayOf(lastOfMonth(from)); ++d) {
        const TDHEntry* e = h.DayOf(d);
        if (e && e->InReview && (d < dayOf(from) || d > dayOf(to)) && hasData(*e))
            ++n;
    }
    return n;
}

void AdjustPeriod(TDriverHours& h, const QDate& from, const QDate& to) {
    for (DayNumber d = dayOf(firstOfMonth(from)); d <= dayOf(lastOfMonth(from)); ++d) {
        TDHEntry* e = h.DayOf(d);
        if (!e)
            continue;
        const bool in = d >= dayOf(from) && d <= dayOf(to);
        // Days that stay in the period keep their data. InReview is assigned after Clear, so its
        // final value does not depend on what Clear does to it.
        if (e->InReview && !in)
            e->Clear();
        e->InReview = in;
    }
}

QStringList MonthJumpItems(const TDriverHours& h) {
    QStringList items;
    if (!h.FirstDay() || !h.LastDay())
        return items;
    const QDate last = dateOf(*h.LastDay());
    // An item's position is its number of months after the month of FirstDay; MonthJumpDay and
    // MonthJumpIndex rely on this order.
    for (QDate m = firstOfMonth(dateOf(*h.FirstDay())); m <= last; m = m.addMonths(1))
        items << QStringLiteral("%1 %2").arg(QLocale::c().monthName(m.month())).arg(m.year());
    return items;
}

OptionalDay MonthJumpDay(const TDriverHours& h, int item) {
    if (!h.FirstDay() || item < 0)
        return std::nullopt;
    // FirstDay may fall in mid-month, and then the 1st of that month lies before the driver's
    // days; later items go to the 1st.
    if (item == 0)
        return h.FirstDay();
    const DayNumber d = dayOf(firstOfMonth(dateOf(*h.FirstDay())).addMonths(item));
    return h.DayIndex(d) >= 0 ? OptionalDay(d) : std::nullopt;
}

int MonthJumpIndex(const TDriverHours& h, DayNumber day) {
    if (!h.FirstDay())
        return -1;
    const QDate first = dateOf(*h.FirstDay());
    const QDate d = dateOf(day);
    // With a first day in November 2023, a day in February 2024 gives 12 + 2 - 11 = 3. The day is
    // not checked against the driver's range, so one in an earlier month gives a negative index.
    return (d.year() - first.year()) * 12 + d.month() - first.month();
}

// ---- Start questions

StartChange SevenDayChange(bool toSevenDays) {
    // The codes to delete belong to the rule being left, in the property and the passenger form,
    // as a list separated by blanks.
    if (toSevenDays)
        return {QStringLiteral("If you change this driver from less than 7 days per week to 7 "
                               "days, \rany 60-hour violations will be deleted."),
                QStringLiteral("60 6B")};
    return {QStringLiteral("If you change this driver from 7 days per week to less than 7 days, "
                           "\rany 70-hour violations will be deleted."),
            QStringLiteral("7B 70")};
}

StartChange CarrierChange(bool toProperty) {
    if (toProperty)
        return {
            QStringLiteral("If you change this driver from Passenger to Property, \rany driving "
                           "hours violations will be deleted."),
            QStringLiteral("10 15 6B 7B")};
    return {QStringLiteral("If you change this driver from Property to Passenger, \rany driving "
                           "hours violations will be deleted."),
            QStringLiteral("11 14 60 70")};
}

bool ApplySevenDayChange(TDriverHours& h, bool toSevenDays) {
    // The rule changes even when no finding is deleted; the result tells just whether findings
    // went.
    h.Rule = toSevenDays ? 7 : 6;
    return h.DeleteViolationCodes(SevenDayChange(toSevenDays).codes);
}

bool ApplyCarrierChange(TDriverHours& h, bool toProperty) {
    // "0" is the value IsPropertyCarrier tests for, so limits and row codes follow the new kind
    // from here on.
    h.PropertyPassenger = toProperty ? QStringLiteral("0") : QStringLiteral("1");
    const bool deleted = h.DeleteViolationCodes(CarrierChange(toProperty).codes);
    if (deleted) {
        if (toProperty)
            h.ClearPassengerChecked();
        else
            h.ClearPropertyChecked();
    }
    return deleted;
}

QString InterIntraMessage() {
    return QStringLiteral(
        "If you have left the Start Page for this driver,\rthe Inter/Intra state information on "
        "the Hours Page\rfor any time period that was previously selected\rwill not be modified by "
        "the change you have just made.\r\rUse the State/Federal selection on the Hours Page\rto "
        "make necessary changes on specific dates.");
}

bool State7DayLimitValid(int value) {
    return value >= 1 && value <= 140;
}

bool State8DayLimitValid(int value) {
    return value >= 1 && value <= 160;
}

// ---- Number checked

int NumberCheckedState(const TDriverHours& h) {
    // Tested first, so a driver with no checked counts gives 1 even when findings were discovered.
    if (std::all_of(h.Checked.begin(), h.Checked.end(), [](quint16 n) { return n == 0; }))
        return 1;
    const HoursCounter* fln = FindHoursCounter(QStringLiteral("FLN"));
    const HoursCounter* dr = FindHoursCounter(QStringLiteral("DR"));
    for (int i = 0; i < kHoursCounterCount; ++i) {
        // Both the Federal and the State position of FLN and DR are passed over. The pointers are
        // used without a test, so the counter table must contain both codes.
        if (i == fln->fed || i == fln->state || i == dr->fed || i == dr->state)
            continue;
        if (h.Discovered[size_t(i)] > h.Checked[size_t(i)])
            return 2;
    }
    return 0;
}

QString NumberCheckedMessage(int state, bool reportWording) {
    // Any state but 1 gets the second wording, 0 included, so call this just for a state that
    // warrants a warning.
    const QString head =
        state == 1 ? QStringLiteral(
                         "The number of violations checked has not been\rentered in any category.")
                   : QStringLiteral(
                         "The number of violations discovered is greater than the number "
                         "checked \rfor one or more categories.");
    const QString advice = reportWording
                               ? QStringLiteral(
                                     "You should return to the Number Checked Page\rand update the "
                                     "number checked before running this report.")
                               : QStringLiteral(
                                     "It is recommended that you return to the Number Checked "
                                     "Page\rand update the number checked.");
    return head + QStringLiteral("\r\r") + advice +
           QStringLiteral("\r\rWould you like to update the number checked now?");
}

// ---- Messages and the violation list

QString LoadErrorText(int code) {
    // The null at index 0 lets the error code serve as the index; the range test below keeps 0
    // from being read. Code 3 gives the drdata.dbf text followed by "Error code: 3".
    static const char* const texts[] = {nullptr,
                                        "Data path is invalid.",
                                        "Error processing hrsdaily.dbf",
                                        "Error processing drdata.dbf",
                                        "Error processing hrsdata.dbf",
                                        "Error processing hrsfalse.dbf",
                                        "Error processing hrsfm.dbf"};
    const QString tail = QStringLiteral("Error code: %1").arg(code);
    if (code >= 1 && code <= 6)
        return QLatin1String(texts[code]) + QStringLiteral("\r\n") + tail;
    return tail;
}

QString UncheckMonthQuestion() {
    return QStringLiteral(
        "You have removed a month from the selected period.\r\nIf you continue, all hours data for "
        "the month will\r\nbe deleted.\r\n\r\nPress \"OK\" to remove the month from the "
        "selected\r\nperiod.\r\nPress \"Cancel\" to leave the month in the selected\r\nperiod.");
}

int CompareViolListItems(const ViolListItem* a, const ViolListItem* b, int state) {
    // A missing item sorts before a present one, in descending order too, because this returns
    // before the sign is flipped.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    // Half the state is the column and its odd bit the direction: state 7 is column 3, descending,
    // which compares sub-item 2 as a number.
    const int kind = state / 2;
    int result = 0;
    auto number = [](const QString& s) {
        bool ok = false;
        const double v = QLocale::c().toDouble(s.trimmed(), &ok);
        return ok ? v : 0.0;
    };
    auto sub = [](const ViolListItem* i, int n) {
        return n < i->subItems.size() ? i->subItems[n] : QString();
    };
    if (kind == 0) {
        auto when = [](const QString& s) -> qint64 {
            const auto d = readShortDate(s);
            // An unreadable date becomes 0 and so sorts ahead of present-day dates when ascending.
            return d ? d->toJulianDay() : 0;
        };
        const qint64 x = when(a->caption), y = when(b->caption);
        result = x < y ? -1 : (x > y ? 1 : 0);
    } else if (kind <= 9) {
        const int n = kind - 1;
        // These sub-items compare as text without regard to case, the others as numbers, where
        // missing or unreadable text counts as 0. Columns above 9 compare as equal.
        if (n == 1 || n == 5 || n == 8) {
            result = QString::compare(sub(a, n), sub(b, n), Qt::CaseInsensitive);
            result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        } else {
            const double x = number(sub(a, n)), y = number(sub(b, n));
            result = x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    return state % 2 ? -result : result;
}

int NextViolListSort(int current, int column) {
    // Clicking column 3 gives 6, clicking again 7, then 6 once more; coming from another column
    // starts ascending.
    return column * 2 + (current == column * 2 ? 1 : 0);
}

}  // namespace hours
