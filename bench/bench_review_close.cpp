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
//
// It also opens the review list by its menu command and sorts it by a click on
// the title of its carrier name column, each timed until the list shows its
// rows, against the list's own select (for the sort, the sorted select) read
// through the program's own Database and nothing else, every row fetched:
// neither should cost more than twice its select. isql-fb running the same
// select on a copy of the database is printed beside them.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/admin/AdminLists.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "bench/BenchTools.h"
#include "bench/MainWindow.h"
#include "bench/YearsOfReviews.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/IconKeepingStyle.h"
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

// A click on the title of the column showing field, as the mouse makes it.
bool clickTitle(TwwDBgridEx* grid, const QString& field) {
    QHeaderView* header = grid->horizontalHeader();
    const int column = grid->datasetModel()->columnOf(field);
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return false;
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &e);
    }
    return true;
}

// isql-fb running select on the database at path, every row fetched and
// written into /dev/null; its time in ms, or -1 when it failed.
double isqlSelect(const QString& path, const QString& select, const QString& script) {
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    QString text = select;
    text.replace(QChar('\r'), QChar('\n'));
    f.write((text + QStringLiteral(";\n")).toUtf8());
    f.close();
    ::sync();
    QElapsedTimer t;
    t.start();
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"),
                QStringLiteral("-i"), script, path});
    isql.waitForFinished(-1);
    const double ms = bench::msSince(t);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

struct Figures {
    double close = 0, open = 0;
    int reads = 0;  // the list's readings during the last close
    // The list opened and sorted; its select and its sorted select read
    // through the program's Database; isql-fb's select of its rows.
    double listOpen = 0, listSort = 0, select = 0, sortedSelect = 0, isql = 0;
};

// The rows of a select fetched through the program's own Database; its time
// in ms.
double readSelect(Database& db, const QString& select, qint64* rows) {
    QElapsedTimer t;
    t.start();
    *rows = db.rows(select).size();
    return bench::msSince(t);
}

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
    // isql-fb's copy: the program holds its database for itself.
    const QString peerPath = dir.filePath(QStringLiteral("peer.gdb"));
    if (!QFile::copy(path, peerPath))
        return false;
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
        // The list opened and sorted by its carrier names, against its select
        // and its sorted select read through the program's Database (and
        // isql-fb's select).
        const QString select = qobject_cast<Query*>(list->BrowseDataset())->sql();
        QString sorted;
        {
            double open = 0;
            TbaseRavloBrowse* other = openList(*main, &open);
            if (!other || !clickTitle(other->BrowseGrid, QStringLiteral("NAME_")))
                return false;
            settle();
            sorted = qobject_cast<Query*>(other->BrowseDataset())->sql();
            other->close();
            settle();
        }
        Database& db = dm.dbRavloData();
        QList<double> listOpens, sorts, selects, sortedSelects, isqls;
        ok = ok && bench::takingTurns(
                       kRounds + 1,
                       [&](int) {
                           double open = 0;
                           TbaseRavloBrowse* other = openList(*main, &open);
                           if (!other)
                               return false;
                           QElapsedTimer t;
                           t.start();
                           if (!clickTitle(other->BrowseGrid, QStringLiteral("NAME_")))
                               return false;
                           settle();
                           sorts << bench::msSince(t);
                           listOpens << open;
                           other->close();
                           settle();
                           return true;
                       },
                       [&](int) {
                           qint64 rows = 0, sortedRows = 0;
                           selects << readSelect(db, select, &rows);
                           sortedSelects << readSelect(db, sorted, &sortedRows);
                           const double ms = isqlSelect(peerPath, select,
                                                        dir.filePath(QStringLiteral("list.sql")));
                           isqls << ms;
                           return ms >= 0 && rows == sortedRows &&
                                  rows == list->BrowseDataset()->recordCount();
                       });
        if (ok) {
            for (QList<double>* l : {&listOpens, &sorts, &selects, &sortedSelects, &isqls})
                l->removeFirst();
            fig.listOpen = bench::median(listOpens);
            fig.listSort = bench::median(sorts);
            fig.select = bench::median(selects);
            fig.sortedSelect = bench::median(sortedSelects);
            fig.isql = bench::median(isqls);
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
    if (ok)
        std::printf(
            "%d reviews: the list opens in %.1f ms and sorts in %.1f ms; its select through the "
            "program's Database %.1f ms, sorted %.1f ms: open %.2f, sort %.2f (goal <= 2.0); "
            "isql-fb selects its rows in %.1f ms\n",
            reviews, fig.listOpen, fig.listSort, fig.select, fig.sortedSelect,
            fig.listOpen / fig.select, fig.listSort / fig.sortedSelect, fig.isql);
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
    double worst = 0, worstOpen = 0, worstSort = 0;
    int worstReads = 0;
    for (const int reviews : kSizes) {
        Figures fig;
        if (!measure(reviews, fig))
            return 1;
        worst = std::max(worst, fig.close / fig.open);
        worstReads = std::max(worstReads, fig.reads);
        worstOpen = std::max(worstOpen, fig.listOpen / fig.select);
        worstSort = std::max(worstSort, fig.listSort / fig.sortedSelect);
    }
    std::printf("the list read at most %d times in a close (goal <= 1)\n", worstReads);
    // A close that reads the list more than once misses, whatever its time.
    // Every figure a goal reads, and what missed.
    QStringList missed;
    if (worst > 1.3)
        missed << QStringLiteral("a close over 1.3x one list open");
    if (worstReads > 1)
        missed << QStringLiteral("the list read more than once");
    if (worstOpen > 2.0)
        missed << QStringLiteral("the list's open over 2.0x its select");
    if (worstSort > 2.0)
        missed << QStringLiteral("the list's sort over 2.0x its sorted select");
    std::printf("ratio review_close = %.2f (list over its select: open %.2f, sort %.2f)%s\n", worst,
                worstOpen, worstSort, qPrintable(bench::missedNote(missed)));
    return 0;
}
