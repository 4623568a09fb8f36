// Backs up and restores a generated database of about 300,000 review-table rows
// (notes with text blobs among them) with the backup engine, against a gbak
// backup and restore of the same database in the same run, three rounds taking
// turns, the medians counting. Then backs up
// databases of years (5,000 and 20,000 reviews) as vaultsave does (the users'
// data and their reference data), against gbak -b of the same file, restores
// that backup three times over a copy of the same file (the user's own
// database, forced writes on as shipped) and times the first backup after
// each restore against a backup of the file never restored, in the same round.
//
// Our restore goes over a copy of the database that holds the rows it
// replaces, as the user's does (forced writes on, as shipped: the restore
// turns them off and on again itself, inside the timing); gbak restores into a
// new file, with forced writes off and on at the end.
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

struct VaultsaveFigures {
    double ratio = -1;  // ours over gbak -b, before any restore
    double after = 0;   // the first backup after a restore over one of the file never restored
    double growth = 0;  // the file after a later restore over the file after the first
};

// vaultsave's backup of a database of years against gbak -b, each run three
// times (the side that goes first taking turns; the median of each counts, as
// a slow spell of a shared machine would otherwise decide). Then three rounds:
// the archive restored over a copy of the file and the first backup after it,
// beside a backup of the file never restored.
VaultsaveFigures vaultsaveShape(const QString& folder, int reviews) {
    VaultsaveFigures out;
    constexpr int kRounds = 3;
    double packets[kRounds] = {};  // of each of our runs: until every packet was written
    const QDir dir(folder);
    const QString path = dir.filePath(QStringLiteral("years%1.fdb").arg(reviews));
    if (bench::buildYearsOfReviews(path, reviews) != reviews ||
        !runTool("gfix", {"-write", "sync", "-user", "SYSDBA", path}))
        return out;
    // The archive of the first backup is kept: it is what the user restores.
    const QString kept = dir.filePath(QStringLiteral("Backup/years%1.zip").arg(reviews));
    // Our backup of file into an archive of its own; the archive of the first
    // one is kept. packetsMs, when given, takes when every packet was written.
    const auto ours = [&](const QString& file, const QString& name, double* ms,
                          double* packetsMs = nullptr) {
        const QString archive = dir.filePath(QStringLiteral("Backup/%1.zip").arg(name));
        Database db;
        db.open(file);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        QElapsedTimer t;
        engine.OnProgress = [&](int percent, const QString& table) {
            if (packetsMs && percent == 100 && table == QLatin1String("NoTable"))
                *packetsMs = double(t.elapsed());
        };
        ::sync();
        t.start();
        if (!engine.BackupComponents(backup::bcUserData | backup::bcUserRefData, archive))
            return false;
        *ms = double(t.elapsed());
        if (!QFile::exists(kept))
            return QFile::rename(archive, kept);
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
            kRounds,
            [&](int round) {
                return ours(path, QStringLiteral("years%1-%2").arg(reviews).arg(round), &o[round],
                            &packets[round]);
            },
            [&](int round) { return gbak(round, &g[round]); }))
        return out;
    const double middleOurs = bench::median(o), middleGbak = bench::median(g);
    std::printf(
        "vaultsave, %d reviews (database %.1f MB): ours %.0f ms (runs %.0f, %.0f, %.0f; every "
        "packet written after %.0f, %.0f, %.0f), gbak -b %.0f ms (runs %.0f, %.0f, %.0f), "
        "ours / gbak -b = %.3f\n",
        reviews, QFileInfo(path).size() / 1e6, middleOurs, o[0], o[1], o[2], packets[0], packets[1],
        packets[2], middleGbak, g[0], g[1], g[2], middleOurs / middleGbak);
    out.ratio = middleOurs / middleGbak;

    // The user restores the archive over the database and backs it up again:
    // the first backup after the restore is the first reader of the restored
    // tables. The restore goes over a copy of the database as it stands (the
    // user's own file, rows and all), so that the file never restored stays
    // beside it, and each round also backs that one up: the machine's speed
    // drifts by a quarter within a minute (the same fixed work timed again
    // and again), and a pair timed together shares the drift where backups
    // timed a few minutes apart do not. The sides of a pair take turns going
    // first; the median of the rounds' after / before counts.
    const QString restoredPath = dir.filePath(QStringLiteral("restored%1.fdb").arg(reviews));
    if (!QFile::copy(path, restoredPath))
        return out;
    QFile::setPermissions(restoredPath, QFile::ReadOwner | QFile::WriteOwner);
    QList<double> restores(kRounds), before(kRounds), after(kRounds), pairs(kRounds);
    QList<qint64> sizes(kRounds);
    const auto restoreAndBackUp = [&](int round) {
        {
            Database db;
            db.open(restoredPath);
            TdmBackupRestore engine;
            engine.SetDatabase(db);
            engine.ShowMessages = true;
            ::sync();
            QElapsedTimer t;
            t.start();
            if (!engine.RestoreArchive(kept).ok())
                return false;
            restores[round] = double(t.elapsed());
        }
        sizes[round] = QFileInfo(restoredPath).size();
        return ours(restoredPath, QStringLiteral("after%1-%2").arg(reviews).arg(round),
                    &after[round]);
    };
    if (!bench::takingTurns(
            kRounds,
            [&](int round) {
                return ours(path, QStringLiteral("before%1-%2").arg(reviews).arg(round),
                            &before[round]);
            },
            restoreAndBackUp))
        return out;
    for (int round = 0; round < kRounds; ++round) pairs[round] = after[round] / before[round];
    out.after = bench::median(pairs);
    out.growth = double(std::max(sizes[1], sizes[2])) / double(sizes[0]);
    std::printf(
        "  restored over a copy of itself: %.0f, %.0f, %.0f ms, the file %.1f, %.1f, %.1f MB "
        "after each; the first backup after each %.0f, %.0f, %.0f ms, beside a backup of the file "
        "never restored %.0f, %.0f, %.0f ms; after / before = %.3f (rounds %.3f, %.3f, %.3f), "
        "size after restores 2 and 3 over after 1 = %.3f\n",
        restores[0], restores[1], restores[2], sizes[0] / 1e6, sizes[1] / 1e6, sizes[2] / 1e6,
        after[0], after[1], after[2], before[0], before[1], before[2], out.after, pairs[0],
        pairs[1], pairs[2], out.growth);
    QFile::remove(restoredPath);
    QFile::remove(kept);
    QFile::remove(path);
    return out;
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
        // The user's case: the restore goes over the database that holds
        // the rows it replaces (a copy of it, forced writes on as shipped).
        const QString restoredPath = dir.filePath(QStringLiteral("ours%1.fdb").arg(round));
        if (!QFile::copy(dbPath, restoredPath))
            return false;
        QFile::setPermissions(restoredPath, QFile::ReadOwner | QFile::WriteOwner);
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
        db.close();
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

    double vaultsave = 0, after = 0, growth = 0;
    for (const int reviews : {5000, 20000}) {
        const VaultsaveFigures f = vaultsaveShape(dir.path(), reviews);
        if (f.ratio < 0)
            return 1;
        vaultsave = std::max(vaultsave, f.ratio);
        after = std::max(after, f.after);
        growth = std::max(growth, f.growth);
    }
    QStringList missed;
    if (vaultsave > 1.0)
        missed << QStringLiteral("vaultsave over 1.0");
    if (backupRatio > 1.0)
        missed << QStringLiteral("backup over 1.0");
    if (after > 1.2)
        missed << QStringLiteral("first backup after a restore over 1.2");
    if (growth > 1.1)
        missed << QStringLiteral("file grew by more than 10 % over three restores");
    // Every figure a goal reads is on the last line.
    std::printf(
        "ratio vaultsave = %.3f (goal <= 1.0), backup %.3f (goal <= 1.0), first backup after a "
        "restore %.3f (goal <= 1.2), growth over three restores %.3f (goal <= 1.1)%s\n",
        vaultsave, backupRatio, after, growth,
        missed.isEmpty()
            ? ""
            : qPrintable(QStringLiteral(" (missed: %1)").arg(missed.join(QStringLiteral("; ")))));
    return 0;
}
