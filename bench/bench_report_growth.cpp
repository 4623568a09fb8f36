// Two reports that grow with a review's drivers, printed to PDF for a review
// of 50 and of 500 drivers: the driver qualification "Violations by Section #"
// and the hours of service violations summary (federal side). The peer reads
// the same rows with bare statements (the report's own select, and for the
// hours summary a select of the drivers' counters in place of its per-driver
// detail) and prints their text to a PDF with QTextDocument, in the same run.
// At 500 drivers a report should cost little more than its peer, and at most
// about ten times the report at 50 drivers.
#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/DriverReviews.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports/drivers/DriverReports.h"
#include "reports/hours/HoursSummaryReports.h"

namespace {

constexpr int kRounds = 3;

// The report printed to its PDF copy; its select and parameters kept for the peer.
double ours(TbaseReport& r, const QString& rev, QString* sql, Params* params) {
    r.ShowWarning = [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    QElapsedTimer t;
    t.start();
    QString suffix = QStringLiteral("bench");
    if (!r.SavePdfCopy(rev, suffix))
        std::fprintf(stderr, "no PDF for %s\n", qPrintable(rev));
    const double ms = bench::msSince(t);
    const Query& query = r.OpenData(rev);
    *sql = query.sql();
    for (const QString& name : query.paramNames()) params->insert(name, query.param(name));
    return ms;
}

// The rows of the statements as text, printed to a PDF.
double peer(Database& db, const QList<QPair<QString, Params>>& statements, const QString& file) {
    QElapsedTimer t;
    t.start();
    QString text;
    for (const auto& [sql, params] : statements)
        db.eachRow(sql, params, [&text](const QVariantList& row) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        });
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    doc.setPlainText(text);
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    doc.print(&writer);
    return bench::msSince(t);
}

struct Kind {
    const char* name;
    std::function<std::unique_ptr<TbaseReport>()> make;
    QString detail;  // the peer's select in place of a per-driver detail, or empty
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::DriverReviewsProgram program;
    if (!program.open())
        return 1;
    Database& db = program.db();

    const QList<Kind> kinds{
        {"DQ violations by section",
         [] {
             auto r = std::make_unique<TrptDQViolationsByViolation>();
             r->findChild<QRadioButton*>(QStringLiteral("rbFederal"))->click();
             return std::unique_ptr<TbaseReport>(std::move(r));
         },
         QString()},
        {"hours violations summary",
         [] {
             auto r = std::make_unique<TrptHoursOfServiceViolations>();
             r->findChild<QRadioButton*>(QStringLiteral("rbFederal"))->click();
             return std::unique_ptr<TbaseReport>(std::move(r));
         },
         QStringLiteral("select LNAME || ', ' || FNAME, V10F + V11F, V15F + V14F, V60F + V6BF, "
                        "V70F + V7BF, VMLF, VFMF, VFLF, C10F + C11F, C15F + C14F, C60F + C6BF, "
                        "C70F + C7BF, CMLF, CFMF, CFLF from DRDATA where REVKEY = :REVKEY and "
                        "HRS = 'T' order by LNAME, FNAME")},
    };
    double worst = 0, worstGrowth = 0;
    for (const Kind& kind : kinds) {
        QMap<int, QList<double>> mine, bare;
        QMap<int, QList<QPair<QString, Params>>> statements;
        for (int round = 0; round < kRounds; ++round)
            for (const int drivers : bench::kDriverSizes) {
                const QString rev = bench::driverReview(drivers);
                CurrentRevKey = rev;
                QString sql;
                Params params;
                // The side that goes first takes turns; the peer's statements
                // are the report's own, known once it has printed.
                const bool peerFirst = round % 2 == 1 && statements.contains(drivers);
                if (peerFirst)
                    bare[drivers] << peer(db, statements[drivers],
                                          program.filePath(QStringLiteral("peer.pdf")));
                {
                    std::unique_ptr<TbaseReport> r = kind.make();
                    mine[drivers] << ours(*r, rev, &sql, &params);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                statements[drivers] = {{sql, params}};
                if (!kind.detail.isEmpty())
                    statements[drivers].append({kind.detail, {{QStringLiteral("REVKEY"), rev}}});
                if (!peerFirst)
                    bare[drivers] << peer(db, statements[drivers],
                                          program.filePath(QStringLiteral("peer.pdf")));
            }
        const double vsPeer = bench::median(mine[500]) / bench::median(bare[500]);
        const double growth = bench::median(mine[500]) / bench::median(mine[50]);
        std::printf(
            "%-26s 50: %.1f ms (peer %.1f); 500: %.1f ms (peer %.1f); 500/peer %.2f, "
            "500/50 %.2f\n",
            kind.name, bench::median(mine[50]), bench::median(bare[50]), bench::median(mine[500]),
            bench::median(bare[500]), vsPeer, growth);
        worst = std::max(worst, vsPeer);
        worstGrowth = std::max(worstGrowth, growth);
    }
    std::printf("growth 500/50 drivers = %.2f (goal <= 12)\n", worstGrowth);
    // Every figure a goal reads is on the last line.
    std::printf(
        "ratio report_growth = %.2f, growth 500/50 = %.2f%s\n", worst, worstGrowth,
        qPrintable(bench::missedNote(
            worstGrowth > 12 ? QStringList{QStringLiteral("growth 500/50 > 12")} : QStringList{})));
    return 0;
}
