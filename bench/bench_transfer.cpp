// Exports 100 reviews of a database of years (5,000 reviews, every review
// table) into a review transfer archive and imports them again, against
// reading the same rows with bare statements and writing them back (delete,
// then a prepared insert per row), in the same run on the same database, with
// forced writes on as users have them. Best of three turns each, taking turns.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchTools.h"
#include "bench/YearsOfReviews.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "platform/db/BoundList.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace {

const int kReviews = 5000;
const int kTransferred = 100;

// Every review's rows of every review table, as text, for comparing.
QStringList snapshot(Database& db, const QStringList& tables, const QStringList& keys) {
    Params params;
    const QString in = BoundInList(keys, params);
    QStringList out;
    for (const QString& table : tables) {
        QStringList rows;
        for (const QVariantList& r : db.rows(
                 QStringLiteral("select * from %1 where REVKEY in %2").arg(table, in), params)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << table + QStringLiteral(": ") + rows.join(QLatin1Char('\n'));
    }
    return out;
}

// The peer: the rows read with bare statements, then deleted and written back
// with one prepared insert per table, committed once.
void bareTransfer(Database& db, const QStringList& tables, const QStringList& keys) {
    Params params;
    const QString in = BoundInList(keys, params);
    struct TableRows {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    QList<TableRows> all;
    for (const QString& table : tables) {
        TableRows t{table, bench::storedColumns(db, table), {}};
        Statement select(db, QStringLiteral("select %1 from %2 where REVKEY in %3")
                                 .arg(t.columns.join(QLatin1Char(',')), table, in));
        select.bind(params);
        select.execute();
        while (select.next()) t.rows.append(select.row());
        select.closeCursor();
        all.append(std::move(t));
    }
    for (const TableRows& t : all) {
        db.execute(QStringLiteral("delete from %1 where REVKEY in %2").arg(t.table, in), params);
        if (t.rows.isEmpty())
            continue;
        QStringList marks;
        for (const QString& c : t.columns) marks << QStringLiteral(":") + c;
        Statement insert(
            db, QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(t.table, t.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const QVariantList& row : t.rows) {
            for (int i = 0; i < row.size(); ++i) insert.bindAt(i, row[i]);
            insert.execute();
        }
    }
    db.commitRetaining();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("PDF"));
    QDir().mkpath(dir.filePath("Backup"));
    const QString path = dir.filePath("years.fdb");
    if (bench::buildYearsOfReviews(path, kReviews) != kReviews ||
        !runTool("gfix", {"-write", "sync", "-user", "SYSDBA", path}))
        return 1;
    QStringList keys;
    // Spread over the file, not the last ones written.
    for (int i = 0; i < kTransferred; ++i)
        keys << bench::yearsReviewKey(i * (kReviews / kTransferred));

    Database db;
    db.open(path);
    const QStringList tables = bench::yearsReviewTables(db);
    TdmReviewTransfers& transfers = *dmReviewTransfers();
    transfers.SetDatabase(db);
    transfers.ShowProgress = false;
    QStringList messages;
    transfers.OnMessage = [&](const QString& text) { messages << text; };
    const QString archive = dir.filePath("transfer.zip");

    QStringList imported;
    double bestExport = 1e18, bestImport = 1e18, bestOurs = 1e18, bestBare = 1e18;
    for (int turn = 0; turn < 3; ++turn) {
        QElapsedTimer t;
        t.start();
        if (!transfers.ExportReviews(keys, archive))
            return 1;
        const double exportMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const ReviewImportResult r = transfers.ImportReviews(keys, archive);
        const double importMs = t.nsecsElapsed() / 1e6;
        if (!r.imported || !messages.isEmpty()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(messages.join('\n')));
            return 1;
        }
        // The import folds the actions of older reviews as the restore does:
        // the rows as the first import left them are the ones to keep.
        if (turn == 0)
            imported = snapshot(db, tables, keys);
        bestExport = std::min(bestExport, exportMs);
        bestImport = std::min(bestImport, importMs);
        bestOurs = std::min(bestOurs, exportMs + importMs);

        t.restart();
        bareTransfer(db, tables, keys);
        bestBare = std::min(bestBare, t.nsecsElapsed() / 1e6);
    }
    // Both ways leave the rows as they were.
    if (snapshot(db, tables, keys) != imported) {
        std::fprintf(stderr, "the transferred rows changed\n");
        return 1;
    }
    std::printf("%d reviews of %d; archive %.0f KB; database %.1f MB\n", kTransferred, kReviews,
                QFileInfo(archive).size() / 1e3, QFileInfo(path).size() / 1e6);
    std::printf("ours: export %.0f ms + import %.0f ms = %.0f ms\n", bestExport, bestImport,
                bestOurs);
    std::printf("bare statements: read, delete and insert %.0f ms\n", bestBare);
    std::printf("ratio transfer = %.2f\n", bestOurs / bestBare);
    return 0;
}
