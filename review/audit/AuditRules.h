#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// What the safety audit questionnaire decides without a window or a
// database: the document-to-question entries, the HM carrier rule, the
// answers that marking and unmarking a missing document give, and the texts.
namespace audit {

// The answer codes by button (Yes, No, Not Applicable, none) and the words
// of the codes "0", "1", "2".
extern const QStringList AnswerCodes;
extern const QStringList AnswerWords;
// The program's own comment of an answer set by a missing document.
extern const QString kMissingDocumentComment;

// The question list's word for a stored code: "Yes", "No", "UV", "N/A";
// nothing for anything else.
QString AnswerListText(const QString& code);

// One entry of SADOCREF.QUESTKEYS: a question key and, for the "(" form,
// a second document key.
struct QuestKeyEntry {
    QString sakey;
    QString secondDocument;  // empty unless the fourth character is "("
};
// The 10-character entries of QUESTKEYS (at most 30). An entry too short to
// hold a key, or whose key known() refuses, is skipped.
QList<QuestKeyEntry> ParseQuestKeys(const QString& questKeys,
                                    const std::function<bool(const QString&)>& known = {});

// CAROPER4 set, or CAROPER2 set outside Mexico.
bool IsHmCarrier(const QString& carOper4, const QString& carOper2, const QString& country);

// What marking a document missing does to one answer.
enum class MarkAction { Set, Ask, Keep };
MarkAction MarkDecision(const QString& answer, const QString& badAnswer);
// Unmarking clears only an answer the program itself set.
bool UnmarkClears(const QString& answer, const QString& badAnswer, const QString& comment);
// The questions whose failing answer documents still marked missing hold:
// missing maps the DOCKEY of each such document to its QUESTKEYS; an entry
// naming a second document holds only while that one is missing too.
QSet<QString> QuestionsHeldByMissing(const QMap<QString, QString>& missing);

// The information text of a finding that turns the audit into a compliance
// review, for the investigator code userCode.
QString ComplianceReviewWarning(const QString& badAnswer, const QString& userCode);

// Statuses after a save: S_B "P" with changed answers gives S_B "C",
// S_EXPL "N" and S_C "P"→"C".
struct AuditStatuses {
    QString sB, sExpl, sC;
};
AuditStatuses StatusesAfterSave(bool answersChanged, const AuditStatuses& now);

}  // namespace audit
