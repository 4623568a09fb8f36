#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "worksheets/hours/TDriverHours.h"

// The rules of the hours worksheet window as plain functions over the driver
// model, so that they can be checked without a window: day limits, the codes
// behind the day panel, typed hours, period and month lists, the start
// questions, day findings and their ranges.
namespace hours {

// ---- Limits and codes of a day

struct DayLimits {
    int driving = 0;
    int onDuty = 0;
    int cumulative = 0;
    bool operator==(const DayLimits&) const = default;
};

bool IsPropertyCarrier(const TDriverHours& h);
// The limits of a day on side ('F' or 'S'; anything else counts as Federal).
DayLimits DayLimitsFor(const TDriverHours& h, QChar side);

// The three hours rows of the day panel (driving, on duty, cumulative).
enum class HoursRow { Driving = 0, OnDuty = 1, Cumulative = 2 };
QString HoursRowCode(const TDriverHours& h, HoursRow row);
// The row a finding code is shown in; none for other codes.
std::optional<HoursRow> HoursRowOfCode(const QString& code);

// ---- Typed hours

// The rounding step of a button of "Round Hours Down to Next" ("Off", ".10",
// ".25") and the button a stored step selects.
float RoundStepForButton(int button);
int RoundButtonForStep(double step);

// What typing text into the Duty cell gives: the hours to store, or none
// when the text is refused (not a number, below 0 or above 24). A value that
// differs at two decimals from the stored one is rounded down to a multiple
// of the step when the step is above 0.09.
std::optional<float> AcceptDutyText(const QString& text, float stored, float roundStep);
// The message of a refused Duty text.
QString DutyRefusedMessage();
// "%5.2f" as the grid writes hours.
QString HoursText(double hours);

// ---- Captions

// " [mm/dd/yy is within 180 days] " and whether the day is within (days in
// the future count as within).
struct WithinCaption {
    QString text;
    bool within = false;
};
WithinCaption WithinDaysCaption(DayNumber day, DayNumber today, int days);
// "dddd, mmm. dd, yyyy" + 15 blanks + "Julian Date: %d".
QString DayPanelCaption(DayNumber day);
int JulianDay(const QDate& date);

// ---- Day findings

// Whether each DVIR box and its Ex/Doc boxes are enabled, by the box order
// Missing, Missing (a), Incomplete, No Signature, No Corrective Action.
constexpr int kDvirBoxes = 5;
const QStringList& DvirCodes();  // "DM", "DR", "DI", "DS", "DC"
struct DvirEnabling {
    bool box[kDvirBoxes]{};
    bool ex[kDvirBoxes]{};
    bool doc[kDvirBoxes]{};
};
// checked: the boxes' check states in the order above.
DvirEnabling DvirEnablingFor(const bool (&checked)[kDvirBoxes], bool dayInReview);
// Whether a day's findings let a DVIR code be added (the Missing boxes
// exclude each other and the three others).
bool DvirCodeAllowed(const TDHEntry& e, const QString& code);

// Hours in excess typed into a row: a finding is added above 0 and deleted
// below 0.01; a remaining finding takes the value.
void ApplyHoursInExcess(TDHEntry& e, const QString& code, float value);
// Reads the hours-in-excess edit: digits and points only, unreadable gives 0.
float ReadExcessText(const QString& text);
// Adds (on) or deletes the finding with code; true when something changed.
bool SetFinding(TDHEntry& e, const QString& code, bool on);
// Example (ex) or Documentable mark of the finding with code, when there is one.
void SetFindingMark(TDHEntry& e, const QString& code, bool ex, bool on);

// A range fill from day from to day to (nothing when to is earlier): each day
// gets its finding with code unless it already has one; a blank side takes
// the driver's. Days outside the review period are skipped (counted), and
// days whose findings exclude the code are left alone (counted).
struct RangeResult {
    int added = 0;
    int outsidePeriod = 0;
    int excluded = 0;
};
RangeResult FillFindingRange(TDriverHours& h, DayNumber from, DayNumber to, const QString& code);
// The message after a range that skipped days outside the period; empty when none.
QString RangeSkippedMessage(const RangeResult& r);

// ---- Periods

// One item of the period check list.
struct PeriodItem {
    QString text;  // "mm/dd/yy - mm/dd/yy"
    bool checked = false;
    DayNumber month = 0;  // the 1st of the month
};
// Newest month first, from the month of LastDay back to the month of FirstDay.
QList<PeriodItem> PeriodItems(const TDriverHours& h);
// The 1st of the month of an item text's first date; none when unreadable.
std::optional<QDate> PeriodItemMonth(const QString& text);
// The two dates of an item text; none when either is unreadable.
std::optional<std::pair<QDate, QDate>> PeriodItemDates(const QString& text);
QString PeriodText(const QDate& from, const QDate& to);
// Checks or unchecks a month: every day from its 1st to the earlier of its
// last day and today; unchecked days are cleared.
void SetMonthInReview(TDriverHours& h, const QDate& month, bool on);
// Days of the month of from that leave the period when it becomes from..to
// and hold data (hours, restart or findings).
int DaysWithDataLeaving(const TDriverHours& h, const QDate& from, const QDate& to);
// The month of from becomes from..to; the days that leave are cleared.
void AdjustPeriod(TDriverHours& h, const QDate& from, const QDate& to);

// Items of the month jump box: "%s %d" of the long month name and the year,
// from the month of FirstDay to that of LastDay.
QStringList MonthJumpItems(const TDriverHours& h);
// The day that month item k scrolls to (the first day for item 0).
OptionalDay MonthJumpDay(const TDriverHours& h, int item);
// The month item of a day.
int MonthJumpIndex(const TDriverHours& h, DayNumber day);

// ---- Start questions

struct StartChange {
    QString question;  // asked before the change
    QString codes;     // the findings it deletes
};
// Changing "Driver operates 7 days per week" to on or off.
StartChange SevenDayChange(bool toSevenDays);
// Changing "Driver Transports" to property or passengers.
StartChange CarrierChange(bool toProperty);
// Applies a confirmed change of Rule: deletes the findings, true when any went.
bool ApplySevenDayChange(TDriverHours& h, bool toSevenDays);
// Applies a confirmed change of carrier: deletes the findings and, when any
// went, clears the checked counts of the side left behind.
bool ApplyCarrierChange(TDriverHours& h, bool toProperty);
QString InterIntraMessage();
// State limits on the start page: 1-140 (7 day) and 1-160 (8 day).
bool State7DayLimitValid(int value);
bool State8DayLimitValid(int value);

// ---- Number checked

// 1: no checked count entered at all; 2: a category discovered more often than
// checked (the nominal false logs and DR excepted); 0: nothing to warn about.
int NumberCheckedState(const TDriverHours& h);
// The warning of a state (1 or 2), in the closing or the report wording.
QString NumberCheckedMessage(int state, bool reportWording);

// ---- Messages and the unused violation list

QString LoadErrorText(int code);
QString UncheckMonthQuestion();

// One row of the violation list: its caption and sub-items.
struct ViolListItem {
    QString caption;
    QStringList subItems;
};
// The sort of the violation list by state (column * 2, +1 descending).
int CompareViolListItems(const ViolListItem* a, const ViolListItem* b, int state);
// The sort state after a click on column, given the current state.
int NextViolListSort(int current, int column);

}  // namespace hours
