/*
 * Turns the codes, hours and dates of hours-of-service records into what the reports print: column
 * names, labels, SQL conditions, rolling sums and totals. The free functions depend only on their
 * arguments and on constant tables. FalseLogCounts and DvirCounts do hold state: rows go in
 * through Add one at a time, and the caller starts a new count by assigning a fresh object.
 * Unknown codes raise no error but fall through to a default, often an empty text.
 */
#include "reports/hours/HoursReportRules.h"

#include <QRegularExpression>

namespace HoursRules {

// Adds up hours backwards from position over at most the given number of days, ending early after
// a day with a restart mark, whose own hours still count. With hours 8, 9, 10, 11, a mark at index
// 2, position 3 and 7 days, the result is 11 + 10 = 21.
double RollingOnDuty(const QList<double>& hours, const QStringList& restarts, int position,
                     int days) {
    double total = 0;
    if (days < 1)
        return 0;
    for (int k = position; k > position - days; --k) {
        // A window that reaches back before the first day stops there with what it has; a position
        // outside the list gives 0.
        if (k < 0 || k >= hours.size())
            break;
        total += hours.at(k);
        // restarts may be shorter than hours; days beyond its end count as unmarked.
        if (k < restarts.size() && !restarts.at(k).isEmpty())
            break;
    }
    return total;
}

// Returns the indexes of rows that follow a gap in the same driver's days. For days 3, 4 and 7 the
// result is index 2, as 4 to 7 is more than one day. Only neighbouring rows are compared, so they
// must come sorted by driver and day.
QList<int> RestartDays(const QList<DayRow>& rows) {
    QList<int> marks;
    for (int i = 1; i < rows.size(); ++i) {
        const DayRow& before = rows.at(i - 1);
        const DayRow& row = rows.at(i);
        if (before.drkey == row.drkey && before.day.isValid() && row.day.isValid() &&
            before.day.daysTo(row.day) > 1)
            marks << i;
    }
    return marks;
}

// Several codes share a column, and a code that is not listed gets None.
OnDutyColumn OnDutyColumnOf(const QString& v) {
    if (v == QLatin1String("10") || v == QLatin1String("11"))
        return OnDutyColumn::HR10;
    if (v == QLatin1String("14") || v == QLatin1String("15"))
        return OnDutyColumn::HR14;
    if (v == QLatin1String("70") || v == QLatin1String("60") || v == QLatin1String("6B") ||
        v == QLatin1String("7B"))
        return OnDutyColumn::HR70;
    if (v == QLatin1String("ML"))
        return OnDutyColumn::NoRods;
    return OnDutyColumn::None;
}

bool IsDvirKind(const QString& v) {
    static const QStringList kinds{"DM", "DR", "DI", "DS", "DC"};
    return kinds.contains(v);
}

// Pads to five characters so that short numbers line up: 8.5 becomes " 8.50" and 10.25 stays
// "10.25". A null value gives " 0.00"; HoursText leaves it blank instead.
QString Fixed(const QVariant& hours) {
    return QString::asprintf("%5.2f", hours.toDouble());
}

QString HoursText(const QVariant& hours) {
    if (hours.isNull() || hours.toString().trimmed().isEmpty() || hours.toDouble() == 0)
        return {};
    return Fixed(hours);
}

SummaryColumns SummaryColumnsOf(const QString& vtype, const QString& suffix) {
    // FN does not follow the pattern of the other types. Type 11 with suffix F gives V11F and
    // C11F, but FN gives VFLNF and CFLF.
    if (vtype == QLatin1String("FN"))
        return {QStringLiteral("VFLN") + suffix, QStringLiteral("CFL") + suffix};
    return {QStringLiteral("V") + vtype + suffix, QStringLiteral("C") + vtype + suffix};
}

bool IsColumnCode(const QString& vtype) {
    static const QRegularExpression code(QStringLiteral("^[0-9A-Z]{2}$"));
    return code.match(vtype).hasMatch();
}

// Multiplies before dividing, as part / whole in integers would nearly always be 0. The result is
// cut, not rounded: 2 of 3 gives 66. A whole of zero or less gives an empty text.
QString Percent(qint64 part, qint64 whole) {
    return whole <= 0 ? QString() : QString::number(part * 100 / whole);
}

QString ViolationDays(const QDate& date, int hoursAfter) {
    const QString format = QStringLiteral("MM/dd/yy");
    if (hoursAfter < 60)
        return date.toString(QStringLiteral("MM/dd/yyyy"));
    // The range includes its last day: 60 covers seven days and anything above it eight. For the
    // 10th of a month, 60 starts on the 4th and 70 on the 3rd.
    const QDate first = date.addDays(hoursAfter == 60 ? -6 : -7);
    return first.toString(format) + QStringLiteral(" - ") + date.toString(format);
}

QString HoursLabel(int hoursAfter, const QString& vtype) {
    if (hoursAfter >= 1)
        return QStringLiteral("Hrs after ") + QString::number(hoursAfter);
    static const QStringList none{"ML", "DM", "DI", "DS", "DC"};
    return none.contains(vtype) ? QString() : QStringLiteral("Hrs.");
}

// Upper limits belong to the lower bucket: 3 gives 3, 3.5 and 5 give 4, 5.25 gives 5. Zero and
// negative values land in bucket 1.
int SeverityBucket(double excess) {
    if (excess <= 1)
        return 1;
    if (excess <= 2)
        return 2;
    if (excess <= 3)
        return 3;
    if (excess <= 5)
        return 4;
    return 5;
}

// Joins side and bucket into a column name: 2.5 with "F" gives Fed3, and any other side gives St3.
QString SeverityColumn(double excess, const QString& sf) {
    return (sf == QLatin1String("F") ? QStringLiteral("Fed") : QStringLiteral("St")) +
           QString::number(SeverityBucket(excess));
}

const QStringList& FalseLogIncludeEntries() {
    // The blank entries divide the list into groups. They can still be chosen and then act like
    // "All Days Checked".
    static const QStringList entries{"All Days Checked",
                                     "",
                                     "All Critical and Nominal Violations",
                                     "Critical and Nominal Violations - Example",
                                     "Critical and Nominal Violations - Documentable",
                                     "",
                                     "All Critical Violations",
                                     "Critical Violations - Example",
                                     "Critical Violations - Documentable",
                                     "",
                                     "All Nominal Violations",
                                     "Nominal Violations - Example",
                                     "Nominal Violations - Documentable",
                                     "",
                                     "Days Checked - No Violations"};
    return entries;
}

QString FalseLogCondition(const QString& entry) {
    // Names must equal the entries above letter for letter. One changed in a single place would
    // find no match and silently select all days. In SQL a null fails the <> '0' test, so such
    // rows are left out.
    static const QList<std::pair<QString, QString>> conditions{
        {"All Critical and Nominal Violations", "and (a.violtype = 'C' or a.violtype = 'N')"},
        {"Critical and Nominal Violations - Example",
         "and (a.violtype = 'C' or a.violtype = 'N') and a.example <> '0'"},
        {"Critical and Nominal Violations - Documentable",
         "and (a.violtype = 'C' or a.violtype = 'N') and a.documntble <> '0'"},
        {"All Critical Violations", "and a.violtype = 'C'"},
        {"Critical Violations - Example", "and a.violtype = 'C' and a.example <> '0'"},
        {"Critical Violations - Documentable", "and a.violtype = 'C' and a.documntble <> '0'"},
        {"All Nominal Violations", "and a.violtype = 'N'"},
        {"Nominal Violations - Example", "and a.violtype = 'N' and a.example <> '0'"},
        {"Nominal Violations - Documentable", "and a.violtype = 'N' and a.documntble <> '0'"},
        {"Days Checked - No Violations", "and a.violtype = 'X'"},
    };
    for (const auto& [name, condition] : conditions)
        if (name == entry)
            return condition;
    return {};
}

QString FalseLogSideCondition(const QString& side) {
    if (side == QLatin1String("Federal"))
        return QStringLiteral("and a.sf = 'F'");
    if (side == QLatin1String("State"))
        return QStringLiteral("and a.sf = 'S'");
    return {};
}

// A side other than F or S is not counted at all, while a type other than C or N counts as
// checked.
void FalseLogCounts::Add(const QString& sf, const QString& violType) {
    int *critical = nullptr, *nominal = nullptr, *checked = nullptr;
    if (sf == QLatin1String("F")) {
        critical = &fedCritical;
        nominal = &fedNominal;
        checked = &fedChecked;
    } else if (sf == QLatin1String("S")) {
        critical = &stCritical;
        nominal = &stNominal;
        checked = &stChecked;
    } else {
        return;
    }
    if (violType == QLatin1String("C"))
        ++*critical;
    else if (violType == QLatin1String("N"))
        ++*nominal;
    else
        ++*checked;
}

QString FalseLogTypeWord(const QString& v) {
    if (v == QLatin1String("C"))
        return QStringLiteral("Critical");
    if (v == QLatin1String("N"))
        return QStringLiteral("Nominal");
    if (v == QLatin1String("X"))
        return QStringLiteral("No Violation");
    return {};
}

QString MissingItems(const QVariantMap& row) {
    static const QList<std::pair<const char*, const char*>> items{
        {"SIGNATURE", "Signature"},          {"DRNAME", "Driver Name"},
        {"CODRNAME", "Co-Driver Name"},      {"LOCATIONS", "Loc Change of Duty Status"},
        {"MILES", "Total Miles Driven"},     {"TOTHRS", "Total Hours Each Category"},
        {"BL3", "Shipping Document Number"}, {"VEHICLENUM", "Vehicle Number"}};
    QStringList lines;
    for (const auto& [column, text] : items)
        if (row.value(QLatin1String(column)).toString() == QLatin1String("1"))
            lines << QLatin1String(text);
    // The empty last entry makes the joined text end in a line break: two missing items give two
    // lines, each closed by a break. With nothing missing the text stays empty.
    if (!lines.isEmpty())
        lines << QString();
    return lines.join(QLatin1Char('\n'));
}

// The position of a name here is its index in sum and drivers, so both arrays need a slot for each
// name.
const QStringList DvirCountColumns{"VDMF", "CDMF", "VDSF", "CDSF", "VDIF", "CDIF",
                                   "VDCF", "CDCF", "VDMS", "CDMS", "VDSS", "CDSS",
                                   "VDIS", "CDIS", "VDCS", "CDCS", "VDRF", "VDRS"};

// Keeps two figures per column: the sum, and how many drivers had more than zero. Values 3, 0 and
// 2 give a sum of 5 and 2 drivers. A null or missing column reads as 0.
void DvirCounts::Add(const QVariantMap& driver) {
    for (int i = 0; i < DvirCountColumns.size(); ++i) {
        const qint32 v = driver.value(DvirCountColumns.at(i)).toInt();
        if (v > 0) {
            sum[size_t(i)] += v;
            ++drivers[size_t(i)];
        }
    }
}

std::array<qint32, 4> DvirCounts::Row(const QString& kind, const QString& suffix) const {
    const auto at = [this](const QString& column, bool driverCount) {
        const int i = int(DvirCountColumns.indexOf(column));
        if (i < 0)
            return 0;
        return driverCount ? drivers[size_t(i)] : sum[size_t(i)];
    };
    // DR has no checked columns of its own and borrows those of DM: DR with suffix F reads VDRF
    // and CDMF. A name not in the list counts as 0.
    const QString checkedKind = kind == QLatin1String("DR") ? QStringLiteral("DM") : kind;
    const QString v = QLatin1Char('V') + kind + suffix;
    const QString c = QLatin1Char('C') + checkedKind + suffix;
    return {at(v, false), at(c, false), at(v, true), at(c, true)};
}

QString DvirDate(const QDate& date, const QDate& from) {
    const QString text = date.toString(QStringLiteral("MM/dd/yyyy"));
    // The star marks a date more than 90 days before from: 90 days gets none, 91 does. An invalid
    // date gives an empty text.
    return date.isValid() && date.daysTo(from) > 90 ? text + QLatin1Char('*') : text;
}

}  // namespace HoursRules
