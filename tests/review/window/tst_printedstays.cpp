// A printed review stays printed: for each review type of the sample reviews,
// every required report is printed (to PDF files), the review is closed,
// opened again and walked through, and closed without an edit. Only a real
// edit of a part turns that part (and what it ties to it) back to complete.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "PrintedReview.h"
#include "ReportSession.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/ReportRegistration.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/framework/TbaseReport.h"
#include "reports/review/TrptReviewPart.h"
#include "review/audit/AuditRegistration.h"
#include "review/audit/TFrmSAQuest2004.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/inactive/TfrmInactive.h"
#include "review/parta/PartARegistration.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/partb/PartBRegistration.h"
#include "review/partc/PartCRegistration.h"
#include "review/partc/TfrmPartC.h"
#include "review/rcmd/RcmdRegistration.h"
#include "review/window/TfrmMdiReview.h"

namespace {

// Presses the report dialog's OK with a PDF file as its output once it shows.
void printToFileWhenShown(TbaseReport* r, const QString& file) {
    // A report's Execute returns only once its dialog is finished, so OK has to be pressed from
    // inside its event loop. The timer polls every 10 ms until the dialog is visible and then acts
    // once.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, r, file] {
        if (!r->isVisible())
            return;
        // Stopped before OK is triggered, so that an event loop run by the print cannot fire the
        // timer a second time. deleteLater is used because this code runs inside the timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        // The PDF output has to be set before OK starts the print.
        ReportSession::toPdfFile(file)(*r);
        Controls::trigger(r, QStringLiteral("acOk"), __FILE__, __LINE__);
    });
    timer->start();
}

}  // namespace

// Each test takes the status text as a baseline after printing, does something to the review, and
// compares through moved(). The session, and with it the database, lives from init() to cleanup(),
// so each data row starts with a new one.
class TestPrintedStays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printedReviewStaysPrinted_data();
    void printedReviewStaysPrinted();
    void oneEditTurnsItsPartBack_data();
    void oneEditTurnsItsPartBack();

private:
    // Goes through m_s, so it may be called only between init() and cleanup().
    Database& db() { return m_s->dm().dbRavloData(); }
    QString statuses(const QString& key) { return ReviewStatuses(db(), key); }
    QString column(const QString& key, const QString& name);
    void open(const QString& key);
    void close();
    void walk();
    QStringList printRequired(const QString& key);
    // Gives the statuses that differ, such as "S_B=P -> S_B=C", joined by ", "; an empty text
    // means none moved.
    static QString moved(const QString& printed, const QString& now) {
        return MovedStatuses(printed, now);
    }
    void settle();
    std::unique_ptr<ReviewSession> m_s;
    QStringList m_messages;
};

void TestPrintedStays::initTestCase() {
    RegisterPartA();
    RegisterPartB();
    RegisterRecommendations();
    RegisterPartC();
    RegisterInactivationRequest();
    RegisterAuditParts();
    RegisterCtfr();
    RegisterReportsFolder();
}

void TestPrintedStays::init() {
    m_messages.clear();
    // The hook captures this object, so cleanup() has to take it out again.
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& text) {
        m_messages << text;
    };
    m_s = std::make_unique<ReviewSession>();
}

void TestPrintedStays::cleanup() {
    // A test that fails midway leaves its window open. If the window refuses to close, it is
    // deleted, so that the next data row starts without one.
    if (frmMdiReview && !frmMdiReview->close())
        delete frmMdiReview;
    settle();
    CurrentRevKey.clear();
    TfrmMdiReview::MessageHook() = nullptr;
    // Released last, after the window has been closed and its deferred deletion has run.
    m_s.reset();
}

void TestPrintedStays::settle() {
    // processEvents() alone may leave deleteLater() requests of an outer loop level pending, so
    // they are delivered explicitly first. close() relies on this when it expects frmMdiReview to
    // be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString TestPrintedStays::column(const QString& key, const QString& name) {
    // A column name cannot be a bound parameter, so it is placed into the SQL text; pass only
    // fixed names. The key is bound. A null value comes back as an empty string.
    return db()
        .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name), {{"K", key}})
        .toString()
        .trimmed();
}

void TestPrintedStays::open(const QString& key) {
    auto* w = new TfrmMdiReview(nullptr, true, true);
    w->OpenReview(key);
    settle();
    QVERIFY(frmMdiReview);
}

void TestPrintedStays::close() {
    QVERIFY(frmMdiReview);
    QVERIFY(frmMdiReview->close());
    settle();
    QVERIFY(!frmMdiReview);
}

// Every tab, and within Part A every page, then back to the first tab.
void TestPrintedStays::walk() {
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    for (int i = 0; i < tabs->buttonCount(); ++i) {
        // Clicking a tab also leaves the part shown before it, so the loop exercises both showing
        // and leaving.
        tabs->getButton(i)->click();
        settle();
        if (tabs->getButton(i)->caption() != u"Part A")
            continue;
        auto* partA = frmMdiReview->findChild<TfrmRevPartA*>();
        QVERIFY(partA);
        NAMED(pages, QTabWidget, partA, "pgcPartA");
        for (int p = 0; p < pages->count(); ++p) {
            // Hidden pages are skipped, since a user could not reach them either.
            if (!pages->isTabVisible(p))
                continue;
            pages->setCurrentIndex(p);
            settle();
        }
        pages->setCurrentIndex(0);
        settle();
    }
    // Returning to the first tab also makes the last part visited be left.
    tabs->getButton(0)->click();
    settle();
}

// Runs every required report of the review's type as the report selector
// does, each to a PDF file; returns the titles printed.
QStringList TestPrintedStays::printRequired(const QString& key) {
    const QString type = column(key, "REVTYPE");
    QString sub = column(key, "REVTYPE2");
    // A review without a subtype is matched against the registry as "Z".
    if (sub.isEmpty())
        sub = QStringLiteral("Z");
    // Removes itself and the PDF files when the function returns.
    QTemporaryDir dir;
    QStringList printed;
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    // The index also names the PDF file, so two reports never write to the same one.
    for (int i = 0; i < ReportRegistry().Count(); ++i) {
        const TReportItem& item = ReportRegistry().Items(i);
        if (!item.Required || !item.AppliesTo(type, sub))
            continue;
        std::unique_ptr<TbaseReport> r(item.ReportClass.Create(nullptr));
        r->StatusField = item.StatusField;
        r->Title = item.Title;
        // Warnings go to the message list instead of a box that would wait for a person.
        r->ShowWarning = [this](const QString& t) { m_messages << t; };
        // Only reports derived from TrptReviewPart have these further prompts. Questions are
        // answered with no, and the rating dialog returns 0.
        if (auto* part = dynamic_cast<TrptReviewPart*>(r.get())) {
            part->ShowInformation = [this](const QString& t) { m_messages << t; };
            part->AskYesNo = [](const QString&) { return false; };
            part->RatingDialog = [](const QString&, const QString&, rating::MessageIcon,
                                    const QStringList&) { return 0; };
        }
        // A report whose prerequisites fail is skipped and its title is not returned.
        if (!r->CheckPrerequisites(key))
            continue;
        // Must be armed before Execute, which does not return while the dialog waits for OK.
        printToFileWhenShown(r.get(), dir.filePath(QString::number(i) + QStringLiteral(".pdf")));
        if (r->Execute(key, true, false, true))
            printed << item.Title;
    }
    // Runs even when reports were skipped above; the tests read their baseline statuses after this
    // call.
    LeaveRequiredPrinted(db(), *m_s->dm().tblReview, key);
    return printed;
}

void TestPrintedStays::printedReviewStaysPrinted_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("A/N audit") << QStringLiteral("S44X60ZZ000AA");
    QTest::newRow("A/P audit") << QStringLiteral("S44X61ZZ000AA");
    QTest::newRow("A/R audit") << QStringLiteral("S44X62ZZ000AA");
    QTest::newRow("C compliance") << QStringLiteral("S44X63ZZ000AA");
    QTest::newRow("F cargo tank facility") << QStringLiteral("S44X64ZZ000AA");
    QTest::newRow("G") << QStringLiteral("S44X65ZZ000AA");
    QTest::newRow("H") << QStringLiteral("S44X66ZZ000AA");
    QTest::newRow("I inactivation") << QStringLiteral("S44X67ZZ000AA");
    QTest::newRow("J") << QStringLiteral("S44X68ZZ000AA");
    QTest::newRow("K") << QStringLiteral("S44X69ZZ000AA");
    QTest::newRow("N/S") << QStringLiteral("S44X6AZZ000AA");
}

void TestPrintedStays::printedReviewStaysPrinted() {
    QFETCH(QString, key);
    // A first visit of every part, as the investigator makes it while
    // filling the review in; then the required reports are printed.
    open(key);
    // Showing a part for the first time fills defaults of empty fields. Doing that before printing
    // keeps those writes out of the comparison.
    walk();
    printRequired(key);
    const QString printed = statuses(key);
    // Without at least one printed status, the comparisons below would pass without proving
    // anything.
    QVERIFY2(printed.contains(QLatin1String("=P")), qPrintable(printed));
    // Closing without an edit keeps what was printed.
    close();
    QString problem = moved(printed, statuses(key));
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("closing: ") + problem));
    // Opening again and walking through every part changes nothing either.
    open(key);
    walk();
    close();
    // Compared with the statuses at print time, not with those after the first close, so a change
    // in either step would show.
    problem = moved(printed, statuses(key));
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("walking: ") + problem));
}

void TestPrintedStays::oneEditTurnsItsPartBack_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("edit");
    // Compared as exact text, so the order and the ", " separators count.
    QTest::addColumn<QString>("moves");  // the statuses that move, from the printed ones
    const QString compliance = QStringLiteral("S44X63ZZ000AA");
    QTest::newRow("C: Part A identity (DBA name)")
        << compliance << "identity"
        << "S_B=P -> S_B=C, S_C=P -> S_C=C, S_RCMD=P -> S_RCMD=C, S_SCR=P -> S_SCR=C";
    // An accident count moves Part B's status alone, while the DBA name above moves four statuses.
    QTest::newRow("C: Part A rating input (accidents)") << compliance << "rating"
                                                        << "S_B=P -> S_B=C";
    QTest::newRow("C: Part C (title of the receiver)") << compliance << "partc"
                                                       << "S_C=P -> S_C=C";
    QTest::newRow("A/P: an audit answer") << QStringLiteral("S44X61ZZ000AA") << "audit"
                                          << "S_B=P -> S_B=C, S_C=P -> S_C=C";
}

void TestPrintedStays::oneEditTurnsItsPartBack() {
    QFETCH(QString, key);
    QFETCH(QString, edit);
    QFETCH(QString, moves);
    open(key);
    walk();
    printRequired(key);
    close();
    // Read after closing, so that the difference at the end comes only from the second opening and
    // its edit.
    const QString printed = statuses(key);
    open(key);
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    // Clicks the tab with this caption; if there is none, nothing happens.
    const auto show = [&](const QString& caption) {
        for (int i = 0; i < tabs->buttonCount(); ++i)
            if (tabs->getButton(i)->caption() == caption) {
                tabs->getButton(i)->click();
                settle();
            }
    };
    Table& review = *m_s->dm().tblReview;
    // Both edits go through the review table, not a control. The accident count is raised by one,
    // so it differs from the stored value: 2 becomes 3, and an empty field becomes 1.
    if (edit == u"identity" || edit == u"rating") {
        show(QStringLiteral("Part A"));
        review.edit();
        if (edit == u"identity")
            review.setValue(QStringLiteral("NAME_DBA"), QStringLiteral("NEW DBA"));
        else
            review.setValue(QStringLiteral("ACCIDENT"), column(key, "ACCIDENT").toDouble() + 1);
        review.post();
    } else if (edit == u"partc") {
        show(QStringLiteral("Part C"));
        auto* partC = frmMdiReview->findChild<TfrmPartC*>();
        QVERIFY(partC);
        NAMED(title, QLineEdit, partC, "dbeRecTitle");
        // Typed into the control as a user would; the test makes no post of its own before
        // closing.
        Controls::typeInto(title, QStringLiteral("Clerk"));
    } else if (edit == u"audit") {
        show(QStringLiteral("Part B"));
        auto* audit = frmMdiReview->findChild<TFrmSAQuest2004*>();
        QVERIFY(audit);
        NAMED(rows, Query, audit, "qySaData");
        NAMED(pages, QTabWidget, audit, "PageControl1");
        NAMED(answerPage, QWidget, audit, "TabSheet2");
        rows->first();
        QVERIFY(!rows->isEmpty());
        // Read before the click, because it decides which button is a real change: answer "1"
        // presses btnNo, and anything else, even an empty answer, presses btnYes.
        const QString answer = rows->value(QStringLiteral("ANSWER")).toString();
        // The answer buttons are clicked only after their page is brought to the front.
        Controls::showPage(pages, answerPage);
        NAMED(change, QPushButton, audit, answer == u"1" ? "btnNo" : "btnYes");
        Controls::click(change);
    }
    // Closed before comparing, so that what closing saves is included in the statuses read.
    close();
    QCOMPARE(moved(printed, statuses(key)), moves);
}

// Provides main() with the QApplication that widgets need, and runs init() and cleanup() around
// each data row.
QTEST_MAIN(TestPrintedStays)
#include "tst_printedstays.moc"
