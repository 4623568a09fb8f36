/*
 * Prepares and changes a review's SCR answers. QuestionSetDate picks the day, and
 * InsertMissingAnswers uses such a day to add the rows of the questions in force. SetNoPlan only
 * updates rows that exist, so they have to be inserted before it can answer them.
 */
#include "review/audit/ScrStore.h"

#include "platform/db/Database.h"

namespace scr {

QDate QuestionSetDate(Database& db, const QString& revKey) {
    const QVariant d = db.value(QStringLiteral("select REVDATE from REVIEW where REVKEY = :K"),
                                {{QStringLiteral("K"), revKey}});
    // A null REVDATE, or a review that is not found, yields an invalid date and so falls back to
    // today.
    const QDate date = d.toDateTime().date();
    return date.isValid() ? date : QDate::currentDate();
}

int InsertMissingAnswers(Database& db, const QString& revKey, const QDate& date) {
    // Midnight of the day is compared, so a question that expires on that same day still counts as
    // in force.
    const QDateTime day(date, QTime(0, 0));
    return int(db.execute(
        QStringLiteral("insert into ANSWERS (REVKEY, KEY_QUESTION) "
                       "select cast(:K as varchar(15)), q.KEY_QUESTION from QUESTIONS q "
                       "where q.EFFECTIVE <= :D and (q.EXPIRES >= :D2 or q.EXPIRES is null) "
                       "and not exists (select 1 from ANSWERS a where a.REVKEY = :K2 "
                       "and a.KEY_QUESTION = q.KEY_QUESTION)"),
        {{QStringLiteral("K"), revKey},
         {QStringLiteral("K2"), revKey},
         {QStringLiteral("D"), day},
         {QStringLiteral("D2"), day}}));
}

void SetNoPlan(Database& db, const QString& revKey, bool noPlan) {
    const Params key{{QStringLiteral("K"), revKey}};
    db.execute(noPlan ? QStringLiteral("update REVIEW set NO_PLAN = 'T' where REVKEY = :K")
                      : QStringLiteral("update REVIEW set NO_PLAN = 'F' where REVKEY = :K"),
               key);
    // Both branches write all answers of the review, whatever they hold. Passing false again for a
    // review without the mark therefore clears answers given since.
    db.execute(noPlan ? QStringLiteral("update ANSWERS set ANSWER = '2' where REVKEY = :K")
                      : QStringLiteral("update ANSWERS set ANSWER = null where REVKEY = :K"),
               key);
}

bool NoPlan(Database& db, const QString& revKey) {
    // Anything but "T", a null column included, reads as false.
    return db.value(QStringLiteral("select NO_PLAN from REVIEW where REVKEY = :K"),
                    {{QStringLiteral("K"), revKey}})
               .toString() == QLatin1String("T");
}

QString CategoryDescription(Database& db, const QVariant& category) {
    return db
        .value(
            QStringLiteral("select DESCRIPTION from QUESTION_CATEGORIES where KEY_CATEGORY = :C"),
            {{QStringLiteral("C"), category}})
        .toString();
}

}  // namespace scr
