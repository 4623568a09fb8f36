// Opening each worksheet (driver qualification, hours, drug and alcohol,
// household goods, hazardous materials, accidents) on reviews of 50, 500 and
// 1,000 drivers, as the review window opens it (its registered opener, in the
// main window's area), with forced writes on as shipped. Timed until the
// worksheet is shown with its lists read.
//
// The peer reads the rows the worksheet shows with bare statements: the
// review's drivers once for each list of drivers it shows, and the rows of
// its own tables, each list's select once. Opening should cost at most about
// twice those reads at every size, and opening at 1,000 drivers at most about
// 25 times opening at 50.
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

constexpr int kRounds = 3;
const QList<int> kSizes = {50, 500, 1000};

// A worksheet: its registered class and the selects of the rows it shows,
// by review key (:R): each list it reads on opening, once. A select whose
// first column is DRKEY names the driver (:D) the later ones read for (the
// driver qualification questions show the first worksheet driver's answers).
struct Kind {
    const char* name;
    const char* cls;
    QStringList reads;
};

QList<Kind> kinds() {
    const auto s = [](const char* sql) { return QString::fromLatin1(sql); };
    const QString drivers = s("select * from DRDATA where REVKEY = :R order by LNAME");
    const auto flagged = [](const char* flag) {
        return QStringLiteral(
                   "select DRKEY, d.* from DRDATA d where REVKEY = :R and %1 in "
                   "('T','1','Y') order by LNAME")
            .arg(QLatin1String(flag));
    };
    return {
        {"driver qualification",
         "TfrmDQWorksheet",
         {flagged("DQ"), drivers,
          s("select * from DQWORKSHEET_ANSWERS where REVKEY = :R and DRKEY = :D"),
          s("select * from DQWORKSHEET_QUESTIONS order by SEQUENCE")}},
        {"hours",
         "TdlgHoursWorksheet2004",
         {drivers, drivers, s("select * from HRSDAILY where REVKEY = :R")}},
        {"drug and alcohol",
         "TdlgDrugWorksheet",
         {drivers, drivers, s("select * from DRUGWKS_DATA where REVKEY = :R"),
          s("select * from DRUGWKS_ANSWERS where REVKEY = :R"),
          s("select * from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R")}},
        {"household goods",
         "TfrmHHGWorksheet",
         {s("select a.*, q.QUESTION from HHGWKS_ANSWERS a join HHGWKS_QUESTIONS q on "
            "q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :R and a.HHG_TYPE = 'G' order by "
            "q.SEQUENCE, a.KEYQUESTION"),
          s("select * from HHGWKS_SHIPMENT_DATA where REVKEY = :R order by SHIPMENTNAME"),
          s("select * from HHGWKS_LOSSDAMAGE_DATA where REVKEY = :R order by SHIPMENTNAME"),
          s("select * from HHGWKS_QUESTIONS where HHG_TYPE in ('S','L') order by HHG_TYPE, "
            "SEQUENCE")}},
        {"hazardous materials",
         "TfrmHMWorksheet",
         {s("select a.*, q.QUESTION from HMWKS_ANSWERS a join HMWKS_QUESTIONS q on "
            "q.KEYQUESTION = a.KEYQUESTION where a.REVKEY = :R and q.CATEGORY = 'General' order "
            "by a.KEYQUESTION"),
          flagged("HM"), drivers, s("select * from HMWKS_SHIPPING_PAPER_DATA where REVKEY = :R"),
          s("select * from HMWKS_TRAINING_DATA where REVKEY = :R")}},
        {"accident",
         "TfrmAccidentWorksheet",
         {flagged("ACC"), drivers, s("select * from ACCIDENTWKS_DATA where REVKEY = :R"),
          s("select * from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and VIOLATIONTYPE = "
            "'A'")}},
    };
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens the worksheet as the review window does; its time in ms, or -1 when
// no window came up. The window is closed again, untimed.
double openWorksheet(QMdiArea& area, const Kind& kind, const QString& rev) {
    const QList<QMdiSubWindow*> before = area.subWindowList();
    ReviewHooks::ReviewContext context;
    context.revKey = rev;
    context.reviewType = QStringLiteral("C");
    context.syncEnabled = false;  // the close is not timed here
    CurrentRevKey = rev;
    QElapsedTimer t;
    t.start();
    ReviewHooks::openReviewTarget(QLatin1String(kind.cls), context);
    settle();
    const double ms = bench::msSince(t);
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

double bareReads(Database& db, const Kind& kind, const QString& rev, qint64& rows) {
    QElapsedTimer t;
    t.start();
    QVariant driver;
    for (const QString& sql : kind.reads) {
        Params params{{QStringLiteral("R"), rev}};
        if (sql.contains(QLatin1String(":D")))
            params.insert(QStringLiteral("D"), driver);
        const QList<QVariantList> read = db.rows(sql, params);
        if (sql.startsWith(QLatin1String("select DRKEY")) && driver.isNull() && !read.isEmpty())
            driver = read.first().value(0);
        rows += read.size();
    }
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
    for (const Kind& kind : kinds()) {
        const QString name = QString::fromLatin1(kind.name);
        if (!bench::chosen(only, name))
            continue;
        QMap<int, double> open, bare;
        for (const int drivers : kSizes) {
            const QString rev = bench::driverReview(drivers);
            QList<double> ours, peer;
            qint64 rows = 0;
            // The first round warms the engine's caches and is not counted.
            const bool ok = bench::takingTurns(
                kRounds + 1,
                [&](int round) {
                    const double ms = openWorksheet(area, kind, rev);
                    if (ms < 0) {
                        std::fprintf(stderr, "the %s worksheet did not open\n", kind.name);
                        return false;
                    }
                    if (round > 0)
                        ours << ms;
                    return true;
                },
                [&](int round) {
                    const double ms = bareReads(db, kind, rev, rows);
                    if (round > 0)
                        peer << ms;
                    return true;
                });
            if (!ok)
                return 1;
            open[drivers] = bench::median(ours);
            bare[drivers] = bench::median(peer);
        }
        // The goal holds at every size: the worst of the three counts.
        double ratio = 0;
        int ratioAt = 0;
        QStringList ratios;
        for (const int drivers : kSizes) {
            const double r = open[drivers] / bare[drivers];
            ratios << QStringLiteral("%1: %2").arg(drivers).arg(r, 0, 'f', 2);
            if (r > ratio) {
                ratio = r;
                ratioAt = drivers;
            }
        }
        const double growth = open[1000] / open[50];
        std::printf(
            "%-22s open 50: %.1f ms, 500: %.1f ms, 1000: %.1f ms; bare reads 50: %.1f ms, "
            "500: %.1f ms, 1000: %.1f ms; open/bare %s; 1000/50 %.2f\n",
            kind.name, open[50], open[500], open[1000], bare[50], bare[500], bare[1000],
            qPrintable(ratios.join(u", ")), growth);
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
    std::printf("worst open over its bare reads: %s (goal <= 2.0 at 50, 500 and 1000 drivers)\n",
                qPrintable(worstName));
    std::printf("growth 1000/50 drivers = %.2f, worst %s (goal <= 25)\n", worstGrowth,
                qPrintable(worstGrowthName));
    // Every figure a goal reads is on the last line, and a goal missed is said there.
    QStringList missed;
    if (worst > 2.0)
        missed << QStringLiteral("open over bare reads %1 > 2.0").arg(worst, 0, 'f', 2);
    if (worstGrowth > 25)
        missed << QStringLiteral("growth 1000/50 %1 > 25").arg(worstGrowth, 0, 'f', 2);
    std::printf("ratio worksheet_open = %.2f, growth 1000/50 = %.2f%s\n", worst, worstGrowth,
                qPrintable(bench::missedNote(missed)));
    return 0;
}
