/*
 * Decides from plain strings what a missing document does to an audit answer, and which texts and
 * statuses follow. ParseQuestKeys splits a document's question list, MarkDecision and UnmarkClears
 * judge one answer at a time, and QuestionsHeldByMissing tells which questions other missing
 * documents still cover. No state is kept between calls.
 */
#include "review/audit/AuditRules.h"

namespace audit {

// Indexed by button, so position 0 (Yes) holds "1", while AnswerWords is indexed by the code
// itself: code "1" is YES at position 1.
const QStringList AnswerCodes{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"),
                              QStringLiteral(" ")};
const QStringList AnswerWords{QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("N/A")};
// Stored as a comment and later compared letter for letter by UnmarkClears, so a changed text
// would no longer match rows already saved.
const QString kMissingDocumentComment =
    QStringLiteral("The required documents were not provided by motor carrier management.");

QString AnswerListText(const QString& code) {
    if (code == QLatin1String("1"))
        return QStringLiteral("Yes");
    if (code == QLatin1String("0"))
        return QStringLiteral("No");
    if (code == QLatin1String("3"))
        return QStringLiteral("UV");
    if (code == QLatin1String("2"))
        return QStringLiteral("N/A");
    return {};
}

QList<QuestKeyEntry> ParseQuestKeys(const QString& questKeys,
                                    const std::function<bool(const QString&)>& known) {
    QList<QuestKeyEntry> out;
    // With "101(12)   205", entry 0 gives key 101 with second document 12, and entry 1, though
    // shorter than ten characters, gives 205 alone.
    for (int i = 0; i < 30 && i * 10 < questKeys.size(); ++i) {
        const QString entry = questKeys.mid(i * 10, 10);
        const QString key = entry.left(3);
        if (key.size() < 3 || key.trimmed().size() < 3)
            continue;
        if (known && !known(key))
            continue;
        QuestKeyEntry e{key, {}};
        if (entry.size() > 3 && entry.at(3) == u'(')
            e.secondDocument = entry.mid(4, 2).trimmed();
        out.append(e);
    }
    return out;
}

bool IsHmCarrier(const QString& carOper4, const QString& carOper2, const QString& country) {
    return !carOper4.trimmed().isEmpty() ||
           (!carOper2.trimmed().isEmpty() && country != QLatin1String("MX"));
}

MarkAction MarkDecision(const QString& answer, const QString& badAnswer) {
    // With failing answer "0", an empty or unknown answer is set, "1" is asked about, and "2" and
    // "3" are kept.
    const bool valid = AnswerCodes.mid(0, 3).contains(answer) || answer == QLatin1String("3");
    if (answer.trimmed().isEmpty() || !valid || answer == badAnswer)
        return MarkAction::Set;
    if (answer == QLatin1String("0") || answer == QLatin1String("1"))
        return MarkAction::Ask;
    return MarkAction::Keep;
}

bool UnmarkClears(const QString& answer, const QString& badAnswer, const QString& comment) {
    // An answer whose comment the user has rewritten fails the comparison and stays.
    return !answer.isEmpty() && answer == badAnswer && comment == kMissingDocumentComment;
}

QSet<QString> QuestionsHeldByMissing(const QMap<QString, QString>& missing) {
    QSet<QString> held;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
        for (const QuestKeyEntry& e : ParseQuestKeys(it.value()))
            if (e.secondDocument.isEmpty() || missing.contains(e.secondDocument))
                held.insert(e.sakey);
    return held;
}

QString ComplianceReviewWarning(const QString& badAnswer, const QString& userCode) {
    QString text = QStringLiteral("If this question is answered ") +
                   (badAnswer == QLatin1String("1") ? QStringLiteral("YES") : QStringLiteral("NO"));
    if (userCode.startsWith(QLatin1String("XX")))
        return text + QStringLiteral(
                          ", terminate this audit.\r\n\r\nA Compliance Review will need "
                          "to be done on this carrier.");
    return text + QStringLiteral("\r\n\r\nchange review type to do a CR on this carrier.");
}

AuditStatuses StatusesAfterSave(bool answersChanged, const AuditStatuses& now) {
    if (!answersChanged || now.sB != QLatin1String("P"))
        return now;
    AuditStatuses s{QStringLiteral("C"), QStringLiteral("N"), now.sC};
    if (s.sC == QLatin1String("P"))
        s.sC = QStringLiteral("C");
    return s;
}

}  // namespace audit
