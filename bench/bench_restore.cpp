// Restores backup archives into the database as shipped (forced writes on, as
// users have it), against a gbak restore of the same database into a new one,
// in the same run: about 815,000 generated rows of five review tables, and a
// database of years (5,000 reviews in every review table with their indexes,
// about 100 MB). Only the restores are timed. Each side runs three times, the
// side that goes first taking turns, and its median run counts: the speed of a
// shared machine changes for seconds at a time, and a slow spell over one side
// alone would decide the ratio. The last line is the worse of the two ratios.
#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/BenchTools.h"
#include "bench/ReviewTables.h"
#include "bench/YearsOfReviews.h"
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
const int kYearsReviews = 5000;

bool copyShipped(const QString& to) {
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), to))
        return false;
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// The rows of every review table.
qlonglong allReviewRows(Database& db) {
    qlonglong rows = 0;
    for (const QString& table : bench::yearsReviewTables(db))
        rows += db.value(QStringLiteral("select count(*) from ") + table).toLongLong();
    return rows;
}

struct Run {
    double ms = 0;
    double cpu = 0;
    long faults = 0;
};

// Backs the review tables of source up with our engine and the whole file
// with gbak, then restores each twice (ours, gbak, gbak, ours); prints the
// times and returns ours over gbak's, or -1 on failure. countRows counts what
// a restore must bring back.
double compare(const char* what, const QString& source, const QString& folder,
               const std::function<qlonglong(Database&)>& countRows) {
    const QDir dir(folder);
    const QString archive = dir.filePath(QStringLiteral("Backup/%1.zip").arg(what));
    qlonglong rows = 0;
    {
        Database db;
        db.open(source);
        rows = countRows(db);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        if (!engine.BackupComponents(backup::bcUserData, archive))
            return -1;
    }
    const QString fbk = dir.filePath(QStringLiteral("%1.fbk").arg(what));
    if (!runTool("gbak", {"-b", "-user", "SYSDBA", source, fbk}))
        return -1;

    // Ours into a fresh copy of the shipped database; false when it fails or
    // restores another number of rows.
    const auto restoreOurs = [&](int round, Run* run) {
        const QString target = dir.filePath(QStringLiteral("ours%1.fdb").arg(round));
        if (!copyShipped(target))
            return false;
        {
            Database db;
            db.open(target);
            TdmBackupRestore engine;
            engine.SetDatabase(db);
            engine.ShowMessages = true;
            // Each side starts with every earlier write on disk (the copy
            // just made, the other side's database), so that neither pays
            // for the writeback of files it did not write.
            ::sync();
            const double cpu0 = cpuSeconds();
            const long faults0 = pageFaults();
            QElapsedTimer t;
            t.start();
            if (!engine.RestoreArchive(archive).ok())
                return false;
            run->ms = double(t.elapsed());
            run->cpu = cpuSeconds() - cpu0;
            run->faults = pageFaults() - faults0;
            const qlonglong restored = countRows(db);
            if (restored != rows) {
                std::fprintf(stderr, "restored %lld of %lld rows\n", restored, rows);
                return false;
            }
        }
        QFile::remove(target);
        return true;
    };
    const auto restoreGbak = [&](int round, double* ms) {
        const QString target = dir.filePath(QStringLiteral("restored%1.fdb").arg(round));
        if (!bench::timeTool("gbak", {"-c", "-user", "SYSDBA", fbk, target}, ms))
            return false;
        QFile::remove(target);
        return true;
    };
    constexpr int kRounds = 3;
    Run ours[kRounds];
    double gbak[kRounds] = {};
    if (!bench::takingTurns(
            kRounds, [&](int round) { return restoreOurs(round, &ours[round]); },
            [&](int round) { return restoreGbak(round, &gbak[round]); }))
        return -1;
    Run byTime[kRounds];
    std::copy(ours, ours + kRounds, byTime);
    std::sort(byTime, byTime + kRounds, [](const Run& a, const Run& b) { return a.ms < b.ms; });
    const Run& middle = byTime[kRounds / 2];
    const double middleGbak = bench::median(QList<double>(gbak, gbak + kRounds));
    std::printf("%s: %lld review-table rows; database %.1f MB, archive %.1f MB\n", what, rows,
                QFileInfo(source).size() / 1e6, QFileInfo(archive).size() / 1e6);
    std::printf(
        "  ours: restore %.0f ms (%.0f ms of CPU, %ld page faults); runs %.0f, %.0f and %.0f ms\n",
        middle.ms, middle.cpu * 1000, middle.faults, ours[0].ms, ours[1].ms, ours[2].ms);
    std::printf("  gbak: restore %.0f ms; runs %.0f, %.0f and %.0f ms\n", middleGbak, gbak[0],
                gbak[1], gbak[2]);
    const double ratio = middle.ms / middleGbak;
    std::printf("  ratio %.3f\n", ratio);
    QFile::remove(archive);
    QFile::remove(fbk);
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("PDF"));
    QDir().mkpath(dir.filePath("Backup"));

    const QString rowsPath = dir.filePath("rows.fdb");
    if (!copyShipped(rowsPath) ||
        !runTool("gfix", {"-write", "async", "-user", "SYSDBA", rowsPath}))
        return 1;
    {
        Database db;
        db.open(rowsPath);
        bench::fillReviewTables(db, kReviews);
    }
    const double rowsRatio = compare("rows", rowsPath, dir.path(), bench::reviewTableRows);
    QFile::remove(rowsPath);
    if (rowsRatio < 0)
        return 1;

    const QString yearsPath = dir.filePath("years.fdb");
    if (bench::buildYearsOfReviews(yearsPath, kYearsReviews) != kYearsReviews)
        return 1;
    const double yearsRatio = compare("years", yearsPath, dir.path(), allReviewRows);
    if (yearsRatio < 0)
        return 1;
    // Every figure a goal reads is on the last line.
    std::printf("ratio restore = %.3f, rows %.3f, years %.3f\n", std::max(rowsRatio, yearsRatio),
                rowsRatio, yearsRatio);
    return 0;
}
