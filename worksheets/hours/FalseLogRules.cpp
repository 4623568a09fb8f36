/*
 * Translates between what a false-log page shows (combo items, month items, typed text, row
 * numbers) and the hours records behind it. Combo positions, item tags and row numbers index fixed
 * tables, so the order of those tables must match the numbering the callers use. An edit goes from
 * combo item to work type, and ApplyWorkType stores that as a violation type plus a side, the two
 * fields CountFalseLogs tallies from; ApplyWorkType does not call the recount itself. The
 * number-checked functions derive codes, control names and default counts from a driver's days,
 * and the last part maps rule field names to counter columns.
 */
#include "worksheets/hours/FalseLogRules.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace falselogs {

namespace {

// Work types of the combo items, by item.
const char* const kItemTypes[] = {"", "X", "N", "C", "", "S", "T", "U"};

// Ignores the day of the month: November 2023 to February 2024 gives 12 + 2 - 11 = 3. Negative
// when to lies in an earlier month.
int monthsBetween(const QDate& from, const QDate& to) {
    return (to.year() - from.year()) * 12 + to.month() - from.month();
}

}  // namespace

// ---- Types

const QStringList& TypeItems() {
    // Must stay in step with kItemTypes position by position: item 5, "Checked (State)", pairs
    // with "S". The separator line at 4 pairs with an empty type, so picking it acts like the
    // blank item.
    static const QStringList items{
        QStringLiteral(" "),
        QStringLiteral("Checked (Fed)"),
        QStringLiteral("Nominal (Fed)"),
        QStringLiteral("Critical (Fed)"),
        QStringLiteral("------------------------------------------------------"),
        QStringLiteral("Checked (State)"),
        QStringLiteral("Nominal (State)"),
        QStringLiteral("Critical (State)")};
    return items;
}

QString WorkTypeOfItem(int item) {
    if (item < 0 || item >= int(std::size(kItemTypes)))
        return {};
    return QLatin1String(kItemTypes[item]);
}

// Items 0 and 4 both have the empty type; an empty or unknown type resolves to 0, so the separator
// is never selected from a record.
int ItemOfWorkType(const QString& workType) {
    if (workType.isEmpty())
        return 0;
    for (int i = 0; i < int(std::size(kItemTypes)); ++i)
        if (workType == QLatin1String(kItemTypes[i]))
            return i;
    return 0;
}

QString WorkTypeOfRecord(const TDHFalseRec& r) {
    if (r.SF == QLatin1String("S")) {
        if (r.ViolType == QLatin1String("C"))
            return QStringLiteral("U");
        if (r.ViolType == QLatin1String("N"))
            return QStringLiteral("T");
        if (r.ViolType == QLatin1String("X"))
            return QStringLiteral("S");
    }
    // Federal records show their stored type unchanged, and so does a State record whose type is
    // none of C, N and X.
    return r.ViolType;
}

bool IsRecordType(const QString& workType) {
    // The length test is needed because contains matches substrings: "CN" is found in "CNSTUX" but
    // is not a work type.
    return !workType.isEmpty() && QStringLiteral("CNSTUX").contains(workType) &&
           workType.size() == 1;
}

int ApplyWorkType(TFalseHours& logs, DayNumber day, const QString& workType, QChar driverSide) {
    int index = logs.IndexOfDate(day);
    if (!IsRecordType(workType)) {
        // Clearing the type of a date that has no record changes nothing.
        if (index >= 0)
            logs.DeleteAt(index);
        return -1;
    }
    if (index < 0) {
        index = logs.AddDate(day);
        logs.RecordAt(index)->SF = QString(driverSide);
    }
    TDHFalseRec* r = logs.RecordAt(index);
    // S, T and U exist only as work types. The record keeps X, N or C and carries the State part
    // in SF, so "T" is stored as N with side S, and WorkTypeOfRecord turns it back into "T".
    const bool state = workType == QLatin1String("S") || workType == QLatin1String("T") ||
                       workType == QLatin1String("U");
    if (workType == QLatin1String("S"))
        r->ViolType = QStringLiteral("X");
    else if (workType == QLatin1String("T"))
        r->ViolType = QStringLiteral("N");
    else if (workType == QLatin1String("U"))
        r->ViolType = QStringLiteral("C");
    else
        r->ViolType = workType;
    r->SF = state ? QStringLiteral("S") : QStringLiteral("F");
    return index;
}

// ---- Dates and months

QList<DayNumber> PageDays(const QDate& today, bool descending) {
    QList<DayNumber> days;
    // Going back to the 1st makes the oldest month complete while the newest stops at today: 15
    // March 2024 gives 1 April 2023 to 15 March 2024, 350 days.
    const DayNumber first = dayOf(firstOfMonth(today.addMonths(-11)));
    for (DayNumber d = first; d <= dayOf(today); ++d) days.append(d);
    if (descending)
        std::reverse(days.begin(), days.end());
    return days;
}

QStringList MonthItems(const QDate& today, bool descending) {
    QStringList items;
    for (int i = 0; i < 12; ++i) {
        const QDate m = MonthOfItem(today, i, descending);
        // The C locale keeps the month names English whatever the system language is.
        items << QStringLiteral("%1 %2").arg(QLocale::c().monthName(m.month())).arg(m.year());
    }
    return items;
}

QDate MonthOfItem(const QDate& today, int item, bool descending) {
    const QDate month = firstOfMonth(today);
    return descending ? month.addMonths(-item) : month.addMonths(item - 11);
}

// The inverse of MonthOfItem. With today in March 2024, a day in May 2023 is 10 months back: item
// 10 when descending, item 1 when ascending. Months after today's give a negative distance and so
// -1.
int ItemOfMonth(const QDate& today, const QDate& day, bool descending) {
    const int back = monthsBetween(firstOfMonth(day), firstOfMonth(today));
    if (back < 0 || back > 11)
        return -1;
    return descending ? back : 11 - back;
}

// ---- Documents

QString DocTimeText(const TDHFalseDoc& doc) {
    return doc.Time ? doc.Time->toString(QStringLiteral("hh:mm")) : QString();
}

int AddDocOnce(TDHFalseRec& r, const TDHFalseDoc& doc) {
    // Times are compared as their "hh:mm" text, so seconds don't tell two documents apart, and two
    // without a time count as equal. A document at midnight reads "00:00" and stays distinct from
    // one without a time.
    for (const TDHFalseDoc& d : r.Docs)
        if (d.DocType == doc.DocType && DocTimeText(d) == DocTimeText(doc))
            return -1;
    return r.AddDoc(doc);
}

std::optional<QTime> IsValidTimeText(const QString& text) {
    // Filling works on the whole text, not on each part: "9:05" becomes "09:05" and ":30" becomes
    // "00:30", but "12:5" becomes "012:5" and is refused because its colon is not third. Empty
    // text becomes "00000" and is refused too.
    QString t = text.trimmed();
    while (t.size() < 5) t.prepend(QLatin1Char('0'));
    if (t.size() != 5 || t[2] != QLatin1Char(':'))
        return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (!t[i].isDigit())
            return std::nullopt;
    const int h = t.left(2).toInt(), m = t.mid(3).toInt();
    if (h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

QString AppendOffDuty(const QString& logShows) {
    const QString line = QStringLiteral("Off-Duty all day");
    if (logShows.isEmpty())
        return line;
    // Existing text is kept, and a line break is added only if it doesn't already end with one, so
    // no blank line appears.
    return logShows + (logShows.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) +
           line;
}

void CountFalseLogs(TFalseHours& logs) {
    // Starting from zero makes a repeated call give the same totals. Records with a type other
    // than X, C or N enter none of them.
    logs.FedNominal = logs.FedCritical = logs.FedChecked = 0;
    logs.StateNominal = logs.StateCritical = logs.StateChecked = 0;
    // Sides as the recount of the discovered counters takes them: anything but
    // "F" (a blank side too) is State, so the two totals agree.
    for (const TDHFalseRec& r : logs.Records()) {
        const bool fed = r.SF == QLatin1String("F");
        if (r.ViolType == QLatin1String("X"))
            ++(fed ? logs.FedChecked : logs.StateChecked);
        else if (r.ViolType == QLatin1String("C"))
            ++(fed ? logs.FedCritical : logs.StateCritical);
        else if (r.ViolType == QLatin1String("N"))
            ++(fed ? logs.FedNominal : logs.StateNominal);
    }
}

// ---- Form and manner

namespace {
// Tag n uses entry n - 1, so reordering these would make a tag read and write another field of the
// finding.
bool TDHFormManner::*const kItems[8] = {&TDHFormManner::Signature, &TDHFormManner::DrName,
                                        &TDHFormManner::CoDrName,  &TDHFormManner::Locations,
                                        &TDHFormManner::Miles,     &TDHFormManner::TotHrs,
                                        &TDHFormManner::BL3,       &TDHFormManner::VehicleNum};
}

bool FormMannerItem(const TDHFormManner& fm, int tag) {
    return tag >= 1 && tag <= 8 && fm.*kItems[tag - 1];
}

void SetFormMannerItem(TDHFormManner& fm, int tag, bool on) {
    if (tag >= 1 && tag <= 8)
        fm.*kItems[tag - 1] = on;
}

void NormalizeFormManner(TDHFormManner& fm, DayNumber pickerDay) {
    bool any = false;
    for (int tag = 1; tag <= 8; ++tag) any = any || FormMannerItem(fm, tag);
    if (any) {
        // Raises 0 to 1 but keeps a larger count, so 5 days stay 5. An example day already set is
        // kept as well.
        fm.VTotal = std::max(fm.VTotal, qint32(1));
        if (!fm.ViolDate)
            fm.ViolDate = pickerDay;
    } else {
        fm.VTotal = 0;
        fm.ViolDate.reset();
    }
}

int ReadDaysText(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    bool ok = false;
    // Nine digits at most fit an int (999999999), so long input is cut instead of overflowing.
    // Digits are joined across other characters: "1-2 days" reads as 12.
    const int n = digits.left(9).toInt(&ok);
    return ok ? n : 0;
}

// ---- Number checked

namespace {
struct RowInfo {
    const char* suffix;  // of the control names
    const char* code;    // counter code, empty for the first three rows
};
// Indexed by CheckedRow, so the order must follow the enum. The first three suffixes are fixed
// parts of control names: the driving row stays "10" even when its code is "11", which is why
// RowCode works out those codes itself.
const RowInfo kRows[kCheckedRows] = {{"10", ""},   {"15", ""},   {"70", ""},   {"ML", "ML"},
                                     {"FM", "FM"}, {"FL", "FL"}, {"DM", "DM"}, {"DI", "DI"},
                                     {"DS", "DS"}, {"DC", "DC"}};
}  // namespace

QString RowCode(const TDriverHours& h, int row) {
    const bool property = h.PropertyPassenger == QLatin1String("0");
    switch (row) {
        case crDriving:
            return property ? QStringLiteral("11") : QStringLiteral("10");
        case crOnDuty:
            return property ? QStringLiteral("14") : QStringLiteral("15");
        case crCumulative:
            if (property)
                return h.Rule == 7 ? QStringLiteral("70") : QStringLiteral("60");
            return h.Rule == 7 ? QStringLiteral("7B") : QStringLiteral("6B");
        default:
            return row >= 0 && row < kCheckedRows ? QLatin1String(kRows[row].code) : QString();
    }
}

QString RowLabel(const TDriverHours& h, int row) {
    const bool property = h.PropertyPassenger == QLatin1String("0");
    switch (row) {
        case crDriving:
            return property ? QStringLiteral("11 Hr") : QStringLiteral("10 Hr");
        case crOnDuty:
            return property ? QStringLiteral("14 Hr") : QStringLiteral("15 Hr");
        case crCumulative:
            return h.Rule == 7 ? QStringLiteral("70 Hr") : QStringLiteral("60 Hr");
        default:
            return {};
    }
}

// The row must be 0 to kCheckedRows - 1, since the table is read without a range check;
// CheckedName and DefaultName need the same.
QString DiscoveredName(int row, bool fed) {
    return QStringLiteral("edSumV%1%2").arg(QLatin1String(kRows[row].suffix), fed ? "F" : "S");
}

QString CheckedName(int row, bool fed) {
    if (row == crOnDuty && !fed)
        return QStringLiteral("edsumC15S");
    return QStringLiteral("edSumC%1%2").arg(QLatin1String(kRows[row].suffix), fed ? "F" : "S");
}

QString DefaultName(int row, bool fed, int kind) {
    const char* const kinds[2][2] = {{"fsp", "ssp"}, {"fde", "sde"}};
    // Dropping the first five characters removes "edSum" or "edsum" alike, so the odd spelling
    // doesn't reach the button name. The driving row, federal, kind 1 gives "edDefaultC10Ffde".
    return QStringLiteral("edDefault") +
           CheckedName(row, fed).mid(5).replace(QStringLiteral("c"), QStringLiteral("C")) +
           QLatin1String(kinds[kind][fed ? 0 : 1]);
}

CheckedDefaults ComputeCheckedDefaults(const TDriverHours& h, const TFalseHours& logs) {
    int period[2]{}, duty[2]{}, falseDays[2]{}, recentPeriod[2]{}, recentDuty[2]{};
    // With the strict comparison below, the recent window is today and the 90 days before it; the
    // day 91 days back is left out.
    const DayNumber recentAfter = dayOf(h.Today()) - 91;
    for (int i = 0; i < h.DayCount(); ++i) {
        const TDHEntry* e = h.DayAt(i);
        if (!e->InReview)
            continue;
        // A day's own side wins, and the driver's side fills in when the day has neither F nor S.
        // Whatever is not S then counts as federal, index 0.
        const QChar side = e->FedState == QLatin1Char('F') || e->FedState == QLatin1Char('S')
                               ? e->FedState
                               : h.FedState;
        const int s = side == QLatin1Char('S') ? 1 : 0;
        const DayNumber d = *h.DayDate(i);
        // A day with an ML violation counts as on duty even when it shows no on-duty time.
        const bool onDuty = e->OnDuty > 0 || e->FindViolation(QStringLiteral("ML")) >= 0;
        ++period[s];
        duty[s] += onDuty;
        // Tallied under the side of the day, not the SF of the false-log record.
        falseDays[s] += logs.IndexOfDate(d) >= 0;
        if (d > recentAfter) {
            ++recentPeriod[s];
            recentDuty[s] += onDuty;
        }
    }
    CheckedDefaults out;
    for (int s = 0; s < 2; ++s) {
        for (int row : {crDriving, crOnDuty, crNoRods, crFormManner}) {
            out.period[row][s] = period[s];
            out.duty[row][s] = duty[s];
        }
        // The first Rule days are taken off, never below zero: with Rule 7, 30 days in the period
        // give 23 and 5 days give 0.
        out.period[crCumulative][s] = std::max(0, period[s] - h.Rule);
        out.duty[crCumulative][s] = std::max(0, duty[s] - h.Rule);
        out.period[crFalse][s] = period[s];
        out.duty[crFalse][s] = falseDays[s];
        // These four rows count only the recent window, unlike the rows above, which use every day
        // in review.
        for (int row : {crMissing, crIncomplete, crSignature, crNoFix}) {
            out.period[row][s] = recentPeriod[s];
            out.duty[row][s] = recentDuty[s];
        }
    }
    return out;
}

std::optional<int> ReadCountText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Three digits cap the value at 999. A sign is not a digit, so "-1" is refused.
    if (t.size() > 3)
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    return t.toInt();
}

QString CheckedRefusedMessage() {
    return QStringLiteral("Number or blank required.");
}

QString FalseInfoText(int checked, int critical, int nominal) {
    return QStringLiteral(
               "Total False Logs:\r\n  Checked  - %1\r\n  Critical - %2\r\n  Nominal  - %3")
        .arg(checked)
        .arg(critical)
        .arg(nominal);
}

// ---- Hours synchronisation

namespace {

std::optional<HosRuleColumns> lookUpHosColumns(const QString& fieldName) {
    const QString name = fieldName.trimmed().toUpper();
    HosRuleColumns c;
    // The general rule would give the suffix "LNF" here. This name shares its checked column with
    // CFLF but has a discovered counter of its own, VFLNF.
    if (name == QLatin1String("CFLNF")) {
        c.checkedColumn = QStringLiteral("CFLF");
        c.suffix = QStringLiteral("FLNF");
    } else {
        c.checkedColumn = name;
        c.suffix = name.right(3);
    }
    bool checkedKnown = false, discoveredKnown = false;
    for (const HoursCounter& k : HoursCounters()) {
        for (const char* col : {k.checkedFed, k.checkedState})
            checkedKnown = checkedKnown || (col && c.checkedColumn == QLatin1String(col));
        // No null test is needed here: a null name reads as empty text, which can't equal one that
        // starts with "V".
        for (const char* col : {k.discoveredFed, k.discoveredState})
            discoveredKnown =
                discoveredKnown || QStringLiteral("V") + c.suffix == QLatin1String(col);
    }
    // A name under four characters has no prefix left once its last three are taken as the suffix.
    if (!checkedKnown || !discoveredKnown || name.size() < 4)
        return std::nullopt;
    return c;
}

}  // namespace

std::optional<HosRuleColumns> HosColumnsOf(const QString& fieldName) {
    // A close asks for each rule's columns several times: each name is
    // looked up in the table of counters once.
    static QHash<QString, std::optional<HosRuleColumns>> known;
    if (const auto it = known.constFind(fieldName); it != known.cend())
        return *it;
    // Failed lookups are stored too, so an unknown name isn't searched for again. The key is the
    // name as passed, so spellings differing in case or spaces get separate entries with equal
    // results.
    return known[fieldName] = lookUpHosColumns(fieldName);
}

}  // namespace falselogs
