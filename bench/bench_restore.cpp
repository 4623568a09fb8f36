// Restores backup archives over the user's own database, the one that holds
// the rows being replaced (forced writes on, as users have it), against a gbak
// restore of the same database into a new one, in the same run: about 815,000
// generated rows of five review tables, and databases of years (5,000 and
// 20,000 reviews in every review table with their indexes). Ours is timed
// until the restore returns: its one commit, the removal of the replaced
// rows' old versions after it and forced writes on again. Each side runs
// three times, the side that goes first taking turns, and the medians count:
// the speed of a shared machine changes for seconds at a time, and a slow
// spell over one side alone would decide the ratio. Our three restores go
// over the same database, as a user restores again and again; the file's
// size after each is held against its size after the first.
//
// Words on the command line keep only the shapes whose names hold one of
// them ("rows", "years5000", "years20000").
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

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// CPU seconds (user + system) so far: of this process (every thread, the
// embedded engine's among them), or of its ended children (gbak, which runs
// the engine in its own process).
double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Pages this process has touched for the first time so far: on some virtual
// machines each costs tens of microseconds.
long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

const int kReviews = 27170;  // 30 rows each: 815,100 rows

// The rows of every review table.
qlonglong allReviewRows(Database& db) {
    qlonglong rows = 0;
    for (const QString& table : bench::yearsReviewTables(db))
        rows += db.value(QStringLiteral("select count(*) from ") + table).toLongLong();
    return rows;
}

struct Run {
    double ms = 0;
    double loadMs = 0;  // until the last table was loaded, before the commit
    double cpu = 0;
    long faults = 0;
    qint64 size = 0;  // the file after the restore
};

struct Figures {
    double ratio = -1;    // ours over gbak's, wall (the goal)
    double cpuRatio = 0;  // the same in CPU time
    double growth = 0;    // the largest size after a later restore over the first's
};

// Backs the review tables of source up with our engine and the whole file
// with gbak, turns the forced writes of source on (as shipped), then restores
// three times each: ours over source, gbak into a new file. Prints the times
// and sizes; ratio -1 on failure. countRows counts what a restore must bring
// back.
Figures compare(const QString& what, const QString& source, const QString& folder,
                const std::function<qlonglong(Database&)>& countRows) {
    Figures out;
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
            return out;
    }
    const QString fbk = dir.filePath(QStringLiteral("%1.fbk").arg(what));
    if (!runTool("gbak", {"-b", "-user", "SYSDBA", source, fbk}) ||
        !runTool("gfix", {"-write", "sync", "-user", "SYSDBA", source}))
        return out;
    const qint64 sizeBefore = QFileInfo(source).size();

    // Ours over source; false when it fails or restores another number of
    // rows.
    const auto restoreOurs = [&](Run* run) {
        Database db;
        db.open(source);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
        QElapsedTimer t;
        engine.OnProgress = [&](int percent, const QString&) {
            if (percent == 100)
                run->loadMs = double(t.elapsed());
        };
        // Each side starts with every earlier write on disk (the other
        // side's database), so that neither pays for the writeback of files
        // it did not write.
        ::sync();
        const double cpu0 = cpuSeconds();
        const long faults0 = pageFaults();
        t.start();
        if (!engine.RestoreArchive(archive).ok())
            return false;
        run->ms = double(t.elapsed());
        run->cpu = cpuSeconds() - cpu0;
        run->faults = pageFaults() - faults0;
        const qlonglong restored = countRows(db);
        db.close();
        run->size = QFileInfo(source).size();
        if (restored != rows) {
            std::fprintf(stderr, "restored %lld of %lld rows\n", restored, rows);
            return false;
        }
        return true;
    };
    const auto restoreGbak = [&](int round, double* ms, double* cpu) {
        const QString target = dir.filePath(QStringLiteral("restored%1.fdb").arg(round));
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        if (!bench::timeTool("gbak", {"-c", "-user", "SYSDBA", fbk, target}, ms))
            return false;
        *cpu = cpuSeconds(RUSAGE_CHILDREN) - cpu0;
        QFile::remove(target);
        return true;
    };
    constexpr int kRounds = 3;
    Run ours[kRounds];
    QList<double> gbak(kRounds), gbakCpu(kRounds);
    if (!bench::takingTurns(
            kRounds, [&](int round) { return restoreOurs(&ours[round]); },
            [&](int round) { return restoreGbak(round, &gbak[round], &gbakCpu[round]); }))
        return out;
    QList<double> ms, cpu;
    for (const Run& r : ours) {
        ms << r.ms;
        cpu << r.cpu;
    }
    const Run* middle =
        std::find_if(ours, ours + kRounds, [&](const Run& r) { return r.ms == bench::median(ms); });
    std::printf("%s: %lld review-table rows; database %.1f MB, archive %.1f MB\n", qPrintable(what),
                rows, sizeBefore / 1e6, QFileInfo(archive).size() / 1e6);
    for (int i = 0; i < kRounds; ++i)
        std::printf(
            "  ours, restore %d over the database: %.0f ms (tables loaded after %.0f, then "
            "commit, forced writes on and the file in the database's place: %.0f), %.0f ms of CPU; "
            "file "
            "%.1f MB after it\n",
            i + 1, ours[i].ms, ours[i].loadMs, ours[i].ms - ours[i].loadMs, ours[i].cpu * 1000,
            ours[i].size / 1e6);
    std::printf("  ours: median %.0f ms (%.0f ms of CPU, %ld page faults)\n", middle->ms,
                bench::median(cpu) * 1000, middle->faults);
    std::printf(
        "  gbak -c into a new file: median %.0f ms, %.0f ms of CPU; runs %.0f, %.0f and "
        "%.0f ms\n",
        bench::median(gbak), bench::median(gbakCpu) * 1000, gbak[0], gbak[1], gbak[2]);
    out.ratio = middle->ms / bench::median(gbak);
    out.cpuRatio = bench::median(cpu) / bench::median(gbakCpu);
    out.growth = double(std::max(ours[1].size, ours[2].size)) / double(ours[0].size);
    std::printf("  ratio %.3f (CPU %.3f); size after restores 2 and 3 over after 1: %.3f\n",
                out.ratio, out.cpuRatio, out.growth);
    QFile::remove(archive);
    QFile::remove(fbk);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("PDF"));
    QDir().mkpath(dir.filePath("Backup"));

    QStringList shapes, missed;
    double worst = 0, worstCpu = 0, worstGrowth = 0;
    const auto take = [&](const QString& name, const Figures& f) {
        if (f.ratio < 0)
            return false;
        shapes << QStringLiteral("%1 %2 (CPU %3, size %4)")
                      .arg(name)
                      .arg(f.ratio, 0, 'f', 3)
                      .arg(f.cpuRatio, 0, 'f', 3)
                      .arg(f.growth, 0, 'f', 3);
        if (f.ratio > 2.0)
            missed << name + QStringLiteral(" over 2.0");
        if (f.growth > 1.10)
            missed << name + QStringLiteral(" file grew by more than 10 %");
        worst = std::max(worst, f.ratio);
        worstCpu = std::max(worstCpu, f.cpuRatio);
        worstGrowth = std::max(worstGrowth, f.growth);
        return true;
    };

    if (bench::chosen(words, QStringLiteral("rows"))) {
        const QString path = dir.filePath("rows.fdb");
        if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), path))
            return 1;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!runTool("gfix", {"-write", "async", "-user", "SYSDBA", path}))
            return 1;
        {
            Database db;
            db.open(path);
            bench::fillReviewTables(db, kReviews);
        }
        if (!take(QStringLiteral("rows"),
                  compare(QStringLiteral("rows"), path, dir.path(), bench::reviewTableRows)))
            return 1;
        QFile::remove(path);
    }
    for (const int reviews : {5000, 20000}) {
        const QString name = QStringLiteral("years%1").arg(reviews);
        if (!bench::chosen(words, name))
            continue;
        const QString path = dir.filePath(name + QStringLiteral(".fdb"));
        if (bench::buildYearsOfReviews(path, reviews) != reviews)
            return 1;
        if (!take(name, compare(name, path, dir.path(), allReviewRows)))
            return 1;
        QFile::remove(path);
    }
    // Every figure a goal reads: each shape's ratio (goal <= 2.0) and its
    // file's growth over three restores (goal <= 1.10).
    std::printf(
        "ratio restore = %.3f (CPU %.3f, growth %.3f): %s%s\n", worst, worstCpu, worstGrowth,
        qPrintable(shapes.join(QStringLiteral(", "))),
        missed.isEmpty() ? "" : qPrintable(QStringLiteral(" (missed: %1)").arg(missed.join("; "))));
    return 0;
}
