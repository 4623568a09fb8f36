#pragma once

// A database of years for the benchmarks: the shipped database holding the
// shared sample reviews (tests/data/reviews) copied under new keys into every
// review table they fill, with the tables' own indexes, and per review a crew
// of drivers with their daily hours, Part B violations and discovered
// violations. 5,000 reviews make about 100 MB. On request it also holds one
// large review (a copy of the printed compliance review with 500 drivers, 300
// vehicles and 200 violations).
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "bench/BenchTools.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/io/RavloError.h"

namespace bench {

const int kYearsDrivers = 20;    // drivers per review
const int kYearsDays = 5;        // daily hours per driver
const int kYearsViolations = 8;  // Part B violations per review
const int kYearsDiscovered = 8;  // discovered violations per review

// The large review: the printed compliance review of the samples copied.
const QString kLargeReview = QStringLiteral("BIG0000000001");
const QString kLargeSource = QStringLiteral("S44X63ZZ000AA");
const int kLargeDrivers = 500;
const int kLargeVehicles = 300;
const int kLargeViolations = 200;
// Beside the large review, a review with its REVIEW row alone: what opening
// a review costs without rows to read.
const QString kEmptyReview = QStringLiteral("NIL0000000001");

// The key of copy n (0-based): 13 characters, as review keys are.
inline QString yearsReviewKey(int n) {
    return QStringLiteral("L%1").arg(n + 1, 12, 10, QChar('0'));
}

// Runs the sample review files in name order, as the tests' fixture does.
inline void loadSampleReviews(Database& db) {
    QDir dir(QStringLiteral(RAVLO_TEST_DATA_DIR "/reviews"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw RavloError(QStringLiteral("cannot read ") + f.fileName());
        for (const QString& statement : splitSqlScript(QString::fromUtf8(f.readAll())))
            db.execute(statement);
    }
    db.commit();
}

// The review tables (FILELIST "Y") that exist and are keyed by REVKEY.
inline QStringList yearsReviewTables(Database& db) {
    QStringList out;
    for (const QString& t : db.strings(QStringLiteral(
             "select trim(FILENAME) from FILELIST where BACKUP = 'Y' order by IMPORTORDER")))
        if (db.tableExists(t) && db.columnExists(t, QStringLiteral("REVKEY")))
            out.append(t);
    return out;
}

// A table's stored columns (computed ones left out), in order.
inline QStringList storedColumns(Database& db, const QString& table) {
    return db.strings(
        QStringLiteral("select trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF "
                       "join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "where RF.RDB$RELATION_NAME = :T and F.RDB$COMPUTED_BLR is null "
                       "order by RF.RDB$FIELD_POSITION"),
        {{QStringLiteral("T"), table}});
}

// Builds the database at path from the shipped one; forced writes stay off
// (it is a scratch file). Returns the number of reviews, or -1 on failure.
inline int buildYearsOfReviews(const QString& path, int reviews, bool largeReview = false) {
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), path))
        return -1;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!runTool(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                          QStringLiteral("-user"), QStringLiteral("SYSDBA"), path}))
        return -1;
    try {
        Database db;
        db.open(path);
        loadSampleReviews(db);
        const QStringList samples =
            db.strings(QStringLiteral("select REVKEY from REVIEW order by REVKEY"));
        db.executeRaw(QStringLiteral(
            "create table BENCH_KEYS (OLDKEY varchar(15), NEWKEY varchar(15), N integer)"));
        db.executeRaw(QStringLiteral("create table BENCH_NUMBERS (I integer)"));
        db.commit();
        {
            Statement key(db, QStringLiteral("insert into BENCH_KEYS values (:O, :K, :N)"));
            for (int n = 0; n < reviews; ++n) {
                key.bind({{QStringLiteral("O"), samples[n % samples.size()]},
                          {QStringLiteral("K"), yearsReviewKey(n)},
                          {QStringLiteral("N"), n + 1}});
                key.execute();
            }
            if (largeReview) {
                key.bind({{QStringLiteral("O"), kLargeSource},
                          {QStringLiteral("K"), kLargeReview},
                          {QStringLiteral("N"), reviews + 1}});
                key.execute();
            }
            Statement number(db, QStringLiteral("insert into BENCH_NUMBERS values (:I)"));
            for (int i = 0; i < (largeReview ? kLargeDrivers : 100); ++i) {
                number.bind(QStringLiteral("I"), i);
                number.execute();
            }
        }
        db.commit();
        // Every sample row again under each copy's key; a key that does not
        // hold REVKEY moves up by 100,000 per copy.
        for (const QString& table : yearsReviewTables(db)) {
            const QStringList key = db.primaryKey(table);
            QStringList values;
            const QStringList columns = storedColumns(db, table);
            for (const QString& c : columns) {
                if (c == QLatin1String("REVKEY"))
                    values << QStringLiteral("K.NEWKEY");
                else if (!key.isEmpty() && !key.contains(QStringLiteral("REVKEY")) &&
                         key.contains(c))
                    values << QStringLiteral("S.%1 + K.N * 100000").arg(c);
                else
                    values << QStringLiteral("S.") + c;
            }
            db.executeRaw(
                QStringLiteral("insert into %1 (%2) select %3 from %1 S "
                               "join BENCH_KEYS K on K.OLDKEY = S.REVKEY")
                    .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
            db.commit();
        }
        // The crews, their hours and their violations. Statements of their
        // own (not the cache), gone before the helper tables are dropped.
        const auto bound = [&db](const QString& sql, const Params& params) {
            Statement s(db, sql);
            s.bind(params);
            s.execute();
        };
        bound(
            QStringLiteral(
                "insert into DRDATA (REVKEY, DRKEY, DRTYPE, LNAME, FNAME, HIREDATE, DOB, ADDRESS1, "
                "CITY, STATE, ZIPCODE, CDLSTATE, CDL, CDLNUM, DQ, HRS, DRUG, SF, RULE) "
                "select K.NEWKEY, 'G' || lpad(D.I, 4, '0'), 'F', 'DRIVER NO. ' || D.I, 'PAT', "
                "dateadd(-D.I * 40 day to timestamp '2024-06-01'), "
                "dateadd(-D.I * 300 day to timestamp '1985-01-01'), D.I || ' MAIN STREET', "
                "'SPRINGFIELD', 'IL', '62701', 'IL', 'A', 'D' || K.N || 'X' || D.I, 'Y', 'Y', "
                "'N', 'F', '70' from BENCH_KEYS K join BENCH_NUMBERS D on D.I < :DRIVERS"),
            {{QStringLiteral("DRIVERS"), kYearsDrivers}});
        bound(QStringLiteral(
                  "insert into HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) "
                  "select K.NEWKEY, 'G' || lpad(D.I, 4, '0'), "
                  "dateadd(H.I day to timestamp '2025-03-01'), 'F', 8.5 + mod(D.I + H.I, 6) "
                  "from BENCH_KEYS K join BENCH_NUMBERS D on D.I < :DRIVERS "
                  "join BENCH_NUMBERS H on H.I < :DAYS"),
              {{QStringLiteral("DRIVERS"), kYearsDrivers}, {QStringLiteral("DAYS"), kYearsDays}});
        bound(QStringLiteral("insert into VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, "
                             "DRVHINVIOL, DRVHCHKD, CRITICAL, DESCRIPTN) "
                             "select K.NEWKEY, 'F', 'B', '395.8(e)-' || V.I, '395.8(e)', "
                             "mod(K.N + V.I, 5), 10, 'N', 'False reports of records of duty "
                             "status: the driver''s log showed him off duty while fuel receipts "
                             "place the vehicle ' || (V.I * 37) || ' miles away.' "
                             "from BENCH_KEYS K join BENCH_NUMBERS V on V.I < :VIOLATIONS"),
              {{QStringLiteral("VIOLATIONS"), kYearsViolations}});
        bound(QStringLiteral(
                  "insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, SECTION1, "
                  "INFORMATION, VIOLATION_DATE, VKEY, FEDSTATE, CRITICAL, DRKEY, "
                  "VIOLATION_DESCRIPTION, DRIVERNAME) "
                  "select 1000000000 + K.N * 100 + V.I, K.NEWKEY, '395.8(e)', "
                  "'Log and fuel receipt disagree on day ' || V.I, "
                  "dateadd(V.I day to timestamp '2025-03-01'), '395.8(e)-' || V.I, 'F', 'N', "
                  "'G' || lpad(V.I, 4, '0'), 'False report of duty status', "
                  "'DRIVER NO. ' || V.I "
                  "from BENCH_KEYS K join BENCH_NUMBERS V on V.I < :DISCOVERED"),
              {{QStringLiteral("DISCOVERED"), kYearsDiscovered}});
        // The large review's crew, vehicles and violations beyond the common ones.
        // Statements of their own, gone before the helper tables are dropped.
        const auto large = [&db, largeReview](const QString& sql) {
            if (!largeReview)
                return;
            Statement s(db, sql);
            s.bind({{QStringLiteral("K"), kLargeReview},
                    {QStringLiteral("DRIVERS"), kYearsDrivers},
                    {QStringLiteral("DAYS"), kYearsDays},
                    {QStringLiteral("VIOLATIONS"), kYearsViolations},
                    {QStringLiteral("LARGE_VIOLATIONS"), kLargeViolations},
                    {QStringLiteral("LARGE_VEHICLES"), kLargeVehicles}});
            s.execute();
        };
        large(QStringLiteral(
            "insert into DRDATA (REVKEY, DRKEY, DRTYPE, LNAME, FNAME, HIREDATE, DOB, ADDRESS1, "
            "CITY, STATE, ZIPCODE, CDLSTATE, CDL, CDLNUM, DQ, HRS, DRUG, SF, RULE) "
            "select :K, 'G' || lpad(D.I, 4, '0'), 'F', 'DRIVER NO. ' || D.I, 'PAT', "
            "dateadd(-mod(D.I, 200) * 40 day to timestamp '2024-06-01'), "
            "dateadd(-mod(D.I, 40) * 300 day to timestamp '1985-01-01'), D.I || ' MAIN "
            "STREET', 'SPRINGFIELD', 'IL', '62701', 'IL', 'A', 'DL' || D.I, 'Y', 'Y', 'N', "
            "'F', '70' from BENCH_NUMBERS D where D.I >= :DRIVERS"));
        large(
            QStringLiteral("insert into HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) "
                           "select :K, 'G' || lpad(D.I, 4, '0'), "
                           "dateadd(H.I day to timestamp '2025-03-01'), 'F', 8.5 "
                           "from BENCH_NUMBERS D join BENCH_NUMBERS H on H.I < :DAYS "
                           "where D.I >= :DRIVERS"));
        large(
            QStringLiteral("insert into VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, "
                           "DRVHINVIOL, DRVHCHKD, CRITICAL, DESCRIPTN) "
                           "select :K, 'F', 'B', '395.8(e)-' || V.I, '395.8(e)', mod(V.I, 5), "
                           "10, 'N', 'False reports of records of duty status, case ' || V.I "
                           "from BENCH_NUMBERS V where V.I >= :VIOLATIONS and "
                           "V.I < :LARGE_VIOLATIONS"));
        large(QStringLiteral("delete from VEHICLE_DATA where REVKEY = :K"));
        large(
            QStringLiteral("insert into VEHICLE_DATA (REVKEY, KEY_VEHICLE_TYPE, OWNED, "
                           "TERM_LEASED, TRIP_LEASED) "
                           "select first 1 :K, KEY_VEHICLE_TYPE, "
                           "cast(:LARGE_VEHICLES as integer), 0, 0 "
                           "from VEHICLE_TYPES order by KEY_VEHICLE_TYPE"));
        if (largeReview) {
            QStringList columns = storedColumns(db, QStringLiteral("REVIEW")), values;
            for (const QString& c : columns)
                values << (c == QLatin1String("REVKEY") ? QStringLiteral(":E") : c);
            db.execute(QStringLiteral("insert into REVIEW (%1) select %2 from REVIEW where "
                                      "REVKEY = :K")
                           .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                       {{QStringLiteral("K"), kLargeReview}, {QStringLiteral("E"), kEmptyReview}});
        }
        db.commit();
        db.executeRaw(QStringLiteral("drop table BENCH_KEYS"));
        db.executeRaw(QStringLiteral("drop table BENCH_NUMBERS"));
        db.commit();
        return int(db.value(QStringLiteral("select count(*) from REVIEW where REVKEY "
                                           "starting with 'L'"))
                       .toLongLong());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "building the database of years failed: %s\n", e.what());
        return -1;
    }
}

}  // namespace bench
