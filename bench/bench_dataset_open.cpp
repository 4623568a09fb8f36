// Opens a 50,000-row table into a dataset and walks it, against a bare
// statement that fetches the same rows into a list, in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

constexpr int kRows = 50000;

qint64 peer(Database& db) {
    QElapsedTimer t;
    t.start();
    Statement s(db, QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
    s.execute();
    QList<QVariantList> rows;
    qint64 sum = 0;
    while (s.next()) {
        rows.append(s.row());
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
    table.setIndexFieldNames(QStringLiteral("ID"));
    table.open();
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
    db.commitRetaining();
    {
        Statement ins(
            db, QStringLiteral("INSERT INTO BIG VALUES (:ID, :NAME, :QTY, :AMOUNT, :DT, 'T')"));
        const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
        for (int i = 0; i < kRows; ++i) {
            ins.bind(QStringLiteral("ID"), i);
            ins.bind(QStringLiteral("NAME"), QStringLiteral("Name %1").arg(i));
            ins.bind(QStringLiteral("QTY"), i % 100 + 1);
            ins.bind(QStringLiteral("AMOUNT"), i * 1.5);
            ins.bind(QStringLiteral("DT"), start.addDays(i % 3000));
            ins.execute();
        }
    }
    db.commitRetaining();
    peer(db);  // warm the page cache
    qint64 bestPeer = -1, bestOurs = -1;
    for (int i = 0; i < 5; ++i) {
        const qint64 p = peer(db);
        const qint64 o = ours(db);
        bestPeer = bestPeer < 0 ? p : std::min(bestPeer, p);
        bestOurs = bestOurs < 0 ? o : std::min(bestOurs, o);
    }
    std::printf("statement fetch: %.1f ms\n", bestPeer / 1e6);
    std::printf("dataset open and walk: %.1f ms\n", bestOurs / 1e6);
    std::printf("ratio dataset_open = %.2f\n", double(bestOurs) / double(bestPeer));
    return 0;
}
