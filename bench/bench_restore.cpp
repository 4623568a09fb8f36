// Restores a backup archive of about 815,000 generated review-table rows into
// the database as shipped (forced writes on, as users have it), against a
// gbak restore of the same rows into a new database, in the same run. Only the
// restores are timed. Each side runs twice, in the order ours, gbak, gbak,
// ours, and its faster run counts: the speed of a shared machine changes for
// seconds at a time, and a slow spell over one side alone would decide the
// ratio.
#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchTools.h"
#include "bench/ReviewTables.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace {

// CPU seconds (user + system) of this process so far, every thread.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Pages this process has touched for the first time so far: on some virtual
// machines each costs tens of microseconds.
long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

const int kReviews = 27170;  // 30 rows each: 815,100 rows

bool copyShipped(const QString& to) {
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), to))
        return false;
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("PDF"));
    QDir().mkpath(dir.filePath("Backup"));
    const QString dbPath = dir.filePath("bench.fdb");
    if (!copyShipped(dbPath) || !runTool("gfix", {"-write", "async", "-user", "SYSDBA", dbPath}))
        return 1;
    int rows = 0;
    const QString archive = dir.filePath("Backup/bench.zip");
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        rows = bench::fillReviewTables(db, kReviews);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        if (!engine.BackupComponents(backup::bcUserData, archive))
            return 1;
    }
    const QString fbk = dir.filePath("bench.fbk");
    if (!runTool("gbak", {"-b", "-user", "SYSDBA", dbPath, fbk}))
        return 1;

    struct Run {
        double ms = 0;
        double cpu = 0;
        long faults = 0;
    };
    // Ours into a fresh copy of the shipped database; false when it fails or
    // restores another number of rows.
    const auto restoreOurs = [&](int round, Run* run) {
        const QString target = dir.filePath(QStringLiteral("ours%1.fdb").arg(round));
        if (!copyShipped(target))
            return false;
        {
            Database db;
            db.setIdleCommitInterval(0);
            db.open(target);
            TdmBackupRestore engine;
            engine.SetDatabase(db);
            engine.ShowMessages = true;
            const double cpu0 = cpuSeconds();
            const long faults0 = pageFaults();
            QElapsedTimer t;
            t.start();
            if (!engine.RestoreArchive(archive).ok())
                return false;
            run->ms = double(t.elapsed());
            run->cpu = cpuSeconds() - cpu0;
            run->faults = pageFaults() - faults0;
            const qlonglong restored = bench::reviewTableRows(db);
            if (restored != rows) {
                std::fprintf(stderr, "restored %lld of %d rows\n", restored, rows);
                return false;
            }
        }
        QFile::remove(target);
        return true;
    };
    const auto restoreGbak = [&](int round, double* ms) {
        const QString target = dir.filePath(QStringLiteral("restored%1.fdb").arg(round));
        QElapsedTimer t;
        t.start();
        if (!runTool("gbak", {"-c", "-user", "SYSDBA", fbk, target}))
            return false;
        *ms = double(t.elapsed());
        QFile::remove(target);
        return true;
    };
    Run ours[2];
    double gbak[2] = {0, 0};
    if (!restoreOurs(0, &ours[0]) || !restoreGbak(0, &gbak[0]) || !restoreGbak(1, &gbak[1]) ||
        !restoreOurs(1, &ours[1]))
        return 1;
    const Run& best = ours[0].ms <= ours[1].ms ? ours[0] : ours[1];
    const double bestGbak = std::min(gbak[0], gbak[1]);

    std::printf("%d review-table rows; archive %.1f MB\n", rows, QFileInfo(archive).size() / 1e6);
    std::printf("ours: restore %.0f ms (%.0f ms of CPU, %ld page faults); runs %.0f and %.0f ms\n",
                best.ms, best.cpu * 1000, best.faults, ours[0].ms, ours[1].ms);
    std::printf("gbak: restore %.0f ms; runs %.0f and %.0f ms\n", bestGbak, gbak[0], gbak[1]);
    std::printf("ratio restore = %.3f\n", best.ms / bestGbak);
    return 0;
}
