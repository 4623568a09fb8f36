// Inserts 100,000 review-sized rows with one prepared statement and reads them
// back, then does the same through isql-fb on a script, in the same run, each
// into a new database of its own (forced writes on, on both sides). Three
// rounds, the side that goes first taking turns; the medians count.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchTools.h"
#include "platform/db/Database.h"

namespace {

// Both sides insert this many rows, and our side also demands it as the count read back.
const int kRows = 100000;
const char* kTable =
    "CREATE TABLE BR (REVKEY VARCHAR(13) NOT NULL PRIMARY KEY, NAME_ VARCHAR(120), "
    "FED_NUM VARCHAR(8), REVDATE DATE, REVTYPE VARCHAR(1), MILETOT DOUBLE PRECISION, "
    "FACTOR1_A SMALLINT, S_A VARCHAR(1))";

// Pads the number to 12 digits, so with the K in front the key fills the VARCHAR(13) exactly:
// key(42) is K000000000042. Distinct rows give distinct keys, as the primary key needs.
QString key(int i) {
    return QStringLiteral("K%1").arg(i, 12, 10, QChar('0'));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));

    QList<double> mine, theirs;
    const bool ok = bench::takingTurns(
        3,
        [&](int round) {
            Database db;
            db.create(dir.filePath(QStringLiteral("ours%1.fdb").arg(round)));
            db.execute(kTable);
            // Firebird lets DML use a new table once its creation is committed, so this has to
            // come before the INSERT is prepared.
            db.commitRetaining();
            QElapsedTimer t;
            // Creating the database and the table stays outside the timing; preparing, inserting,
            // committing and reading back are inside it.
            t.start();
            // There is no column list, so the parameters stand in the order of the table's
            // columns. The statement is prepared once and run again with new values for each row.
            Statement ins(db, "INSERT INTO BR VALUES (:K, :N, :F, :D, :T, :M, :A, :S)");
            for (int i = 0; i < kRows; ++i) {
                ins.bind({{"K", key(i)},
                          {"N", QStringLiteral("Carrier number %1 of the benchmark").arg(i)},
                          {"F", QString::number(i)},
                          {"D", when},
                          {"T", "C"},
                          {"M", i * 1.5},
                          {"A", i % 7},
                          {"S", "I"}});
                ins.execute();
            }
            db.commit();
            Statement sel(db, "SELECT * FROM BR");
            sel.execute();
            qint64 n = 0;
            while (sel.next()) ++n;
            mine << double(t.elapsed());
            if (n != kRows) {
                std::fprintf(stderr, "read back %lld rows\n", n);
                return false;
            }
            return true;
        },
        [&](int round) {
            const QString path = dir.filePath(QStringLiteral("peer%1.fdb").arg(round));
            {
                Database db;
                db.create(path);
                db.execute(kTable);
                db.commit();
                // The file is closed here because isql-fb opens it by its path as a separate
                // process.
                db.close();
            }
            const QString script = dir.filePath("load.sql");
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            const QChar q('\'');
            const QString ts = q + when.toString("yyyy-MM-dd hh:mm:ss") + q;
            // The script is written before the timer starts, so the peer pays for starting
            // isql-fb, parsing and running, but not for building the text.
            for (int i = 0; i < kRows; ++i) {
                const QString line = QStringLiteral("INSERT INTO BR VALUES (") + q + key(i) + q +
                                     ", " + q +
                                     QStringLiteral("Carrier number %1 of the benchmark").arg(i) +
                                     q + ", " + q + QString::number(i) + q + ", " + ts + ", " + q +
                                     "C" + q + ", " + QString::number(i * 1.5) + ", " +
                                     QString::number(i % 7) + ", " + q + "I" + q + ");\n";
                f.write(line.toUtf8());
            }
            f.write("COMMIT;\nSELECT * FROM BR;\n");
            f.close();
            QElapsedTimer t;
            t.start();
            QProcess isql;
            // The selected rows go to the null device, so no console or pipe slows the peer.
            // Standard error is left alone and can still be read after a failure.
            isql.setStandardOutputFile(QProcess::nullDevice());
            isql.start("isql-fb",
                       {"-user", "SYSDBA", "-sql_dialect", "1", "-q", "-i", script, path});
            // Minus one waits without a limit; the default of 30 seconds could end the wait while
            // the load is still running.
            isql.waitForFinished(-1);
            theirs << double(t.elapsed());
            if (isql.exitCode() != 0) {
                std::fprintf(stderr, "isql-fb failed: %s\n",
                             isql.readAllStandardError().constData());
                return false;
            }
            return true;
        });
    if (!ok)
        return 1;
    const double ours = bench::median(mine), peer = bench::median(theirs);
    std::printf("ours %.0f ms, isql-fb %.0f ms\n", ours, peer);
    // Below 1 means our side was faster: 800 ms against 1000 ms gives 0.800.
    std::printf("ratio db_insert = %.3f\n", ours / peer);
    return 0;
}
