#pragma once

#include <QString>
#include <QStringList>

// What the SCR questions window decides without a window or a database.
namespace scr {

// The displayed numbers of questions in list order: the number restarts at 1
// whenever FACTOR differs from the previous question's.
QList<int> NumberQuestions(const QStringList& factors);

// "No", "Yes", "N/A" for 0, 1, 2; nothing otherwise.
QString AnswerText(const QString& code);

// "Answer - [" + the incorrect response + ", Answer is Required" + "]".
QString AnswerTitle(const QString& badAnswer, const QString& required);

}  // namespace scr
