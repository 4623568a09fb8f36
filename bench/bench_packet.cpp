// Writes a 100,000-row table as a data packet inside a zip archive and reads it
// back, against a gbak backup and restore of the same table in the same run.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchTools.h"
#include "exchange/XMLDataTransfer.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/ZipArchive.h"

namespace {

const int kRows = 100000;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("bench.fdb");
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.create(dbPath, 8192, false);
        db.execute(
            "CREATE TABLE BR (REVKEY VARCHAR(13) NOT NULL PRIMARY KEY, NAME_ VARCHAR(120), "
            "FED_NUM VARCHAR(8), REVDATE DATE, REVTYPE CHAR(1), MILETOT DOUBLE PRECISION, "
            "FACTOR1_A SMALLINT, S_A VARCHAR(1), REMARKS BLOB SUB_TYPE 1)");
        db.commit();
        const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
        Statement ins(db, "INSERT INTO BR VALUES (:K, :N, :F, :D, :T, :M, :A, :S, :R)");
        for (int i = 0; i < kRows; ++i) {
            ins.bind(
                {{"K", QStringLiteral("K%1").arg(i, 12, 10, QChar('0'))},
                 {"N", QStringLiteral("Carrier & sons no. %1 of the benchmark").arg(i)},
                 {"F", QString::number(i)},
                 {"D", when.addSecs(i)},
                 {"T", "C"},
                 {"M", i * 1.5},
                 {"A", i % 7},
                 {"S", "I"},
                 {"R", i % 10 == 0 ? QVariant(QStringLiteral("Note\r\nline two")) : QVariant()}});
            ins.execute();
        }
        db.commit();
    }

    // Ours: query to packet to zip, then zip to packet to rows in memory.
    QElapsedTimer t;
    t.start();
    const QString work = dir.filePath("work");
    const QString zip = dir.filePath("backup.zip");
    QDir().mkpath(work);
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        Query q(db, "select * from BR");
        SaveQueryAsXml(q, work + "/BR.xml");
    }
    if (!ZipArchive::add(zip, work, "*.xml").ok())
        return 1;
    const double write = t.elapsed();
    QFile::remove(work + "/BR.xml");
    t.restart();
    const QString out = dir.filePath("out");
    if (!ZipArchive::extract(zip, "BR.xml", out).ok())
        return 1;
    MemTable rows;
    DataPacket::load(out + "/BR.xml").fillMemTable(rows);
    const double read = t.elapsed();
    if (rows.recordCount() != kRows) {
        std::fprintf(stderr, "read back %d rows\n", rows.recordCount());
        return 1;
    }
    // gbak: backup to a file and restore into a new database.
    const QString fbk = dir.filePath("bench.fbk");
    t.restart();
    if (!runTool("gbak", {"-b", "-user", "SYSDBA", dbPath, fbk}))
        return 1;
    const double backup = t.elapsed();
    t.restart();
    if (!runTool("gbak", {"-c", "-user", "SYSDBA", fbk, dir.filePath("restored.fdb")}))
        return 1;
    const double restore = t.elapsed();

    // For information: the same rows appended to an empty copy of the table.
    double insert = 0;
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.open(dbPath);
        db.execute(
            "CREATE TABLE BR2 (REVKEY VARCHAR(13) NOT NULL PRIMARY KEY, NAME_ VARCHAR(120), "
            "FED_NUM VARCHAR(8), REVDATE DATE, REVTYPE CHAR(1), MILETOT DOUBLE PRECISION, "
            "FACTOR1_A SMALLINT, S_A VARCHAR(1), REMARKS BLOB SUB_TYPE 1)");
        db.commit();
        t.restart();
        Table target(db, "BR2");
        target.open();
        if (CopyDatasetRows(rows, target) != kRows)
            return 1;
        db.commit();
        insert = t.elapsed();
    }

    std::printf("packet %.1f MB in a %.1f MB zip\n", QFileInfo(out + "/BR.xml").size() / 1e6,
                QFileInfo(zip).size() / 1e6);
    std::printf("ours: write %.0f ms, read %.0f ms (into a table: %.0f ms more)\n", write, read,
                insert);
    std::printf("gbak: backup %.0f ms, restore %.0f ms\n", backup, restore);
    std::printf("ratio packet = %.3f\n", (write + read) / (backup + restore));
    return 0;
}
