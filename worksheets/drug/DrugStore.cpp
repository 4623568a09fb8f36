/*
 * Keeps one review's answers, calculator rows, driver findings and violations in step through SQL
 * statements keyed by REVKEY. SeedAnswers has to come before SetRandomAnswer, which updates an
 * existing row and never adds one. The calculator's "Status" row feeds WriteCalculatorRow, and the
 * answers left at "F" decide which violations the last two functions delete or find.
 */
#include "worksheets/drug/DrugStore.h"

#include "platform/db/Database.h"

namespace drug::store {

namespace {
Params rev(const QString& revKey) {
    return {{QStringLiteral("REVKEY"), revKey}};
}

// Shared tail of the delete and the check below, so both pick the same violations. It leaves the
// subquery open: each caller adds the match on VKEY and the closing bracket.
const char* kUnselectedViolations =
    " from DRUGWKS_ANSWERS a join DRUGWKS_QUESTIONS q on a.KEYQUESTION = q.KEYQUESTION"
    " join VIOLDATA v on v.REVKEY = a.REVKEY and v.VKEY = q.VKEY"
    " where a.REVKEY = :REVKEY and a.ANSWER = 'F'";
}  // namespace

// The "not exists" test makes a repeated call add nothing and keeps answers already given. The
// cast gives the parameter a type in the select list, where no column comparison supplies one.
int SeedAnswers(Database& db, const QString& revKey) {
    return static_cast<int>(
        db.execute(QStringLiteral("insert into DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER) "
                                  "select cast(:REVKEY as varchar(15)), q.KEYQUESTION, 'F' "
                                  "from DRUGWKS_QUESTIONS q where not exists (select 1 from "
                                  "DRUGWKS_ANSWERS a where a.REVKEY = :REVKEY and "
                                  "a.KEYQUESTION = q.KEYQUESTION)"),
                   rev(revKey)));
}

bool DropOlderCalculatorLayout(Database& db, const QString& revKey) {
    // One statement: the calculator reads the review's rows right after, so
    // they are not read twice. Only the one row of the older layout meets it.
    return db.execute(QStringLiteral("delete from DRUGWKS_TESTING t where t.REVKEY = :REVKEY and "
                                     "t.TESTINGPERIOD = 'Total' and (select count(*) from "
                                     "DRUGWKS_TESTING c where c.REVKEY = :REVKEY) = 1"),
                      rev(revKey)) > 0;
}

// A finding stays only while its driver has a DRDATA row in the same review with DRUG set to one
// of the three marks; a missing driver row or a null DRUG deletes it.
int RemoveFindingsOfDriversWhoLeft(Database& db, const QString& revKey) {
    return static_cast<int>(db.execute(
        QStringLiteral("delete from DRUGWKS_DRIVERVIOLATIONS v where v.REVKEY = :REVKEY and not "
                       "exists (select 1 from DRDATA d where d.REVKEY = v.REVKEY and d.DRKEY = "
                       "v.DRKEY and d.DRUG in ('T','1','Y'))"),
        rev(revKey)));
}

void SetRandomAnswer(Database& db, const QString& revKey, bool noRandomTesting) {
    db.execute(
        QStringLiteral("update DRUGWKS_ANSWERS set ANSWER = :ANSWER where REVKEY = :REVKEY "
                       "and KEYQUESTION = :KEYQUESTION"),
        {{QStringLiteral("ANSWER"), noRandomTesting ? QStringLiteral("T") : QStringLiteral("F")},
         {QStringLiteral("REVKEY"), revKey},
         {QStringLiteral("KEYQUESTION"), kRandomQuestion}});
}

bool WriteCalculatorRow(Database& db, const QString& revKey, const QString& drKey,
                        const QDate& tripDate) {
    if (drKey.trimmed().isEmpty())
        return false;
    const auto status = db.rows(QStringLiteral("select ACTUALDRUG, ACTUALALCOHOL from "
                                               "DRUGWKS_TESTING where REVKEY = :REVKEY and "
                                               "TESTINGPERIOD = 'Status'"),
                                rev(revKey));
    if (status.isEmpty())
        return false;
    // RecalcTesting stores -1 for a failed rate, so -1 becomes "T", while 1, 0 and a null cell
    // become "F".
    auto failed = [](const QVariant& v) {
        return !v.isNull() && v.toDouble() == -1.0 ? QStringLiteral("T") : QStringLiteral("F");
    };
    const Params p{{QStringLiteral("REVKEY"), revKey},
                   {QStringLiteral("DRKEY"), drKey},
                   {QStringLiteral("DRUGCALC"), failed(status[0].value(0))},
                   {QStringLiteral("ALCOHOLCALC"), failed(status[0].value(1))},
                   {QStringLiteral("TRIPDATE"), tripDate}};
    // The update comes first and its row count decides: 0 means the driver has no "C" row yet, so
    // the same five parameters go into the insert. Calling this again rewrites the row instead of
    // adding a second.
    const int changed = db.execute(
        QStringLiteral("update DRUGWKS_DRIVERVIOLATIONS set DRUGCALC = :DRUGCALC, ALCOHOLCALC = "
                       ":ALCOHOLCALC, TRIPDATE = :TRIPDATE where REVKEY = :REVKEY and DRKEY = "
                       ":DRKEY and VIOLATIONTYPE = 'C'"),
        p);
    if (changed == 0)
        db.execute(QStringLiteral("insert into DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY, "
                                  "VIOLATIONTYPE, TRIPDATE, DRUGCALC, ALCOHOLCALC) values "
                                  "(:REVKEY, :DRKEY, 'C', :TRIPDATE, :DRUGCALC, :ALCOHOLCALC)"),
                   p);
    return true;
}

QString RuleQuerySql() {
    return QStringLiteral("select * from DRUGWKS_RULES where REVKEY = :REVKEY");
}

// The count returned tells the caller whether anything went; WriteFurtherActions marks the review
// only when it is above 0.
int RemoveUnselectedQuestionViolations(Database& db, const QString& revKey) {
    return static_cast<int>(db.execute(
        QStringLiteral("delete from VIOLDATA x where x.REVKEY = :REVKEY and exists (select 1") +
            QLatin1String(kUnselectedViolations) + QStringLiteral(" and v.VKEY = x.VKEY)"),
        rev(revKey)));
}

bool HasUnselectedQuestionViolations(Database& db, const QString& revKey) {
    // Asked of the review's violations, as the delete above finds them: a
    // handful of rows, each looking up its question's answers (the review's
    // answers were read for the counts just before).
    return db.exists(
        QStringLiteral("select 1 from VIOLDATA x where x.REVKEY = :REVKEY and exists (select 1") +
            QLatin1String(kUnselectedViolations) + QStringLiteral(" and v.VKEY = x.VKEY)"),
        rev(revKey));
}

}  // namespace drug::store
