/*
 * Reads and changes the answers, shipments and claims of one review with single SQL statements on
 * the caller's database. General answers (type 'G') are copied from the question table, while
 * shipment and claim answers ('S' and 'L') hang on a shipment key, by which they are reset or
 * cleaned up. RuleQuerySql runs nothing: it returns text for the caller to run with REVKEY bound.
 */
#include "worksheets/hhg/HHGStore.h"

#include "platform/db/Database.h"

namespace hhg::store {

namespace {
Params rev(const QString& revKey) {
    return {{QStringLiteral("REVKEY"), revKey}};
}
}  // namespace

// The "not exists" test looks at answers of every type, so a review holding only shipment answers
// gets no general rows here and the result is 0.
int SeedGeneralAnswers(Database& db, const QString& revKey) {
    // One statement: the worksheet's own lists read the answers next.
    return int(db.execute(
        QStringLiteral("insert into HHGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, HHG_TYPE) select "
                       "cast(:REVKEY as varchar(15)), KEYQUESTION, 'F', 'G' from HHGWKS_QUESTIONS "
                       "where HHG_TYPE = 'G' and not exists (select 1 from HHGWKS_ANSWERS a where "
                       "a.REVKEY = :REVKEY)"),
        rev(revKey)));
}

bool HasGeneralAnswer(Database& db, const QString& revKey) {
    return db.exists(
        QStringLiteral("select 1 from HHGWKS_ANSWERS where REVKEY = :REVKEY and HHG_TYPE = 'G'"),
        rev(revKey));
}

// Does not look for rows already there, so HasGeneralAnswer is the question to ask first. The cast
// gives the parameter a type, which it cannot take from a column when it stands in a select list.
void InsertGeneralAnswers(Database& db, const QString& revKey) {
    db.execute(QStringLiteral("insert into HHGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, HHG_TYPE) "
                              "select cast(:REVKEY as varchar(15)), KEYQUESTION, 'F', 'G' from "
                              "HHGWKS_QUESTIONS where HHG_TYPE = 'G'"),
               rev(revKey));
}

int ShipmentCount(Database& db, const QString& revKey) {
    return db
        .value(QStringLiteral("select count(*) from HHGWKS_SHIPMENT_DATA where REVKEY = :REVKEY"),
               rev(revKey))
        .toInt();
}

int ClaimCount(Database& db, const QString& revKey) {
    return db
        .value(QStringLiteral("select count(*) from HHGWKS_LOSSDAMAGE_DATA where REVKEY = :REVKEY"),
               rev(revKey))
        .toInt();
}

// Claim answers are matched by shipment key too, not by claim, so they go when their shipment is
// gone. An answer with a null KEYSHIPMENT equals no shipment and is deleted as well.
void CleanUpAnswers(Database& db, const QString& revKey) {
    db.execute(
        QStringLiteral("delete from HHGWKS_ANSWERS a where a.REVKEY = :REVKEY and a.HHG_TYPE in "
                       "('S','L') and not exists (select 1 from HHGWKS_SHIPMENT_DATA s where "
                       "s.REVKEY = a.REVKEY and s.KEYSHIPMENT = a.KEYSHIPMENT)"),
        rev(revKey));
}

// The type is part of the condition, so resetting the "S" answers of a shipment leaves the "L"
// answers on the same shipment alone.
void ResetOtherAnswers(Database& db, const QString& revKey, const QString& keyShipment,
                       const QString& hhgType, const QString& exceptQuestion) {
    db.execute(QStringLiteral("update HHGWKS_ANSWERS set ANSWER = 'F' where REVKEY = :REVKEY and "
                              "KEYSHIPMENT = :KEYSHIPMENT and HHG_TYPE = :HHG_TYPE and "
                              "KEYQUESTION <> :KEYQUESTION"),
               {{QStringLiteral("REVKEY"), revKey},
                {QStringLiteral("KEYSHIPMENT"), keyShipment},
                {QStringLiteral("HHG_TYPE"), hhgType},
                {QStringLiteral("KEYQUESTION"), exceptQuestion}});
}

// With several claims on the shipment the lowest key wins, even when it has no number: "00003"
// without a number and "00007" with one give "00003".
QString ClaimOfShipment(Database& db, const QString& revKey, const QString& keyShipment) {
    const auto rows =
        db.rows(QStringLiteral("select CLAIMNUMBER, KEYLOSSDAMAGE from "
                               "HHGWKS_LOSSDAMAGE_DATA where REVKEY = :REVKEY and "
                               "KEYSHIPMENT = :KEYSHIPMENT order by KEYLOSSDAMAGE"),
                {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("KEYSHIPMENT"), keyShipment}});
    if (rows.isEmpty())
        return {};
    const QString number = rows.first().value(0).toString();
    return number.isEmpty() ? rows.first().value(1).toString() : number;
}

QString RuleQuerySql() {
    // The three parts of the union need the same columns with the same types, so they share this
    // text, and each null is cast.
    const QString constants = QStringLiteral(
        "'Household Goods' as WORKSHEET, 'HHGWKS_VIOLATIONS' as WORKSHEETTABLE, 'T' as "
        "VKEYINWORKSHEET, cast(null as varchar(31)) as WORKSHEETFIELDNAME, cast(null as "
        "varchar(31)) as WORKSHEETFIELDVALUE, cast(null as varchar(31)) as COUNTTABLENAME, "
        "cast(null as varchar(31)) as COUNTVIOLDSCFLD, cast(null as varchar(31)) as "
        "COUNTVIOLCHKFLD");
    // General questions carry their violation key themselves; the other types take it from their
    // answer list. A row in HHGWKS_ANSWERS is enough, as the value of ANSWER is not tested. Plain
    // "union" drops a key that two parts both find, and arg() fills in every %1 at once.
    return QStringLiteral(
               "select distinct a.REVKEY, q.VKEY, %1 from HHGWKS_ANSWERS a join HHGWKS_QUESTIONS "
               "q on q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :REVKEY and a.HHG_TYPE = 'G' "
               "and q.VKEY is not null "
               "union "
               "select distinct a.REVKEY, l.VKEY, %1 from HHGWKS_ANSWERS a join "
               "HHGWKS_ANSWERLIST l on l.KEYQUESTION = a.KEYQUESTION and l.ANSWERCODE = '01' "
               "where a.REVKEY = :REVKEY and a.HHG_TYPE = 'S' and l.VKEY is not null "
               "union "
               "select distinct a.REVKEY, l.VKEY, %1 from HHGWKS_ANSWERS a join "
               "HHGWKS_ANSWERLIST l on l.KEYQUESTION = a.KEYQUESTION and l.ANSWERCODE = '01' "
               "where a.REVKEY = :REVKEY and a.HHG_TYPE = 'L' and l.VKEY is not null")
        .arg(constants);
}

}  // namespace hhg::store
