// Opening the review window on one large review, its first visits to Part B
// and back to Part A, and its Driver Qualification worksheet, in a database
// of 500 reviews (S) and one of 5,000 (L). Opening one review should cost
// about the same in both; it is also held against reading that review's rows
// with bare statements.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "bench/YearsOfReviews.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/audit/AuditRegistration.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/parta/PartARegistration.h"
#include "review/partb/PartBRegistration.h"
#include "review/partc/PartCRegistration.h"
#include "review/rcmd/RcmdRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/dq/TfrmDQWorksheet.h"

namespace {

constexpr int kSmall = 500;
constexpr int kLarge = 5000;
constexpr int kRounds = 3;

struct Times {
    double open = 1e18, partB = 1e18, partA = 1e18, worksheet = 1e18, bare = 1e18;
};

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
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

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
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

bool measure(int reviews, Times& times) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RavloIBData.GDB"));
    QElapsedTimer build;
    build.start();
    if (bench::buildYearsOfReviews(path, reviews, true) != reviews)
        return false;
    std::printf("database of %d reviews built in %.1f s\n", reviews, msSince(build) / 1000);
    ProgramFolder::setPath(dir.path());
    QStringList messages;
    TfrmMdiReview::MessageHook() = [&messages](QMessageBox::Icon, const QString& text) {
        messages << text;
    };
    {
        TdmRavloFrm dm;
        dm.ShowScriptUi = false;
        dm.OpenDatabase(dir.path());
        dmRavloFrm = &dm;
        AppDatabase = &dm.dbRavloData();
        const QStringList tables = bench::yearsReviewTables(dm.dbRavloData());
        // One opening first, so that every round finds the engine's caches warm.
        for (int round = 0; round <= kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            auto* w = new TfrmMdiReview(nullptr, true, true);
            w->OpenReview(bench::kLargeReview);
            settle();
            const double open = msSince(t);
            if (!frmMdiReview) {
                std::fprintf(stderr, "the review did not open: %s\n",
                             qPrintable(messages.join(u'|')));
                return false;
            }
            t.restart();
            if (!clickTab(QStringLiteral("Part B")))
                return false;
            const double partB = msSince(t);
            t.restart();
            if (!clickTab(QStringLiteral("Part A")))
                return false;
            const double partA = msSince(t);
            t.restart();
            frmMdiReview->action(QStringLiteral("acDriverQualificationWorksheet"))->trigger();
            settle();
            const double worksheet = msSince(t);
            TfrmDQWorksheet* ws = openWorksheet();
            if (!ws) {
                std::fprintf(stderr, "the worksheet did not open: %s\n",
                             qPrintable(messages.join(u'|')));
                return false;
            }
            ws->close();
            settle();
            frmMdiReview->close();
            settle();
            CurrentRevKey.clear();
            t.restart();
            const qint64 rows = readBare(dm.dbRavloData(), tables);
            const double bare = msSince(t);
            if (round == 0) {
                std::printf("  the large review holds %lld rows in %lld tables\n",
                            static_cast<long long>(rows), static_cast<long long>(tables.size()));
                continue;
            }
            times.open = std::min(times.open, open);
            times.partB = std::min(times.partB, partB);
            times.partA = std::min(times.partA, partA);
            times.worksheet = std::min(times.worksheet, worksheet);
            times.bare = std::min(times.bare, bare);
        }
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
    }
    TfrmMdiReview::MessageHook() = nullptr;
    std::printf(
        "%d reviews: open %.1f ms, first visit to Part B %.1f ms, back to Part A %.1f ms, "
        "Driver Qualification worksheet %.1f ms, bare reads of the review's rows %.1f ms\n",
        reviews, times.open, times.partB, times.partA, times.worksheet, times.bare);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterPartA();
    RegisterPartB();
    RegisterRecommendations();
    RegisterPartC();
    RegisterAuditParts();
    RegisterCtfr();
    RegisterWorksheetsFolder();
    Times small, large;
    if (!measure(kSmall, small) || !measure(kLarge, large))
        return 1;
    std::printf("first visit to Part B L/S: %.2f, back to Part A L/S: %.2f, worksheet L/S: %.2f\n",
                large.partB / small.partB, large.partA / small.partA,
                large.worksheet / small.worksheet);
    const auto walk = [](const Times& t) { return t.open + t.partB + t.partA + t.worksheet; };
    std::printf("the whole walk L/S: %.2f\n", walk(large) / walk(small));
    std::printf("open at L against bare reads of its rows: %.2f (goal <= 3)\n",
                large.open / large.bare);
    std::printf("ratio review_open = %.2f\n", large.open / small.open);
    return 0;
}
