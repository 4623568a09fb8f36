#include <QAbstractEventDispatcher>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTableView>

#include "Gallery.h"
#include "HoursWorksheetFixture.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/hours/HoursStore.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/THoursGridModel.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/hours/TfrmAdjPeriod.h"

namespace {
const QString kSheetRev = HoursWorksheetFixture::kRev;
// The report commands, in the order of the Reports group.
const char* const kReportCommands[] = {
    "acRptHours",         "acRptViolationsSummary",   "acRptViolByType",
    "acRptSeverity",      "acRptFalseRODSViolations", "acRptFormMannerViolations",
    "acRptDVIRViolations"};
}  // namespace

class tst_HoursWorksheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithTheReviewsHoursDrivers();
    void greyedStartPageSaysWhy();
    void startPageAndHoursPage();
    void refusedDutyTypedInTheGrid_data();
    void refusedDutyTypedInTheGrid();
    void driverSwitchSavesAndWarningVetoes_data();
    void driverSwitchSavesAndWarningVetoes();
    void failedSaveKeepsDriverAndWindow();
    void saveHandsEventsOnNowAndThen();
    void progressShowsOnlyForLongWork_data();
    void progressShowsOnlyForLongWork();
    void dayPanelFindings();
    void startQuestionsAsk();
    void periodsAskBeforeDropping();
    void settingsAndReports();
    void clockReadWhenUsed();
    void gallery();
    void keysRunOneCommandWhereTheyArePressed_data();
    void keysRunOneCommandWhereTheyArePressed();
    void ctrlAloneMovesBetweenGridAndFindings();
    void oneTabLeavesAGrid_data();
    void oneTabLeavesAGrid();

private:
    Database& db() { return m_f.db(); }
    TdlgHoursWorksheet2004* open() { return m_f.open(); }
    void chooseDriver(const QString& text) { QVERIFY2(m_f.chooseDriver(text), qPrintable(text)); }
    int rowOf(int y, int m, int d) { return m_f.hours().DayIndex(dayOf(QDate(y, m, d))); }
    // Types hours into a day's Duty cell through the grid's editor and leaves it.
    void typeDuty(QTableView* grid, int row, const QString& text) {
        HoursWorksheetFixture::clickCell(grid, row, THoursGridModel::colDuty);
        QTest::keyClick(grid, Qt::Key_F2);
        QPointer<QLineEdit> editor = grid->findChild<QLineEdit*>(QStringLiteral("edDuty"));
        QVERIFY(editor);
        Controls::typeInto(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    QVariant stored(const QString& sql) { return m_f.stored(sql); }
    // Opens the worksheet on ADAMS, LEE's hours and types 9 into the Duty
    // cell of 2 March 2026, the day storedDayTyped() reads back.
    void openWithADayTyped() {
        open();
        NAMED(acHours, QAction, m_ws, "acHours");
        NAMED(grid, QTableView, m_ws, "sgHours");
        chooseDriver("ADAMS, LEE");
        acHours->trigger();
        typeDuty(grid, rowOf(2026, 3, 2), "9");
    }
    double storedDayTyped() {
        return stored(
                   "SELECT ONDUTY FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00001' AND "
                   "CKDAY = '2026-03-02'")
            .toDouble();
    }

    HoursWorksheetFixture m_f;
    QPointer<TdlgHoursWorksheet2004>& m_ws = m_f.ws;
    QStringList& m_messages = m_f.messages;
    QList<QMessageBox::StandardButton>& m_answers = m_f.answers;
};

void tst_HoursWorksheet::init() {
    m_f.setUp();
}

void tst_HoursWorksheet::cleanup() {
    HoursStore::ProgressAfterMs = 500;
    m_f.tearDown();
}

void tst_HoursWorksheet::opensWithTheReviewsHoursDrivers() {
    open();
    NAMED(drivers, QComboBox, m_ws, "cbDrivers");
    NAMED(panel6, QWidget, m_ws, "Panel6");
    NAMED(panel1, QWidget, m_ws, "Panel1");
    NAMED(pages, QStackedWidget, m_ws, "PageControl1");
    NAMED(title, QLabel, m_ws, "SectionTitlePanel");
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(tsHours, QWidget, m_ws, "tsHours");
    NAMED(meHr1, QLineEdit, m_ws, "meHr1");
    QCOMPARE(m_ws->windowTitle(), QStringLiteral("Hours of Service Worksheet"));
    QStringList items;
    for (int i = 0; i < drivers->count(); ++i) items << drivers->itemText(i);
    // Only drivers flagged for the worksheet, by name.
    QCOMPARE(items, QStringList({"ABBOTT, ZED", "ADAMS, LEE", "BAKER, ANN"}));
    QCOMPARE(drivers->currentIndex(), -1);
    QVERIFY(!panel6->isEnabled());
    QVERIFY(!panel1->isEnabled());
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsStart"));
    QCOMPARE(title->text(), QStringLiteral("   Start"));
    QCOMPARE(acHours->shortcut(), QKeySequence("Ctrl+H"));
    QCOMPARE(tsHours->property("HelpContext").toInt(), 139);
    QCOMPARE(meHr1->property("HelpContext").toInt(), 139);
    // Report commands wait for their reports.
    for (const char* name : kReportCommands) {
        auto* a = Controls::find<QAction>(m_ws, QLatin1String(name), __FILE__, __LINE__);
        QVERIFY2(a && !a->isEnabled(), name);
    }
    QVERIFY(m_messages.isEmpty());
}

void tst_HoursWorksheet::greyedStartPageSaysWhy() {
    // Drivers in the list but none chosen: the greyed page says what to do.
    open();
    {
        NAMED(note, QLabel, m_ws, "lblNoDrivers");
        QVERIFY(note->isVisibleTo(m_ws));
        QCOMPARE(note->text(), QStringLiteral("Choose a driver to begin."));
        chooseDriver("BAKER, ANN");
        QVERIFY(!note->isVisibleTo(m_ws));
    }
    m_f.tearDown();

    // No driver marked for the worksheet: the page says how drivers are marked.
    m_f.setUp();
    db().execute("update DRDATA set HRS = 'F' where REVKEY = :R", {{"R", m_f.kRev}});
    db().commitRetaining();
    open();
    NAMED(note, QLabel, m_ws, "lblNoDrivers");
    NAMED(drivers, QComboBox, m_ws, "cbDrivers");
    NAMED(panel6, QWidget, m_ws, "Panel6");
    QCOMPARE(drivers->count(), 0);
    QVERIFY(!panel6->isEnabled());
    QVERIFY(note->isVisibleTo(m_ws));
    QVERIFY2(note->text().contains("All Drivers") && note->text().contains("Add To HOS"),
             qPrintable(note->text()));
}

void tst_HoursWorksheet::startPageAndHoursPage() {
    open();
    NAMED(panel6, QWidget, m_ws, "Panel6");
    NAMED(sevenDays, QCheckBox, m_ws, "cbx7DaysPerWeek");
    NAMED(alaska, QCheckBox, m_ws, "cbxAlaskaRules");
    NAMED(custom7, QLineEdit, m_ws, "meCustom7Day");
    NAMED(custom8, QLineEdit, m_ws, "meCustom8Day");
    NAMED(periods, QListWidget, m_ws, "clbSelPeriods");
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(pages, QStackedWidget, m_ws, "PageControl1");
    NAMED(onDuty, QGroupBox, m_ws, "gbHoursOnDuty");
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(monthJump, QComboBox, m_ws, "cbMonthJump");
    NAMED(lblHr1, QLabel, m_ws, "lblHr1");
    NAMED(lblHr3, QLabel, m_ws, "lblHr3");
    NAMED(findings, QGroupBox, m_ws, "gbHoursViolations");
    NAMED(missingDvir, QCheckBox, m_ws, "cbxMissing");
    NAMED(meHr2, QLineEdit, m_ws, "meHr2");
    chooseDriver("BAKER, ANN");
    QVERIFY(panel6->isEnabled());
    QCOMPARE(m_ws->windowTitle(), QStringLiteral("Hours of Service Worksheet - [BAKER, ANN]"));
    QVERIFY(!sevenDays->isChecked());
    QVERIFY(alaska->isChecked());
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgIntraInter"), 1);
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgPropertyPassenger"), 1);
    QCOMPARE(custom7->text(), QStringLiteral("50"));
    QCOMPARE(custom8->text(), QStringLiteral("65"));

    // BAKER has no checked count at all: the warning says so; No goes on.
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(
        "Driver: BAKER, ANN\r\n\r\nThe number of violations checked has not been\rentered"));
    QCOMPARE(m_f.hours().DrKey, QStringLiteral("00001"));
    m_messages.clear();
    // Newest month first; March holds the stored days.
    QVERIFY(periods->count() >= 12);
    QList<QListWidgetItem*> march = periods->findItems("03/02/26 - 03/06/26", Qt::MatchExactly);
    QCOMPARE(march.size(), 1);
    QCOMPARE(march[0]->checkState(), Qt::Checked);
    QVERIFY(periods->row(march[0]) > 0);

    acHours->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsHours"));
    QVERIFY(onDuty->isVisibleTo(m_ws));
    QCOMPARE(grid->currentIndex().row(), rowOf(2026, 3, 2));
    // Filled while its page was hidden, the grid is laid out as it shows:
    // its header above the rows, the month's first day at the top.
    QVERIFY(grid->horizontalHeader()->height() > 0);
    QCOMPARE(grid->viewport()->y(),
             grid->horizontalHeader()->y() + grid->horizontalHeader()->height());
    QVERIFY(grid->verticalScrollBar()->maximum() > 0);
    QCOMPARE(grid->rowAt(0), rowOf(2026, 3, 1));
    QCOMPARE(monthJump->currentText(), QStringLiteral("March 2026"));
    QCOMPARE(lblHr1->text(), QStringLiteral("11 Hr"));
    QCOMPARE(lblHr3->text(), QStringLiteral("70 Hr"));
    QVERIFY(findings->title().contains("NOT within 180 days"));
    QVERIFY(missingDvir->isEnabled());
    // A State day shows the State limits.
    HoursWorksheetFixture::clickCell(grid, rowOf(2026, 3, 6), THoursGridModel::colDuty);
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgHoursFedState"), 1);
    QCOMPARE(meHr2->text(), QStringLiteral("1.00"));
    // A refused Duty text keeps the stored hours and says why, once the edit is over.
    QAbstractItemModel* model = grid->model();
    const QModelIndex duty = model->index(rowOf(2026, 3, 6), THoursGridModel::colDuty);
    QVERIFY(!model->setData(duty, "30", Qt::EditRole));
    QTRY_COMPARE(m_messages, QStringList{"Hours on duty must be a number from 0 to 24."});
    QCOMPARE(model->data(duty).toString(), QStringLiteral("14.00"));
}

void tst_HoursWorksheet::refusedDutyTypedInTheGrid_data() {
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Tab leaves the cell") << false;
    QTest::newRow("a click on another day leaves the cell") << true;
}

void tst_HoursWorksheet::refusedDutyTypedInTheGrid() {
    QFETCH(bool, byClick);
    open();
    chooseDriver("ADAMS, LEE");
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(grid, QTableView, m_ws, "sgHours");
    acHours->trigger();
    const int row = rowOf(2026, 3, 6);
    // The box is recorded with whether the grid's editor was still open
    // under it; the hook outlives the test, up to the window's close.
    auto editorOpenUnderBox = std::make_shared<bool>(false);
    m_ws->state().Message = [this, editorOpenUnderBox, view = QPointer<QTableView>(grid)](
                                QMessageBox::Icon, const QString& text,
                                QMessageBox::StandardButtons buttons) {
        m_messages << text;
        const auto* editor = view ? view->findChild<QLineEdit*>(QStringLiteral("edDuty")) : nullptr;
        *editorOpenUnderBox = *editorOpenUnderBox || (editor && editor->isVisible());
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
    };
    HoursWorksheetFixture::clickCell(grid, row, THoursGridModel::colDuty);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("edDuty"));
    QVERIFY(editor && editor->isVisible());
    Controls::typeInto(editor, QStringLiteral("30"));
    if (byClick)
        HoursWorksheetFixture::clickCell(grid, rowOf(2026, 3, 2), THoursGridModel::colDuty);
    else
        QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_COMPARE(m_messages, QStringList{"Hours on duty must be a number from 0 to 24."});
    // One box, after the editor has gone, and the typed hours not stored.
    QTest::qWait(50);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!*editorOpenUnderBox);
    QCOMPARE(grid->model()->index(row, THoursGridModel::colDuty).data().toString(),
             QStringLiteral("14.00"));
    QCOMPARE(m_f.hours().DayAt(row)->OnDuty, 14.0f);
}

void tst_HoursWorksheet::driverSwitchSavesAndWarningVetoes_data() {
    QTest::addColumn<bool>("veto");
    QTest::newRow("No goes on and saves") << false;
    QTest::newRow("Yes stays with the driver") << true;
}

void tst_HoursWorksheet::driverSwitchSavesAndWarningVetoes() {
    QFETCH(bool, veto);
    open();
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(drivers, QComboBox, m_ws, "cbDrivers");
    chooseDriver("ADAMS, LEE");
    acHours->trigger();
    typeDuty(grid, rowOf(2026, 3, 2), "10");
    m_messages.clear();
    // ADAMS has more 14-hour findings than checked: the warning comes first.
    m_answers = {veto ? QMessageBox::Yes : QMessageBox::No};
    chooseDriver("BAKER, ANN");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(
        m_messages[0].startsWith("Driver: ADAMS, LEE\r\n\r\nThe number of violations discovered"),
        qPrintable(m_messages[0]));
    const QVariant hours = stored(
        "SELECT ONDUTY FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00001' AND CKDAY = "
        "'2026-03-02'");
    if (veto) {
        QCOMPARE(drivers->currentText(), QStringLiteral("ADAMS, LEE"));
        QCOMPARE(m_f.hours().DrKey, QStringLiteral("00001"));
        QCOMPARE(hours.toDouble(), 11.5);
        QCOMPARE(m_f.hours().DayAt(rowOf(2026, 3, 2))->OnDuty, 10.0f);
    } else {
        QCOMPARE(m_f.hours().DrKey, QStringLiteral("00002"));
        QCOMPARE(hours.toDouble(), 10.0);
    }
}

// Saving a driver's year of days steps its progress window once a day, but
// hands the pending events to the platform only now and then, not at each
// step (a pass of the event loop for each day cost more than the save).
void tst_HoursWorksheet::saveHandsEventsOnNowAndThen() {
    openWithADayTyped();
    if (QTest::currentTestFailed())
        return;
    // The passes of the event loop: the dispatcher wakes for each.
    int passes = 0;
    const QMetaObject::Connection counting =
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                [&passes] { ++passes; });
    // A review period of the whole calendar: every day is written.
    QVERIFY(m_f.hours().DayCount() > 300);
    for (int i = 0; i < m_f.hours().DayCount(); ++i) m_f.hours().DayAt(i)->InReview = true;
    QVERIFY(m_ws->SaveAll());
    disconnect(counting);
    QCOMPARE(storedDayTyped(), 9.0);
    QVERIFY2(passes < m_f.hours().DayCount() / 4, qPrintable(QString::number(passes)));
}

// The save of a closing worksheet shows its progress window only once it has
// run a while (half a second) and is not nearly done: a quick one shows
// none; one that runs long shows it. A save in the open worksheet shows it
// as it starts.
void tst_HoursWorksheet::progressShowsOnlyForLongWork_data() {
    QTest::addColumn<bool>("closing");
    QTest::addColumn<qint64>("afterMs");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a quick close") << true << qint64(500) << false;
    QTest::newRow("a close that runs long") << true << qint64(0) << true;
    QTest::newRow("a save in the open worksheet") << false << qint64(500) << true;
}

void tst_HoursWorksheet::progressShowsOnlyForLongWork() {
    QFETCH(bool, closing);
    QFETCH(qint64, afterMs);
    QFETCH(bool, shown);
    openWithADayTyped();
    if (QTest::currentTestFailed())
        return;
    HoursStore::ProgressAfterMs = afterMs;
    // Each progress window shown, by caption.
    struct Shown : QObject {
        QStringList captions;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmProgress"))
                captions << static_cast<QWidget*>(o)->windowTitle();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    m_answers = {QMessageBox::No, QMessageBox::No};
    if (closing) {
        m_ws->close();
        QVERIFY(!m_ws || !m_ws->isVisible());
    } else {
        QVERIFY(m_ws->SaveAll());
    }
    qApp->removeEventFilter(&watch);
    QCOMPARE(storedDayTyped(), 9.0);
    QCOMPARE(watch.captions, shown ? QStringList({"Saving Driver Data"}) : QStringList());
}

void tst_HoursWorksheet::failedSaveKeepsDriverAndWindow() {
    db().execute("CREATE EXCEPTION HOURS_TEST_REFUSED 'refused by the test'");
    db().commitRetaining();
    db().execute(
        "CREATE TRIGGER HOURS_TEST_DAILY FOR HRSDAILY BEFORE INSERT AS BEGIN "
        "IF (NEW.ONDUTY = 23) THEN EXCEPTION HOURS_TEST_REFUSED; END");
    db().commitRetaining();
    open();
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(acStart, QAction, m_ws, "acStart");
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(drivers, QComboBox, m_ws, "cbDrivers");
    NAMED(periods, QListWidget, m_ws, "clbSelPeriods");
    chooseDriver("BAKER, ANN");
    acHours->trigger();
    // BAKER's period: check this month, then give a day the refused hours.
    acStart->trigger();
    QListWidgetItem* month = periods->item(0);
    month->setCheckState(Qt::Checked);
    acHours->trigger();
    const int row = grid->currentIndex().row();
    QVERIFY(row >= 0);
    typeDuty(grid, row, "23");
    m_messages.clear();
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_messages.size(), 2);  // the number-checked warning, then the failure
    QVERIFY2(m_messages[1].contains("refused by the test"), qPrintable(m_messages[1]));
    QCOMPARE(drivers->currentText(), QStringLiteral("BAKER, ANN"));
    QCOMPARE(m_f.hours().DayAt(row)->OnDuty, 23.0f);
    QVERIFY(m_ws->isEnabled());
    // Closing cannot save either: the window stays.
    m_ws->close();
    QVERIFY(m_ws);
    QVERIFY(m_ws->isVisible());
    // Mended, the switch goes through and saves.
    typeDuty(grid, row, "8");
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_f.hours().DrKey, QStringLiteral("00001"));
    QCOMPARE(
        stored("SELECT SUM(ONDUTY) FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00002'").toDouble(),
        8.0);
}

void tst_HoursWorksheet::dayPanelFindings() {
    open();
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(meHr1, QLineEdit, m_ws, "meHr1");
    NAMED(meHr2, QLineEdit, m_ws, "meHr2");
    NAMED(hr2Ex, QCheckBox, m_ws, "cbxHr2Ex");
    NAMED(missing, QCheckBox, m_ws, "cbxMissing");
    NAMED(missing2, QCheckBox, m_ws, "cbxMissing2");
    NAMED(incomplete, QCheckBox, m_ws, "cbxIncomplete");
    NAMED(missingEx, QCheckBox, m_ws, "cbxMissingEx");
    NAMED(missingRange, QDateEdit, m_ws, "dtpMissingRange");
    NAMED(noRods, QCheckBox, m_ws, "cbxMissingLog");
    NAMED(noRodsEnd, QDateEdit, m_ws, "dtNoRODSEnd");
    NAMED(noRodsRange, QLabel, m_ws, "lblNoRODSRange");
    NAMED(state, QAbstractButton, m_ws, "rgHoursFedState_1");
    NAMED(lblHr3, QLabel, m_ws, "lblHr3");
    chooseDriver("ADAMS, LEE");
    acHours->trigger();
    const int row = rowOf(2026, 3, 2);
    HoursWorksheetFixture::clickCell(grid, row, THoursGridModel::colDuty);
    TDHEntry* e = m_f.hours().DayAt(row);
    // Hours in excess: deleted below 0.01, added above 0.
    auto count = [e](const char* code) {
        return std::count_if(e->Violations.begin(), e->Violations.end(),
                             [code](const TDHViolation& v) { return v.VType == code; });
    };
    QCOMPARE(count("11"), 2);  // the fixture's duplicate
    HoursWorksheetFixture::enter(meHr1, " 0.00");
    QCOMPARE(count("11"), 1);
    HoursWorksheetFixture::enter(meHr2, " 2.50");
    QCOMPARE(e->Violations[e->FindViolation("14")].HrViol, 2.5f);
    hr2Ex->click();
    QVERIFY(e->Violations[e->FindViolation("14")].Example);
    // Missing DVIR disables the other DVIR boxes and offers its range.
    missing->click();
    QVERIFY(e->FindViolation("DM") >= 0);
    QVERIFY(!incomplete->isEnabled());
    QVERIFY(!missing2->isEnabled());
    QVERIFY(missingEx->isEnabled());
    QVERIFY(missingRange->isVisibleTo(m_ws));
    missingRange->setDate(QDate(2026, 3, 9));
    QTest::keyClick(missingRange, Qt::Key_Return);
    // 3 March already has DM; 4-6 are in the period; 7-9 are not.
    for (int d = 3; d <= 6; ++d)
        QVERIFY2(m_f.hours().DayAt(rowOf(2026, 3, d))->FindViolation("DM") >= 0,
                 qPrintable(QString::number(d)));
    QVERIFY(m_f.hours().DayAt(rowOf(2026, 3, 7))->FindViolation("DM") < 0);
    QCOMPARE(m_messages, QStringList{"3 day(s) outside the review period were skipped."});
    QVERIFY(!missingRange->isVisibleTo(m_ws));
    // No RODS and its range.
    HoursWorksheetFixture::clickCell(grid, rowOf(2026, 3, 4), THoursGridModel::colDuty);
    noRods->click();
    QVERIFY(noRodsEnd->isVisibleTo(m_ws));
    QCOMPARE(noRodsRange->text(), QStringLiteral("No RODS from 03/04/2026 to "));
    noRodsEnd->setDate(QDate(2026, 3, 6));
    QTest::keyClick(noRodsEnd, Qt::Key_Return);
    for (int d = 4; d <= 6; ++d)
        QVERIFY(m_f.hours().DayAt(rowOf(2026, 3, d))->FindViolation("ML") >= 0);
    // A day's side follows the Federal/State buttons.
    state->click();
    QCOMPARE(m_f.hours().DayAt(rowOf(2026, 3, 4))->FedState, QChar('S'));
    QCOMPARE(lblHr3->text(), QStringLiteral("70 Hr"));
}

void tst_HoursWorksheet::startQuestionsAsk() {
    open();
    NAMED(passengers, QAbstractButton, m_ws, "rgPropertyPassenger_1");
    NAMED(sevenDays, QCheckBox, m_ws, "cbx7DaysPerWeek");
    NAMED(alaska, QCheckBox, m_ws, "cbxAlaskaRules");
    NAMED(custom7, QLineEdit, m_ws, "meCustom7Day");
    NAMED(custom8, QLineEdit, m_ws, "meCustom8Day");
    NAMED(acHours, QAction, m_ws, "acHours");
    NAMED(acStart, QAction, m_ws, "acStart");
    NAMED(pages, QStackedWidget, m_ws, "PageControl1");
    NAMED(carrier, QLabel, m_ws, "stHoursPropertyPassenger");
    chooseDriver("ADAMS, LEE");
    // Seen once: only a change of the start questions fills the hours page again.
    acHours->trigger();
    acStart->trigger();
    TDHEntry* day = m_f.hours().DayAt(rowOf(2026, 3, 2));
    const int before = day->Violations.size();
    // Cancel puts the box back and keeps everything.
    m_answers = {QMessageBox::Cancel};
    passengers->click();
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgPropertyPassenger"), 0);
    QCOMPARE(day->Violations.size(), before);
    QVERIFY(m_messages.last().startsWith("If you change this driver from Property to Passenger"));
    // OK deletes the property hours findings and their checked counts.
    passengers->click();
    QCOMPARE(m_f.hours().PropertyPassenger, QStringLiteral("1"));
    QVERIFY(day->FindViolation("11") < 0);
    QCOMPARE(m_f.hours().Checked[size_t(HoursCounterIndex("11", 'F'))], quint16(0));
    acHours->trigger();
    QCOMPARE(carrier->text(), QStringLiteral("Passenger"));
    acStart->trigger();
    // Seven days per week off asks and sets Rule 6.
    sevenDays->click();
    QCOMPARE(int(m_f.hours().Rule), 6);
    QVERIFY(m_messages.last().contains("any 70-hour violations will be deleted."));
    // Alaska rules set the Federal limits; the limit edits store digits only.
    alaska->click();
    QCOMPARE(m_f.hours().Alaska, true);
    QCOMPARE(m_f.hours().Fed60Eq, quint16(70));
    QCOMPARE(m_f.hours().Fed70Eq, quint16(80));
    HoursWorksheetFixture::enter(custom8, " 95");
    QCOMPARE(custom8->text(), QStringLiteral("95"));
    QCOMPARE(m_f.hours().St70Eq, quint16(95));
    HoursWorksheetFixture::enter(custom7, "45");
    QCOMPARE(m_f.hours().St60Eq, quint16(45));
    // A limit outside 1-140 keeps the Start command from switching pages.
    acHours->trigger();
    m_f.hours().St60Eq = 0;
    acStart->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsHours"));
    m_f.hours().St60Eq = 60;
    acStart->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsStart"));
}

void tst_HoursWorksheet::periodsAskBeforeDropping() {
    open();
    NAMED(periods, QListWidget, m_ws, "clbSelPeriods");
    NAMED(adjust, QAction, m_ws, "AdjustDates1");
    chooseDriver("ADAMS, LEE");
    QListWidgetItem* march = periods->findItems("03/02/26 - 03/06/26", Qt::MatchExactly).value(0);
    QVERIFY(march);
    // Adjusting to 3-5 March drops 2 and 6 March: asked first, Cancel keeps them.
    m_ws->state().RunAdjPeriod = [](TfrmAdjPeriod& dlg) {
        dlg.SetFrom(QDate(2026, 3, 3));
        dlg.SetTo(QDate(2026, 3, 5));
        return true;
    };
    m_answers = {QMessageBox::Cancel};
    periods->setCurrentItem(march);
    adjust->trigger();
    QVERIFY(m_messages.last().startsWith("You have removed days from the selected period."));
    QCOMPARE(march->text(), QStringLiteral("03/02/26 - 03/06/26"));
    QCOMPARE(m_f.hours().DayAt(rowOf(2026, 3, 2))->OnDuty, 11.5f);
    adjust->trigger();
    QCOMPARE(march->text(), QStringLiteral("03/03/26 - 03/05/26"));
    QCOMPARE(m_f.hours().DayAt(rowOf(2026, 3, 2))->OnDuty, 0.0f);
    QVERIFY(!m_f.hours().DayAt(rowOf(2026, 3, 6))->InReview);
    // Unchecking asks too; Cancel checks the month again.
    m_answers = {QMessageBox::Cancel};
    march->setCheckState(Qt::Unchecked);
    QCOMPARE(march->checkState(), Qt::Checked);
    QVERIFY(m_f.hours().DayAt(rowOf(2026, 3, 3))->InReview);
    march->setCheckState(Qt::Unchecked);
    QVERIFY(!m_f.hours().DayAt(rowOf(2026, 3, 3))->InReview);
    QCOMPARE(m_f.hours().DayAt(rowOf(2026, 3, 3))->OnDuty, 0.0f);
}

void tst_HoursWorksheet::settingsAndReports() {
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Worksheets", "RoundHrs", "0.2");
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Worksheets", "FalseOrd", "D");
    open();
    NAMED(roundOff, QAbstractButton, m_ws, "rgRoundHrs_0");
    NAMED(onDuty, QAction, m_ws, "acRptHours");
    NAMED(summary, QAction, m_ws, "acRptViolationsSummary");
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgRoundHrs"), 1);
    QCOMPARE(HoursWorksheetFixture::checkedOf(m_ws, "rgFalseOrd"), 1);
    roundOff->click();
    QCOMPARE(m_f.roundStep(), 0.01f);

    QString keyDuringRun;
    ReviewHooks::registerReport("TrptHOSOnDutyViolations", [&](const QString& revKey, QWidget*,
                                                               const ReviewHooks::ReportRequest&) {
        keyDuringRun = OnDutyReportDriverKey;
        return revKey == kSheetRev;
    });
    QVERIFY(onDuty->isEnabled());
    QVERIFY(!summary->isEnabled());
    chooseDriver("BAKER, ANN");
    onDuty->trigger();
    QCOMPARE(keyDuringRun, QStringLiteral("00002"));
    QVERIFY(OnDutyReportDriverKey.isEmpty());

    m_answers = {QMessageBox::No};
    m_ws->SyncEnabled = false;
    m_ws->close();
    delete m_ws;
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    QCOMPARE(ini.readString("Worksheets", "RoundHrs"), QStringLiteral("0.010000"));
    QCOMPARE(ini.readString("Worksheets", "FalseOrd"), QStringLiteral("D"));
}

// The window's Clock is read each time the driver models ask for today, like
// Message when a box is shown: one pinned after opening takes effect.
void tst_HoursWorksheet::clockReadWhenUsed() {
    open();
    const QDate later(2026, 12, 15);
    m_ws->state().Clock = [later] { return later; };
    QCOMPARE(m_f.hours().Today(), later);
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_f.hours().Today(), later);
}

// One rule for every key of the worksheet: a text field or a grid's cell
// editor keeps cut, copy, paste and undo (Ctrl+C copies there); every other
// key a command claims runs the command, from every control (Ctrl+C: Number
// Checked; Ctrl+D: All Drivers, which a text field would take to delete a
// character). Ctrl alone still moves between the hours grid and the day's
// findings.
void tst_HoursWorksheet::keysRunOneCommandWhereTheyArePressed_data() {
    QTest::addColumn<QString>("page");     // the command showing the page
    QTest::addColumn<QString>("control");  // where the key is pressed
    QTest::addColumn<int>("key");          // with Ctrl
    QTest::addColumn<QString>("after");    // the page shown afterwards
    QTest::addColumn<bool>("copies");
    const QList<std::pair<const char*, const char*>> places{
        {"Days in violation", "meFMViolDays"},
        {"the day's driving time", "meHr1"},
        {"a cell editor of the hours grid", "edDuty"},
        {"the hours grid", "sgHours"},
        {"a button", "cbxFMSignature"}};
    for (const auto& [place, control] : places) {
        const QString page = QString::fromLatin1(control).startsWith("cbxFM") ||
                                     QString::fromLatin1(control).startsWith("meFM")
                                 ? "acFormManner"
                                 : "acHours";
        const bool text = QString::fromLatin1(control) != "sgHours" &&
                          QString::fromLatin1(control) != "cbxFMSignature";
        const QString own = page == "acHours" ? "tsHours" : "tsFormManner";
        QTest::addRow("Ctrl+C in %s", place)
            << page << control << int(Qt::Key_C) << (text ? own : "tsNumChecked") << text;
        QTest::addRow("Ctrl+D in %s", place)
            << page << control << int(Qt::Key_D) << "tsDrivers" << false;
    }
}

void tst_HoursWorksheet::keysRunOneCommandWhereTheyArePressed() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(bool, copies);
    open();
    chooseDriver("ADAMS, LEE");
    QApplication::setActiveWindow(m_ws->window());
    QVERIFY(QTest::qWaitForWindowActive(m_ws->window()));
    NAMED(pages, QStackedWidget, m_ws, "PageControl1");
    Controls::trigger(m_ws, page, __FILE__, __LINE__);
    QPointer<QWidget> target;
    if (page == "acHours") {
        NAMED(grid, QTableView, m_ws, "sgHours");
        HoursWorksheetFixture::clickCell(grid, rowOf(2026, 3, 2), THoursGridModel::colDuty);
    } else {
        // A form and manner finding opens the days in violation.
        NAMED(signature, QCheckBox, m_ws, "cbxFMSignature");
        if (!signature->isChecked())
            signature->click();
    }
    if (control == "edDuty") {
        NAMED(grid, QTableView, m_ws, "sgHours");
        QTest::keyClick(grid, Qt::Key_F2);
        target = grid->findChild<QLineEdit*>(QStringLiteral("edDuty"));
    } else {
        target = m_ws->findChild<QWidget*>(control);
    }
    QVERIFY2(target && target->isVisible() && target->isEnabled(), qPrintable(control));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->setText(QStringLiteral("12"));
        edit->selectAll();
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // As a user presses it: Ctrl goes down first, then the key.
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(pages->currentWidget()->objectName(), after);
    QCOMPARE(QGuiApplication::clipboard()->text(), copies ? QString("12") : QString("before"));
    if (copies)
        QVERIFY2(target && target->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("none")));
}

void tst_HoursWorksheet::ctrlAloneMovesBetweenGridAndFindings() {
    open();
    chooseDriver("ADAMS, LEE");
    QApplication::setActiveWindow(m_ws->window());
    QVERIFY(QTest::qWaitForWindowActive(m_ws->window()));
    Controls::trigger(m_ws, "acHours", __FILE__, __LINE__);
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(meHr1, QLineEdit, m_ws, "meHr1");
    HoursWorksheetFixture::clickCell(grid, rowOf(2026, 3, 2), THoursGridModel::colDuty);
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    const auto ctrlAlone = [] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyPress(focus, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Control);
    };
    ctrlAlone();
    QTRY_VERIFY(meHr1->hasFocus());
    ctrlAlone();
    QTRY_VERIFY(grid->hasFocus());
}

// One Tab (or Shift+Tab) leaves a grid of the worksheet, from a cell and
// from a cell's editor (storing what was typed); the arrows move inside it.
void tst_HoursWorksheet::oneTabLeavesAGrid_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("hours grid, Tab") << "acHours"
                                     << "sgHours" << false << false;
    QTest::newRow("hours grid, Shift+Tab") << "acHours"
                                           << "sgHours" << false << true;
    QTest::newRow("hours grid's editor, Tab") << "acHours"
                                              << "sgHours" << true << false;
    QTest::newRow("false dates, Tab") << "acFalse"
                                      << "dbgFalseDates" << false << false;
}

void tst_HoursWorksheet::oneTabLeavesAGrid() {
    QFETCH(QString, page);
    QFETCH(QString, grid);
    QFETCH(bool, editing);
    QFETCH(bool, backwards);
    open();
    chooseDriver("ADAMS, LEE");
    QApplication::setActiveWindow(m_ws->window());
    QVERIFY(QTest::qWaitForWindowActive(m_ws->window()));
    Controls::trigger(m_ws, page, __FILE__, __LINE__);
    NAMED(view, QTableView, m_ws, grid);
    const int row = page == "acHours" ? rowOf(2026, 3, 2) : 0;
    HoursWorksheetFixture::clickCell(view, row, page == "acHours" ? THoursGridModel::colDuty : 0);
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    // The arrows move inside the grid.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), row + 1);
    QWidget* from = view;
    if (editing) {
        QTest::keyClick(view, Qt::Key_F2);
        from = view->findChild<QLineEdit*>(QStringLiteral("edDuty"));
        QVERIFY(from && from->hasFocus());
        Controls::typeInto(from, QStringLiteral("7"));
    }
    QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(focus != view && !view->isAncestorOf(focus), qPrintable(focus->objectName()));
    if (editing)
        QCOMPARE(
            view->model()->index(row + 1, THoursGridModel::colDuty).data().toString().trimmed(),
            QStringLiteral("7.00"));
}

void tst_HoursWorksheet::gallery() {
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TdlgHoursWorksheet2004"));
    Gallery::row("TdlgHoursWorksheet2004", "Hours of Service Worksheet - [ADAMS, LEE]",
                 [this]() -> QWidget* {
                     open();
                     m_ws->state().Message = [](QMessageBox::Icon, const QString&,
                                                QMessageBox::StandardButtons) {
                         return QMessageBox::No;
                     };
                     chooseDriver("ADAMS, LEE");
                     m_ws->findChild<QAction*>("acHours")->trigger();
                     HoursWorksheetFixture::clickCell(m_ws->findChild<QTableView*>("sgHours"),
                                                      rowOf(2026, 3, 3), THoursGridModel::colDuty);
                     return m_ws;
                 });
    if (QTest::currentTestFailed())
        return;
    NAMED(grid, QTableView, m_ws, "sgHours");
    NAMED(acStart, QAction, m_ws, "acStart");
    // At any width the window allows, down to its narrowest, the hours grid
    // shows all its columns without a scroll bar, each as wide as its title.
    for (const int width :
         {m_ws->subWindow()->width(), m_ws->subWindow()->minimumSizeHint().width()}) {
        m_ws->subWindow()->resize(width, m_ws->subWindow()->height());
        QApplication::processEvents();
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(),
                 qPrintable(QString("at a width of %1").arg(m_ws->subWindow()->width())));
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QVERIFY(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c));
    }
    acStart->trigger();
    Gallery::check(m_ws, "TdlgHoursWorksheet2004-start", QString());
    if (QTest::currentTestFailed())
        return;
    Gallery::row("TfrmAdjPeriod", "Adjust Review Period", []() -> QWidget* {
        auto* dlg = new TfrmAdjPeriod;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->SetFrom(QDate(2026, 3, 2));
        dlg->SetTo(QDate(2026, 3, 6));
        return dlg;
    });
}

QTEST_MAIN(tst_HoursWorksheet)
#include "tst_hoursworksheet.moc"
