// Reports that grow with a review's drivers, printed to PDF for a review of 50
// and of 500 drivers (forced writes on, as shipped): the driver qualification
// "Violations by Section #", the hours of service violations summary (federal
// side) and "On Duty Hours and Violations" (a page for each driver). The peer
// reads the same rows with bare statements (the report's own select, and for
// the hours summary a select of the drivers' counters in place of its
// per-driver detail) and prints their text to a PDF with QTextDocument; for
// the on-duty report it draws each driver's rows on a page of their own with a
// bare QPainter on a QPdfWriter with the heading, column titles and footer
// the report prints on every page. At 500 drivers a
// report should cost little more than its peer, and at most about ten times
// the report at 50 drivers.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/DriverReviews.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBarCode.h"
#include "reports/drivers/DriverReports.h"
#include "reports/hours/HoursSummaryReports.h"
#include "reports/hours/TrptHOSOnDutyViolations.h"

namespace {

constexpr int kRounds = 3;

// The report printed to its PDF copy (its CPU time in *cpu); its select and
// parameters kept for the peer.
double ours(TbaseReport& r, const QString& rev, QString* sql, Params* params, double* cpu) {
    r.ShowWarning = [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    const bench::Stopwatch t;
    QString suffix = QStringLiteral("bench");
    if (!r.SavePdfCopy(rev, suffix))
        std::fprintf(stderr, "no PDF for %s\n", qPrintable(rev));
    const double ms = t.wallMs();
    *cpu = t.cpuMs();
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
// its first column (the driver), with what the report prints on every page
// around the rows: the heading (title and sub-title in a box, the carrier box
// with its labels and values), the column titles, the driver's name (its last
// two columns), each row's other cells in a line below, and the footer (print
// time, "Page n of m", version, and the review's bar code, encoded once). At
// the report's resolution and in its font; texts are drawn at a point, with no
// alignment in a box.
double peerPages(Database& db, const QString& sql, const Params& params, const QString& rev,
                 const QString& file) {
    QElapsedTimer t;
    t.start();
    const QList<QVariantList> rows = db.rows(sql, params);
    int pageCount = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows.at(i).value(0) != rows.at(i - 1).value(0))
            ++pageCount;
    const std::vector<bool> bars = ReportBarCode::modules(rev);
    const QString printed =
        QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy h:mm AP"));
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.scale(1200 / 96.0, 1200 / 96.0);
    const auto font = [&writer](double points, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points * 96.0 / writer.logicalDpiY());
        f.setBold(bold);
        return f;
    };
    const QFont title = font(12, true), subTitle = font(9, false), plain = font(8, false),
                bold = font(8, true), name = font(10, true), small = font(6, false);
    static const char* const kColumnTitles[] = {"Date",    "Fed/State", "Duty Hours", "7 Day",
                                                "8 Day",   "10/11 Hr",  "14/15 Hr",   "7/8 Day",
                                                "No RODS", "DVIR",      "F&M",        "False Logs"};
    static const double kColumnLefts[] = {0, 68, 136, 214, 266, 320, 380, 440, 502, 562, 608, 656};
    constexpr double kLeft = 24, kTop = 24, kBottom = 1056 - 24;
    int page = 0;
    const auto furniture = [&] {
        ++page;
        painter.translate(kLeft, kTop);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, 60, 768, 50));
        painter.drawRect(QRectF(0, 112, 768, 30));
        painter.setFont(title);
        painter.drawText(QPointF(280, 82), QStringLiteral("On Duty Hours and Violations"));
        painter.setFont(subTitle);
        painter.drawText(QPointF(330, 102), QStringLiteral("Federal and State"));
        painter.setFont(bold);
        painter.drawText(QPointF(4, 124), QStringLiteral("Benchmark Carrier Company Inc."));
        painter.setFont(plain);
        painter.drawText(QPointF(4, 138), QStringLiteral("Application Tracking #:"));
        painter.drawText(QPointF(144, 138), rev);
        painter.drawText(QPointF(400, 124), QStringLiteral("U.S. NVR #:"));
        painter.drawText(QPointF(480, 124), QStringLiteral("1234567"));
        painter.drawText(QPointF(400, 138), QStringLiteral("State #:"));
        painter.drawText(QPointF(480, 138), QStringLiteral("ST-12345"));
        painter.drawText(QPointF(600, 124), QStringLiteral("Review Date:"));
        painter.drawText(QPointF(680, 124), QStringLiteral("01/15/2024"));
        painter.setFont(bold);
        painter.drawText(QPointF(244, 156), QStringLiteral("Totals"));
        painter.drawText(QPointF(372, 156), QStringLiteral("Hours Violations"));
        for (int c = 0; c < 12; ++c)
            painter.drawText(QPointF(kColumnLefts[c] + 6, 172), QLatin1String(kColumnTitles[c]));
        // The footer.
        const double foot = kBottom - kTop - 44;
        painter.setFont(plain);
        painter.drawText(QPointF(0, foot + 14), printed);
        painter.drawText(QPointF(350, foot + 14),
                         QStringLiteral("Page %1 of %2").arg(page).arg(pageCount));
        painter.drawText(QPointF(700, foot + 14), QStringLiteral("1.0.0"));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double module = 180.0 / double(bars.size());
        for (size_t i = 0; i < bars.size(); ++i)
            if (bars[i]) {
                size_t end = i;
                while (end < bars.size() && bars[end]) ++end;
                painter.drawRect(QRectF(294 + i * module, foot + 20, (end - i) * module, 13));
                i = end;
            }
        painter.setPen(Qt::black);
        painter.setFont(small);
        painter.drawText(QPointF(360, foot + 41), rev);
        painter.translate(-kLeft, -kTop);
    };
    QString driver;
    double y = 0;
    for (const QVariantList& row : rows) {
        if (y == 0 || row.value(0).toString() != driver) {
            if (y != 0)
                writer.newPage();
            furniture();
            driver = row.value(0).toString();
            painter.setFont(name);
            painter.drawText(QPointF(kLeft, kTop + 196), row.value(row.size() - 1).toString() +
                                                             QLatin1Char(' ') +
                                                             row.value(row.size() - 2).toString());
            painter.setFont(plain);
            y = kTop + 216;
        }
        for (int c = 1; c < row.size() - 2; ++c)
            painter.drawText(QPointF(kLeft + kColumnLefts[c - 1] + 6, y), row.at(c).toString());
        y += 16;
    }
    painter.end();
    return bench::msSince(t);
}

// Wall and CPU times in ms of one side, by size.
struct Times {
    QMap<int, QList<double>> wall, cpu;
    double median(int drivers) const { return bench::median(wall.value(drivers)); }
    double cpuMedian(int drivers) const { return bench::median(cpu.value(drivers)); }
};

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
        // Wall and CPU times of each side at each size.
        Times mine, bare;
        // The on-duty peer reads the rows the report printed from a copy of
        // the work table of its own for each review, made after our first
        // print of it and not timed: the work table holds one review's rows,
        // so a peer going first would find the other review's there and draw
        // nothing. (After a day changed, the copy differs from the report's
        // rows in that one day's figures: the same texts to draw.)
        QSet<int> copied;
        const auto copyOf = [](int drivers) {
            return QStringLiteral("BENCH_ONDUTY_%1").arg(drivers);
        };
        if (kind.pages) {
            for (const int drivers : bench::kDriverSizes)
                db.executeRaw(QStringLiteral("create table %1 (REVKEY VARCHAR(15), DRKEY "
                                             "VARCHAR(5), DATE1 DATE, SF VARCHAR(1), ONDUTY DOUBLE "
                                             "PRECISION, RESTART VARCHAR(10), DAY7 DOUBLE "
                                             "PRECISION, DAY8 DOUBLE PRECISION, FM INTEGER, FALSE_ "
                                             "VARCHAR(1), HR10 DOUBLE PRECISION, HR14 DOUBLE "
                                             "PRECISION, HR70 DOUBLE PRECISION, NORODS VARCHAR(1), "
                                             "DVIR INTEGER)")
                                  .arg(copyOf(drivers)));
            db.commit();
        }
        // The report's select and parameters at each size, kept from its first run.
        QMap<int, QPair<QString, Params>> selects;
        const auto runOurs = [&](int drivers, Times& times) {
            const QString rev = bench::driverReview(drivers);
            CurrentRevKey = rev;
            QString sql;
            Params params;
            {
                std::unique_ptr<TbaseReport> r = kind.make();
                double cpu = 0;
                times.wall[drivers] << ours(*r, rev, &sql, &params, &cpu);
                times.cpu[drivers] << cpu;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            selects[drivers] = {sql, params};
            if (kind.pages && !copied.contains(drivers)) {
                db.execute(QStringLiteral("insert into %1 select * from HRSONDUTY where REVKEY = "
                                          ":REVKEY")
                               .arg(copyOf(drivers)),
                           {{QStringLiteral("REVKEY"), rev}});
                db.commitRetaining();
                copied.insert(drivers);
            }
        };
        const auto runPeer = [&](int drivers, Times& times) {
            const QString rev = bench::driverReview(drivers);
            const auto& [sql, params] = selects[drivers];
            const QString file = program.filePath(QStringLiteral("peer.pdf"));
            const bench::Stopwatch t;
            if (kind.pages) {
                // The report's select, driver key first.
                times.wall[drivers] << peerPages(
                    db,
                    QStringLiteral("select a.DRKEY, a.DATE1, a.SF, a.ONDUTY, a.DAY7, a.DAY8, "
                                   "a.HR10, a.HR14, a.HR70, a.NORODS, a.DVIR, a.FM, a.FALSE_, "
                                   "b.LNAME, b.FNAME") +
                        sql.mid(sql.indexOf(QLatin1String("\nfrom")))
                            .replace(QLatin1String("HRSONDUTY"), copyOf(drivers)),
                    params, rev, file);
            } else {
                QList<QPair<QString, Params>> statements{{sql, params}};
                if (!kind.detail.isEmpty())
                    statements.append({kind.detail, {{QStringLiteral("REVKEY"), rev}}});
                times.wall[drivers] << peer(db, statements, file);
            }
            times.cpu[drivers] << t.cpuMs();
        };
        // Ours goes first in the even rounds, the peer in the odd ones (with
        // the select ours ran in the first round).
        for (int round = 0; round < kRounds; ++round)
            for (const int drivers : bench::kDriverSizes) {
                if (round % 2 == 0) {
                    runOurs(drivers, mine);
                    runPeer(drivers, bare);
                } else {
                    runPeer(drivers, bare);
                    runOurs(drivers, mine);
                }
            }
        const double vsPeer = mine.median(500) / bare.median(500);
        const double growth = mine.median(500) / mine.median(50);
        std::printf(
            "%-26s 50: %.1f ms (peer %.1f); 500: %.1f ms (peer %.1f); 500/peer %.2f, "
            "500/50 %.2f; CPU 500: %.1f ms (peer %.1f), 500/peer %.2f\n",
            kind.name, mine.median(50), bare.median(50), mine.median(500), bare.median(500), vsPeer,
            growth, mine.cpuMedian(500), bare.cpuMedian(500),
            mine.cpuMedian(500) / bare.cpuMedian(500));
        worst = std::max(worst, vsPeer);
        worstGrowth = std::max(worstGrowth, growth);
        if (!kind.pages)
            continue;
        // The rounds above print the two reviews in turn, so that each print
        // finds the work table holding the other review's rows and writes it
        // whole. The user's usual turn is another: one day's hours changed,
        // then the same review printed again (the table holds its rows).
        Times changedMine, changedBare;
        const QString rev = bench::driverReview(500);
        for (int round = 0; round < kRounds; ++round) {
            db.execute(
                QStringLiteral("update HRSDAILY set ONDUTY = ONDUTY + :H where REVKEY = :R "
                               "and DRKEY = '00001' and CKDAY = '2025-03-03'"),
                {{QStringLiteral("H"), round % 2 == 0 ? 0.5 : -0.5}, {QStringLiteral("R"), rev}});
            db.commitRetaining();
            if (round % 2 == 0) {
                runOurs(500, changedMine);
                runPeer(500, changedBare);
            } else {
                runPeer(500, changedBare);
                runOurs(500, changedMine);
            }
        }
        const double changedVsPeer = changedMine.median(500) / changedBare.median(500);
        std::printf(
            "%-26s 500: %.1f ms (peer %.1f); 500/peer %.2f; CPU 500: %.1f ms (peer %.1f), "
            "500/peer %.2f\n",
            "  after a day changed", changedMine.median(500), changedBare.median(500),
            changedVsPeer, changedMine.cpuMedian(500), changedBare.cpuMedian(500),
            changedMine.cpuMedian(500) / changedBare.cpuMedian(500));
        worst = std::max(worst, changedVsPeer);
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
