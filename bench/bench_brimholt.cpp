// Loads a generated Brimholt extract of about 50 MB, or of the size in MB that
// the first argument gives (census records with cargo, class and review rows,
// and complaints) with TBrimholtData, and reads the same files with cat into
// /dev/null, in the same run. Three rounds, the side that goes first taking
// turns; the medians count.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchTools.h"
#include "exchange/brimholt/TBrimholtData.h"

namespace {

QByteArray row(const TBrimholtLayout& layout, const QByteArray& key, int seed) {
    QByteArray out = key.leftJustified(10, ' ');
    for (int n = 2; n <= int(layout.fields().size()); ++n)
        out += QByteArray::number(seed * 31 + n)
                   .rightJustified(layout.fields()[size_t(n - 1)].width, '0', true);
    return out + "\r\n";
}

QStringList writeExtract(const QString& folder, qint64 bytes) {
    QFile c1(folder + "/cencr1.dat"), c2(folder + "/cencr2.dat"), c3(folder + "/cencr3.dat"),
        c5(folder + "/cencr5.dat"), t1(folder + "/comtrn1.dat"), t2(folder + "/comtrn2.dat");
    for (QFile* f : {&c1, &c2, &c3, &c5, &t1, &t2}) f->open(QIODevice::WriteOnly);
    t1.write(QByteArray(42, 'H') + "\n");
    qint64 total = 0;
    for (int i = 0; total < bytes; ++i) {
        const QByteArray key = "K" + QByteArray::number(i);
        total += c1.write(row(brimholt::CensusLayout(), key, i));
        total += c2.write(row(brimholt::CargoLayout(), key, i));
        total += c3.write(row(brimholt::CarrierClassLayout(), key, i));
        for (int r = 0; r < 3; ++r) total += c5.write(row(brimholt::ReviewLayout(), key, i + r));
        if (i % 10 == 0) {
            total += t1.write(row(brimholt::ComplaintLayout(), key, i));
            total += t2.write(key.leftJustified(10, ' ') + "A complaint text\nover two lines\x1b");
        }
    }
    QStringList files;
    for (QFile* f : {&c1, &c2, &c3, &c5, &t1, &t2}) {
        f->close();
        files << f->fileName();
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const qint64 megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const QStringList files = writeExtract(dir.path(), megabytes * 1'000'000);

    QList<double> ours, peer;
    double first = 0;
    int records = 0;
    const bool ok = bench::takingTurns(
        3,
        [&](int) {
            bench::Stopwatch t;
            TBrimholtData data;
            if (data.LoadFromFolder(dir.path(), "bench") != 0) {
                std::fprintf(stderr, "the extract did not load\n");
                return false;
            }
            records = data.CensusCount();
            if (ours.isEmpty())
                first = t.wallMs();
            ours << t.wallMs();
            return true;
        },
        [&](int) {
            bench::Stopwatch t;
            if (!runTool("sh", QStringList{"-c", "cat \"$@\" > /dev/null", "cat"} + files))
                return false;
            peer << t.wallMs();
            return true;
        });
    if (!ok)
        return 1;
    const double best = bench::median(ours), bestPeer = bench::median(peer);
    // The first load also takes the memory that later loads reuse.
    std::printf("census records: %d\nours, first load: %.1f ms\nours: %.1f ms\ncat: %.1f ms\n",
                records, first, best, bestPeer);
    std::printf("ratio brimholt = %.2f\n", best / bestPeer);
    return 0;
}
