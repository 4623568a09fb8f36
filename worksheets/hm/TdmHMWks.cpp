/*
 * Holds the queries behind the hazardous materials worksheet and the SQL with which they read and
 * write one review's rows. The constructor settles the database and review, builds each query
 * through makeQuery, adds the write statements and key rules, and opens the queries only when
 * asked for everything. New records get their keys as soon as they are begun; a key found taken is
 * replaced, and the answer rows of a training record or shipping paper follow it to the new key.
 * The destructor closes the datasets while they still exist.
 */
#include "worksheets/hm/TdmHMWks.h"

#include <QHash>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hm/HMStore.h"

namespace {

// One list feeds the select, insert and update statements of tbDrivers, so a column added here
// reaches all three. Each entry also becomes a parameter name, so only plain column names fit, no
// expressions or aliases.
const char* kDriverColumns =
    "REVKEY, DRKEY, FNAME, LNAME, DOB, CDLSTATE, CDLNUM, CDL, HIREDATE, LEAVEDATE, REHIRE, SSN, "
    "ADDRESS1, ADDRESS2, CITY, STATE, ZIPCODE, DRTYPE, OWNER, INTRASTATE, HM, NOT_DRIVER, "
    "JOB_DESCRIPTION";

// The left join keeps a training record in the list when its driver row is gone; FULLNAME is then
// null. FULLNAME is for display only and is in neither the insert nor the update statement.
const char* kTrainingSelect =
    "select t.REVKEY, t.KEY_TRAINING, t.DRKEY, d.FNAME || ' ' || d.LNAME as FULLNAME, "
    "t.HIRE_DATE, t.INITIAL_TRAINING_DATE, t.RECURRENT_TRAINING_DATE, t.VIOLATION_DATE from "
    "HMWKS_TRAINING_DATA t left join DRDATA d on d.REVKEY = t.REVKEY and d.DRKEY = t.DRKEY where "
    "t.REVKEY = :REVKEY order by t.KEY_TRAINING";

// Shared by the select, insert and update statements of tbShippingPapers in the same way. FULLNAME
// is not in the list because it comes from the joined driver table.
const char* kPaperColumns =
    "REVKEY, KEY_SHIPPING_PAPER, DRKEY, SHIPPING_PAPER_NUMBER, SHIPPING_NAME, HAZARD_CLASS, "
    "IDENTIFICATION_NUMBER, PACKING_GROUP, QUANTITY, HAZARDOUS_WASTE_MANIFEST, VIOLATION_DATE, "
    "NVR_E, LIMITED_QUANTITY, RQ, RADIOACTIVE_MATERIAL, ANHYDROUS_AMMONIA, LPG, TECHNICAL_NAME, "
    "POISON, PIH, HOT";

// Puts the prefix before each name of a comma-separated list: "REVKEY, DRKEY" with "p." gives
// "p.REVKEY, p.DRKEY". Without the trim, the blank after a comma would end up between prefix and
// name, as in "p. DRKEY".
QString prefixed(const char* columns, const QString& prefix) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(columns).split(QLatin1Char(',')))
        out << prefix + c.trimmed();
    return out.join(QStringLiteral(", "));
}

// The parameters of an insert, in the order of its columns: "REVKEY, DRKEY" gives ":REVKEY,
// :DRKEY". Both halves of the statement must come from the same list.
QString params(const char* columns) {
    return prefixed(columns, QStringLiteral(":"));
}

// The set part of an update without the key columns, so that an edit never changes which row it
// belongs to. "REVKEY, DRKEY, FNAME" with the keys REVKEY and DRKEY gives "FNAME = :FNAME". Keys
// are compared exactly, so they must be spelled in the same case as in the list.
QString assignments(const char* columns, const QStringList& keys) {
    QStringList out;
    for (const QString& raw : QString::fromLatin1(columns).split(QLatin1Char(','))) {
        const QString c = raw.trimmed();
        if (!keys.contains(c))
            out << c + QStringLiteral(" = :") + c;
    }
    return out.join(QStringLiteral(", "));
}

}  // namespace

// Sets the column headings after each open. Fields that are neither FULLNAME nor in the table keep
// the label they have.
void TdmHMWks::ApplyLabels(Dataset& ds) {
    // Built at the first call and shared by later ones. Names are turned to upper case before the
    // search, so a key here must be in upper case to be found.
    static const QHash<QString, QString> labels{
        {"ANSWER", "*"},
        {"QUESTION", "Question"},
        {"HIRE_DATE", "Hire Date"},
        {"INITIAL_TRAINING_DATE", "Initial Training Date"},
        {"RECURRENT_TRAINING_DATE", "Recurrent Training Date"},
        {"VIOLATION_DATE", "Violation Date"},
        {"SHIPPING_PAPER_NUMBER", "Shipping Paper Number"},
        {"SHIPPING_NAME", "Proper Shipping Name"},
        {"HAZARD_CLASS", "Hazard Class"},
        {"IDENTIFICATION_NUMBER", "Identification Number"},
        {"PACKING_GROUP", "Packing Group"},
        {"QUANTITY", "Quantity"},
        {"HAZARDOUS_WASTE_MANIFEST", "Hazardous Waste Manifest"},
        {"FNAME", "First Name"},
        {"LNAME", "Last Name"},
        {"CDLSTATE", "CDL State"},
        {"CDLNUM", "CDL Number"},
        {"HIREDATE", "Hire Date"},
        {"LEAVEDATE", "Leave Date"},
        {"REHIRE", "Rehire Date"},
        {"STATE", "State"},
        {"ZIPCODE", "Zip Code"},
        {"NOT_DRIVER", "Not a Driver"},
        {"JOB_DESCRIPTION", "Job Description"},
        {"TRIPDATETIME", "Trip date/time"},
        {"NUMBERDISCOVERED", "# Discovered"},
        {"NUMBERCHECKED", "# Checked"},
        {"DRIVERSINVIOLATION", "Drivers in Violation"},
        {"DRIVERSCHECKED", "Drivers Checked"},
    };
    // The heading of FULLNAME depends on the query's object name, so a query has to be named
    // before it is opened; makeQuery does this.
    const bool general = ds.objectName() == QLatin1String("tbGeneral");
    for (Field* f : ds.fields()) {
        const QString name = f->name().toUpper();
        if (name == QLatin1String("FULLNAME"))
            f->setDisplayLabel(general ? QStringLiteral("Driver ") : QStringLiteral("HM Employee"));
        else if (auto it = labels.find(name); it != labels.end())
            f->setDisplayLabel(*it);
    }
}

// The common start of each query: name, headings and the review parameter. It does not open the
// query, so the caller can still add write statements. The SQL must contain :REVKEY, which is set
// once here because a module serves one review.
Query* TdmHMWks::makeQuery(const char* name, const QString& sql) {
    auto* q = new Query(*m_db, sql, this);
    q->setObjectName(QLatin1String(name));
    q->afterOpen = [](Dataset& d) { ApplyLabels(d); };
    q->setParam(QStringLiteral("REVKEY"), m_revKey);
    return q;
}

TdmHMWks::TdmHMWks(QObject* owner, Database* db, const QString& revKey, Opening opening)
    : QObject(owner),
      m_db(db ? db : AppDatabase),
      m_revKey(revKey.isEmpty() ? CurrentRevKey : revKey) {
    setObjectName(QStringLiteral("dmHMWks"));
    // Checked before the first makeQuery, which uses m_db as a reference. A throw from a
    // constructor also means the destructor, which needs m_db too, does not run.
    if (!m_db)
        throw RavloError(QStringLiteral("No database is connected."));

    tbGeneral = makeQuery(
        "tbGeneral",
        QStringLiteral("select a.REVKEY, a.KEYQUESTION, a.ANSWER, q.QUESTION, a.DRKEY, d.LNAME || "
                       "', ' || d.FNAME as FULLNAME, a.TRIPDATETIME, a.NUMBERDISCOVERED, "
                       "a.NUMBERCHECKED, a.DRIVERSINVIOLATION, a.DRIVERSCHECKED, a.COMMENTS from "
                       "HMWKS_ANSWERS a join HMWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
                       "left join DRDATA d on d.REVKEY = a.REVKEY and d.DRKEY = a.DRKEY where "
                       "a.REVKEY = :REVKEY and q.CATEGORY = 'General' order by a.KEYQUESTION"));
    // Only an update statement is given: general answers are edited here, not added or deleted.
    // The row is found by the key values it was read with.
    tbGeneral->setModifySql(QStringLiteral(
        "update HMWKS_ANSWERS set ANSWER = :ANSWER, DRKEY = :DRKEY, TRIPDATETIME = :TRIPDATETIME, "
        "NUMBERDISCOVERED = :NUMBERDISCOVERED, NUMBERCHECKED = :NUMBERCHECKED, "
        "DRIVERSINVIOLATION = :DRIVERSINVIOLATION, DRIVERSCHECKED = :DRIVERSCHECKED, COMMENTS = "
        ":COMMENTS where REVKEY = :OLD_REVKEY and KEYQUESTION = :OLD_KEYQUESTION"));

    // A driver counts as an HM employee when HM is 'T', '1' or 'Y'. "order by 2" sorts by the
    // second column, FULLNAME, so by last name first.
    qyHMDrData = makeQuery("qyHMDrData",
                           QStringLiteral("select DRKEY, LNAME || ', ' || FNAME as FULLNAME, "
                                          "HIREDATE, LEAVEDATE, REHIRE, REVKEY, SSN from DRDATA "
                                          "where REVKEY = :REVKEY and HM in ('T','1','Y') order "
                                          "by 2"));
    qyHMDrData->setReadOnly(true);

    // Takes the review's drivers whatever their HM mark, unlike qyHMDrData.
    tbDrivers = makeQuery("tbDrivers", QStringLiteral("select %1 from DRDATA where REVKEY = "
                                                      ":REVKEY order by FNAME, LNAME")
                                           .arg(QLatin1String(kDriverColumns)));
    tbDrivers->setInsertSql(QStringLiteral("insert into DRDATA (%1) values (%2)")
                                .arg(QLatin1String(kDriverColumns), params(kDriverColumns)));
    tbDrivers->setModifySql(
        QStringLiteral("update DRDATA set %1 where REVKEY = :OLD_REVKEY and DRKEY = :OLD_DRKEY")
            .arg(assignments(kDriverColumns, {"REVKEY", "DRKEY"})));
    tbDrivers->setDeleteSql(
        QStringLiteral("delete from DRDATA where REVKEY = :OLD_REVKEY and DRKEY = :OLD_DRKEY"));
    tbDrivers->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("DRKEY"), NewDriverKey());
    };
    // The key given to a new driver can be taken by another program before the row is inserted.
    // The function is then asked for a key again, with the taken ones passed in.
    RenumberTakenKeys(*tbDrivers, QStringLiteral("DRKEY"),
                      [this](const QVariantList& taken) { return NewDriverKey(taken); });

    tbTraining = makeQuery("tbTraining", QLatin1String(kTrainingSelect));
    tbTraining->setInsertSql(QStringLiteral(
        "insert into HMWKS_TRAINING_DATA (REVKEY, KEY_TRAINING, DRKEY, HIRE_DATE, "
        "INITIAL_TRAINING_DATE, RECURRENT_TRAINING_DATE, VIOLATION_DATE) values (:REVKEY, "
        ":KEY_TRAINING, :DRKEY, :HIRE_DATE, :INITIAL_TRAINING_DATE, :RECURRENT_TRAINING_DATE, "
        ":VIOLATION_DATE)"));
    tbTraining->setModifySql(QStringLiteral(
        "update HMWKS_TRAINING_DATA set DRKEY = :DRKEY, HIRE_DATE = :HIRE_DATE, "
        "INITIAL_TRAINING_DATE = :INITIAL_TRAINING_DATE, RECURRENT_TRAINING_DATE = "
        ":RECURRENT_TRAINING_DATE, VIOLATION_DATE = :VIOLATION_DATE where REVKEY = :OLD_REVKEY "
        "and KEY_TRAINING = :OLD_KEY_TRAINING"));
    tbTraining->setDeleteSql(
        QStringLiteral("delete from HMWKS_TRAINING_DATA where REVKEY = "
                       ":OLD_REVKEY and KEY_TRAINING = :OLD_KEY_TRAINING"));
    // The key is set when the record is begun, not when it is saved, because answer rows are
    // stored under it as soon as an employee is chosen.
    tbTraining->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("KEY_TRAINING"),
                   hm::store::NextRecordKey(*m_db, m_revKey, false));
    };
    renumberTakenRecords(*tbTraining, false);

    // REVKEY and DRKEY exist in both joined tables, so the paper columns need the "p." prefix;
    // without it those names would be ambiguous.
    tbShippingPapers = makeQuery(
        "tbShippingPapers",
        QStringLiteral("select %1, d.FNAME || ' ' || d.LNAME as FULLNAME from "
                       "HMWKS_SHIPPING_PAPER_DATA p left join DRDATA d on d.REVKEY = p.REVKEY and "
                       "d.DRKEY = p.DRKEY where p.REVKEY = :REVKEY order by p.KEY_SHIPPING_PAPER")
            .arg(prefixed(kPaperColumns, QStringLiteral("p."))));
    tbShippingPapers->setInsertSql(
        QStringLiteral("insert into HMWKS_SHIPPING_PAPER_DATA (%1) values (%2)")
            .arg(QLatin1String(kPaperColumns), params(kPaperColumns)));
    tbShippingPapers->setModifySql(
        QStringLiteral("update HMWKS_SHIPPING_PAPER_DATA set %1 where REVKEY = :OLD_REVKEY and "
                       "KEY_SHIPPING_PAPER = :OLD_KEY_SHIPPING_PAPER")
            .arg(assignments(kPaperColumns, {"REVKEY", "KEY_SHIPPING_PAPER"})));
    tbShippingPapers->setDeleteSql(
        QStringLiteral("delete from HMWKS_SHIPPING_PAPER_DATA where REVKEY = :OLD_REVKEY and "
                       "KEY_SHIPPING_PAPER = :OLD_KEY_SHIPPING_PAPER"));
    tbShippingPapers->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("KEY_SHIPPING_PAPER"),
                   hm::store::NextRecordKey(*m_db, m_revKey, true));
    };
    renumberTakenRecords(*tbShippingPapers, true);

    // The return comes after all the setup, so both ways of opening give the same queries with the
    // same write statements; only the opening is left to the user of the module.
    if (opening == Opening::OnDemand)
        return;
    qyHMDrData->open();
    for (Query* q : {tbGeneral, tbDrivers, tbTraining, tbShippingPapers}) q->open();
}

// The flag picks the key column and the numbering of one of the two record tables. If a new record
// begun as 4 finds that number taken and becomes 5, its answers are moved from 4 to 5 as well;
// left behind, they would be mixed with those of the record that now has 4. The second function
// keeps a reference to the dataset, so the dataset must live as long as the function.
void TdmHMWks::renumberTakenRecords(Dataset& records, bool papers) {
    const char* column = papers ? "KEY_SHIPPING_PAPER" : "KEY_TRAINING";
    RenumberTakenKeys(
        records, QLatin1String(column),
        [this, papers](const QVariantList& taken) {
            return hm::store::NextRecordKey(*m_db, m_revKey, papers, taken);
        },
        [this, &records, column](const QVariant& from, const QVariant& to) {
            // The record's answer rows were made when its employee was chosen.
            hm::store::MoveRecordAnswers(*m_db, m_revKey, column,
                                         records.value(QStringLiteral("DRKEY")).toString(),
                                         from.toInt(), to.toInt());
        });
}

// Runs before QObject deletes the child queries, so they can still be posted and closed here.
TdmHMWks::~TdmHMWks() {
    wks::CloseDataModule(this, *m_db);
}

// Uses the numbering of the driver module, so drivers added here and there follow one sequence.
QString TdmHMWks::NewDriverKey(const QVariantList& taken) {
    return TdmDrgWks::NextDriverKey(*m_db, m_revKey, taken);
}
