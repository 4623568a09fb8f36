/*
 * Runs the SQL of the hazardous materials worksheet on its answer and record tables, with each
 * statement limited to one review by REVKEY. Answer rows are generated from HMWKS_QUESTIONS with
 * ANSWER 'F': the general ones for the review as a whole, the others per category, employee and
 * record key. Shipping papers and training records share the functions through a papers flag or a
 * key column name, which goes into the SQL text because an identifier cannot be bound as a
 * parameter. The two CleanUp functions commit retaining after each delete; the other functions
 * leave the commit to their caller.
 */
#include "worksheets/hm/HMStore.h"

#include "app/data/SharedRows.h"
#include "platform/db/Database.h"
#include "worksheets/common/CompanyWksData.h"

namespace hm {

namespace {
Params rev(const QString& revKey) {
    return {{QStringLiteral("REVKEY"), revKey}};
}
// Embedded as a subquery in larger deletes, so its :REVKEY is filled by the parameters of the
// outer statement. The HM test is repeated in HMEmployeeCount; change both together, or the count
// and the clean-up will disagree on who qualifies.
const char* kHmEmployees =
    "select DRKEY from DRDATA where REVKEY = :REVKEY and HM in ('T','1','Y')";
}  // namespace

// The texts are compared with HMWKS_QUESTIONS.CATEGORY for equality, so a change in spelling here
// finds no questions. The static list is built on the first call and the reference stays valid
// afterwards.
const QStringList& ShippingPaperCategories() {
    static const QStringList c{QStringLiteral("Shipping Paper - Shipper"),
                               QStringLiteral("Shipping Paper - Carrier"),
                               QStringLiteral("Missing")};
    return c;
}

const QString& TrainingCategory() {
    static const QString c = QStringLiteral("Training");
    return c;
}

QString NumberCheckedRefusal(const QString& numberChecked, bool papers) {
    // Passing is the empty string, so callers test the result for emptiness. A number checked of 1
    // passes; 0 gives the message of the list in question.
    if (CompanyWksData::CheckedNumber(numberChecked) >= 1)
        return {};
    return papers ? QStringLiteral(
                        "Number of Shippping Papers Checked is Zero.\r\nPlease change "
                        "the number checked.")
                  : QStringLiteral(
                        "Number of Training Records Checked is Zero.\r\nPlease change "
                        "the number checked.");
}

namespace store {

// The exists test looks at answers of any category, so a single training answer is enough to stop
// the seeding. With 12 general questions and no answers it returns 12; called again it returns 0.
int SeedGeneralAnswers(Database& db, const QString& revKey) {
    // One statement: the worksheet's own lists read the answers next.
    return int(db.execute(QStringLiteral("insert into HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER) "
                                         "select cast(:REVKEY as varchar(13)), KEYQUESTION, 'F' "
                                         "from HMWKS_QUESTIONS where CATEGORY = 'General' and not "
                                         "exists (select 1 from HMWKS_ANSWERS a where a.REVKEY = "
                                         ":REVKEY)"),
                          rev(revKey)));
}

// Does not look for existing rows, unlike SeedGeneralAnswers, so the caller must know that the
// review has no general answers yet. The cast gives the parameter a type, which a bare parameter
// in a select list has no column to take from.
void InsertGeneralAnswers(Database& db, const QString& revKey) {
    db.execute(QStringLiteral("insert into HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER) select "
                              "cast(:REVKEY as varchar(13)), KEYQUESTION, 'F' from "
                              "HMWKS_QUESTIONS where CATEGORY = 'General'"),
               rev(revKey));
}

int HMEmployeeCount(Database& db, const QString& revKey) {
    return db
        .value(QStringLiteral("select count(*) from DRDATA where REVKEY = :REVKEY and HM in "
                              "('T','1','Y')"),
               rev(revKey))
        .toInt();
}

void RemoveRecordsOfFormerEmployees(Database& db, const QString& revKey, bool papers) {
    const QString table = papers ? QStringLiteral("HMWKS_SHIPPING_PAPER_DATA")
                                 : QStringLiteral("HMWKS_TRAINING_DATA");
    // The null test is needed because NULL NOT IN (...) is unknown in SQL, and a record without an
    // employee would otherwise stay. Both markers are replaced in one arg call: %1 is the table,
    // %2 the employee subquery.
    db.execute(QStringLiteral("delete from %1 where REVKEY = :REVKEY and (DRKEY is null or DRKEY "
                              "not in (%2))")
                   .arg(table, QLatin1String(kHmEmployees)),
               rev(revKey));
}

// Works in two committed steps: first the records, then the answers. Answers are matched by
// employee and not by record, so this also catches rows whose record was already gone.
void CleanUpEmployees(Database& db, const QString& revKey, bool papers) {
    RemoveRecordsOfFormerEmployees(db, revKey, papers);
    db.commitRetaining();
    // General answers are kept whatever employee they name, since their driver need not be an HM
    // employee. The question's category decides this, because the answer row itself does not hold
    // it.
    db.execute(QStringLiteral("delete from HMWKS_ANSWERS a where a.REVKEY = :REVKEY and "
                              "a.DRKEY not in (%1) and not exists (select 1 from HMWKS_QUESTIONS "
                              "q where q.KEYQUESTION = a.KEYQUESTION and q.CATEGORY = 'General')")
                   .arg(QLatin1String(kHmEmployees)),
               rev(revKey));
    db.commitRetaining();
}

void CleanUpRecordAnswers(Database& db, const QString& revKey) {
    // The not null test protects the other answers: a shipping paper or general answer has no
    // KEY_TRAINING, finds no training record and would be deleted with the orphans. The second
    // delete guards KEY_SHIPPING_PAPER in the same way.
    db.execute(QStringLiteral("delete from HMWKS_ANSWERS a where a.REVKEY = :REVKEY and "
                              "a.KEY_TRAINING is not null and not exists (select 1 from "
                              "HMWKS_TRAINING_DATA t where t.REVKEY = a.REVKEY and t.KEY_TRAINING "
                              "= a.KEY_TRAINING)"),
               rev(revKey));
    db.commitRetaining();
    db.execute(QStringLiteral("delete from HMWKS_ANSWERS a where a.REVKEY = :REVKEY and "
                              "a.KEY_SHIPPING_PAPER is not null and not exists (select 1 from "
                              "HMWKS_SHIPPING_PAPER_DATA p where p.REVKEY = a.REVKEY and "
                              "p.KEY_SHIPPING_PAPER = a.KEY_SHIPPING_PAPER)"),
               rev(revKey));
    db.commitRetaining();
}

// The two record kinds are numbered separately, each from the maximum in its own table within the
// review. A training record and a shipping paper can therefore both have key 3, and only the key
// column tells their answers apart.
int NextRecordKey(Database& db, const QString& revKey, bool papers, const QVariantList& taken) {
    const QString sql =
        papers ? QStringLiteral(
                     "select max(KEY_SHIPPING_PAPER) from HMWKS_SHIPPING_PAPER_DATA "
                     "where REVKEY = :REVKEY")
               : QStringLiteral(
                     "select max(KEY_TRAINING) from HMWKS_TRAINING_DATA where REVKEY = :REVKEY");
    return NextNumber(db, sql, rev(revKey), taken);
}

// Changes only the key column, so answers already given move along. With from 4 and to 5, the
// employee's rows under 4 become rows under 5, while rows of other employees under 4 stay.
void MoveRecordAnswers(Database& db, const QString& revKey, const char* column,
                       const QString& drKey, int from, int to) {
    db.execute(QStringLiteral("update HMWKS_ANSWERS set %1 = :TO where REVKEY = :REVKEY and "
                              "DRKEY = :DRKEY and %1 = :FROM")
                   .arg(QLatin1String(column)),
               {{QStringLiteral("REVKEY"), revKey},
                {QStringLiteral("DRKEY"), drKey},
                {QStringLiteral("FROM"), from},
                {QStringLiteral("TO"), to}});
}

bool EnsureRecordAnswers(Database& db, const QString& revKey, const QString& category,
                         const QString& drKey, const RecordKey& record) {
    // One parameter set serves both the test and the insert, since they use the same four names.
    const Params p{{QStringLiteral("REVKEY"), revKey},
                   {QStringLiteral("CATEGORY"), category},
                   {QStringLiteral("DRKEY"), drKey},
                   {QStringLiteral("RECORDKEY"), record.key}};
    const QString column = QLatin1String(record.column);
    // One matching row counts as complete: if 3 of 10 questions have answers, nothing is added and
    // the result is false. This makes repeated calls harmless to answers already set.
    if (db.exists(
            QStringLiteral("select 1 from HMWKS_ANSWERS a join HMWKS_QUESTIONS q on "
                           "q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :REVKEY and "
                           "q.CATEGORY = :CATEGORY and a.DRKEY = :DRKEY and a.%1 = :RECORDKEY")
                .arg(column),
            p))
        return false;
    db.execute(QStringLiteral("insert into HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, DRKEY, %1) "
                              "select cast(:REVKEY as varchar(13)), KEYQUESTION, 'F', cast(:DRKEY "
                              "as varchar(5)), cast(:RECORDKEY as integer) from HMWKS_QUESTIONS "
                              "where CATEGORY = :CATEGORY")
                   .arg(column),
               p);
    return true;
}

void RemoveRecordAnswers(Database& db, const QString& revKey, const RecordKey& record,
                         const QString& drKey) {
    Params p{{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("RECORDKEY"), record.key}};
    QString sql =
        QStringLiteral("delete from HMWKS_ANSWERS where REVKEY = :REVKEY and %1 = :RECORDKEY")
            .arg(QLatin1String(record.column));
    // An empty drKey leaves the employee out of the condition, so the rows of every employee under
    // that record key go.
    if (!drKey.isEmpty()) {
        sql += QStringLiteral(" and DRKEY = :DRKEY");
        p.insert(QStringLiteral("DRKEY"), drKey);
    }
    db.execute(sql, p);
}

void ClearRecordAnswers(Database& db, const QString& revKey, const QString& category,
                        const RecordKey& record) {
    // Resets the rows instead of deleting them, so a later EnsureRecordAnswers still finds them
    // and adds nothing. The category comes from the question, as the answer row has none.
    db.execute(QStringLiteral("update HMWKS_ANSWERS a set ANSWER = 'F' where a.REVKEY = :REVKEY "
                              "and a.%1 = :RECORDKEY and exists (select 1 from HMWKS_QUESTIONS q "
                              "where q.KEYQUESTION = a.KEYQUESTION and q.CATEGORY = :CATEGORY)")
                   .arg(QLatin1String(record.column)),
               {{QStringLiteral("REVKEY"), revKey},
                {QStringLiteral("RECORDKEY"), record.key},
                {QStringLiteral("CATEGORY"), category}});
}

Operations ReadOperations(Database& db, const QString& revKey) {
    const auto rows =
        db.rows(QStringLiteral("select SHPOPER1, SHPOPER2, CAROPER1, CAROPER2, "
                               "CAROPER3, CAROPER4 from REVIEW where REVKEY = :REVKEY"),
                rev(revKey));
    Operations o;
    if (rows.isEmpty())
        return o;
    const QVariantList& r = rows.first();
    // The test is on null alone, not on the content. If CAROPER3 is the only column filled,
    // carrier is true and shipper false; a review that is not found leaves both false.
    o.shipper = !r.value(0).isNull() || !r.value(1).isNull();
    o.carrier = !r.value(2).isNull() || !r.value(3).isNull() || !r.value(4).isNull() ||
                !r.value(5).isNull();
    return o;
}

QString RuleQuerySql() {
    // DISTINCT returns a VKEY once even when several records or questions lead to it. ANSWER is
    // not tested, so questions answered 'F' contribute their VKEY too. The casts give the null
    // columns a type and length.
    return QStringLiteral(
        "select distinct a.REVKEY, q.VKEY, 'Hazardous Material' as WORKSHEET, 'HMWKS_VIOLATIONS' "
        "as WORKSHEETTABLE, 'T' as VKEYINWORKSHEET, cast(null as varchar(31)) as "
        "WORKSHEETFIELDNAME, cast(null as varchar(31)) as WORKSHEETFIELDVALUE, cast(null as "
        "varchar(31)) as COUNTTABLENAME, cast(null as varchar(31)) as COUNTVIOLDSCFLD, cast(null "
        "as varchar(31)) as COUNTVIOLCHKFLD from HMWKS_ANSWERS a join HMWKS_QUESTIONS q on "
        "q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :REVKEY and q.VKEY is not null");
}

}  // namespace store
}  // namespace hm
