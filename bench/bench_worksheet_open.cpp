// Opening each worksheet (driver qualification, hours, drug and alcohol,
// household goods, hazardous materials, accidents) on reviews of 50, 500 and
// 1,000 drivers, as the review window opens it (its registered opener, in the
// main window's area), with forced writes on as shipped. Timed until the
// worksheet is shown with its lists read. The same window is also opened on
// a review without drivers: what the window costs without rows to read.
//
// The peer reads exactly the rows the window reads when it opens: the
// selects the opening ran (heard through the database), each once, with the
// same values, bare through the program's Database. Opening should cost at
// most the opening without drivers plus twice those reads at every size, and
// opening at 1,000 drivers at most about 25 times opening at 50.
//
// The window's own build is far larger than the reads of a small review, so
// the sizes take turns within each round (a slow spell of the machine falls
// on every size alike, not on the one measured then). The rows' share of an
// opening is taken within each round (the opening at a size less the opening
// without drivers of the same round, a few milliseconds apart) and its median
// over the rounds counts: medians of the openings taken apart would carry the
// machine's drift over the whole run into a share of a millisecond or two.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/forms/TbaseMdiChildForm.h"
#include "bench/DriverReviews.h"
#include "platform/ui/IconKeepingStyle.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"

namespace {

constexpr int kRounds = 21;
const QList<int> kSizes = {0, 50, 500, 1000};

// A worksheet: its name and its registered class.
struct Kind {
    const char* name;
    const char* cls;
};

const Kind kKinds[] = {
    {"driver qualification", "TfrmDQWorksheet"}, {"hours", "TdlgHoursWorksheet2004"},
    {"drug and alcohol", "TdlgDrugWorksheet"},   {"household goods", "TfrmHHGWorksheet"},
    {"hazardous materials", "TfrmHMWorksheet"},  {"accident", "TfrmAccidentWorksheet"},
};

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A select an opening ran, with its values.
struct Read {
    QString sql;
    Params values;
    bool operator==(const Read& o) const { return sql == o.sql && values == o.values; }
};

// The reads of the database's rows among the statements heard: selects,
// each once, the engine's own tables (definitions) left out.
void noteRead(QList<Read>& reads, const QString& sql, const Params& values) {
    const QString text = sql.trimmed();
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("RDB$"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("MON$"), Qt::CaseInsensitive))
        return;
    const Read r{sql, values};
    if (!reads.contains(r))
        reads << r;
}

// Opens the worksheet as the review window does; its time in ms, or -1 when
// no window came up. What it read goes to reads. The window is closed again,
// untimed.
double openWorksheet(Database& db, QMdiArea& area, const Kind& kind, const QString& rev,
                     QList<Read>& reads) {
    const QList<QMdiSubWindow*> before = area.subWindowList();
    ReviewHooks::ReviewContext context;
    context.revKey = rev;
    context.reviewType = QStringLiteral("C");
    context.syncEnabled = false;  // the close is not timed here
    CurrentRevKey = rev;
    reads.clear();
    double ms = 0;
    {
        const Database::StatementWatch heard(
            db,
            [&reads](const QString& sql, const Params& values) { noteRead(reads, sql, values); });
        QElapsedTimer t;
        t.start();
        ReviewHooks::openReviewTarget(QLatin1String(kind.cls), context);
        settle();
        ms = bench::msSince(t);
    }
    QWidget* opened = nullptr;
    for (QMdiSubWindow* s : area.subWindowList())
        if (!before.contains(s) && s->widget())
            opened = s->widget();
    if (!opened)
        return -1;
    opened->close();
    settle();
    return ms;
}

// The reads of an opening, bare; their time in ms.
double bareReads(Database& db, const QList<Read>& reads, qint64& rows) {
    QElapsedTimer t;
    t.start();
    for (const Read& r : reads) rows += db.rows(r.sql, r.values).size();
    return bench::msSince(t);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IconKeepingStyle::install();  // as the program starts
    bench::DriverReviewsProgram program;
    if (!program.open(kSizes, true))
        return 1;
    Database& db = program.db();
    RegisterWorksheetsFolder();
    QMdiArea area;
    area.resize(1366, 740);
    area.show();
    TbaseMdiChildForm::setMdiArea(&area);
    // A box a worksheet shows is answered, and named.
    QTimer boxes;
    bench::answerBoxes(boxes);

    // Words on the command line keep only the worksheets whose names hold one.
    const QStringList only = app.arguments().mid(1);
    double worst = 0, worstGrowth = 0;
    QString worstName, worstGrowthName;
    for (const Kind& kind : kKinds) {
        const QString name = QString::fromLatin1(kind.name);
        if (!bench::chosen(only, name))
            continue;
        QMap<int, double> open, bare;
        QMap<int, int> statements;
        QMap<int, QList<double>> ours, peer;
        // Each size's opening in the round running, and its share beyond the
        // opening without drivers in each round.
        QMap<int, double> thisRound;
        QMap<int, QList<double>> beyond;
        QMap<int, QList<Read>> reads;
        qint64 rows = 0;
        // Each round opens every size in turn, the size that goes first and
        // the side that goes first changing from round to round. The first
        // round warms the engine's caches, and tells the peer what to read;
        // it is not counted.
        for (int round = 0; round <= kRounds; ++round) {
            for (int i = 0; i < kSizes.size(); ++i) {
                const int drivers = kSizes[(i + round) % kSizes.size()];
                const QString rev = bench::driverReview(drivers);
                const bool ok = bench::oneTurn(
                    round % 2 == 0,
                    [&] {
                        QList<Read> heard;
                        const double ms = openWorksheet(db, area, kind, rev, heard);
                        if (ms < 0) {
                            std::fprintf(stderr, "the %s worksheet did not open\n", kind.name);
                            return false;
                        }
                        if (round > 0)
                            ours[drivers] << ms;
                        thisRound[drivers] = ms;
                        reads[drivers] = heard;
                        return true;
                    },
                    [&] {
                        const double ms = bareReads(db, reads[drivers], rows);
                        if (round > 0)
                            peer[drivers] << ms;
                        return true;
                    });
                if (!ok)
                    return 1;
            }
            if (round > 0)
                for (const int drivers : kSizes)
                    beyond[drivers] << thisRound[drivers] - thisRound[0];
        }
        for (const int drivers : kSizes) {
            open[drivers] = bench::median(ours[drivers]);
            bare[drivers] = bench::median(peer[drivers]);
            statements[drivers] = int(reads[drivers].size());
        }
        // The goal holds at every size: the worst counts. The rows' share of
        // an opening is what it costs beyond the opening without drivers, in
        // the same round.
        double ratio = 0;
        int ratioAt = 0;
        QStringList ratios;
        for (const int drivers : kSizes) {
            if (drivers == 0)
                continue;
            const double r = bench::median(beyond[drivers]) / bare[drivers];
            ratios << QStringLiteral("%1: %2").arg(drivers).arg(r, 0, 'f', 2);
            if (r > ratio) {
                ratio = r;
                ratioAt = drivers;
            }
        }
        const double growth = open[1000] / open[50];
        std::printf(
            "%-22s open 0: %.1f ms, 50: %.1f ms, 500: %.1f ms, 1000: %.1f ms; bare reads (%d "
            "selects) 50: %.1f ms, 500: %.1f ms, 1000: %.1f ms; (open - open at 0 in its "
            "round)/bare %s; "
            "1000/50 %.2f\n",
            kind.name, open[0], open[50], open[500], open[1000], statements[1000], bare[50],
            bare[500], bare[1000], qPrintable(ratios.join(u", ")), growth);
        std::fflush(stdout);
        if (ratio > worst) {
            worst = ratio;
            worstName = QStringLiteral("%1 at %2 drivers").arg(name).arg(ratioAt);
        }
        if (growth > worstGrowth) {
            worstGrowth = growth;
            worstGrowthName = name;
        }
    }
    TbaseMdiChildForm::setMdiArea(nullptr);
    std::printf(
        "worst open beyond the open without drivers over its bare reads: %s (goal <= 2.0 at 50, "
        "500 and 1000 drivers)\n",
        qPrintable(worstName));
    std::printf("growth 1000/50 drivers = %.2f, worst %s (goal <= 25)\n", worstGrowth,
                qPrintable(worstGrowthName));
    // Every figure a goal reads is on the last line, and a goal missed is said there.
    QStringList missed;
    if (worst > 2.0)
        missed << QStringLiteral("open beyond the open without drivers over bare reads %1 > 2.0")
                      .arg(worst, 0, 'f', 2);
    if (worstGrowth > 25)
        missed << QStringLiteral("growth 1000/50 %1 > 25").arg(worstGrowth, 0, 'f', 2);
    std::printf("ratio worksheet_open = %.2f, growth 1000/50 = %.2f%s\n", worst, worstGrowth,
                qPrintable(bench::missedNote(missed)));
    return 0;
}
