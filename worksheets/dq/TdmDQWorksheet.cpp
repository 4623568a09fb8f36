/*
 * Supplies the datasets for maintaining questions and their answers, with the SQL that stores
 * them, their column titles and the numbering of new rows. A new row passes through onNewRecord,
 * which asks the New... methods for keys; these read the keys in use from the table and leave the
 * arithmetic to the dq rules. CurrentQuestionKey links the two lists: a new question sets it, and
 * a new answer reads it to find its question. It must therefore be right before an answer is
 * added.
 */
#include "worksheets/dq/TdmDQWorksheet.h"

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "worksheets/dq/DQRules.h"

namespace {
// Turns the rules' refusal into an exception, so that a new row is abandoned instead of going on
// with an empty key. With "999" in use, for example, the refusal text becomes the error's message.
QString keyOrRefusal(const dq::NewKey& k) {
    if (!k.refusal.isEmpty())
        throw RavloError(k.refusal);
    return k.key;
}
}  // namespace

TdmDQWorksheet::TdmDQWorksheet(QObject* owner, Database* db)
    : QObject(owner), m_db(db ? db : AppDatabase) {
    setObjectName(QStringLiteral("dmDQWorksheet"));
    // Checked before the first query is built, since each of them dereferences m_db.
    if (!m_db)
        throw RavloError(QStringLiteral("No database is connected."));
    qyDQWorksheet_Questions = new Query(
        *m_db, QStringLiteral("select * from DQWORKSHEET_QUESTIONS order by Sequence"), this);
    qyDQWorksheet_Questions->setObjectName(QStringLiteral("qyDQWorksheet_Questions"));
    qyDQWorksheet_Questions->setInsertSql(
        QStringLiteral("insert into DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, "
                       "ADDITIONALINFO, SEQUENCE) "
                       "values (:KEYQUESTION, :QUESTION, :CATEGORY, :ADDITIONALINFO, :SEQUENCE)"));
    // The key is itself among the updated columns, so the row is found by its old value.
    qyDQWorksheet_Questions->setModifySql(QStringLiteral(
        "update DQWORKSHEET_QUESTIONS set KEYQUESTION = :KEYQUESTION, QUESTION = :QUESTION, "
        "CATEGORY = :CATEGORY, ADDITIONALINFO = :ADDITIONALINFO, SEQUENCE = :SEQUENCE "
        "where KEYQUESTION = :OLD_KEYQUESTION"));
    qyDQWorksheet_Questions->setDeleteSql(
        QStringLiteral("delete from DQWORKSHEET_QUESTIONS where KEYQUESTION = :OLD_KEYQUESTION"));
    qyDQWorksheet_Questions->setRefreshSql(
        QStringLiteral("select * from DQWORKSHEET_QUESTIONS where KEYQUESTION = :KEYQUESTION"));
    // The titles of the question list and the answer list.
    const auto label = [](Dataset& d) {
        static const std::pair<const char*, const char*> labels[] = {
            {"KEYQUESTION", "Question #"},
            {"QUESTION", "Question"},
            {"CATEGORY", "Category"},
            {"ADDITIONALINFO", "Additional Info"},
            {"SEQUENCE", "Sequence"},
            {"KEYANSWERLIST", "Answer #"},
            {"ANSWERCODE", "Answer Code"},
            {"ANSWERDESCRIPTION", "Answer"},
            {"EMPLOYMENTTYPE", "Employment Type"},
            {"VKEY", "Violation Key"},
            {"SECTION1", "Section"},
            {"SHORTDSCPT", "Brief Description"},
            {"OPTIONFILTER", "Option Filter"},
            {"IS_DEFAULT", "Default"},
            {"IS_NOTAPPLICABLE", "Not Applicable"}};
        // One table of titles serves both lists. A name that the opened dataset lacks is skipped,
        // so the entries of the other list do no harm.
        for (const auto& [name, text] : labels)
            if (Field* f = d.findField(QLatin1String(name)))
                f->setDisplayLabel(QLatin1String(text));
    };
    qyDQWorksheet_Questions->afterOpen = label;
    // The key is assigned when the row is created, not when it is posted, and is noted in
    // CurrentQuestionKey for the answers that follow.
    qyDQWorksheet_Questions->onNewRecord = [this](Dataset& d) {
        const QString key = NewQuestionKey();
        d.setValue(QStringLiteral("KEYQUESTION"), key);
        CurrentQuestionKey = key;
    };
    // Between creating and posting a row, another user may store the same key. The first function
    // supplies a fresh number that also avoids the taken ones; the second moves CurrentQuestionKey
    // to it, as the answers would otherwise refer to the old number.
    RenumberTakenKeys(
        *qyDQWorksheet_Questions, QStringLiteral("KEYQUESTION"),
        [this](const QVariantList& taken) { return NewQuestionKey(taken); },
        [this](const QVariant&, const QVariant& key) { CurrentQuestionKey = key.toString(); });

    // The left join keeps answers without a violation in the list, with Section1 and ShortDscpt
    // null. Those two columns belong to ViolUS, so the insert and update statements leave them
    // out.
    qyDQWorksheet_AnswerList = new Query(
        *m_db,
        QStringLiteral("select a.KeyAnswerList, a.KeyQuestion,a.AnswerCode,a.AnswerDescription, "
                       "a.EmploymentType, a.vKey, v.Section1, v.ShortDscpt, a.OptionFilter, "
                       "a.Is_Default, a.Is_NotApplicable from DQWorksheet_AnswerList a left join "
                       "ViolUS v on a.vkey = v.vkey where KeyQuestion = :KeyQuestion\n"
                       "order by a.AnswerCode"),
        this);
    qyDQWorksheet_AnswerList->setObjectName(QStringLiteral("qyDQWorksheet_AnswerList"));
    qyDQWorksheet_AnswerList->setInsertSql(QStringLiteral(
        "insert into DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, "
        "ANSWERDESCRIPTION, EMPLOYMENTTYPE, VKEY, OPTIONFILTER, IS_DEFAULT, IS_NOTAPPLICABLE) "
        "values "
        "(:KEYANSWERLIST, :KEYQUESTION, :ANSWERCODE, :ANSWERDESCRIPTION, :EMPLOYMENTTYPE, :VKEY, "
        ":OPTIONFILTER, :IS_DEFAULT, :IS_NOTAPPLICABLE)"));
    qyDQWorksheet_AnswerList->setModifySql(QStringLiteral(
        "update DQWORKSHEET_ANSWERLIST set KEYQUESTION = :KEYQUESTION, ANSWERCODE = :ANSWERCODE, "
        "ANSWERDESCRIPTION = :ANSWERDESCRIPTION, EMPLOYMENTTYPE = :EMPLOYMENTTYPE, VKEY = :VKEY, "
        "OPTIONFILTER = :OPTIONFILTER, IS_DEFAULT = :IS_DEFAULT, IS_NOTAPPLICABLE = "
        ":IS_NOTAPPLICABLE where KEYANSWERLIST = :OLD_KEYANSWERLIST"));
    qyDQWorksheet_AnswerList->setDeleteSql(QStringLiteral(
        "delete from DQWORKSHEET_ANSWERLIST where KEYANSWERLIST = :OLD_KEYANSWERLIST"));
    // Repeats the join for a single row, so that a newly chosen violation brings its section and
    // description along when the row is refreshed.
    qyDQWorksheet_AnswerList->setRefreshSql(QStringLiteral(
        "select a.KeyAnswerList, a.KeyQuestion,a.AnswerCode,a.AnswerDescription, a.EmploymentType, "
        "a.vKey, v.Section1, v.ShortDscpt, a.OptionFilter, a.Is_Default, a.Is_NotApplicable from "
        "DQWorksheet_AnswerList a left join ViolUS v on a.vkey = v.vkey where a.KeyAnswerList = "
        ":KEYANSWERLIST"));
    // The answer list shows nine columns in its dialog: the short codes and
    // flags are as wide as their values, so the answer and the violation's
    // description keep the room.
    qyDQWorksheet_AnswerList->afterOpen = [label](Dataset& d) {
        label(d);
        static const std::pair<const char*, int> widths[] = {
            {"ANSWERCODE", 4},    {"EMPLOYMENTTYPE", 12},    {"VKEY", 18},      {"SECTION1", 10},
            {"OPTIONFILTER", 10}, {"ANSWERDESCRIPTION", 24}, {"SHORTDSCPT", 56}};
        for (const auto& [name, chars] : widths)
            if (Field* f = d.findField(QLatin1String(name)))
                f->setDisplayWidth(chars);
    };
    // The answer code is counted within the question, while KEYANSWERLIST is counted over the
    // whole table. A question whose highest code is "02" gets "03" next, whatever codes other
    // questions use.
    qyDQWorksheet_AnswerList->onNewRecord = [this](Dataset& d) {
        const QString question = CurrentQuestionKey;
        d.setValue(QStringLiteral("KEYANSWERLIST"), NewAnswerListKey());
        d.setValue(QStringLiteral("ANSWERCODE"), NewAnswerCode(question));
        d.setValue(QStringLiteral("KEYQUESTION"), question);
    };
    // Needs no second function here: nothing else in this module remembers an answer's key.
    RenumberTakenKeys(*qyDQWorksheet_AnswerList, QStringLiteral("KEYANSWERLIST"),
                      [this](const QVariantList& taken) { return NewAnswerListKey(taken); });

    qyDQViolations = new Query(
        *m_db,
        QStringLiteral("select vkey,Section1,Section2,ShortDscpt,Group1,Group2 from ViolUS where "
                       "(Group1 = 'DQ' or Group2 = 'DQ') order by vKey"),
        this);
    qyDQViolations->setObjectName(QStringLiteral("qyDQViolations"));
}

// The taken keys are passed to the rule together with those read from the table. With "007" as the
// table's highest and "008" reported as taken, the next key is "009".
QString TdmDQWorksheet::NewQuestionKey(const QVariantList& taken) {
    return keyOrRefusal(dq::NextQuestionKey(KeysWithTaken(
        m_db->strings(QStringLiteral("select KEYQUESTION from DQWORKSHEET_QUESTIONS")), taken)));
}

// Takes no list of taken codes, unlike the two key methods: the renumbering is set up for
// KEYANSWERLIST, not for ANSWERCODE.
QString TdmDQWorksheet::NewAnswerCode(const QString& keyQuestion) {
    return keyOrRefusal(dq::NextAnswerCode(m_db->strings(
        QStringLiteral("select ANSWERCODE from DQWORKSHEET_ANSWERLIST where KEYQUESTION = :Q"),
        {{QStringLiteral("Q"), keyQuestion}})));
}

QString TdmDQWorksheet::NewAnswerListKey(const QVariantList& taken) {
    return keyOrRefusal(dq::NextAnswerListKey(KeysWithTaken(
        m_db->strings(QStringLiteral("select KEYANSWERLIST from DQWORKSHEET_ANSWERLIST")), taken)));
}
