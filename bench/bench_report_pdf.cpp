// A 200-page text report written to PDF, against QTextDocument printing text
// of the same lines to a PDF in the same run. Three rounds, the side that goes
// first taking turns; the medians count.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

#include "bench/BenchTools.h"

#include "platform/report/Report.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemVariable.h"

namespace {

// At 19 units a row, 50 rows take 950; with the 24-unit header and the 20-unit footer a page needs
// 994. The engine breaks pages by band heights, so changing those can move the page count away
// from kPages.
constexpr int kRowsPerPage = 50;
constexpr int kPages = 200;

// Makes 10,000 rows numbered from 1. HOURS stays a number, 0.25 in the first row and 2500 in the
// last, so that each side pays for formatting it.
QList<QVariantMap> rows() {
    QList<QVariantMap> out;
    for (int i = 1; i <= kRowsPerPage * kPages; ++i)
        out << QVariantMap{
            {"NAME", QStringLiteral("Driver number %1").arg(i)},
            {"SECTION", QStringLiteral("395.8(e) false report of duty status %1").arg(i % 97)},
            {"HOURS", i * 0.25}};
    return out;
}

// The clock covers building the report as well as printing it, but not generating the rows, which
// both sides share.
double ours(const QList<QVariantMap>& data, const QString& file, int* pages) {
    QElapsedTimer timer;
    timer.start();
    // Declared before the report, which is given its address, so that it is destroyed after it.
    ReportRowsCursor cursor(data);
    Report report;
    report.setCursor(&cursor);
    report.pageHeaderBand().setHeight(24);
    report.pageHeaderBand()
        .add<ReportLabel>("Title", "Hours of Service - Violation Summary")
        ->setGeometry(0, 0, 760, 20);
    report.detailBand().setHeight(19);
    report.detailBand().add<ReportDataText>("Name", "NAME")->setGeometry(0, 0, 200, 19);
    report.detailBand().add<ReportDataText>("Section", "SECTION")->setGeometry(210, 0, 420, 19);
    auto* hours = report.detailBand().add<ReportDataText>("Hours", "HOURS");
    hours->setGeometry(640, 0, 120, 19);
    hours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two decimals, as the peer's QString::number gives: 0.25 prints as 0.25 and 2500 as 2500.00.
    hours->setDisplayFormat("0.00");
    report.pageFooterBand().setHeight(20);
    report.pageFooterBand().add<ReportSystemVariable>("Page")->setGeometry(560, 0, 200, 20);
    report.output().deviceType = "PDFFile";
    report.output().fileName = file;
    report.print();
    *pages = report.pageCount();
    return timer.nsecsElapsed() / 1e6;
}

// Joining the cells into one text is timed too, as the counterpart of our reading fields row by
// row.
double peer(const QList<QVariantMap>& data, const QString& file, int* pages) {
    QElapsedTimer timer;
    timer.start();
    QString text;
    for (const QVariantMap& r : data)
        text += r["NAME"].toString() + "\t" + r["SECTION"].toString() + "\t" +
                QString::number(r["HOURS"].toDouble(), 'f', 2) + "\n";
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    doc.setPlainText(text);
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    doc.print(&writer);
    // Taken before the file is read back, so that counting pages is not charged to the peer.
    const double ms = timer.nsecsElapsed() / 1e6;
    // The pattern's last class leaves out "/Type /Pages", the page tree's node. Latin-1 maps each
    // byte to one character, so the compressed streams do no harm.
    QFile pdf(file);
    pdf.open(QIODevice::ReadOnly);
    *pages = int(QString::fromLatin1(pdf.readAll()).count(QRegularExpression("/Type /Page[^s]")));
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QList<QVariantMap> data = rows();
    QList<double> mine, theirs;
    int pages = 0, peerPages = 0;
    bench::takingTurns(
        3,
        [&](int) {
            mine << ours(data, dir.filePath("ours.pdf"), &pages);
            return true;
        },
        [&](int) {
            theirs << peer(data, dir.filePath("peer.pdf"), &peerPages);
            return true;
        });
    // Medians of the three rounds, not the fastest runs.
    const double best = bench::median(mine), bestPeer = bench::median(theirs);
    std::printf("report engine: %d pages in %.1f ms\n", pages, best);
    std::printf("QTextDocument::print: %d pages in %.1f ms\n", peerPages, bestPeer);
    // Below 1 the report engine is the faster: 500 ms against 1000 gives 0.50.
    std::printf("ratio report_pdf = %.2f\n", best / bestPeer);
    return 0;
}
