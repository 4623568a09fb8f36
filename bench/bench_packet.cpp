// The whole path a backup and restore take for one table of 100,000 rows of
// mixed types: table -> packet -> zip, then unzip -> packet -> table in a fresh
// database (created and given the table as part of the time), against a gbak
// backup and restore of the same database in the same run. Each step is the
// one the backup or the restore takes: the packet written straight from the
// select, the packet inflated into memory, read on a thread of its own and
// stored by the restore's table writer. The database backed up writes as
// shipped (forced writes on); both restores write without them and turn them
// on at the end (gbak as the backup has them), inside the timing.
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/BenchTools.h"
#include "exchange/XMLDataTransfer.h"
#include "exchange/backup/PacketTableWriter.h"
#include "platform/db/BulkWrites.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/ZipArchive.h"

namespace {

const int kRows = 100000;
const char* kTable =
    "CREATE TABLE BR (REVKEY VARCHAR(13) NOT NULL PRIMARY KEY, NAME_ VARCHAR(120), "
    "FED_NUM VARCHAR(8), REVDATE DATE, REVTYPE CHAR(1), MILETOT DOUBLE PRECISION, "
    "RATE NUMERIC(9,2), FACTOR1_A SMALLINT, DRIVERS INTEGER, S_A VARCHAR(1), "
    "REMARKS BLOB SUB_TYPE 1)";

void fill(const QString& path) {
    Database db;
    db.create(path);
    db.execute(kTable);
    db.commit();
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    Statement ins(db, "INSERT INTO BR VALUES (:K, :N, :F, :D, :T, :M, :R, :A, :C, :S, :X)");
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

struct Ours {
    double toPacket = 0, zip = 0, toTable = 0;
    // Parts of toTable: the fresh database and its table (while the packet
    // is inflated and read), the packet's rows into the table, the commit.
    double create = 0, load = 0, commit = 0;
    double total() const { return toPacket + zip + toTable; }
};

// One backup and restore of ours, in folders of its own under dir.
bool runOurs(const QString& dbPath, const QString& dir, Ours* o, qint64* packetBytes,
             qint64* zipBytes) {
    QElapsedTimer t;
    t.start();
    const QString work = dir + "/work";
    const QString zip = dir + "/backup.zip";
    QDir().mkpath(work);
    {
        Database db;
        db.open(dbPath);
        // As the backup writes a table: straight from the statement into a
        // working file that only goes into the archive (not synced to disk).
        SaveSelectAsWorkingXml(db, "select * from BR", work + "/BR.xml");
    }
    o->toPacket = t.restart();
    if (!ZipArchive::add(zip, work, "*.xml").ok())
        return false;
    o->zip = t.restart();
    *packetBytes = QFileInfo(work + "/BR.xml").size();
    *zipBytes = QFileInfo(zip).size();
    QFile::remove(work + "/BR.xml");
    // As the restore reads a table's packet: its reader, made ahead of the
    // table's turn, inflates the packet from the archive into memory and
    // parses it on a thread of its own (here while the database is made);
    // the restore's writer stores the rows under a savepoint as they come.
    t.restart();
    DataPacket::BatchReader rows(
        [&] {
            QByteArray text;
            const ZipResult r = ZipArchive::read(zip, "BR.xml", &text);
            if (!r.ok())
                throw RavloError(r.text);
            return text;
        },
        zip + " (BR.xml)");
    Database db;
    db.create(dir + "/ours.fdb");
    // As the restore writes: forced writes off until its one commit.
    BulkWritesScope bulk(db);
    db.execute(kTable);
    db.commit();
    o->create = t.restart();
    db.inSavepoint(QStringLiteral("BENCH_PACKET"), [&] {
        std::unique_ptr<backup::PacketTableWriter> writer;
        backup::PacketWriteOptions options;
        options.rowsTogether = true;
        rows.takeAll([&](const DataPacket& batch) {
            if (!writer)
                writer = std::make_unique<backup::PacketTableWriter>(db, "BR", batch, options);
            for (const QVariantList& row : batch.rows) writer->insert(row);
        });
        if (writer)
            writer->finish();
    });
    o->load = t.restart();
    db.commit();
    // As the restore leaves the database: writing as shipped.
    bulk.end();
    o->commit = t.elapsed();
    o->toTable = o->create + o->load + o->commit;
    const int n = db.value("select count(*) from BR").toInt();
    if (n != kRows) {
        std::fprintf(stderr, "loaded %d rows\n", n);
        return false;
    }
    return true;
}

}  // namespace

// Each side runs five times, the side that goes first taking turns; the
// median run of each counts (and the median of each part for the breakdown).
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("bench.fdb");
    fill(dbPath);

    const int kRounds = 5;
    QList<Ours> runs;
    QList<double> gbakBackups, gbakRestores;
    qint64 packetBytes = 0, zipBytes = 0;
    const bool ok = bench::takingTurns(
        kRounds,
        [&](int round) {
            const QString sub = dir.filePath(QStringLiteral("round%1").arg(round));
            QDir().mkpath(sub);
            Ours o;
            // Each side starts with the other's writes on disk, so that
            // neither pays for the writeback of the files the other just made.
            ::sync();
            try {
                if (!runOurs(dbPath, sub, &o, &packetBytes, &zipBytes))
                    return false;
            } catch (const RavloError& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                return false;
            }
            runs << o;
            return true;
        },
        [&](int round) {
            // gbak: backup to a file and restore into a new database.
            const QString sub = dir.filePath(QStringLiteral("round%1").arg(round));
            QDir().mkpath(sub);
            ::sync();
            QElapsedTimer t;
            t.start();
            if (!runTool("gbak", {"-b", "-user", "SYSDBA", dbPath, sub + "/bench.fbk"}))
                return false;
            const double backup = t.restart();
            if (!runTool("gbak",
                         {"-c", "-user", "SYSDBA", sub + "/bench.fbk", sub + "/restored.fdb"}))
                return false;
            gbakBackups << backup;
            gbakRestores << double(t.elapsed());
            return true;
        });
    if (!ok)
        return 1;
    for (int round = 0; round < kRounds; ++round) {
        const Ours& o = runs[round];
        std::printf(
            "round %d: ours %.0f ms (to packet %.0f, zip %.0f, create %.0f, "
            "load %.0f, commit and forced writes on %.0f), gbak %.0f ms\n",
            round + 1, o.total(), o.toPacket, o.zip, o.create, o.load, o.commit,
            gbakBackups[round] + gbakRestores[round]);
    }
    // The medians: of each side's whole run, and of each part on its own.
    using bench::median;
    const auto part = [&](double Ours::*field) {
        QList<double> v;
        for (const Ours& o : runs) v << o.*field;
        return median(v);
    };
    QList<double> totals, gbakTotals;
    for (int i = 0; i < runs.size(); ++i) {
        totals << runs[i].total();
        gbakTotals << gbakBackups[i] + gbakRestores[i];
    }
    Ours best;
    best.toPacket = part(&Ours::toPacket);
    best.zip = part(&Ours::zip);
    best.toTable = part(&Ours::toTable);
    best.create = part(&Ours::create);
    best.load = part(&Ours::load);
    best.commit = part(&Ours::commit);
    const double bestBackup = median(gbakBackups), bestRestore = median(gbakRestores);
    const double bestGbak = median(gbakTotals);
    std::printf("packet %.1f MB in a %.1f MB zip\n", packetBytes / 1e6, zipBytes / 1e6);
    std::printf("ours: table to packet %.0f ms, zip %.0f ms, packet to table %.0f ms\n",
                best.toPacket, best.zip, best.toTable);
    std::printf(
        "ours, packet to table: create database (while the packet is unzipped and read) "
        "%.0f ms, load rows %.0f ms, commit %.0f ms\n",
        best.create, best.load, best.commit);
    std::printf("gbak: backup %.0f ms, restore %.0f ms\n", bestBackup, bestRestore);
    std::printf("backup: ours %.0f ms (packet and zip), gbak -b %.0f ms, ratio %.2f\n",
                best.toPacket + best.zip, bestBackup, (best.toPacket + best.zip) / bestBackup);
    std::printf("ratio packet = %.3f\n", median(totals) / bestGbak);
    return 0;
}
