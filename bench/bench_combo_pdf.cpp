// The combined review PDF of 12 report PDFs of 20 pages each, against
// "qpdf --empty --pages ... -- out.pdf" on the same files in the same run.
// Five rounds, the side that goes first taking turns; the medians count.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchTools.h"
#include "platform/report/Report.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemVariable.h"
#include "reports/selector/ReviewPdfFiles.h"

namespace {

// Both sides merge the same 12 files, 240 pages in all. The 20 pages a part hold only while 48
// detail rows of height 19 (912) and the header and footer bands (24 + 20) fill one page, so
// change the band heights and this count together.
constexpr int kFiles = 12;
constexpr int kPages = 20;
constexpr int kRowsPerPage = 48;

// One part report of the review, 20 pages of rows.
void writePart(const QString& file, int part) {
    QList<QVariantMap> rows;
    for (int i = 1; i <= kPages * kRowsPerPage; ++i)
        rows << QVariantMap{{"TEXT", QStringLiteral("Part %1 line %2: violation 395.8(e) checked "
                                                    "on driver %3")
                                         .arg(part)
                                         .arg(i)
                                         .arg(i % 37)}};
    // The report is given a pointer to this cursor, so the cursor is declared first and is
    // destroyed after the report.
    ReportRowsCursor cursor(rows);
    Report report;
    report.setCursor(&cursor);
    report.pageHeaderBand().setHeight(24);
    report.pageHeaderBand()
        .add<ReportLabel>("Title", QStringLiteral("Review part %1").arg(part))
        ->setGeometry(0, 0, 760, 20);
    report.detailBand().setHeight(19);
    report.detailBand().add<ReportDataText>("Text", "TEXT")->setGeometry(0, 0, 760, 19);
    report.pageFooterBand().setHeight(20);
    report.pageFooterBand().add<ReportSystemVariable>("Page")->setGeometry(560, 0, 200, 20);
    report.output().deviceType = "PDFFile";
    report.output().fileName = file;
    report.print();
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which picks the platform plugin; without it
    // the run would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList files;
    for (int i = 1; i <= kFiles; ++i) {
        files << dir.filePath(QStringLiteral("K_S_%1_001.pdf").arg(i));
        writePart(files.last(), i);
    }
    QList<double> ours, peer;
    const bool ok = bench::takingTurns(
        5,
        [&](int) {
            bench::Stopwatch t;
            const QString error = ReviewPdfFiles::WriteCombined(files, dir.path(), "K_combo_001");
            // The time is stored even when the merge failed, but then the callback returns false
            // and main leaves before any median is taken.
            ours << t.wallMs();
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return false;
            }
            return true;
        },
        [&](int) {
            QStringList args{"--empty", "--pages"};
            // The second "--" ends qpdf's list of input files; the name after it is the output.
            args << files << "--" << dir.filePath("peer.pdf");
            bench::Stopwatch t;
            if (!runTool("qpdf", args))
                return false;
            peer << t.wallMs();
            return true;
        });
    if (!ok)
        return 1;
    const double best = bench::median(ours), bestPeer = bench::median(peer);
    std::printf("combined review PDF of %d files x %d pages: %.1f ms\n", kFiles, kPages, best);
    std::printf("qpdf --empty --pages: %.1f ms\n", bestPeer);
    std::printf("ratio combo_pdf = %.2f\n", best / bestPeer);
    return 0;
}
