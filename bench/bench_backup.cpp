// Backs up and restores a generated database of about 300,000 review-table rows
// (notes with text blobs among them) with the backup engine, against a gbak
// backup and restore of the same database in the same run.
//
// gbak restores with forced writes off and turns them on at the end; our
// restore target (a fresh copy of the shipped database) is treated the same,
// the switch back inside the timing, so both pay for the same kind of writes.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchTools.h"
#include "bench/ReviewTables.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace {

const int kReviews = 10000;  // about 300,000 rows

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
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        rows = bench::fillReviewTables(db, kReviews);
    }

    // Ours: the review tables into an archive, then into a fresh copy of the
    // shipped database (as gbak restores into a new file).
    const QString archive = dir.filePath("Backup/bench.zip");
    QElapsedTimer t;
    double backup = 0, restore = 0, packets = 0;
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        // The engine reports 100 % once every table is in its packet; the
        // archive is written after that.
        engine.OnProgress = [&](int percent, const QString& table) {
            if (percent == 100 && table == QLatin1String("NoTable"))
                packets = t.elapsed();
        };
        t.start();
        if (!engine.BackupComponents(backup::bcUserData, archive))
            return 1;
        backup = t.elapsed();
        db.close();
    }
    {
        const QString restoredPath = dir.filePath("ours.fdb");
        if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), restoredPath))
            return 1;
        QFile::setPermissions(restoredPath, QFile::ReadOwner | QFile::WriteOwner);
        if (!runTool("gfix", {"-write", "async", "-user", "SYSDBA", restoredPath}))
            return 1;
        Database db;
        db.setIdleCommitInterval(0);
        db.open(restoredPath);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        t.restart();
        const RestoreResult r = engine.RestoreArchive(archive);
        if (!r.ok())
            return 1;
        const qlonglong restored = bench::reviewTableRows(db);
        if (restored != rows) {
            std::fprintf(stderr, "restored %lld of %d rows\n", restored, rows);
            return 1;
        }
        db.close();
        if (!runTool("gfix", {"-write", "sync", "-user", "SYSDBA", restoredPath}))
            return 1;
        restore = t.elapsed();
    }

    // gbak: backup to a file and restore into a new database.
    const QString fbk = dir.filePath("bench.fbk");
    t.restart();
    if (!runTool("gbak", {"-b", "-user", "SYSDBA", dbPath, fbk}))
        return 1;
    const double gbakBackup = t.elapsed();
    t.restart();
    if (!runTool("gbak", {"-c", "-user", "SYSDBA", fbk, dir.filePath("restored.fdb")}))
        return 1;
    const double gbakRestore = t.elapsed();

    std::printf("%d review-table rows; archive %.1f MB, gbak file %.1f MB\n", rows,
                QFileInfo(archive).size() / 1e6, QFileInfo(fbk).size() / 1e6);
    std::printf(
        "ours: backup %.0f ms (tables to packets %.0f ms, archive %.0f ms), restore %.0f ms\n",
        backup, packets, backup - packets, restore);
    std::printf("gbak: backup %.0f ms, restore %.0f ms\n", gbakBackup, gbakRestore);
    std::printf("backup alone: ours / gbak -b = %.3f\n", backup / gbakBackup);
    std::printf("ratio backup = %.3f\n", (backup + restore) / (gbakBackup + gbakRestore));
    return 0;
}
