/*
 * Works out the question numbers and the answer captions of the SCR questions from plain strings,
 * without keeping state.
 */
#include "review/audit/ScrRules.h"

namespace scr {

QList<int> NumberQuestions(const QStringList& factors) {
    QList<int> out;
    QString previous;
    int n = 0;
    for (int i = 0; i < factors.size(); ++i) {
        // Factors 1, 1, 2, 1 give 1, 2, 1, 1: a factor that comes back later starts again.
        n = (i == 0 || factors[i] != previous) ? 1 : n + 1;
        previous = factors[i];
        out.append(n);
    }
    return out;
}

QString AnswerText(const QString& code) {
    if (code == QLatin1String("0"))
        return QStringLiteral("No");
    if (code == QLatin1String("1"))
        return QStringLiteral("Yes");
    if (code == QLatin1String("2"))
        return QStringLiteral("N/A");
    return {};
}

QString AnswerTitle(const QString& badAnswer, const QString& required) {
    QString t;
    const QString word = AnswerText(badAnswer);
    if (!word.isEmpty())
        t = QStringLiteral("Incorrect Response=") + word;
    if (required == QLatin1String("T"))
        t += QStringLiteral(", Answer is Required");
    // A failing code "0" with required "T" gives "Answer - [Incorrect Response=No, Answer is
    // Required]".
    return QStringLiteral("Answer - [") + t + u']';
}

}  // namespace scr
