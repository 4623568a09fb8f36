// Exports 100 reviews of a database of years (5,000 reviews, every review
// table) into a review transfer archive and imports them again, against
// reading the same rows with bare statements and writing them back (delete,
// then a prepared insert per row), in the same run on the same database, with
// forced writes on as users have them. Five rounds, the side that goes first
// taking turns; the medians count.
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

    constexpr int kRounds = 5;
    QStringList imported;
    QList<double> exports, imports, ours, bare, oursCpu, bareCpu;
    const bool ok = bench::takingTurns(
        kRounds,
        [&](int) {
            bench::Stopwatch t;
            if (!transfers.ExportReviews(keys, archive))
                return false;
            const double exportMs = t.wallMs();
            const ReviewImportResult r = transfers.ImportReviews(keys, archive);
            const double cpu = t.cpuMs(), ms = t.wallMs();
            if (!r.imported || !messages.isEmpty()) {
                std::fprintf(stderr, "import failed: %s\n", qPrintable(messages.join('\n')));
                return false;
            }
            // The import folds the actions of older reviews as the restore
            // does: the rows as the first import left them are the ones to keep.
            if (imported.isEmpty())
                imported = snapshot(db, tables, keys);
            exports << exportMs;
            imports << ms - exportMs;
            ours << ms;
            oursCpu << cpu;
            return true;
        },
        [&](int) {
            bench::Stopwatch t;
            bareTransfer(db, tables, keys);
            bare << t.wallMs();
            bareCpu << t.cpuMs();
            return true;
        });
    if (!ok)
        return 1;
    // Both ways leave the rows as they were.
    if (snapshot(db, tables, keys) != imported) {
        std::fprintf(stderr, "the transferred rows changed\n");
        return 1;
    }
    std::printf("%d reviews of %d; archive %.0f KB; database %.1f MB\n", kTransferred, kReviews,
                QFileInfo(archive).size() / 1e3, QFileInfo(path).size() / 1e6);
    using bench::median;
    std::printf("ours: export %.0f ms + import %.0f ms = %.0f ms (cpu %.0f ms)\n", median(exports),
                median(imports), median(ours), median(oursCpu));
    std::printf("bare statements: read, delete and insert %.0f ms (cpu %.0f ms)\n", median(bare),
                median(bareCpu));
    std::printf("cpu ratio %.2f\n", median(oursCpu) / median(bareCpu));
    std::printf("ratio transfer = %.2f\n", median(ours) / median(bare));
    return 0;
}
