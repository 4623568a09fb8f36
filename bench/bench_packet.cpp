// The whole path a backup and restore take for one table of 100,000 rows of
// mixed types: table -> packet -> zip, then unzip -> packet -> table in a fresh
// database, against a gbak backup and restore of the same database in the
// same run.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "exchange/XMLDataTransfer.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/ZipArchive.h"

namespace {

const int kRows = 100000;
const char* kTable =
    "CREATE TABLE BR (REVKEY VARCHAR(13) NOT NULL PRIMARY KEY, NAME_ VARCHAR(120), "
    "FED_NUM VARCHAR(8), REVDATE DATE, REVTYPE CHAR(1), MILETOT DOUBLE PRECISION, "
    "RATE NUMERIC(9,2), FACTOR1_A SMALLINT, DRIVERS INTEGER, S_A VARCHAR(1), "
    "REMARKS BLOB SUB_TYPE 1)";

bool runGbak(const QStringList& args) {
    QProcess p;
    p.start("gbak", args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "gbak failed: %s\n", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

void fill(const QString& path) {
    Database db;
    db.setIdleCommitInterval(0);
    db.create(path, 8192, false);
    db.execute(kTable);
    db.commit();
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    Statement ins(db,
                  "INSERT INTO BR VALUES (:K, :N, :F, :D, :T, :M, :R, :A, :C, :S, :X)");
    for (int i = 0; i < kRows; ++i) {
        ins.bind({{"K", QStringLiteral("K%1").arg(i, 12, 10, QChar('0'))},
                  {"N", QStringLiteral("Carrier & sons no. %1 of the benchmark").arg(i)},
                  {"F", QString::number(i)},
                  {"D", when.addSecs(i)},
                  {"T", "C"},
                  {"M", i * 1.5},
                  {"R", QString::number(i % 10000) + ".25"},
                  {"A", i % 7},
                  {"C", i},
                  {"S", i % 3 == 0 ? QVariant() : QVariant("I")},
                  {"X", i % 10 == 0 ? QVariant(QStringLiteral("Note\r\nline two")) : QVariant()}});
        ins.execute();
    }
    db.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("bench.fdb");
    fill(dbPath);

    // Ours: the table to a packet in a zip, then into a fresh database.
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
    const double toPacket = t.elapsed();
    if (!ZipArchive::add(zip, work, "*.xml").ok())
        return 1;
    const double write = t.elapsed();
    const qint64 packetBytes = QFileInfo(work + "/BR.xml").size();
    QFile::remove(work + "/BR.xml");
    t.restart();
    const QString out = dir.filePath("out");
    if (!ZipArchive::extract(zip, "BR.xml", out).ok())
        return 1;
    const double unzip = t.elapsed();
    {
        Database db;
        db.setIdleCommitInterval(0);
        db.create(dir.filePath("ours.fdb"), 8192, false);
        db.execute(kTable);
        db.commit();
        Table target(db, "BR");
        target.open();
        LoadXmlIntoDataset(out + "/BR.xml", target);
        db.commit();
        if (db.value("select count(*) from BR").toInt() != kRows) {
            std::fprintf(stderr, "loaded %d rows\n", db.value("select count(*) from BR").toInt());
            return 1;
        }
    }
    const double read = t.elapsed();

    // gbak: backup to a file and restore into a new database.
    const QString fbk = dir.filePath("bench.fbk");
    t.restart();
    if (!runGbak({"-b", "-user", "SYSDBA", dbPath, fbk}))
        return 1;
    const double backup = t.elapsed();
    t.restart();
    if (!runGbak({"-c", "-user", "SYSDBA", fbk, dir.filePath("restored.fdb")}))
        return 1;
    const double restore = t.elapsed();

    std::printf("packet %.1f MB in a %.1f MB zip\n", packetBytes / 1e6, QFileInfo(zip).size() / 1e6);
    std::printf("ours: table to packet %.0f ms, zip %.0f ms, unzip %.0f ms, packet to table %.0f ms\n",
                toPacket, write - toPacket, unzip, read - unzip);
    std::printf("gbak: backup %.0f ms, restore %.0f ms\n", backup, restore);
    std::printf("ratio packet = %.3f\n", (write + read) / (backup + restore));
    return 0;
}
