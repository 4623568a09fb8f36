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
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace {

const int kReviews = 10000;
const int kDriversPerReview = 8;     // 80,000 DRDATA rows
const int kDaysPerDriver = 2;        // 160,000 HRSDAILY rows
const int kViolationsPerReview = 4;  // 40,000 VIOLATIONS_DISCOVERED rows
const int kNotesPerReview = 1;       // 10,000 NOTE rows of about 2 KB

QString key(int review) {
    return QStringLiteral("R%1").arg(review, 10, 10, QChar('0'));
}

int fill(Database& db) {
    const QDateTime day(QDate(2025, 3, 1), QTime(0, 0));
    QString memo;
    while (memo.size() < 2000)
        memo +=
            QStringLiteral("Driver log checked against fuel receipts; \"late\" entries noted.\r\n");
    int rows = 0;
    Statement review(db,
                     "INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, NAME_DBA, COUNTRY, TRANDATE, "
                     "S_COMPLETE, ACTION1, MILETOT, ACC_PRATE) "
                     "VALUES (:K, :F, :N, :D, 'US', :T, 'I', '1', :M, :A)");
    Statement driver(db,
                     "INSERT INTO DRDATA (REVKEY, DRKEY, DRTYPE, LNAME, FNAME, HIREDATE) "
                     "VALUES (:K, :D, 'F', :L, :N, :H)");
    Statement daily(db,
                    "INSERT INTO HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) "
                    "VALUES (:K, :D, :C, 'F', :O)");
    Statement violation(db,
                        "INSERT INTO VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, VKEY, FEDSTATE, "
                        "INFORMATION, VIOLATION_DATE) VALUES (:I, :K, :V, 'F', :T, :C)");
    Statement note(db,
                   "INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) "
                   "VALUES (:K, 'PA', :S, 'Part A', :M)");
    int violationId = 0;
    for (int r = 0; r < kReviews; ++r) {
        const QString k = key(r);
        review.bind({{"K", k},
                     {"F", QString::number(100000 + r)},
                     {"N", QStringLiteral("Carrier & Sons no. %1 \u00c9tablissements").arg(r)},
                     {"D", QStringLiteral("Doing business as \"%1\"").arg(r)},
                     {"T", day.addDays(r % 365)},
                     {"M", r * 1234.5},
                     {"A", r / 7.0}});
        review.execute();
        ++rows;
        for (int d = 0; d < kDriversPerReview; ++d) {
            const QString dk = QStringLiteral("%1").arg(d + 1, 5, 10, QChar('0'));
            driver.bind({{"K", k},
                         {"D", dk},
                         {"L", QStringLiteral("O'Driver%1").arg(d)},
                         {"N", QStringLiteral("Pat")},
                         {"H", day.addDays(-d * 30)}});
            driver.execute();
            ++rows;
            for (int c = 0; c < kDaysPerDriver; ++c) {
                daily.bind({{"K", k}, {"D", dk}, {"C", day.addDays(c)}, {"O", 10.5 + c}});
                daily.execute();
                ++rows;
            }
        }
        for (int v = 0; v < kViolationsPerReview; ++v) {
            violation.bind({{"I", ++violationId},
                            {"K", k},
                            {"V", QStringLiteral("395.8(e)                 %1").arg(v)},
                            {"T", QStringLiteral("False log on day %1").arg(v)},
                            {"C", day.addDays(v)}});
            violation.execute();
            ++rows;
        }
        for (int n = 0; n < kNotesPerReview; ++n) {
            note.bind({{"K", k}, {"S", QString::number(n)}, {"M", memo}});
            note.execute();
            ++rows;
        }
    }
    db.commit();
    return rows;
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
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        rows = fill(db);
    }

    // Ours: the review tables into an archive, then into a fresh copy of the
    // shipped database (as gbak restores into a new file).
    const QString archive = dir.filePath("Backup/bench.zip");
    QElapsedTimer t;
    double backup = 0, restore = 0;
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        TdmBackupRestore engine;
        engine.SetDatabase(db);
        engine.ShowMessages = true;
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
        const qlonglong restored =
            db.value("select count(*) from HRSDAILY").toLongLong() +
            db.value("select count(*) from DRDATA").toLongLong() +
            db.value("select count(*) from NOTE").toLongLong() +
            db.value("select count(*) from REVIEW").toLongLong() +
            db.value("select count(*) from VIOLATIONS_DISCOVERED").toLongLong();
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
    std::printf("ours: backup %.0f ms, restore %.0f ms\n", backup, restore);
    std::printf("gbak: backup %.0f ms, restore %.0f ms\n", gbakBackup, gbakRestore);
    std::printf("ratio backup = %.3f\n", (backup + restore) / (gbakBackup + gbakRestore));
    return 0;
}
