// Opens a 50,000-row table into a dataset and walks it, against a bare
// statement that fetches the same rows into a list, in the same run. Five
// rounds after a warming one, the side that goes first taking turns; the
// medians count.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchTools.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

constexpr int kRows = 50000;

// Returns nanoseconds from before the statement is prepared until the last row is in the list;
// freeing the list comes after the clock is read.
qint64 peer(Database& db) {
    QElapsedTimer t;
    t.start();
    Statement s(db, QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
    s.execute();
    QList<QVariantList> rows;
    qint64 sum = 0;
    while (s.next()) {
        // Each row is kept, so that this side also ends with the whole table in memory.
        rows.append(s.row());
        // Columns count from 0 in the order of CREATE TABLE, so 2 is QTY.
        sum += s.value(2).toInt();
    }
    if (rows.size() != kRows || sum == 0)
        std::fprintf(stderr, "peer read %lld rows\n", static_cast<long long>(rows.size()));
    return t.nsecsElapsed();
}

qint64 ours(Database& db) {
    QElapsedTimer t;
    t.start();
    Table table(db, QStringLiteral("BIG"));
    // Gives the same order as the peer's ORDER BY ID, so both sides ask for the rows alike.
    table.setIndexFieldNames(QStringLiteral("ID"));
    table.open();
    // Looked up once, after the open; in the loop the same field gives the value of the current
    // row.
    Field* qty = table.fieldByName(QStringLiteral("QTY"));
    qint64 sum = 0;
    int n = 0;
    for (table.first(); !table.eof(); table.next()) {
        sum += qty->asInteger();
        ++n;
    }
    if (n != kRows || sum == 0)
        std::fprintf(stderr, "dataset walked %d rows\n", n);
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db;
    db.create(dir.filePath(QStringLiteral("bench.fdb")));
    db.execute(
        QStringLiteral("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                       "QTY INTEGER, AMOUNT NUMERIC(15,2), DT DATE, FLAG CHAR(1))"));
    // Firebird needs the new table committed before a statement can be prepared against it.
    db.commitRetaining();
    {
        Statement ins(
            db, QStringLiteral("INSERT INTO BIG VALUES (:ID, :NAME, :QTY, :AMOUNT, :DT, 'T')"));
        const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
        for (int i = 0; i < kRows; ++i) {
            ins.bind(QStringLiteral("ID"), i);
            ins.bind(QStringLiteral("NAME"), QStringLiteral("Name %1").arg(i));
            // Runs from 1 to 100 and never 0, so the sum over all rows is 500 * 5050 = 2,525,000
            // and a sum of 0 means that no values were read.
            ins.bind(QStringLiteral("QTY"), i % 100 + 1);
            ins.bind(QStringLiteral("AMOUNT"), i * 1.5);
            ins.bind(QStringLiteral("DT"), start.addDays(i % 3000));
            ins.execute();
        }
    }
    db.commitRetaining();
    // The time is dropped. Without this pass, whichever side went first would pay for reading the
    // pages.
    peer(db);  // warm the page cache
    QList<double> mine, theirs;
    bench::takingTurns(
        5,
        [&](int) {
            mine << ours(db) / 1e6;
            return true;
        },
        [&](int) {
            theirs << peer(db) / 1e6;
            return true;
        });
    const double bestPeer = bench::median(theirs), bestOurs = bench::median(mine);
    std::printf("statement fetch: %.1f ms\n", bestPeer);
    std::printf("dataset open and walk: %.1f ms\n", bestOurs);
    std::printf("ratio dataset_open = %.2f\n", bestOurs / bestPeer);
    return 0;
}
