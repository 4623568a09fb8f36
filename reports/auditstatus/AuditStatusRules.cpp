/*
 * Turns the report's filter choices into a parameterised SQL statement, counts the rows it
 * returns, and supplies the texts and column positions for printing. Everything hangs on one index
 * convention: entry 0 to 2 of a category means the same thing in Entries(), Rules(), EntryOf() and
 * the checked flags. ListQuery selects by the rules, and CountAuditTotals sorts the resulting rows
 * back into the same entries through EntryOf. The functions keep no state between calls apart from
 * constant tables built on first use.
 */
#include "reports/auditstatus/AuditStatusRules.h"

#include <QDateTime>

namespace AuditStatus {

namespace {

// A null or absent column gives an empty text, which lets EntryOf treat null and empty codes
// alike, as the SQL conditions do.
QString str(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString().trimmed();
}

// One entry of a category: its SQL condition with the values it binds.
struct Rule {
    QString condition;
    // ListQuery merges the values of several rules into one map, so a parameter name may recur
    // only with the same value, as FOREIGN does with "B".
    Params params;
};

// The conditions of every entry, in the order of Entries(). An empty code
// (no result, no status code) means null or empty text alike; a LOCATION
// other than "B" (or none) is an audit in the US. EntryOf below is the same
// table for a row already read.
const std::array<std::array<Rule, 3>, kCategories>& Rules() {
    const QString foreign = QStringLiteral("FOREIGN");
    static const std::array<std::array<Rule, 3>, kCategories> rules{{
        {{{QStringLiteral("AUDITTYPE = :TYPE_P"),
           {{QStringLiteral("TYPE_P"), QStringLiteral("P")}}},
          {QStringLiteral("AUDITTYPE = :TYPE_R"),
           {{QStringLiteral("TYPE_R"), QStringLiteral("R")}}},
          {QStringLiteral("AUDITTYPE = :TYPE_N"),
           {{QStringLiteral("TYPE_N"), QStringLiteral("N")}}}}},
        {{{QStringLiteral("AUDITRESULT = :RESULT_P"),
           {{QStringLiteral("RESULT_P"), QStringLiteral("P")}}},
          {QStringLiteral("AUDITRESULT = :RESULT_F"),
           {{QStringLiteral("RESULT_F"), QStringLiteral("F")}}},
          {QStringLiteral("(AUDITRESULT is null or AUDITRESULT = '')"), {}}}},
        {{{QStringLiteral("(LOCATION is null or LOCATION <> :FOREIGN)"),
           {{foreign, QStringLiteral("B")}}},
          {QStringLiteral("(LOCATION = :FOREIGN and COUNTRY = :COUNTRY_MX)"),
           {{foreign, QStringLiteral("B")}, {QStringLiteral("COUNTRY_MX"), QStringLiteral("MX")}}},
          {QStringLiteral("(LOCATION = :FOREIGN and COUNTRY = :COUNTRY_CA)"),
           {{foreign, QStringLiteral("B")},
            {QStringLiteral("COUNTRY_CA"), QStringLiteral("CA")}}}}},
        {{{QStringLiteral("(STATUSCODE is null or STATUSCODE = '')"), {}},
          {QStringLiteral("STATUSCODE = :STATUS_C"),
           {{QStringLiteral("STATUS_C"), QStringLiteral("C")}}},
          {QStringLiteral("STATUSCODE = :STATUS_P"),
           {{QStringLiteral("STATUS_P"), QStringLiteral("P")}}}}},
    }};
    return rules;
}

// Gives the position of the code in the list, or -1. With {"P", "R", "N"} the code "N" gives 2; an
// empty code matches where "" is listed.
int indexOf(const QString& code, std::initializer_list<const char*> codes) {
    int i = 0;
    for (const char* c : codes) {
        if (code == QLatin1String(c))
            return i;
        ++i;
    }
    return -1;
}

int checkedCount(const Choice& c) {
    return int(c[0]) + int(c[1]) + int(c[2]);
}

}  // namespace

// The reference stays valid for the whole run, since the table is static. The order is also the
// order of the check list rows, so moving an entry means moving its rule and its EntryOf code too.
const QStringList& Entries(Category c) {
    static const std::array<QStringList, kCategories> entries{
        QStringList{QStringLiteral("Pre-Authority"), QStringLiteral("Provisional"),
                    QStringLiteral("New Entrant")},
        QStringList{QStringLiteral("Pass"), QStringLiteral("Fail"), QStringLiteral("Unscored")},
        QStringList{QStringLiteral("US"), QStringLiteral("Mexico"), QStringLiteral("Canada")},
        QStringList{QStringLiteral("Incomplete"), QStringLiteral("Completed"),
                    QStringLiteral("Printed")}};
    return entries[size_t(c)];
}

QString CategoryCaption(Category c) {
    switch (c) {
        case Type:
            return QStringLiteral("Audit Type");
        case Result:
            return QStringLiteral("Audit Result");
        case Location:
            return QStringLiteral("Audit Location");
        case Status:
            // The trailing blank is part of the caption; EmptyChoiceMessage trims it before
            // putting the name in quotes.
            return QStringLiteral("Audit Status ");
    }
    return {};
}

// Goes through the categories in enum order and reports the first empty one: with nothing checked
// under Result and Status it returns Result, 1.
int EmptyCategory(const Filter& f) {
    for (int c = 0; c < kCategories; ++c)
        if (checkedCount(f.checked[size_t(c)]) == 0)
            return c;
    return -1;
}

QString EmptyChoiceMessage(Category c) {
    return QStringLiteral("No audit can be listed: nothing is checked under \"%1\".")
        .arg(CategoryCaption(c).trimmed());
}

// Within a category the checked entries are joined by "or", and the categories by "and". Checking
// Pre-Authority and New Entrant gives "(AUDITTYPE = :TYPE_P or AUDITTYPE = :TYPE_N)". Values
// travel in params, so the caller has to bind each of them before opening the query.
Statement ListQuery(const Filter& f) {
    Statement s;
    QStringList conditions;
    // Status, result, type, location: the order the list has always used.
    for (const Category c : {Status, Result, Type, Location}) {
        const Choice& checked = f.checked[size_t(c)];
        // Every location checked lists every audit, whatever its location.
        if (c == Location && checkedCount(checked) == 3)
            continue;
        QStringList terms;
        for (int e = 0; e < 3; ++e) {
            if (!checked[size_t(e)])
                continue;
            const Rule& rule = Rules()[size_t(c)][size_t(e)];
            terms << rule.condition;
            for (auto it = rule.params.begin(); it != rule.params.end(); ++it)
                s.params.insert(it.key(), it.value());
        }
        // Nothing checked selects nothing.
        conditions << (terms.isEmpty() ? QStringLiteral("1 = 0")
                                       : QStringLiteral("(") + terms.join(QStringLiteral(" or ")) +
                                             QStringLiteral(")"));
    }
    if (f.useRange) {
        // The whole of the last day, whatever time a date carries.
        conditions << QStringLiteral("REVIEWDATE >= :DATE_FROM")
                   << QStringLiteral("REVIEWDATE < :DATE_UNTIL");
        // The upper bound is the start of the following day and is itself excluded: a range up to
        // 03/31 binds 04/01 00:00, so an audit dated 03/31 17:45 is still listed.
        s.params.insert(QStringLiteral("DATE_FROM"), QDateTime(f.from, QTime(0, 0)));
        s.params.insert(QStringLiteral("DATE_UNTIL"), QDateTime(f.to.addDays(1), QTime(0, 0)));
    }
    QString order;
    // The newest-first choice affects the audit date sort alone; the other sorts are ascending.
    switch (f.sort) {
        case Sort::NvrNum:
            order = QStringLiteral("order by NVRNUM");
            break;
        case Sort::Carrier:
            order = QStringLiteral("order by CARRIER");
            break;
        case Sort::Status:
            order = QStringLiteral("order by STATUS");
            break;
        case Sort::AuditDate:
            order = f.mostRecentFirst ? QStringLiteral("order by REVIEWDATE desc")
                                      : QStringLiteral("order by REVIEWDATE");
            break;
    }
    // The where clause is never left empty: status, result and type each add a condition, even if
    // it is "1 = 0".
    s.sql = QStringLiteral("select *\nfrom RPTSAFTYAUDITSTATUS\nwhere ") +
            conditions.join(QStringLiteral("\nand ")) + QLatin1Char('\n') + order;
    return s;
}

// Mirrors Rules() for a row in memory, so a change to one needs the same change in the other.
// LOCATION "B" with COUNTRY "MX" gives 1, an empty LOCATION gives 0 whatever the country, and "B"
// with a country other than MX or CA gives -1.
int EntryOf(Category c, const QVariantMap& row) {
    switch (c) {
        case Type:
            return indexOf(str(row, "AUDITTYPE"), {"P", "R", "N"});
        case Result:
            return indexOf(str(row, "AUDITRESULT"), {"P", "F", ""});
        case Location:
            if (str(row, "LOCATION") != QLatin1String("B"))
                return 0;
            switch (indexOf(str(row, "COUNTRY"), {"MX", "CA"})) {
                case 0:
                    return 1;
                case 1:
                    return 2;
            }
            return -1;
        case Status:
            return indexOf(str(row, "STATUSCODE"), {"", "C", "P"});
    }
    return -1;
}

// Counts every row first and then overwrites the unchecked entries with -1. This keeps "not
// selected" apart from a checked entry that merely has no audits, which stays 0. A row whose entry
// is -1 adds nothing to that category.
Totals CountAuditTotals(const QList<QVariantMap>& rows, const Filter& f) {
    Totals t{};
    for (const QVariantMap& row : rows)
        for (int c = 0; c < kCategories; ++c)
            if (const int e = EntryOf(Category(c), row); e >= 0)
                ++t[size_t(c)][size_t(e)];
    for (int c = 0; c < kCategories; ++c)
        for (int e = 0; e < 3; ++e)
            if (!f.checked[size_t(c)][size_t(e)])
                t[size_t(c)][size_t(e)] = -1;
    return t;
}

QString TotalText(int total) {
    return total == -1 ? QStringLiteral("**") : QString::number(total);
}

// For the audit type with the first and third box checked this gives "Pre-Authority, New Entrant".
QString FilterDescription(Category c, const Choice& checked) {
    const int n = checkedCount(checked);
    if (n == 3)
        return QStringLiteral("All");
    if (n == 0)
        return QStringLiteral("None");
    QStringList names;
    for (int e = 0; e < 3; ++e)
        if (checked[size_t(e)])
            names << Entries(c)[e];
    return names.join(QStringLiteral(", "));
}

QString DateRangeText(const Filter& f) {
    if (!f.useRange)
        return {};
    const QString format = QStringLiteral("MM/dd/yyyy");
    return QStringLiteral("Audit Dates: %1 - %2  ")
        .arg(f.from.toString(format), f.to.toString(format));
}

QString Title(Sort sort) {
    const QString base = QStringLiteral("Safety Audit Status Report");
    switch (sort) {
        case Sort::NvrNum:
            return base + QStringLiteral(" by NVR #");
        case Sort::Carrier:
            return base + QStringLiteral(" by Carrier");
        case Sort::AuditDate:
            return base + QStringLiteral(" by Audit Date");
        case Sort::Status:
            return base + QStringLiteral(" by Status");
    }
    return base;
}

// Each list has to name all four columns once, because ColumnLefts places only the columns it
// finds here and leaves the others at 0.
QList<Column> ColumnOrder(Sort sort) {
    switch (sort) {
        case Sort::NvrNum:
            return {NvrNumColumn, CarrierColumn, AuditDateColumn, StatusColumn};
        case Sort::Carrier:
            return {CarrierColumn, NvrNumColumn, AuditDateColumn, StatusColumn};
        case Sort::AuditDate:
            return {AuditDateColumn, CarrierColumn, NvrNumColumn, StatusColumn};
        case Sort::Status:
            return {StatusColumn, CarrierColumn, NvrNumColumn, AuditDateColumn};
    }
    return {};
}

// With widths 70, 200, 72 and 90 and the carrier sort, the carrier column starts at 6, NVR at 6 +
// 200 + 3 = 209, the date at 282 and the status at 357. The result is indexed by Column, not by
// printing position.
std::array<double, 4> ColumnLefts(Sort sort, const std::array<double, 4>& widths) {
    std::array<double, 4> lefts{};
    double left = 6;
    for (const Column c : ColumnOrder(sort)) {
        lefts[size_t(c)] = left;
        left += widths[size_t(c)] + 3;
    }
    return lefts;
}

QString TypeText(const QString& code) {
    switch (indexOf(code.trimmed(), {"P", "R", "N"})) {
        case 0:
            return QStringLiteral("Pre-Authority");
        case 1:
            return QStringLiteral("Provisional");
        case 2:
            return QStringLiteral("New Entrant");
    }
    // An unknown code is printed as it was stored, so it stays visible on the list.
    return code;
}

QString ResultText(const QString& code) {
    if (code.trimmed() == QLatin1String("P"))
        return QStringLiteral("Pass");
    if (code.trimmed() == QLatin1String("F"))
        return QStringLiteral("Fail");
    // An empty result prints blank on the line, although the totals count it as Unscored.
    return code;
}

// Follows the same split as EntryOf: a location other than "B", or none, prints as US without
// looking at the country.
QString LocationText(const QString& location, const QString& country) {
    return location.trimmed() == QLatin1String("B") ? country : QStringLiteral("US");
}

}  // namespace AuditStatus
