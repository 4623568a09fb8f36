/*
 * Holds the SQL and text rules of the drug and alcohol reports. The section table ties the name of
 * a query to the type of finding it lists, and FindingSql() looks the type up there; the other
 * functions turn a stored value or row into its printed text.
 */
#include "reports/drugs/DrugReportRules.h"

#include <QDate>
#include <QDateTime>

namespace DrugRules {

const std::vector<FindingSection>& FindingSections() {
    static const std::vector<FindingSection> sections{
        {"qyPostCrash", "A"}, {"qyPreEmployment", "E"}, {"qyPositive", "P"}, {"qySuspicion", "S"}};
    return sections;
}

// Sorts by the fourth column, SECTION1. The report groups on that column, so rows of one section
// have to be adjacent.
QString FindingSql(const QString& query, Params& params) {
    QString type;
    for (const FindingSection& s : FindingSections())
        if (query == QLatin1String(s.query))
            type = QString::fromLatin1(s.type);
    params.insert(QStringLiteral("TYPE"), type);
    // A finding that holds twice for one driver and trip (a missing collection
    // and a test not done) is one line.
    return QStringLiteral(
        "select distinct a.REVKEY, a.VKEY, a.DRKEY, b.SECTION1, b.SHORTDSCPT, b.CRITICAL, 0, 0, "
        "a.TRIPDATE\n"
        "from DRUGWKS_FINDING_ROWS a\n"
        "join VIOLUS b on b.VKEY = a.VKEY\n"
        "where a.VIOLATIONTYPE = :TYPE\n"
        "  and a.REVKEY = :REVKEY\n"
        "order by 4");
}

QString DriverName(const QVariantMap& row) {
    const QString last = row.value(QStringLiteral("LNAME")).toString();
    const QString first = row.value(QStringLiteral("FNAME")).toString();
    if (last.isEmpty() && first.isEmpty())
        return QStringLiteral(" ");
    return last + QStringLiteral(", ") + first;
}

QString TripDate(const QVariant& date) {
    const QDate d = date.toDate();
    if (date.isNull() || !d.isValid() || d.year() == 1900)
        return QStringLiteral("  ");
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

QString Total(const QVariant& discovered, const QVariant& checked) {
    if (discovered.toInt() == 0 && checked.toInt() == 0)
        return QStringLiteral(" ");
    // A null beside a count other than 0 prints as nothing, so null and 5 give " discovered of 5
    // checked".
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    return text(discovered) + QStringLiteral(" discovered of ") + text(checked) +
           QStringLiteral(" checked");
}

// A null is not "F" and so gives "Yes" here, while YesWhenF() gives "No" for it.
QString YesUnlessF(const QVariant& value) {
    return value.toString() == QLatin1String("F") ? QStringLiteral("No") : QStringLiteral("Yes");
}

QString YesWhenF(const QVariant& value) {
    return value.toString() == QLatin1String("F") ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString Flag(const QVariant& value) {
    return value.toString() == QLatin1String("T") ? QStringLiteral("Y") : QStringLiteral("N");
}

}  // namespace DrugRules
