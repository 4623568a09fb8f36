/*
 * Fills the review tables with rows computed from loop counters alone, so equal review counts give
 * equal data on every run. Each review row goes in before its drivers, each driver before its
 * daily hours, and one commit at the end covers them all. The fill returns the rows it inserted,
 * while the separate count asks the database, so the two agree only when the tables started empty.
 */
#pragma once

// Generated review-table rows for the backup and restore benchmarks: per
// review 8 drivers (DRDATA), 16 daily hours (HRSDAILY), 4 violations and one
// note of about 2 KB of text.
#include <QDateTime>
#include <QString>

#include "platform/db/Database.h"

namespace bench {

// With these four constants a review takes 1 + 8 + 8 * 2 + 4 + 1 = 30 rows.
const int kDriversPerReview = 8;
const int kDaysPerDriver = 2;
const int kViolationsPerReview = 4;
const int kNotesPerReview = 1;

// Zero-padded to ten digits, so that text order is number order: review 7 gives R0000000007.
inline QString reviewKey(int review) {
    return QStringLiteral("R%1").arg(review, 10, 10, QChar('0'));
}

// Fills the review tables with about 30 rows per review; returns the rows.
inline int fillReviewTables(Database& db, int reviews) {
    const QDateTime day(QDate(2025, 3, 1), QTime(0, 0));
    QString memo;
    // Whole 65-character lines are added until the size reaches 2000, which takes 31 of them, or
    // 2015 characters.
    while (memo.size() < 2000)
        memo +=
            QStringLiteral("Driver log checked against fuel receipts; \"late\" entries noted.\r\n");
    int rows = 0;
    // Each statement is built once, then bound and executed again for every row.
    Statement review(db,
                     "INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, NAME_DBA, COUNTRY, TRANDATE, "
                     "S_COMPLETE, ACTION1, MILETOT, ACC_PRATE) "
                     "VALUES (:K, :F, :N, :D, 'US', :T, 'I', '1', :M, :A)");
    Statement driver(db,
                     "INSERT INTO DRDATA (REVKEY, DRKEY, DRTYPE, LNAME, FNAME, HIREDATE) "
                     "VALUES (:K, :D, 'F', :L, :N, :H)");
    Statement daily(db,
                    "INSERT INTO HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) "
                    "VALUES (:K, :D, :C, 'F', :O)");
    Statement violation(db,
                        "INSERT INTO VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, VKEY, FEDSTATE, "
                        "INFORMATION, VIOLATION_DATE) VALUES (:I, :K, :V, 'F', :T, :C)");
    Statement note(db,
                   "INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) "
                   "VALUES (:K, 'PA', :S, 'Part A', :M)");
    // Runs on across reviews, since VIOL_DISC_ID has no review part; it starts over at each call,
    // as the review keys do.
    int violationId = 0;
    for (int r = 0; r < reviews; ++r) {
        const QString k = reviewKey(r);
        review.bind({{"K", k},
                     {"F", QString::number(100000 + r)},
                     {"N", QStringLiteral("Carrier & Sons no. %1 \u00c9tablissements").arg(r)},
                     {"D", QStringLiteral("Doing business as \"%1\"").arg(r)},
                     {"T", day.addDays(r % 365)},
                     {"M", r * 1234.5},
                     {"A", r / 7.0}});
        review.execute();
        ++rows;
        for (int d = 0; d < kDriversPerReview; ++d) {
            // Driver keys run from 00001 to 00008 and repeat in every review, so only REVKEY and
            // DRKEY together tell drivers apart.
            const QString dk = QStringLiteral("%1").arg(d + 1, 5, 10, QChar('0'));
            driver.bind({{"K", k},
                         {"D", dk},
                         {"L", QStringLiteral("O'Driver%1").arg(d)},
                         {"N", QStringLiteral("Pat")},
                         {"H", day.addDays(-d * 30)}});
            driver.execute();
            ++rows;
            for (int c = 0; c < kDaysPerDriver; ++c) {
                daily.bind({{"K", k}, {"D", dk}, {"C", day.addDays(c)}, {"O", 10.5 + c}});
                daily.execute();
                ++rows;
            }
        }
        for (int v = 0; v < kViolationsPerReview; ++v) {
            violation.bind({{"I", ++violationId},
                            {"K", k},
                            {"V", QStringLiteral("395.8(e)                 %1").arg(v)},
                            {"T", QStringLiteral("False log on day %1").arg(v)},
                            {"C", day.addDays(v)}});
            violation.execute();
            ++rows;
        }
        for (int n = 0; n < kNotesPerReview; ++n) {
            note.bind({{"K", k}, {"S", QString::number(n)}, {"M", memo}});
            note.execute();
            ++rows;
        }
    }
    // Zero reviews still reach this commit and return 0.
    db.commit();
    return rows;
}

// The rows of the review tables that fillReviewTables fills.
inline qlonglong reviewTableRows(Database& db) {
    qlonglong rows = 0;
    // A table name cannot be a bound parameter, so it is put into the SQL text from this fixed
    // list.
    for (const char* table : {"HRSDAILY", "DRDATA", "NOTE", "REVIEW", "VIOLATIONS_DISCOVERED"})
        rows += db.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                    .toLongLong();
    return rows;
}

}  // namespace bench
