/*
 * Turns a compact text into rows of DQWORKSHEET_ANSWERS, one insert per entry, all under the same
 * review key.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

// Driver qualification answers of a review for tests, written as
// "driver:question:answer[:other section]" separated by ";".
inline void InsertDqAnswers(Database& db, const QString& rev, const QString& answers) {
    for (const QString& a : answers.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = a.split(QLatin1Char(':'));
        // "7:2:Y;7:3:N:5" inserts two rows; the first has no fourth part and binds an empty
        // QVariant, the second binds "5". value() yields an empty text for a missing part instead
        // of failing.
        db.execute(QStringLiteral("INSERT INTO DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, "
                                  "ANSWER, OTHERSECTIONNUMBER) VALUES (:R, :D, :Q, :A, :O)"),
                   {{QStringLiteral("R"), rev},
                    {QStringLiteral("D"), f.value(0)},
                    {QStringLiteral("Q"), f.value(1)},
                    {QStringLiteral("A"), f.value(2)},
                    {QStringLiteral("O"), f.size() > 3 ? QVariant(f[3]) : QVariant()}});
    }
}
