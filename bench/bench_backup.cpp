// Backs up and restores a generated database of about 300,000 review-table rows
// (notes with text blobs among them) with the backup engine, against a gbak
// backup and restore of the same database in the same run, three rounds taking
// turns, the medians counting. Then backs up
// databases of years (5,000 and 20,000 reviews) as vaultsave does (the users'
// data and their reference data), against gbak -b of the same file.
//
// gbak restores with forced writes off and turns them on at the end; our
// restore target (a fresh copy of the shipped database) is treated the same,
// the switch back inside the timing, so both pay for the same kind of writes.
// Each side starts with every earlier write on disk (sync before its timing),
// so that neither pays for the writeback of files it did not write.
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchTools.h"
#include "bench/ReviewTables.h"
#include "bench/YearsOfReviews.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace {

const int kReviews = 10000;  // about 300,000 rows

// vaultsave's backup of a database of years against gbak -b, each run three
// times (the side that goes first taking turns; the median of each counts, as
// a slow spell of a shared machine would otherwise decide); ours over gbak's,
// or -1.
double vaultsaveShape(const QString& folder, int reviews) {
    constexpr int kRounds = 3;
    double packets[kRounds] = {};  // of each of our runs: until every packet was written
    const QDir dir(folder);
    const QString path = dir.filePath(QStringLiteral("years%1.fdb").arg(reviews));
    if (bench::buildYearsOfReviews(path, reviews) != reviews)
        return -1;
    const auto ours = [&](int round, double* ms) {
        const QString archive = dir.filePath(QStringLiteral("Backup/years%1.zip").arg(round));
        Database db;
        db.open(path);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        QElapsedTimer t;
        engine.OnProgress = [&](int percent, const QString& table) {
            if (percent == 100 && table == QLatin1String("NoTable"))
                packets[round] = double(t.elapsed());
        };
        ::sync();
        t.start();
        if (!engine.BackupComponents(backup::bcUserData | backup::bcUserRefData, archive))
            return false;
        *ms = double(t.elapsed());
        QFile::remove(archive);
        return true;
    };
    const auto gbak = [&](int round, double* ms) {
        const QString fbk = dir.filePath(QStringLiteral("years%1.fbk").arg(round));
        if (!bench::timeTool("gbak", {"-b", "-user", "SYSDBA", path, fbk}, ms))
            return false;
        QFile::remove(fbk);
        return true;
    };
    QList<double> o(kRounds), g(kRounds);
    if (!bench::takingTurns(
            kRounds, [&](int round) { return ours(round, &o[round]); },
            [&](int round) { return gbak(round, &g[round]); }))
        return -1;
    const double middleOurs = bench::median(o), middleGbak = bench::median(g);
    std::printf(
        "vaultsave, %d reviews (database %.1f MB): ours %.0f ms (runs %.0f, %.0f, %.0f; every "
        "packet written after %.0f, %.0f, %.0f), gbak -b %.0f ms (runs %.0f, %.0f, %.0f), "
        "ours / gbak -b = %.3f\n",
        reviews, QFileInfo(path).size() / 1e6, middleOurs, o[0], o[1], o[2], packets[0], packets[1],
        packets[2], middleGbak, g[0], g[1], g[2], middleOurs / middleGbak);
    QFile::remove(path);
    return middleOurs / middleGbak;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("PDF"));
    QDir().mkpath(dir.filePath("Backup"));
    const QString dbPath = dir.filePath("bench.fdb");
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), dbPath))
        return 1;
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    int rows = 0;
    {
        Database db;
        db.open(dbPath);
        rows = bench::fillReviewTables(db, kReviews);
    }

    // Ours: the review tables into an archive, then into a fresh copy of the
    // shipped database (as gbak restores into a new file); each in files of
    // its round.
    const auto ours = [&](int round, double* backup, double* packets, double* restore) {
        const QString archive = dir.filePath(QStringLiteral("Backup/bench%1.zip").arg(round));
        QElapsedTimer t;
        {
            Database db;
            db.open(dbPath);
            TdmBackupRestore engine;
            engine.SetDatabase(db);
            engine.ShowMessages = true;
            // The engine reports 100 % once every table is in its packet; the
            // archive is written after that.
            engine.OnProgress = [&](int percent, const QString& table) {
                if (percent == 100 && table == QLatin1String("NoTable"))
                    *packets = double(t.elapsed());
            };
            ::sync();
            t.start();
            if (!engine.BackupComponents(backup::bcUserData, archive))
                return false;
            *backup = double(t.elapsed());
            db.close();
        }
        const QString restoredPath = dir.filePath(QStringLiteral("ours%1.fdb").arg(round));
        if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), restoredPath))
            return false;
        QFile::setPermissions(restoredPath, QFile::ReadOwner | QFile::WriteOwner);
        if (!runTool("gfix", {"-write", "async", "-user", "SYSDBA", restoredPath}))
            return false;
        Database db;
        db.open(restoredPath);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        ::sync();
        t.restart();
        const RestoreResult r = engine.RestoreArchive(archive);
        if (!r.ok())
            return false;
        *restore = double(t.elapsed());
        // The check of the rows is the benchmark's, not the restore's (the
        // gbak side has none): it stays out of the timing.
        const qlonglong restored = bench::reviewTableRows(db);
        if (restored != rows) {
            std::fprintf(stderr, "restored %lld of %d rows\n", restored, rows);
            return false;
        }
        t.restart();
        db.close();
        if (!runTool("gfix", {"-write", "sync", "-user", "SYSDBA", restoredPath}))
            return false;
        *restore += double(t.elapsed());
        QFile::remove(archive);
        QFile::remove(restoredPath);
        return true;
    };
    // gbak: backup to a file and restore into a new database.
    const auto gbak = [&](int round, double* backup, double* restore) {
        const QString fbk = dir.filePath(QStringLiteral("bench%1.fbk").arg(round));
        const QString restored = dir.filePath(QStringLiteral("restored%1.fdb").arg(round));
        if (!bench::timeTool("gbak", {"-b", "-user", "SYSDBA", dbPath, fbk}, backup) ||
            !bench::timeTool("gbak", {"-c", "-user", "SYSDBA", fbk, restored}, restore))
            return false;
        if (round == 0)
            std::printf("%d review-table rows; gbak file %.1f MB\n", rows,
                        QFileInfo(fbk).size() / 1e6);
        QFile::remove(fbk);
        QFile::remove(restored);
        return true;
    };
    // Three rounds, the side that goes first taking turns; the medians count.
    const int kRounds = 3;
    QList<double> backup(kRounds), packets(kRounds), restore(kRounds), gBackup(kRounds),
        gRestore(kRounds);
    if (!bench::takingTurns(
            kRounds,
            [&](int round) {
                return ours(round, &backup[round], &packets[round], &restore[round]);
            },
            [&](int round) { return gbak(round, &gBackup[round], &gRestore[round]); }))
        return 1;
    QList<double> oursTotal, gbakTotal;
    for (int round = 0; round < kRounds; ++round) {
        std::printf(
            "round %d: ours backup %.0f ms (tables to packets %.0f ms, archive %.0f ms), restore "
            "%.0f ms; gbak backup %.0f ms, restore %.0f ms\n",
            round + 1, backup[round], packets[round], backup[round] - packets[round],
            restore[round], gBackup[round], gRestore[round]);
        oursTotal << backup[round] + restore[round];
        gbakTotal << gBackup[round] + gRestore[round];
    }
    std::printf("backup alone: ours / gbak -b = %.3f\n",
                bench::median(backup) / bench::median(gBackup));
    const double backupRatio = bench::median(oursTotal) / bench::median(gbakTotal);
    std::printf("ratio backup = %.3f\n", backupRatio);

    double vaultsave = 0;
    for (const int reviews : {5000, 20000}) {
        const double r = vaultsaveShape(dir.path(), reviews);
        if (r < 0)
            return 1;
        vaultsave = std::max(vaultsave, r);
    }
    // Every figure a goal reads is on the last line (both goals <= 1.0).
    std::printf("ratio vaultsave = %.3f (goal <= 1.0), backup %.3f (goal <= 1.0)\n", vaultsave,
                backupRatio);
    return 0;
}
