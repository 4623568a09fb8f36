// Closing a review window, checked with Check All Data, in front of the
// review list, in databases of 5,000 and of 20,000 reviews with forced writes
// on as shipped. The main window, the list and the review are opened as the
// program opens them (the list by its menu command, the review by the list's
// Edit); the close is timed through the review window's own close until the
// list behind it has come to the front and shown its rows.
//
// The peer is one opening of the review list by its menu command on the same
// database: closing a review should cost little more than the one reading of
// the list that bringing it to the front takes.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/admin/AdminLists.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloGlobals.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "bench/BenchTools.h"
#include "bench/YearsOfReviews.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/ProgramFolder.h"
#include "reports/ReportRegistration.h"
#include "review/ReviewRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/WorksheetRegistration.h"

namespace {

constexpr int kRounds = 3;
const int kSizes[] = {5000, 20000};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The review lists open in the main window, newest last.
QList<TbaseRavloBrowse*> reviewLists(QMdiArea* area) {
    QList<TbaseRavloBrowse*> found;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
        if (s->widget() && s->widget()->inherits("TbrwManageSubjects"))
            found << static_cast<TbaseRavloBrowse*>(s->widget());
    return found;
}

// The list's menu command until the list shows its rows; the new list.
TbaseRavloBrowse* openList(TfrmRavlo& main, double* ms) {
    const int before = int(reviewLists(main.mdiArea()).size());
    QElapsedTimer t;
    t.start();
    main.action(QStringLiteral("acManageReviewsAudits"))->trigger();
    settle();
    *ms = bench::msSince(t);
    const QList<TbaseRavloBrowse*> lists = reviewLists(main.mdiArea());
    return lists.size() > before ? lists.last() : nullptr;
}

// The review opened from the list by its Edit, then checked with Check All
// Data, its questions answered with OK.
bool openAndCheck(TbaseRavloBrowse* list, const QString& revKey) {
    Dataset* ds = list->BrowseDataset();
    if (!ds->locate(QStringLiteral("REVKEY"), revKey, {}))
        return false;
    list->acEdit->trigger();
    settle();
    if (!frmMdiReview)
        return false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    answer.start();
    frmMdiReview->action(QStringLiteral("acCheckAllData"))->trigger();
    settle();
    return frmMdiReview != nullptr;
}

struct Figures {
    double close = 0, open = 0;
    int reads = 0;  // the list's readings during the last close
};

bool measure(int reviews, Figures& fig) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RavloIBData.GDB"));
    QElapsedTimer build;
    build.start();
    if (bench::buildYearsOfReviews(path, reviews) != reviews)
        return false;
    // As shipped: every commit waits for the disk.
    if (!runTool(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("sync"),
                                          QStringLiteral("-user"), QStringLiteral("SYSDBA"), path}))
        return false;
    std::printf("database of %d reviews built in %.1f s\n", reviews, bench::msSince(build) / 1000);
    ProgramFolder::setPath(dir.path());
    QStringList messages;
    TfrmMdiReview::MessageHook() = [&messages](QMessageBox::Icon, const QString& text) {
        messages << text;
    };
    bool ok = true;
    {
        TdmRavloFrm dm;
        dm.ShowScriptUi = false;
        dmRavloFrm = &dm;
        AppDatabase = &dm.dbRavloData();
        ConnectShellHooks(shellHooks(), dm);
        auto main = std::make_unique<TfrmRavlo>();
        frmRavlo = main.get();
        TbaseForm::setMainForm(main.get());
        if (!main->FormCreate()) {
            std::fprintf(stderr, "the main window did not start\n");
            return false;
        }
        TbaseMdiChildForm::setMdiArea(main->mdiArea());
        TbaseMdiChildForm::setWindowMenu(MainWindowMenu);
        main->resize(1366, 740);
        main->show();
        settle();
        double ms = 0;
        TbaseRavloBrowse* list = openList(*main, &ms);
        if (!list) {
            std::fprintf(stderr, "the review list did not open\n");
            return false;
        }
        const QString revKey = bench::yearsReviewKey(reviews / 2);
        QList<double> closes, opens;
        int reads = 0;
        Dataset* rows = list->BrowseDataset();
        rows->afterOpen = [&reads](Dataset&) { ++reads; };
        ok = bench::takingTurns(
            kRounds + 1,
            [&](int) {
                if (!openAndCheck(list, revKey)) {
                    std::fprintf(stderr, "the review did not open: %s\n",
                                 qPrintable(messages.join(u'|')));
                    return false;
                }
                reads = 0;
                QElapsedTimer t;
                t.start();
                frmMdiReview->close();
                settle();
                closes << bench::msSince(t);
                fig.reads = reads;
                return frmMdiReview == nullptr &&
                       main->mdiArea()->activeSubWindow() == list->subWindow();
            },
            [&](int) {
                double open = 0;
                TbaseRavloBrowse* other = openList(*main, &open);
                if (!other)
                    return false;
                opens << open;
                other->close();
                settle();
                return true;
            });
        rows->afterOpen = nullptr;
        // The first round warms the engine's caches.
        if (ok) {
            closes.removeFirst();
            opens.removeFirst();
            fig.close = bench::median(closes);
            fig.open = bench::median(opens);
        }
        for (TbaseRavloBrowse* l : reviewLists(main->mdiArea())) l->close();
        settle();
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
            "%d reviews: closing the checked review %.1f ms (the list read %d times), "
            "opening the list %.1f ms: %.2f\n",
            reviews, fig.close, fig.reads, fig.open, fig.close / fig.open);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    RegisterAdminCommands();
    double worst = 0;
    int worstReads = 0;
    for (const int reviews : kSizes) {
        Figures fig;
        if (!measure(reviews, fig))
            return 1;
        worst = std::max(worst, fig.close / fig.open);
        worstReads = std::max(worstReads, fig.reads);
    }
    std::printf("the list read at most %d times in a close (goal <= 1)\n", worstReads);
    // A close that reads the list more than once misses, whatever its time.
    std::printf("ratio review_close = %.2f%s\n", worst,
                worstReads > 1 ? " (missed: the list read more than once)" : "");
    return 0;
}
