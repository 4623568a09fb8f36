// The main road as a user walks it: the real main window with every folder
// registered, driven through menus, keys, the part windows and the real
// dialogs, from a new review through the wizard to backup and restore. The
// steps build on each other and run in order.
#include <QTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <functional>

#include "Gallery.h"
#include "TestDb.h"
#include "WindowExits.h"
#include "app/admin/AdminLists.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TbasePartForm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "reports/ReportRegistration.h"
#include "review/ReviewRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/WorksheetRegistration.h"

namespace {

// Clicks later, from the event loop: a click that opens a modal window must
// not run inside the timer that answers windows.
void clickLater(QAbstractButton* button) {
    QTimer::singleShot(0, button, [button] { button->click(); });
}

// Answers the windows that come up while the test waits inside a modal loop.
// Message boxes are answered by the first rule whose text matches (else OK,
// noted as unexpected); other modal windows by the steps of the script, in
// order: a step looks at the active modal window and returns true once it
// has done its part.
class Driver : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>;
    struct BoxRule {
        QString startsWith;
        QMessageBox::StandardButton answer;
    };

    Driver() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }
    void expectBox(const QString& startsWith, QMessageBox::StandardButton answer) {
        m_rules.append({startsWith, answer});
    }
    void script(QList<Step> steps) { m_steps = std::move(steps); }
    bool scriptDone() const { return m_steps.isEmpty(); }
    void reset() {
        m_rules.clear();
        m_steps.clear();
        boxes.clear();
        unexpected.clear();
    }

    QStringList boxes;       // every message box text, in order
    QStringList unexpected;  // boxes no rule expected, and unknown windows

private:
    void tick() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            const QString text = box->text();
            boxes << text;
            QMessageBox::StandardButton answer = QMessageBox::NoButton;
            for (const BoxRule& r : std::as_const(m_rules))
                if (text.startsWith(r.startsWith)) {
                    answer = r.answer;
                    break;
                }
            if (answer == QMessageBox::NoButton)
                unexpected << text;
            QAbstractButton* button = box->button(answer);
            if (!button)
                button = box->defaultButton() ? box->defaultButton() : box->escapeButton();
            if (button)
                clickLater(button);
            else
                QTimer::singleShot(0, box, [box] { box->done(0); });
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_steps.isEmpty())
            return;
        if (m_steps.first()(modal))
            m_steps.removeFirst();
    }

    QTimer m_timer;
    QList<BoxRule> m_rules;
    QList<Step> m_steps;
};

template <class T>
T* child(QObject* parent, const char* name) {
    return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The MDI child frame whose widget is w.
QMdiSubWindow* frameOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(p))
            return f;
    return nullptr;
}

}  // namespace

class TestJourney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void newReviewThroughWizard();
    void partACargoPicker();
    void partBCriticalViolation();
    void worksheetReturnsToReview();
    void driverListThenWorksheet();
    void recommendationsAndPartC();
    void validationAndRating();
    void reportsAndCombinedPdf();
    void closeReview();
    // Every other way into the review, a worksheet and the reports: the
    // review list (double click and Edit), the start page's recent link,
    // File > Recent, the Worksheets menu and the Window menu.
    void everyWayIn();
    void secondNewReview();
    void backupAndRestore();

private:
    QMdiArea* area() { return m_main->mdiArea(); }
    QWidget* activeChild() {
        QMdiSubWindow* s = area()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    int startPages() {
        int n = 0;
        for (QMdiSubWindow* s : area()->subWindowList())
            if (s->widget() && s->widget()->inherits("TfrmStartPage"))
                ++n;
        return n;
    }
    // Runs the wizard from the File menu's New command to an open review;
    // byKeys moves through its pages with Alt+N and Alt+B, not the buttons.
    void runNewReviewWizard(const QString& name, bool byKeys = false);
    // The review window shows maximised and in front.
    void verifyReviewInFront();
    // The MDI child w is maximised, active and in front of every other
    // child, the start page included.
    void verifyInFront(QWidget* w, const QString& how);
    void closeOpenReview();
    // The start page, made the active child as the Window menu does.
    void showStartPage();
    QWidget* startPage() {
        for (QMdiSubWindow* s : area()->subWindowList())
            if (s->widget() && s->widget()->inherits("TfrmStartPage"))
                return s->widget();
        return nullptr;
    }
    void showTab(const QString& caption);
    template <class T>
    T* part() {
        for (TbasePartForm* p : frmMdiReview->findChildren<TbasePartForm*>())
            if (auto* t = qobject_cast<T*>(p))
                return t;
        return nullptr;
    }
    TbasePartForm* partNamed(const char* objectName) {
        for (TbasePartForm* p : frmMdiReview->findChildren<TbasePartForm*>())
            if (p && p->objectName() == QLatin1String(objectName))
                return p;
        return nullptr;
    }
    QVariant scalar(const QString& sql) {
        return AppDatabase->value(sql, {{QStringLiteral("K"), m_key}});
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TdmRavloFrm> m_dm;
    std::unique_ptr<TfrmRavlo> m_main;
    Driver m_driver;
    QString m_key;
};

void TestJourney::initTestCase() {
    m_db = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_db->folder());
    m_db->release();  // the program is the only user of its database
    // The agency edition works as the investigator its settings name; without
    // one its wizard refuses to start a review, as it tells the user.
    if (!PublicEdition())
        IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
            .writeString(QStringLiteral("General"), QStringLiteral("UserCode"),
                         QStringLiteral("VA1234"));
    // As the program block does it.
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    RegisterAdminCommands();
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    ConnectShellHooks(shellHooks(), *m_dm);
    m_main = std::make_unique<TfrmRavlo>();
    frmRavlo = m_main.get();
    TbaseForm::setMainForm(m_main.get());
    QVERIFY(m_main->FormCreate());
    TbaseMdiChildForm::setMdiArea(m_main->mdiArea());
    TbaseMdiChildForm::setWindowMenu(MainWindowMenu);
    m_main->resize(1366, 740);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The first activation opens the start page, maximised.
    QTRY_COMPARE(startPages(), 1);
    QTRY_VERIFY(area()->activeSubWindow() && area()->activeSubWindow()->isMaximized());
}

void TestJourney::cleanupTestCase() {
    if (frmMdiReview)
        frmMdiReview->close();
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmRavlo = nullptr;
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
    m_dm.reset();
    m_db.reset();
}

void TestJourney::init() {
    m_driver.reset();
}

void TestJourney::runNewReviewWizard(const QString& name, bool byKeys) {
    QAction* acNew = m_main->action(QStringLiteral("acNew"));
    QVERIFY(acNew->isEnabled());
    bool finished = false;
    const auto pageOf = [](QWidget* m) {
        auto* pages = child<QStackedWidget>(m, "pcWizard");
        return pages ? pages->currentWidget()->objectName() : QString();
    };
    // Next and Finish: the button, or Alt+N (later, from the event loop,
    // when it opens the review). The keys go to the wizard as the active
    // window, which a window manager makes of a new dialog (offscreen has
    // none).
    const auto key = [](QWidget* m, Qt::Key k) {
        QApplication::setActiveWindow(m);
        QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, k, Qt::AltModifier);
    };
    const auto next = [byKeys, key](QWidget* m, bool later) {
        if (!byKeys)
            clickLater(child<QPushButton>(m, "btnNext"));
        else if (later)
            QTimer::singleShot(0, m, [m, key] { key(m, Qt::Key_N); });
        else
            key(m, Qt::Key_N);
    };
    // A key that did not move the wizard ends it, so that the test fails
    // instead of waiting.
    const auto giveUp = [](QWidget* m) {
        QTimer::singleShot(0, m, [m] { child<QPushButton>(m, "btnCancel")->click(); });
        return true;
    };
    m_driver.script({
        [next, pageOf, byKeys, giveUp](QWidget* m) {
            if (pageOf(m) != u"tabSelectType")
                return false;
            auto* scratch = child<QRadioButton>(m, "rbFromScratch");
            scratch->setFocus();
            QTest::keyClick(scratch, Qt::Key_Space);
            if (!scratch->isChecked())
                return false;  // not ready yet: again on the next tick
            next(m, false);
            if (byKeys && pageOf(m) != u"tabFinish")
                return giveUp(m);
            return true;
        },
        [this, name, byKeys, key, next, pageOf, giveUp, &finished](QWidget* m) {
            // A box nobody expected kept the wizard where it was: end it, so
            // that the test fails instead of waiting.
            if (pageOf(m) != u"tabFinish")
                return !m_driver.unexpected.isEmpty() && giveUp(m);
            if (byKeys) {
                // Back to the first page and on again: each key does its one thing.
                key(m, Qt::Key_B);
                if (pageOf(m) != u"tabSelectType")
                    return giveUp(m);
                next(m, false);
                if (pageOf(m) != u"tabFinish")
                    return giveUp(m);
            }
            auto* types = child<QComboBox>(m, "cbTypes");
            int compliance = -1;
            for (int i = 0; i < types->count() && compliance < 0; ++i)
                if (types->itemText(i).trimmed() == u"Compliance Review")
                    compliance = i;
            if (compliance < 0)
                return false;
            // Chosen with the keys, as a user picks from the list.
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Home);
            for (int n = 0; n < 50 && types->currentIndex() < compliance; ++n)
                QTest::keyClick(types, Qt::Key_Down);
            auto* edName = child<QWidget>(m, "edName");
            edName->setFocus();
            QTest::keyClicks(edName, name);
            finished = true;
            next(m, true);
            return true;
        },
    });
    acNew->trigger();  // the wizard is modal: the steps above run inside
    QVERIFY2(finished, qPrintable(m_driver.boxes.join(" | ")));
    QVERIFY2(m_driver.boxes.isEmpty(), qPrintable(m_driver.boxes.join(" | ")));
    QTRY_VERIFY(frmMdiReview);
    m_key = frmMdiReview->RevKey;
    QCOMPARE(CurrentRevKey, m_key);
    QCOMPARE(scalar("select NAME_ from REVIEW where REVKEY = :K").toString().trimmed(), name);
    verifyReviewInFront();
}

void TestJourney::verifyReviewInFront() {
    QVERIFY(frmMdiReview);
    QTRY_COMPARE(activeChild(), static_cast<QWidget*>(frmMdiReview));
    QVERIFY(frmMdiReview->isVisible());
    QVERIFY2(frameOf(frmMdiReview)->isMaximized(),
             qPrintable(QStringLiteral("state %1, %2x%3")
                            .arg(int(frameOf(frmMdiReview)->windowState()))
                            .arg(frameOf(frmMdiReview)->width())
                            .arg(frameOf(frmMdiReview)->height())));
    // Nothing stands over it.
    QCOMPARE(area()->subWindowList(QMdiArea::StackingOrder).last(), frameOf(frmMdiReview));
}

void TestJourney::verifyInFront(QWidget* w, const QString& how) {
    QVERIFY2(w, qPrintable(how + ": nothing opened"));
    QTRY_VERIFY2(activeChild() == w,
                 qPrintable(how + ": in front is " +
                            (activeChild() ? activeChild()->objectName() : QString("nothing"))));
    QVERIFY2(frameOf(w)->isMaximized(), qPrintable(how + ": not maximised"));
    QVERIFY2(area()->subWindowList(QMdiArea::StackingOrder).last() == frameOf(w),
             qPrintable(how + ": another window stands over it"));
    QCOMPARE(startPages(), 1);
}

void TestJourney::closeOpenReview() {
    QPointer<TfrmMdiReview> review = frmMdiReview;
    QVERIFY(review);
    review->action(QStringLiteral("acCloseReview"))->trigger();
    QTRY_VERIFY(!review);
}

void TestJourney::showStartPage() {
    QWidget* page = startPage();
    QVERIFY(page);
    // Window > the start page's entry.
    QAction* item = nullptr;
    for (QAction* a : MainWindowMenu->actions())
        if (a->objectName() == u"WindowItem" && a->parent() == page)
            item = a;
    QVERIFY(item);
    item->trigger();
    QTRY_COMPARE(activeChild(), page);
}

void TestJourney::showTab(const QString& caption) {
    WindowExits::showReviewTab(caption);
}

void TestJourney::newReviewThroughWizard() {
    runNewReviewWizard(QStringLiteral("JOURNEY HAULING LLC"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(frmMdiReview->CurrentTabCaption(), QString("Part A"));
    // The start page stays behind, maximised as it was.
    QCOMPARE(startPages(), 1);
}

void TestJourney::partACargoPicker() {
    QWidget* partA = partNamed("frmRevPartA");
    QVERIFY(partA);
    auto* pages = child<QTabWidget>(partA, "pgcPartA");
    QWidget* cargoPage = child<QWidget>(partA, "tsCargoHM");
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(cargoPage)).center());
    QTRY_COMPARE(pages->currentWidget(), cargoPage);
    auto* memCargo = child<QPlainTextEdit>(partA, "memCargo");
    QVERIFY(memCargo->toPlainText().isEmpty());

    bool picked = false;
    m_driver.script({[&picked](QWidget* m) {
        if (m->objectName() != u"frmSelCargo")
            return false;
        auto* list = child<QListWidget>(m, "LBCargo");
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("General Freight"), Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        picked = found.first()->isSelected();
        clickLater(child<QPushButton>(m, "bbOk"));
        return true;
    }});
    // A click on "Selected Cargo Categories" opens the picker.
    QTest::mouseClick(memCargo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(picked);
    QVERIFY(m_driver.scriptDone());
    // The choice shows at once, without another visit to the page.
    QCOMPARE(memCargo->toPlainText(), QString("General Freight"));
    QCOMPARE(scalar("select count(*) from PTACARGO where REVKEY = :K and CARGOCODE = 'GF'").toInt(),
             1);
}

void TestJourney::partBCriticalViolation() {
    showTab(QStringLiteral("Part B"));
    TbasePartForm* partB = partNamed("frmPartB");
    QVERIFY(partB);
    auto* grid = child<QTableView>(partB, "dbGridF");
    QVERIFY(grid && grid->isVisible());
    Table* federal = dmRavloFrm->tblViolUS;
    QVERIFY(federal->locate(QStringLiteral("SECTION1"), QStringLiteral("172.704(a)")));
    QTRY_VERIFY(grid->currentIndex().isValid());
    grid->scrollTo(grid->currentIndex());
    const QRect row = grid->visualRect(grid->currentIndex());
    QVERIFY(!row.isEmpty());

    bool typed = false;
    m_driver.expectBox(QStringLiteral("You have not entered an example"), QMessageBox::Yes);
    m_driver.script({[&typed](QWidget* m) {
        if (m->objectName() != u"frmPartBDet")
            return false;
        // The focus comes to the description with the window; leave it
        // unchanged.
        auto* description = child<QPlainTextEdit>(m, "dbmDescription");
        description->setFocus(Qt::ActiveWindowFocusReason);
        QTest::keyClick(description, Qt::Key_Tab);
        QWidget* count = child<QWidget>(m, "edViolDscv");
        QTest::mouseClick(count, Qt::LeftButton);
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(count, QStringLiteral("2"));
        QWidget* checked = child<QWidget>(m, "edViolChkd");
        QTest::mouseClick(checked, Qt::LeftButton);
        QTest::keyClick(checked, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(checked, QStringLiteral("10"));
        typed = true;
        clickLater(child<QPushButton>(m, "btnOK"));
        return true;
    }});
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(typed);
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
    const QList<QVariantList> rows = AppDatabase->rows(
        QStringLiteral("select CRITICAL, MODDESC, SOURCE, VIOLDSCV, VIOLCHKD from VIOLDATA "
                       "where REVKEY = :K and SECTION1_F = '172.704(a)'"),
        {{QStringLiteral("K"), m_key}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(0).toString().trimmed(), QString("C"));  // still critical
    QVERIFY(rows.first().value(1).toString().trimmed().isEmpty());       // description as listed
    QCOMPARE(rows.first().value(2).toString().trimmed(), QString("US"));
    QCOMPARE(rows.first().value(3).toInt(), 2);  // no key lost
    QCOMPARE(rows.first().value(4).toInt(), 10);
}

void TestJourney::worksheetReturnsToReview() {
    // Worksheets > Drug & Alcohol by its key.
    QAction* drug = frmMdiReview->action(QStringLiteral("acDrugAlcoholWorksheet"));
    QVERIFY(drug && drug->isEnabled());
    drug->trigger();
    QTRY_VERIFY(activeChild() && activeChild() != frmMdiReview);
    QWidget* worksheet = activeChild();
    QVERIFY(frameOf(worksheet)->isMaximized());
    QCOMPARE(area()->subWindowList(QMdiArea::StackingOrder).last(), frameOf(worksheet));
    worksheet->close();
    // Back to the review it was opened from, not the start page.
    verifyReviewInFront();
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

// "Getting started" as a user follows it with the keyboard: the Review Driver
// List (Ctrl+E) is a window of its own, not the review window whose
// Worksheets menu and keys the step goes on with; the help says how to get
// back to the review window (Esc closes the list), where Ctrl+Q opens the
// Driver Qualification Worksheet.
void TestJourney::driverListThenWorksheet() {
    QFile help(QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help/GettingStarted.htm"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    QString step =
        QString::fromUtf8(help.readAll()).section(QStringLiteral("name=\"worksheet\""), 1);
    step = step.section(QStringLiteral("<h2>"), 0, 0).remove(QRegularExpression("<[^>]*>"));
    const qsizetype list = step.indexOf(QStringLiteral("Review Driver List"));
    const qsizetype back = step.indexOf(QStringLiteral("(Esc)"));
    const qsizetype worksheet = step.indexOf(QStringLiteral("Ctrl+Q"));
    QVERIFY2(list >= 0 && back > list && worksheet > back,
             qPrintable("the step does not lead from the driver list back with Esc before "
                        "Ctrl+Q: " +
                        step.simplified()));

    verifyReviewInFront();
    QApplication::setActiveWindow(m_main.get());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && frmMdiReview->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TbrwDrivers"));
    auto* drivers = static_cast<TbaseRavloBrowse*>(activeChild());
    verifyInFront(drivers, QStringLiteral("Ctrl+E"));
    drivers->BrowseGrid->setFocus();
    QTRY_VERIFY(drivers->BrowseGrid->hasFocus());
    // Esc closes the list: the review window is in front again.
    QPointer<QWidget> gone = drivers;
    QTest::keyClick(drivers->BrowseGrid, Qt::Key_Escape);
    QTRY_VERIFY(!gone || !gone->isVisible());
    verifyReviewInFront();
    focus = QApplication::focusWidget();
    QVERIFY(focus && frmMdiReview->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TfrmDQWorksheet"));
    QWidget* dq = activeChild();
    verifyInFront(dq, QStringLiteral("Ctrl+Q"));
    dq->close();
    verifyReviewInFront();
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

void TestJourney::recommendationsAndPartC() {
    showTab(QStringLiteral("RCMD"));
    TbasePartForm* rcmd = partNamed("frmRcmd");
    QVERIFY(rcmd);
    auto* standard = child<QTableView>(rcmd, "dbgStdRcmd");
    QTRY_VERIFY(standard->isVisible() && standard->model() && standard->model()->rowCount() > 0);
    bool chosen = false;
    m_driver.script({[&chosen](QWidget* m) {
        if (m->objectName() != u"dlgRcmdEdit")
            return false;
        chosen = true;
        clickLater(child<QPushButton>(m, "btnOk"));
        return true;
    }});
    const QModelIndex first = standard->model()->index(0, 0);
    QTest::mouseDClick(standard->viewport(), Qt::LeftButton, {},
                       standard->visualRect(first).center());
    QVERIFY(chosen);
    QTRY_COMPARE(scalar("select count(*) from RCMDDATA where REVKEY = :K").toInt(), 1);

    showTab(QStringLiteral("Part C"));
    QVERIFY(partNamed("frmPartC") && partNamed("frmPartC")->isVisible());
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

void TestJourney::validationAndRating() {
    // Review > Check All Data: the results list comes up beside the review.
    frmMdiReview->action(QStringLiteral("acCheckAllData"))->trigger();
    QWidget* results = nullptr;
    QTRY_VERIFY((results = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"dlgValidationErrors" && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    }()));
    auto* close = child<QPushButton>(results, "btnClose");
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!results->isVisible());
    verifyReviewInFront();
    // The rating still counts the critical violation of Part B.
    QCOMPARE(scalar("select CRITICAL from VIOLDATA where REVKEY = :K and "
                    "SECTION1_F = '172.704(a)'")
                 .toString()
                 .trimmed(),
             QString("C"));
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

void TestJourney::reportsAndCombinedPdf() {
    QAction* reports = frmMdiReview->action(QStringLiteral("acReports"));
    QVERIFY(reports);
    bool ran = false;
    m_driver.expectBox(QStringLiteral("Is this an amended"), QMessageBox::No);
    m_driver.script({
        // The selector: the recommendations report, whose run writes the
        // combined PDF of the review.
        [&ran](QWidget* m) {
            auto* tree = child<QTreeWidget>(m, "ReportsTree");
            if (!tree)
                return false;
            const QList<QTreeWidgetItem*> found =
                tree->findItems(QStringLiteral("Part B - Recommendations"),
                                Qt::MatchStartsWith | Qt::MatchRecursive);
            if (found.isEmpty())
                return false;
            tree->setCurrentItem(found.first());
            ran = true;
            clickLater(child<QPushButton>(m, "btnRun"));
            return true;
        },
        // The report's own dialog: to the screen.
        [](QWidget* m) {
            auto* ok = child<QPushButton>(m, "btnOk");
            if (!ok || !m->inherits("TbaseReport"))
                return false;
            clickLater(ok);
            return true;
        },
        // The preview.
        [](QWidget* m) {
            if (!m->inherits("ReportPreview"))
                return false;
            QTimer::singleShot(0, m, [m] { static_cast<QDialog*>(m)->reject(); });
            return true;
        },
        // Back in the selector.
        [](QWidget* m) {
            if (m->objectName() != u"dlgReportSelector")
                return false;
            clickLater(child<QPushButton>(m, "btnClose"));
            return true;
        },
    });
    reports->trigger();
    QVERIFY(ran);
    QVERIFY(m_driver.scriptDone());
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
    const QStringList pdfs = QDir(ProgramFolder::file(QStringLiteral("PDF")))
                                 .entryList({m_key + QStringLiteral("*.pdf")}, QDir::Files);
    QVERIFY2(!pdfs.isEmpty(), qPrintable(pdfs.join(',')));
    verifyReviewInFront();
}

void TestJourney::closeReview() {
    QPointer<TfrmMdiReview> review = frmMdiReview;
    // Review > Close Review/Audit.
    frmMdiReview->action(QStringLiteral("acCloseReview"))->trigger();
    QTRY_VERIFY(!review);
    QVERIFY(!frmMdiReview);
    QVERIFY(CurrentRevKey.isEmpty());
    QCOMPARE(startPages(), 1);
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TfrmStartPage"));
    QVERIFY(area()->activeSubWindow()->isMaximized());
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

void TestJourney::everyWayIn() {
    QVERIFY(!frmMdiReview);
    // The review list: a double click on the review's row, then Edit.
    m_main->action(QStringLiteral("acManageReviewsAudits"))->trigger();
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TbrwManageSubjects"));
    auto* list = static_cast<TbaseRavloBrowse*>(activeChild());
    verifyInFront(list, QStringLiteral("the review list"));
    for (const bool byEdit : {false, true}) {
        Dataset* reviews = list->BrowseDataset();
        QVERIFY(reviews->locate(QStringLiteral("REVKEY"), m_key));
        QTRY_VERIFY(list->BrowseGrid->currentIndex().isValid());
        list->BrowseGrid->scrollTo(list->BrowseGrid->currentIndex());
        if (byEdit) {
            QVERIFY(list->acEdit->isEnabled());
            list->acEdit->trigger();
        } else {
            const QRect row = list->BrowseGrid->visualRect(list->BrowseGrid->currentIndex());
            QTest::mouseDClick(list->BrowseGrid->viewport(), Qt::LeftButton, {}, row.center());
        }
        QTRY_VERIFY(frmMdiReview);
        verifyInFront(frmMdiReview, byEdit ? QStringLiteral("Edit in the review list")
                                           : QStringLiteral("a double click in the review list"));
        closeOpenReview();
        QTRY_COMPARE(activeChild(), static_cast<QWidget*>(list));
    }
    list->close();

    // The start page's link of the review opened last.
    showStartPage();
    auto* link = child<QLabel>(startPage(), "lblName1");
    QVERIFY(link && link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(frmMdiReview);
    QCOMPARE(frmMdiReview->RevKey, m_key);
    verifyInFront(frmMdiReview, QStringLiteral("the start page's recent link"));
    closeOpenReview();

    // File > Recent Reviews/Audits.
    QAction* recent = nullptr;
    for (QAction* a : m_main->miRecentReviews()->actions())
        if (a->isVisible() && a->text().contains(QStringLiteral("JOURNEY HAULING")))
            recent = a;
    QVERIFY(recent);
    recent->trigger();
    QTRY_VERIFY(frmMdiReview);
    verifyInFront(frmMdiReview, QStringLiteral("File > Recent"));

    // Window > the review, while the start page is in front.
    showStartPage();
    QVERIFY(frmMdiReview->WindowItem());
    frmMdiReview->WindowItem()->trigger();
    verifyInFront(frmMdiReview, QStringLiteral("the Window menu"));

    // Worksheets > Drug & Alcohol, while the start page is in front.
    showStartPage();
    QAction* drug = frmMdiReview->action(QStringLiteral("acDrugAlcoholWorksheet"));
    QVERIFY(drug && drug->isEnabled());
    drug->trigger();
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TSyncForm"));
    QWidget* worksheet = activeChild();
    verifyInFront(worksheet, QStringLiteral("the Worksheets menu"));
    worksheet->close();
    verifyInFront(frmMdiReview, QStringLiteral("back from the worksheet"));

    // Reports > Report List: the selector comes up in front of everything.
    bool selector = false;
    m_driver.script({[&selector](QWidget* m) {
        if (m->objectName() != u"dlgReportSelector")
            return false;
        selector = m->isVisible();
        clickLater(child<QPushButton>(m, "btnClose"));
        return true;
    }});
    frmMdiReview->action(QStringLiteral("acReports"))->trigger();
    QVERIFY(selector);
    verifyInFront(frmMdiReview, QStringLiteral("back from the reports"));
    closeOpenReview();
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
}

void TestJourney::secondNewReview() {
    const QString first = m_key;
    runNewReviewWizard(QStringLiteral("SECOND ROAD INC"), true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_key != first);
    QCOMPARE(frmMdiReview->CurrentTabCaption(), QString("Part A"));
    QPointer<TfrmMdiReview> review = frmMdiReview;
    frmMdiReview->action(QStringLiteral("acCloseReview"))->trigger();
    QTRY_VERIFY(!review);
}

void TestJourney::backupAndRestore() {
    QAction* backup = m_main->action(QStringLiteral("acBackupRestore"));
    QVERIFY(backup->isEnabled());
    const auto page = [](QWidget* m) {
        auto* pages = child<QStackedWidget>(m, "PageControl");
        return pages ? pages->currentWidget()->objectName() : QString();
    };
    const auto next = [](QWidget* m) { clickLater(child<QPushButton>(m, "btnNext")); };
    QString first;
    m_driver.script({
        [&](QWidget* m) {
            if (m->objectName() != u"wizBackupRestore" || page(m) != u"tabOperationType")
                return false;
            child<QRadioButton>(m, "rbBackup")->setChecked(true);
            first = page(m);
            next(m);
            return true;
        },
        [&](QWidget* m) {
            if (page(m) == first || page(m).isEmpty())
                return false;
            auto* btn = child<QPushButton>(m, "btnNext");
            // Through the pages to the run; Finish once it is done.
            if (btn->text() == u"Finished") {
                if (!btn->isEnabled())
                    return false;
                next(m);
                return true;
            }
            next(m);
            return false;
        },
    });
    backup->trigger();
    QVERIFY(m_driver.scriptDone());
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
    const QStringList archives =
        QDir(ProgramFolder::path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    QCOMPARE(archives.size(), 1);

    m_driver.reset();
    m_driver.expectBox(QStringLiteral("This Restore operation will remove"), QMessageBox::Yes);
    m_driver.script({
        [&](QWidget* m) {
            if (m->objectName() != u"wizBackupRestore" || page(m) != u"tabOperationType")
                return false;
            child<QRadioButton>(m, "rbRestore")->setChecked(true);
            next(m);
            return true;
        },
        [&](QWidget* m) {
            auto* list = child<QAbstractItemView>(m, "lvBackupFiles");
            if (!list || !list->isVisible() || !list->model() || list->model()->rowCount() == 0)
                return false;
            const QModelIndex item = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(item).center());
            next(m);
            return true;
        },
        [&](QWidget* m) {
            auto* btn = child<QPushButton>(m, "btnNext");
            if (btn->text() == u"Finished") {
                if (!btn->isEnabled())
                    return false;
                next(m);
                return true;
            }
            if (page(m) != u"tabAvailableBackups")
                next(m);
            return false;
        },
    });
    backup->trigger();
    QVERIFY(m_driver.scriptDone());
    QVERIFY2(m_driver.unexpected.isEmpty(), qPrintable(m_driver.unexpected.join(" | ")));
    // The restored reviews are there, and one start page still.
    QCOMPARE(AppDatabase
                 ->value(QStringLiteral("select count(*) from REVIEW where NAME_ in "
                                        "('JOURNEY HAULING LLC', 'SECOND ROAD INC')"))
                 .toInt(),
             2);
    QCoreApplication::processEvents();
    QCOMPARE(startPages(), 1);
    QTRY_VERIFY(activeChild() && activeChild()->inherits("TfrmStartPage"));
    QVERIFY(area()->activeSubWindow()->isMaximized());
    Gallery::check(m_main.get(), "Journey-end", QString());
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
