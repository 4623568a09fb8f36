#include "reports/drugs/DrugReportRules.h"

#include <QDate>
#include <QDateTime>

namespace DrugRules {

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules{
        {"qyPostCrash", "A", "382.303(b)               1", "a.COLLECTDRUG is null"},
        {"qyPostCrash", "A", "382.303(a)               1", "a.COLLECTALCOHOL is null"},
        {"qyPostCrash", "A", "382.303(a)               1", "a.ALCTESTNOTDONE = 'T'"},
        {"qyPostCrash", "A", "382.303(b)               1", "a.DRUGTESTNOTDONE = 'T'"},
        {"qyPostCrash", "A", "382.303(d)(  1)          1", "a.FAILEDKEEPALCOHOL = 'T'"},
        {"qyPostCrash", "A", "382.303(d)(  2)          1", "a.FAILEDKEEPDRUG = 'T'"},
        {"qyPreEmployment", "E", "382.301(a)               1",
         "(a.TRIPDATE < a.RESULTDRUG or a.USEDDRIVER = 'T')"},
        {"qyPositive", "P", "382.503                  1", "a.NOSAPEVAL = 'T'"},
        {"qyPositive", "P", " 40.309(a)               1", "a.BADFOLLOW = 'T'"},
        {"qyPositive", "P", "382.215                  1", "a.POSITIVEDRIVER = 'T'"},
        {"qyPositive", "P", " 40.305(a)               1", "a.DRIVERNORETURN = 'T'"},
        {"qyPositive", "P", "", "not a.VKEY is null"},
        {"qySuspicion", "S", "382.307(b)               1", "a.RESULTDRUG is null"},
        {"qySuspicion", "S", "382.307(a)               1", "a.RESULTALCOHOL is null"},
        {"qySuspicion", "S", "382.307(c)               1",
         "a.INVALIDTRAINING = 'T' and (not a.RESULTALCOHOL is null or not a.RESULTDRUG is null)"},
        {"qySuspicion", "S", "382.307(f)               1", "a.EXCEPTED = 'T'"},
    };
    return rules;
}

QString FindingSql(const QString& query, Params& params) {
    QStringList blocks;
    int i = 0;
    for (const Rule& r : Rules()) {
        ++i;
        if (query != QLatin1String(r.query))
            continue;
        const QString n = QString::number(i);
        params.insert(QStringLiteral("T") + n, QString::fromLatin1(r.type));
        // A rule names its violation; the catalogue row gives its texts. The
        // finding's own key (positive results) joins the catalogue directly.
        QString key = QStringLiteral("a.VKEY");
        QString join = QStringLiteral("  and a.VKEY = b.VKEY\n");
        if (*r.key) {
            params.insert(QStringLiteral("K") + n, QString::fromLatin1(r.key));
            key = QStringLiteral("cast(:K%1 as varchar(26))").arg(n);
            join = QStringLiteral("  and b.VKEY = :K%1\n").arg(n);
        }
        blocks << QStringLiteral(
                      "select distinct a.REVKEY, %1 as VKEY, a.DRKEY, b.SECTION1, b.SHORTDSCPT, "
                      "b.CRITICAL, 0, 0, a.TRIPDATE\n"
                      "from DRUGWKS_DRIVERVIOLATIONS a, VIOLUS b\n"
                      "where a.VIOLATIONTYPE = :T%2\n"
                      "  and %3\n%4"
                      "  and a.REVKEY = :REVKEY\n")
                      .arg(key, n, QString::fromLatin1(r.condition), join);
    }
    return blocks.join(QStringLiteral("union\n")) + QStringLiteral("order by 4");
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
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    return text(discovered) + QStringLiteral(" discovered of ") + text(checked) +
           QStringLiteral(" checked");
}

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
