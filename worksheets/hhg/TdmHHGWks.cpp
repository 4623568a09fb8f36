/*
 * Builds the worksheet's queries for one review and hands out the keys of new rows. makeQuery ties
 * a query to the database, the review key and the column labels; the constructor then adds the
 * write statements and the new-row handlers and, unless told otherwise, opens the queries. A new
 * row gets its key from the stored keys through the hhg rules, and RenumberTakenKeys receives the
 * same functions for keys that are already taken. The queries are child objects of the module,
 * while the database is only borrowed and must outlive it.
 */
#include "worksheets/hhg/TdmHHGWks.h"

#include <QHash>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hhg/HHGRules.h"

namespace {

// Turns the result of a key rule into a key or an exception: a refusal text is thrown as the error
// message, so a caller that gets a return value can use it as a key.
QString keyOrRefusal(const hhg::NewKey& k) {
    if (!k.refusal.isEmpty())
        throw RavloError(k.refusal);
    return k.key;
}

// The inner join supplies the question text and the sort order, and drops an answer whose question
// no longer exists. HHG_TYPE 'G' keeps out the shipment and claim answers stored in the same
// table. KEYQUESTION settles the order of questions with an equal SEQUENCE.
const char* kGeneralSelect =
    "select a.KEYQUESTION, q.QUESTION, a.REVKEY, a.ANSWER, a.HHG_TYPE, a.SHIPMENTDATE, "
    "a.COMMENTS, a.KEYSHIPMENT, a.NUMBERDISCOVERED, a.NUMBERCHECKED, a.SHIPMENTINVIOLATION, "
    "a.SHIPMENTCHECKED, a.VIOLATIONDATE from HHGWKS_ANSWERS a join HHGWKS_QUESTIONS q on "
    "q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :REVKEY and a.HHG_TYPE = 'G' order by "
    "q.SEQUENCE, a.KEYQUESTION";

// A claim stores its own copy of the shipment's name, number and date; the shipment's present
// values come from the join under the names ending in 1. As the join is an inner one, a claim
// whose KEYSHIPMENT matches no shipment of the review is not listed.
const char* kClaimSelect =
    "select l.REVKEY, l.KEYLOSSDAMAGE, l.LOSSDAMAGETYPE, l.KEYSHIPMENT, l.SHIPMENTNAME, "
    "l.SHIPMENTNUMBER, l.SHIPMENTDATE, l.CLAIMNUMBER, l.CLAIMDATE, s.SHIPMENTNAME as "
    "SHIPMENTNAME1, s.SHIPMENTNUMBER as SHIPMENTNUMBER1, s.SHIPMENTDATE as SHIPMENTDATE1 from "
    "HHGWKS_LOSSDAMAGE_DATA l join HHGWKS_SHIPMENT_DATA s on s.REVKEY = l.REVKEY and "
    "s.KEYSHIPMENT = l.KEYSHIPMENT where l.REVKEY = :REVKEY order by l.SHIPMENTNAME";

// Used by the shipment selects and by the insert, whose value list must keep this order:
// KEYSHIPMENT is second here, so :KEYSHIPMENT is second there.
const char* kShipmentColumns =
    "REVKEY, KEYSHIPMENT, SHIPMENTTYPE, SHIPMENTNAME, SHIPMENTNUMBER, SHIPMENTDATE, "
    "FROMLOCATION, TOLOCATION, EMPLOYEEINCHARGE, ESTIMATE";

// The left join keeps answers that have no violation, with SECTION1 and SHORTDSCPT null. The
// refresh statement is made by replacing the text of the KEYQUESTION condition, so a changed
// spelling or spacing here must be repeated there, or the replacement finds nothing.
const char* kAnswerListSelect =
    "select a.KEYANSWERLIST, a.KEYQUESTION, a.ANSWERCODE, a.ANSWERDESCRIPTION, a.VKEY, "
    "v.SECTION1, v.SHORTDSCPT, a.OPTIONFILTER, a.IS_DEFAULT, a.IS_NOTAPPLICABLE, a.HHG_TYPE from "
    "HHGWKS_ANSWERLIST a left join VIOLUS v on v.VKEY = a.VKEY where a.KEYQUESTION = "
    ":KeyQuestion order by a.ANSWERCODE";

}  // namespace

// Names are put in upper case before the search, so the entries of the table must be upper case. A
// field without an entry keeps the label it has.
void TdmHHGWks::ApplyLabels(Dataset& ds) {
    static const QHash<QString, QString> labels{
        {"QUESTION", "Question"},
        {"ANSWER", "Answer"},
        {"VIOLATIONDATE", "Violation Date"},
        {"COMMENTS", "Comments"},
        {"SHIPMENTNAME", "Shipment Name"},
        {"SHIPMENTNAME1", "Shipment Name"},
        {"SHIPMENTNUMBER", "Shipment Number"},
        {"SHIPMENTNUMBER1", "Shipment Number"},
        {"SHIPMENTDATE", "Shipment Date"},
        {"SHIPMENTDATE1", "Shipment Date"},
        {"FROMLOCATION", "From Location"},
        {"TOLOCATION", "To Location"},
        {"EMPLOYEEINCHARGE", "Employee in Charge"},
        {"ESTIMATE", "Estimate"},
        {"CLAIMNUMBER", "Claim Number"},
        {"CLAIMDATE", "Claim Date"},
        {"CATEGORY", "Category"},
        {"GROUPS", "Group"},
        {"ADDITIONALINFO", "Additional Info"},
        {"ANSWERDESCRIPTION", "Answer Description"},
        {"SECTION1", "Section"},
        {"SHORTDSCPT", "Description"},
        {"IS_DEFAULT", "Default Answer"},
        {"SEQUENCE", "*"},
        {"NUMBERDISCOVERED", "# Discovered"},
        {"NUMBERCHECKED", "# Checked"},
        {"SHIPMENTINVIOLATION", "Shipments in Violation"},
        {"SHIPMENTCHECKED", "Shipments Checked"},
    };
    for (Field* f : ds.fields())
        if (auto it = labels.find(f->name().toUpper()); it != labels.end())
            f->setDisplayLabel(*it);
}

// The query becomes a child of the module and is deleted with it. Its object name repeats the
// member's name, and the lists ask for their query by that text in ShowWithDialog.
Query* TdmHHGWks::makeQuery(const char* name, const QString& sql) {
    auto* q = new Query(*m_db, sql, this);
    q->setObjectName(QLatin1String(name));
    q->afterOpen = [](Dataset& d) { ApplyLabels(d); };
    // The question and answer-list statements have no :REVKEY, so the parameter is set only where
    // the statement names it.
    if (q->paramNames().contains(QStringLiteral("REVKEY"), Qt::CaseInsensitive))
        q->setParam(QStringLiteral("REVKEY"), m_revKey);
    return q;
}

TdmHHGWks::TdmHHGWks(QObject* owner, Database* db, const QString& revKey, Opening opening)
    : QObject(owner),
      m_db(db ? db : AppDatabase),
      m_revKey(revKey.isEmpty() ? CurrentRevKey : revKey) {
    setObjectName(QStringLiteral("dmHHGWks"));
    // Stops before a query is made from a null pointer. As the exception leaves the constructor,
    // the destructor, which uses m_db too, does not run.
    if (!m_db)
        throw RavloError(QStringLiteral("No database is connected."));

    tbGeneralQuestions = makeQuery("tbGeneralQuestions", QLatin1String(kGeneralSelect));
    // Only an update is set, so this query offers no statement to insert or delete general
    // answers. The condition names HHG_TYPE as well as the review and question, which limits it to
    // the general row.
    tbGeneralQuestions->setModifySql(QStringLiteral(
        "update HHGWKS_ANSWERS set ANSWER = :ANSWER, SHIPMENTDATE = :SHIPMENTDATE, COMMENTS = "
        ":COMMENTS, KEYSHIPMENT = :KEYSHIPMENT, NUMBERDISCOVERED = :NUMBERDISCOVERED, "
        "NUMBERCHECKED = :NUMBERCHECKED, SHIPMENTINVIOLATION = :SHIPMENTINVIOLATION, "
        "SHIPMENTCHECKED = :SHIPMENTCHECKED, VIOLATIONDATE = :VIOLATIONDATE where REVKEY = "
        ":OLD_REVKEY and KEYQUESTION = :OLD_KEYQUESTION and HHG_TYPE = :OLD_HHG_TYPE"));

    tbShipments = makeQuery("tbShipments",
                            QStringLiteral("select %1 from HHGWKS_SHIPMENT_DATA where REVKEY = "
                                           ":REVKEY order by SHIPMENTNAME")
                                .arg(QLatin1String(kShipmentColumns)));
    tbShipments->setInsertSql(
        QStringLiteral(
            "insert into HHGWKS_SHIPMENT_DATA (%1) values (:REVKEY, :KEYSHIPMENT, :SHIPMENTTYPE, "
            ":SHIPMENTNAME, :SHIPMENTNUMBER, :SHIPMENTDATE, :FROMLOCATION, :TOLOCATION, "
            ":EMPLOYEEINCHARGE, :ESTIMATE)")
            .arg(QLatin1String(kShipmentColumns)));
    tbShipments->setModifySql(QStringLiteral(
        "update HHGWKS_SHIPMENT_DATA set SHIPMENTTYPE = :SHIPMENTTYPE, SHIPMENTNAME = "
        ":SHIPMENTNAME, SHIPMENTNUMBER = :SHIPMENTNUMBER, SHIPMENTDATE = :SHIPMENTDATE, "
        "FROMLOCATION = :FROMLOCATION, TOLOCATION = :TOLOCATION, EMPLOYEEINCHARGE = "
        ":EMPLOYEEINCHARGE, ESTIMATE = :ESTIMATE where REVKEY = :OLD_REVKEY and KEYSHIPMENT = "
        ":OLD_KEYSHIPMENT"));
    tbShipments->setDeleteSql(
        QStringLiteral("delete from HHGWKS_SHIPMENT_DATA where REVKEY = "
                       ":OLD_REVKEY and KEYSHIPMENT = :OLD_KEYSHIPMENT"));
    // Both parts of the key are filled in as the row is started, so the dialog works on a record
    // that already has its identity.
    tbShipments->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("KEYSHIPMENT"), NewShipmentKey());
    };
    // The key was computed when the row was started, and another session may have stored the same
    // one since. The callback computes a key again with the taken ones counted as used.
    RenumberTakenKeys(*tbShipments, QStringLiteral("KEYSHIPMENT"),
                      [this](const QVariantList& taken) { return NewShipmentKey(taken); });

    tbLossDamage = makeQuery("tbLossDamage", QLatin1String(kClaimSelect));
    // The statements write to the claim table only. The joined columns ending in 1 are left out,
    // so saving a claim does not change its shipment.
    tbLossDamage->setInsertSql(QStringLiteral(
        "insert into HHGWKS_LOSSDAMAGE_DATA (REVKEY, KEYLOSSDAMAGE, LOSSDAMAGETYPE, KEYSHIPMENT, "
        "SHIPMENTNAME, SHIPMENTNUMBER, SHIPMENTDATE, CLAIMNUMBER, CLAIMDATE) values (:REVKEY, "
        ":KEYLOSSDAMAGE, :LOSSDAMAGETYPE, :KEYSHIPMENT, :SHIPMENTNAME, :SHIPMENTNUMBER, "
        ":SHIPMENTDATE, :CLAIMNUMBER, :CLAIMDATE)"));
    tbLossDamage->setModifySql(QStringLiteral(
        "update HHGWKS_LOSSDAMAGE_DATA set LOSSDAMAGETYPE = :LOSSDAMAGETYPE, KEYSHIPMENT = "
        ":KEYSHIPMENT, SHIPMENTNAME = :SHIPMENTNAME, SHIPMENTNUMBER = :SHIPMENTNUMBER, "
        "SHIPMENTDATE = :SHIPMENTDATE, CLAIMNUMBER = :CLAIMNUMBER, CLAIMDATE = :CLAIMDATE where "
        "REVKEY = :OLD_REVKEY and KEYLOSSDAMAGE = :OLD_KEYLOSSDAMAGE"));
    tbLossDamage->setDeleteSql(
        QStringLiteral("delete from HHGWKS_LOSSDAMAGE_DATA where REVKEY = "
                       ":OLD_REVKEY and KEYLOSSDAMAGE = :OLD_KEYLOSSDAMAGE"));
    tbLossDamage->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("KEYLOSSDAMAGE"), NewClaimKey());
    };
    RenumberTakenKeys(*tbLossDamage, QStringLiteral("KEYLOSSDAMAGE"),
                      [this](const QVariantList& taken) { return NewClaimKey(taken); });

    // Questions belong to no review, hence no REVKEY. General questions are left out, and sorting
    // by HHG_TYPE first puts the 'L' questions before the 'S' questions.
    qyHHGWks_Questions = makeQuery(
        "qyHHGWks_Questions",
        QStringLiteral("select KEYQUESTION, QUESTION, CATEGORY, GROUPS, ADDITIONALINFO, SEQUENCE, "
                       "VKEY, HHG_TYPE from HHGWKS_QUESTIONS where HHG_TYPE in ('S','L') order by "
                       "HHG_TYPE, SEQUENCE"));
    qyHHGWks_Questions->setInsertSql(QStringLiteral(
        "insert into HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, "
        "ADDITIONALINFO, SEQUENCE, VKEY) values (:KEYQUESTION, :HHG_TYPE, :CATEGORY, :GROUPS, "
        ":QUESTION, :ADDITIONALINFO, :SEQUENCE, :VKEY)"));
    qyHHGWks_Questions->setModifySql(QStringLiteral(
        "update HHGWKS_QUESTIONS set HHG_TYPE = :HHG_TYPE, CATEGORY = :CATEGORY, GROUPS = "
        ":GROUPS, QUESTION = :QUESTION, ADDITIONALINFO = :ADDITIONALINFO, SEQUENCE = :SEQUENCE, "
        "VKEY = :VKEY where KEYQUESTION = :OLD_KEYQUESTION"));
    qyHHGWks_Questions->setDeleteSql(
        QStringLiteral("delete from HHGWKS_QUESTIONS where KEYQUESTION = :OLD_KEYQUESTION"));
    qyHHGWks_Questions->onNewRecord = [this](Dataset& d) {
        const QString key = NewQuestionKey();
        d.setValue(QStringLiteral("KEYQUESTION"), key);
        // Answer rows added from now on take their question from this member, so it must change
        // together with the row's key.
        CurrentQuestionKey = key;
    };
    // The second callback receives the replacement key and moves CurrentQuestionKey to it;
    // otherwise new answer rows would still carry the key that was given up.
    RenumberTakenKeys(
        *qyHHGWks_Questions, QStringLiteral("KEYQUESTION"),
        [this](const QVariantList& taken) { return NewQuestionKey(taken); },
        [this](const QVariant&, const QVariant& key) { CurrentQuestionKey = key.toString(); });

    qyHHGWks_AnswerList = makeQuery("qyHHGWks_AnswerList", QLatin1String(kAnswerListSelect));
    qyHHGWks_AnswerList->setInsertSql(QStringLiteral(
        "insert into HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, "
        "ANSWERDESCRIPTION, VKEY, OPTIONFILTER, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) values "
        "(:KEYANSWERLIST, :KEYQUESTION, :ANSWERCODE, :ANSWERDESCRIPTION, :VKEY, :OPTIONFILTER, "
        ":IS_DEFAULT, :IS_NOTAPPLICABLE, :HHG_TYPE)"));
    qyHHGWks_AnswerList->setModifySql(QStringLiteral(
        "update HHGWKS_ANSWERLIST set KEYQUESTION = :KEYQUESTION, ANSWERCODE = :ANSWERCODE, "
        "ANSWERDESCRIPTION = :ANSWERDESCRIPTION, VKEY = :VKEY, OPTIONFILTER = :OPTIONFILTER, "
        "IS_DEFAULT = :IS_DEFAULT, IS_NOTAPPLICABLE = :IS_NOTAPPLICABLE, HHG_TYPE = :HHG_TYPE "
        "where KEYANSWERLIST = :OLD_KEYANSWERLIST"));
    qyHHGWks_AnswerList->setDeleteSql(
        QStringLiteral("delete from HHGWKS_ANSWERLIST where KEYANSWERLIST = :OLD_KEYANSWERLIST"));
    // The list select with its condition changed from the question to one answer row, so the
    // joined violation columns are read back along with the stored ones.
    qyHHGWks_AnswerList->setRefreshSql(
        QString::fromLatin1(kAnswerListSelect)
            .replace(QStringLiteral("a.KEYQUESTION = :KeyQuestion"),
                     QStringLiteral("a.KEYANSWERLIST = :KEYANSWERLIST")));
    // CurrentQuestionKey must be set before a row is added: it becomes the row's KEYQUESTION and
    // also decides among which answers the new code is counted.
    qyHHGWks_AnswerList->onNewRecord = [this](Dataset& d) {
        const QString question = CurrentQuestionKey;
        d.setValue(QStringLiteral("KEYANSWERLIST"), NewAnswerListKey());
        d.setValue(QStringLiteral("ANSWERCODE"), NewAnswerCode(question));
        d.setValue(QStringLiteral("KEYQUESTION"), question);
    };
    RenumberTakenKeys(*qyHHGWks_AnswerList, QStringLiteral("KEYANSWERLIST"),
                      [this](const QVariantList& taken) { return NewAnswerListKey(taken); });

    qyShipmentData = makeQuery("qyShipmentData",
                               QStringLiteral("select %1 from HHGWKS_SHIPMENT_DATA where REVKEY = "
                                              ":REVKEY order by SHIPMENTNAME")
                                   .arg(QLatin1String(kShipmentColumns)));
    // The same columns, rows and order as tbShipments, but not for editing.
    qyShipmentData->setReadOnly(true);
    qyLossDamageData = makeQuery(
        "qyLossDamageData",
        QStringLiteral("select REVKEY, KEYLOSSDAMAGE, LOSSDAMAGETYPE, KEYSHIPMENT, SHIPMENTNAME, "
                       "SHIPMENTNUMBER, SHIPMENTDATE, CLAIMNUMBER, CLAIMDATE from "
                       "HHGWKS_LOSSDAMAGE_DATA where REVKEY = :REVKEY order by SHIPMENTNAME"));
    qyLossDamageData->setReadOnly(true);
    // Leaves out shipments that already have a claim: with shipments 1, 2 and 3 and a claim on 2,
    // the list shows 1 and 3. REVKEY is compared too, because shipment keys are numbered
    // separately in each review.
    qyShipments_Lookup = makeQuery(
        "qyShipments_Lookup",
        QStringLiteral("select s.KEYSHIPMENT, s.SHIPMENTNAME, s.SHIPMENTNUMBER, s.SHIPMENTDATE "
                       "from HHGWKS_SHIPMENT_DATA s where s.REVKEY = :REVKEY and not exists "
                       "(select 1 from HHGWKS_LOSSDAMAGE_DATA l where l.REVKEY = s.REVKEY and "
                       "l.KEYSHIPMENT = s.KEYSHIPMENT) order by s.SHIPMENTNAME"));
    qyShipments_Lookup->setReadOnly(true);
    // Has no claim test, so it lists all shipments of the review.
    qyGeneral_Shipments_Lookup = makeQuery(
        "qyGeneral_Shipments_Lookup",
        QStringLiteral("select KEYSHIPMENT, SHIPMENTNAME, SHIPMENTNUMBER, SHIPMENTDATE from "
                       "HHGWKS_SHIPMENT_DATA where REVKEY = :REVKEY order by SHIPMENTNAME"));
    qyGeneral_Shipments_Lookup->setReadOnly(true);

    // The queries are complete at this point but closed; the user of the module opens the one it
    // needs.
    if (opening == Opening::OnDemand)
        return;
    // qyHHGWks_AnswerList stays closed even here, because its KeyQuestion parameter has no value
    // until a question is chosen.
    for (Query* q :
         {qyShipments_Lookup, qyGeneral_Shipments_Lookup, qyShipmentData, qyLossDamageData,
          tbGeneralQuestions, tbShipments, tbLossDamage, qyHHGWks_Questions})
        q->open();
}

TdmHHGWks::~TdmHHGWks() {
    // Runs before QObject deletes the child queries, so they still exist while their edits are
    // posted and they are closed.
    wks::CloseDataModule(this, *m_db);
}

// Question keys are unique over the whole table, so the select has no condition. The taken keys
// are added to the stored ones before the next key is worked out.
QString TdmHHGWks::NewQuestionKey(const QVariantList& taken) {
    return keyOrRefusal(hhg::NextQuestionKey(KeysWithTaken(
        m_db->strings(QStringLiteral("select KEYQUESTION from HHGWKS_QUESTIONS")), taken)));
}

// Codes are counted within one question, so two questions can use the same code.
QString TdmHHGWks::NewAnswerCode(const QString& keyQuestion) {
    return keyOrRefusal(hhg::NextAnswerCode(m_db->strings(
        QStringLiteral("select ANSWERCODE from HHGWKS_ANSWERLIST where KEYQUESTION = :Q"),
        {{QStringLiteral("Q"), keyQuestion}})));
}

// Counted over the whole table like the question keys, since the answer list is updated and
// deleted by KEYANSWERLIST alone.
QString TdmHHGWks::NewAnswerListKey(const QVariantList& taken) {
    return keyOrRefusal(hhg::NextAnswerListKey(KeysWithTaken(
        m_db->strings(QStringLiteral("select KEYANSWERLIST from HHGWKS_ANSWERLIST")), taken)));
}

// Counted within the review, so two reviews can hold the same KEYSHIPMENT. A statement that looks
// for one shipment must therefore name REVKEY as well.
QString TdmHHGWks::NewShipmentKey(const QVariantList& taken) {
    return keyOrRefusal(hhg::NextRecordKey(
        KeysWithTaken(
            m_db->strings(
                QStringLiteral("select KEYSHIPMENT from HHGWKS_SHIPMENT_DATA where REVKEY = :R"),
                {{QStringLiteral("R"), m_revKey}}),
            taken),
        QStringLiteral("shipment")));
}

// The same scheme as for shipments but over the claim table, so claim keys run independently of
// shipment keys.
QString TdmHHGWks::NewClaimKey(const QVariantList& taken) {
    return keyOrRefusal(hhg::NextRecordKey(
        KeysWithTaken(
            m_db->strings(QStringLiteral(
                              "select KEYLOSSDAMAGE from HHGWKS_LOSSDAMAGE_DATA where REVKEY = :R"),
                          {{QStringLiteral("R"), m_revKey}}),
            taken),
        QStringLiteral("claim")));
}
