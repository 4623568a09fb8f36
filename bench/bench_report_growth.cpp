// Reports that grow with a review's drivers, printed to PDF for a review of 50
// and of 500 drivers (forced writes on, as shipped): the driver qualification
// "Violations by Section #", the hours of service violations summary (federal
// side) and "On Duty Hours and Violations" (a page for each driver). The peer
// reads the same rows with bare statements (the report's own select, and for
// the hours summary a select of the drivers' counters in place of its
// per-driver detail) and prints their text to a PDF with QTextDocument; for
// the on-duty report it draws each driver's rows on a page of their own with a
// bare QPainter on a QPdfWriter, as the report lays them out. At 500 drivers a
// report should cost little more than its peer, and at most about ten times
// the report at 50 drivers.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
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
#include "reports/hours/TrptHOSOnDutyViolations.h"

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

// The rows of the statement drawn with a bare painter: a page for each value of
// its first column (the driver), the driver's name (its last two columns) at
// the top and each row's other cells in a line below, at the report's
// resolution.
double peerPages(Database& db, const QString& sql, const Params& params, const QString& file) {
    QElapsedTimer t;
    t.start();
    const QList<QVariantList> rows = db.rows(sql, params);
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.scale(1200 / 96.0, 1200 / 96.0);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8 * 96.0 / writer.logicalDpiY());
    painter.setFont(font);
    QString driver;
    double y = 0;
    for (const QVariantList& row : rows) {
        if (y == 0 || row.value(0).toString() != driver) {
            if (y != 0)
                writer.newPage();
            driver = row.value(0).toString();
            painter.drawText(QPointF(24, 40), row.value(row.size() - 1).toString() +
                                                  QLatin1Char(' ') +
                                                  row.value(row.size() - 2).toString());
            y = 60;
        }
        double x = 24;
        for (int c = 1; c < row.size() - 2; ++c, x += 60)
            painter.drawText(QPointF(x, y), row.at(c).toString());
        y += 16;
    }
    painter.end();
    return bench::msSince(t);
}

struct Kind {
    const char* name;
    std::function<std::unique_ptr<TbaseReport>()> make;
    QString detail;      // the peer's select in place of a per-driver detail, or empty
    bool pages = false;  // the peer draws a page for each driver (peerPages)
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::DriverReviewsProgram program;
    if (!program.open(bench::kDriverSizes, true))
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
        {"on duty hours and violations",
         [] { return std::unique_ptr<TbaseReport>(std::make_unique<TrptHOSOnDutyViolations>()); },
         QString(), true},
    };
    // Words on the command line keep only the reports whose names hold one.
    const QStringList words = app.arguments().mid(1);
    double worst = 0, worstGrowth = 0;
    for (const Kind& kind : kinds) {
        if (!bench::chosen(words, QLatin1String(kind.name)))
            continue;
        QMap<int, QList<double>> mine, bare;
        QMap<int, QList<QPair<QString, Params>>> statements;
        const auto runPeer = [&](int drivers) {
            const QString file = program.filePath(QStringLiteral("peer.pdf"));
            const QString& sql = statements[drivers].first().first;
            if (kind.pages)
                // The report's select, driver key first.
                return peerPages(db,
                                 QStringLiteral("select a.DRKEY, a.DATE1, a.SF, a.ONDUTY, a.DAY7, "
                                                "a.DAY8, a.HR10, a.HR14, a.HR70, a.NORODS, a.DVIR, "
                                                "a.FM, a.FALSE_, b.LNAME, b.FNAME") +
                                     sql.mid(sql.indexOf(QLatin1String("\nfrom"))),
                                 statements[drivers].first().second, file);
            return peer(db, statements[drivers], file);
        };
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
                    bare[drivers] << runPeer(drivers);
                {
                    std::unique_ptr<TbaseReport> r = kind.make();
                    mine[drivers] << ours(*r, rev, &sql, &params);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                statements[drivers] = {{sql, params}};
                if (!kind.detail.isEmpty())
                    statements[drivers].append({kind.detail, {{QStringLiteral("REVKEY"), rev}}});
                if (!peerFirst)
                    bare[drivers] << runPeer(drivers);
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
    // Every figure a goal reads is on the last line, and what missed.
    QStringList missed;
    if (worst > 1.5)
        missed << QStringLiteral("a report at 500 drivers over 1.5x its peer");
    if (worstGrowth > 12)
        missed << QStringLiteral("growth 500/50 > 12");
    std::printf("ratio report_growth = %.2f, growth 500/50 = %.2f%s\n", worst, worstGrowth,
                qPrintable(bench::missedNote(missed)));
    return 0;
}
