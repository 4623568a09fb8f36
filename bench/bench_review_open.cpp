// Opening one large review as a user does, in a database of 500 reviews (S)
// and one of 5,000 (L), with forced writes on as shipped: the review list
// opened by its menu command in the main window, the review opened from it
// with Edit, its first visits to Part B and back to Part A, and its Driver
// Qualification worksheet opened by its command. Each step is timed until
// its window shows its rows. Opening one review should cost about the same
// in both; it is also held against reading that review's rows with bare
// statements.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/admin/AdminLists.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "bench/BenchTools.h"
#include "bench/MainWindow.h"
#include "bench/YearsOfReviews.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/db/Dataset.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/IconKeepingStyle.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/ReportRegistration.h"
#include "review/ReviewRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/dq/TfrmDQWorksheet.h"

namespace {

constexpr int kSmall = 500;
constexpr int kLarge = 5000;
constexpr int kRounds = 3;

// The medians of each step.
struct Times {
    double list = 0, open = 0, partB = 0, partA = 0, worksheet = 0, bare = 0;
    // The same opening of a review without rows.
    double emptyOpen = 0;
    // CPU time of the whole process (the engine's threads too): on a busy
    // machine it varies far less than the wall clock.
    double openCpu = 0, bareCpu = 0;
    double walk() const { return list + open + partB + partA + worksheet; }
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool clickTab(const QString& caption) {
    auto* tabs = frmMdiReview->findChild<TThemedPanel*>(QStringLiteral("tpTabs"));
    for (int i = 0; i < tabs->buttonCount(); ++i)
        if (tabs->getButton(i)->caption() == caption) {
            tabs->getButton(i)->click();
            settle();
            return true;
        }
    return false;
}

// The worksheet window open, if any.
TfrmDQWorksheet* openWorksheet() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* ws = qobject_cast<TfrmDQWorksheet*>(w); ws && ws->isVisible())
            return ws;
    return nullptr;
}

// The review list open in the main window, if any.
TbaseRavloBrowse* reviewList(QMdiArea* area) {
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() && s->widget()->inherits("TbrwManageSubjects"))
            return static_cast<TbaseRavloBrowse*>(s->widget());
    return nullptr;
}

// The review's rows of every review table, read with one bare select each.
qint64 readBare(Database& db, const QStringList& tables) {
    qint64 rows = 0;
    for (const QString& table : tables)
        rows += db.rows(QStringLiteral("select * from %1 where REVKEY = :K").arg(table),
                        {{QStringLiteral("K"), bench::kLargeReview}})
                    .size();
    return rows;
}

// One walk of the user's over the review: each step's time in ms (and the
// opening's CPU time in *openCpu); false when a window did not come up.
bool walk(TfrmRavlo& main, const QString& revKey, QStringList& messages, QList<double>* steps,
          double* openCpu) {
    bench::Stopwatch t;
    main.action(QStringLiteral("acManageReviewsAudits"))->trigger();
    settle();
    steps[0] << t.wallMs();
    TbaseRavloBrowse* list = reviewList(main.mdiArea());
    if (!list || !list->BrowseDataset()->locate(QStringLiteral("REVKEY"), revKey, {})) {
        std::fprintf(stderr, "the review list did not open or lacks the review\n");
        return false;
    }
    t.restart();
    list->acEdit->trigger();
    settle();
    steps[1] << t.wallMs();
    *openCpu = t.cpuMs();
    if (!frmMdiReview) {
        std::fprintf(stderr, "the review did not open: %s\n", qPrintable(messages.join(u'|')));
        return false;
    }
    t.restart();
    if (!clickTab(QStringLiteral("Part B")))
        return false;
    steps[2] << t.wallMs();
    t.restart();
    if (!clickTab(QStringLiteral("Part A")))
        return false;
    steps[3] << t.wallMs();
    t.restart();
    frmMdiReview->action(QStringLiteral("acDriverQualificationWorksheet"))->trigger();
    settle();
    steps[4] << t.wallMs();
    TfrmDQWorksheet* ws = openWorksheet();
    if (!ws) {
        std::fprintf(stderr, "the worksheet did not open: %s\n", qPrintable(messages.join(u'|')));
        return false;
    }
    ws->close();
    settle();
    frmMdiReview->close();
    settle();
    list->close();
    settle();
    CurrentRevKey.clear();
    return true;
}

bool measure(int reviews, Times& times) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RavloIBData.GDB"));
    bench::Stopwatch build;
    if (bench::buildYearsOfReviews(path, reviews, true) != reviews ||
        !bench::setForcedWrites(path, true))
        return false;
    std::printf("database of %d reviews built in %.1f s\n", reviews, build.wallMs() / 1000);
    ProgramFolder::setPath(dir.path());
    QStringList messages;
    TfrmMdiReview::MessageHook() = [&messages](QMessageBox::Icon, const QString& text) {
        messages << text;
    };
    bool ok = true;
    {
        TdmRavloFrm dm;
        dm.ShowScriptUi = false;
        std::unique_ptr<TfrmRavlo> main = bench::startMainWindow(dm);
        if (!main)
            return false;
        settle();
        const QStringList tables = bench::yearsReviewTables(dm.dbRavloData());
        QList<double> steps[5], bare, openCpu, bareCpu, emptyOpens;
        qint64 rows = 0;
        // The first round warms the engine's caches and is not counted.
        ok = bench::takingTurns(
            kRounds + 1,
            [&](int round) {
                QList<double> once[5], empty[5];
                double cpu = 0, emptyCpu = 0;
                if (!walk(*main, bench::kLargeReview, messages, once, &cpu) ||
                    !walk(*main, bench::kEmptyReview, messages, empty, &emptyCpu))
                    return false;
                if (round > 0) {
                    for (int i = 0; i < 5; ++i) steps[i] << once[i];
                    openCpu << cpu;
                    emptyOpens << empty[1];
                }
                return true;
            },
            [&](int round) {
                bench::Stopwatch t;
                rows = readBare(dm.dbRavloData(), tables);
                if (round > 0) {
                    bare << t.wallMs();
                    bareCpu << t.cpuMs();
                }
                return true;
            });
        if (ok) {
            std::printf("  the large review holds %lld rows in %lld tables\n",
                        static_cast<long long>(rows), static_cast<long long>(tables.size()));
            times.list = bench::median(steps[0]);
            times.open = bench::median(steps[1]);
            times.partB = bench::median(steps[2]);
            times.partA = bench::median(steps[3]);
            times.worksheet = bench::median(steps[4]);
            times.bare = bench::median(bare);
            times.openCpu = bench::median(openCpu);
            times.bareCpu = bench::median(bareCpu);
            times.emptyOpen = bench::median(emptyOpens);
        }
        TbaseMdiChildForm::setMdiArea(nullptr);
        TbaseForm::setMainForm(nullptr);
        main.reset();
        settle();
        frmRavlo = nullptr;
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
    }
    TfrmMdiReview::MessageHook() = nullptr;
    if (ok)
        std::printf(
            "%d reviews: review list %.1f ms, open %.1f ms (CPU %.1f ms; a review without rows "
            "%.1f ms), first visit to Part B %.1f ms, back to Part A %.1f ms, Driver "
            "Qualification worksheet %.1f ms, bare reads of the review's rows %.1f ms (CPU %.1f "
            "ms)\n",
            reviews, times.list, times.open, times.openCpu, times.emptyOpen, times.partB,
            times.partA, times.worksheet, times.bare, times.bareCpu);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IconKeepingStyle::install();  // as the program starts
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    RegisterAdminCommands();
    Times small, large;
    if (!measure(kSmall, small) || !measure(kLarge, large))
        return 1;
    std::printf(
        "L/S: review list %.2f, first visit to Part B %.2f, back to Part A %.2f, worksheet "
        "%.2f, the whole walk %.2f\n",
        large.list / small.list, large.partB / small.partB, large.partA / small.partA,
        large.worksheet / small.worksheet, large.walk() / small.walk());
    // The rows' share of the opening: what it costs beyond opening a review
    // without rows, over the bare reads of those rows.
    const double vsBare = (large.open - large.emptyOpen) / large.bare;
    const double cpuVsBare = large.openCpu / large.bareCpu;
    const double growth = large.open / small.open;
    std::printf(
        "open at L %.1f ms = a review without rows %.1f ms + %.2f x the bare reads of its rows "
        "(goal <= 2.0); whole opening over the bare reads in CPU time %.2f\n",
        large.open, large.emptyOpen, vsBare, cpuVsBare);
    QStringList missed;
    if (vsBare > 2.0)
        missed << QStringLiteral("open at L over a review without rows + 2.0x its bare reads");
    if (growth > 1.3)
        missed << QStringLiteral("open at L over open at S > 1.3");
    // Every figure a goal reads is on the last line.
    std::printf(
        "ratio review_open = %.2f, open at L beyond a review without rows over its bare "
        "reads %.2f (CPU of the whole opening %.2f)%s\n",
        growth, vsBare, cpuVsBare, qPrintable(bench::missedNote(missed)));
    return 0;
}
