#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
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
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/THoursGridModel.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/hours/TfrmAdjPeriod.h"

namespace {
const QString kRev = HoursWorksheetFixture::kRev;
}

class tst_HoursWorksheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithTheReviewsHoursDrivers();
    void greyedStartPageSaysWhy();
    void startPageAndHoursPage();
    void driverSwitchSavesAndWarningVetoes_data();
    void driverSwitchSavesAndWarningVetoes();
    void failedSaveKeepsDriverAndWindow();
    void dayPanelFindings();
    void startQuestionsAsk();
    void periodsAskBeforeDropping();
    void settingsAndReports();
    void gallery();

private:
    Database& db() { return m_f.db(); }
    TdlgHoursWorksheet2004* open() { return m_f.open(); }
    void chooseDriver(const QString& text) { QVERIFY2(m_f.chooseDriver(text), qPrintable(text)); }
    int rowOf(int y, int m, int d) { return m_ws->Hours->DayIndex(dayOf(QDate(y, m, d))); }
    QVariant stored(const QString& sql) { return m_f.stored(sql); }

    HoursWorksheetFixture m_f;
    QPointer<TdlgHoursWorksheet2004>& m_ws = m_f.ws;
    QStringList& m_messages = m_f.messages;
    QList<QMessageBox::StandardButton>& m_answers = m_f.answers;
};

void tst_HoursWorksheet::init() {
    m_f.setUp();
}

void tst_HoursWorksheet::cleanup() {
    m_f.tearDown();
}

void tst_HoursWorksheet::opensWithTheReviewsHoursDrivers() {
    open();
    QCOMPARE(m_ws->windowTitle(), QStringLiteral("Hours of Service Worksheet"));
    QStringList items;
    for (int i = 0; i < m_ws->cbDrivers->count(); ++i) items << m_ws->cbDrivers->itemText(i);
    // Only drivers flagged for the worksheet, by name.
    QCOMPARE(items, QStringList({"ABBOTT, ZED", "ADAMS, LEE", "BAKER, ANN"}));
    QCOMPARE(m_ws->cbDrivers->currentIndex(), -1);
    QVERIFY(!m_ws->Panel6->isEnabled());
    QVERIFY(!m_ws->Panel1->isEnabled());
    QCOMPARE(m_ws->PageControl1->currentWidget(), m_ws->tsStart);
    QCOMPARE(m_ws->SectionTitlePanel->text(), QStringLiteral("   Start"));
    QCOMPARE(m_ws->acHours->shortcut(), QKeySequence("Ctrl+H"));
    QCOMPARE(m_ws->tsHours->property("HelpContext").toInt(), 139);
    QCOMPARE(m_ws->meHr[0]->property("HelpContext").toInt(), 139);
    // Report commands wait for their reports.
    for (QAction* a : m_ws->ReportActions) QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(m_messages.isEmpty());
}

void tst_HoursWorksheet::greyedStartPageSaysWhy() {
    // Drivers in the list but none chosen: the greyed page says what to do.
    open();
    QVERIFY(m_ws->lblNoDrivers->isVisibleTo(m_ws));
    QCOMPARE(m_ws->lblNoDrivers->text(), QStringLiteral("Choose a driver to begin."));
    chooseDriver("BAKER, ANN");
    QVERIFY(!m_ws->lblNoDrivers->isVisibleTo(m_ws));
    m_f.tearDown();

    // No driver marked for the worksheet: the page says how drivers are marked.
    m_f.setUp();
    db().execute("update DRDATA set HRS = 'F' where REVKEY = :R", {{"R", m_f.kRev}});
    db().commitRetaining();
    open();
    QCOMPARE(m_ws->cbDrivers->count(), 0);
    QVERIFY(!m_ws->Panel6->isEnabled());
    QVERIFY(m_ws->lblNoDrivers->isVisibleTo(m_ws));
    QVERIFY2(m_ws->lblNoDrivers->text().contains("All Drivers") &&
                 m_ws->lblNoDrivers->text().contains("Add To HOS"),
             qPrintable(m_ws->lblNoDrivers->text()));
}

void tst_HoursWorksheet::startPageAndHoursPage() {
    open();
    chooseDriver("BAKER, ANN");
    QVERIFY(m_ws->Panel6->isEnabled());
    QCOMPARE(m_ws->windowTitle(), QStringLiteral("Hours of Service Worksheet - [BAKER, ANN]"));
    QVERIFY(!m_ws->cbx7DaysPerWeek->isChecked());
    QVERIFY(m_ws->cbxAlaskaRules->isChecked());
    QCOMPARE(m_ws->bgIntraInter->checkedId(), 1);
    QCOMPARE(m_ws->bgPropertyPassenger->checkedId(), 1);
    QCOMPARE(m_ws->meCustom7Day->text(), QStringLiteral("50"));
    QCOMPARE(m_ws->meCustom8Day->text(), QStringLiteral("65"));

    // BAKER has no checked count at all: the warning says so; No goes on.
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(
        "Driver: BAKER, ANN\r\n\r\nThe number of violations checked has not been\rentered"));
    QCOMPARE(m_ws->Hours->DrKey, QStringLiteral("00001"));
    m_messages.clear();
    // Newest month first; March holds the stored days.
    QListWidget* periods = m_ws->clbSelPeriods;
    QVERIFY(periods->count() >= 12);
    QList<QListWidgetItem*> march = periods->findItems("03/02/26 - 03/06/26", Qt::MatchExactly);
    QCOMPARE(march.size(), 1);
    QCOMPARE(march[0]->checkState(), Qt::Checked);
    QVERIFY(periods->row(march[0]) > 0);

    m_ws->acHours->trigger();
    QCOMPARE(m_ws->PageControl1->currentWidget(), m_ws->tsHours);
    QVERIFY(m_ws->gbHoursOnDuty->isVisibleTo(m_ws));
    QCOMPARE(m_ws->CurrentRow(), rowOf(2026, 3, 2));
    QCOMPARE(m_ws->cbMonthJump->currentText(), QStringLiteral("March 2026"));
    QCOMPARE(m_ws->lblHr[0]->text(), QStringLiteral("11 Hr"));
    QCOMPARE(m_ws->lblHr[2]->text(), QStringLiteral("70 Hr"));
    QVERIFY(m_ws->gbHoursViolations->title().contains("NOT within 180 days"));
    QVERIFY(m_ws->cbxDvir[0]->isEnabled());
    // A State day shows the State limits.
    m_ws->SelectRow(rowOf(2026, 3, 6));
    QCOMPARE(m_ws->bgHoursFedState->checkedId(), 1);
    QCOMPARE(m_ws->meHr[1]->text(), QStringLiteral("1.00"));
    // A refused Duty text keeps the stored hours and says why.
    QAbstractItemModel* grid = m_ws->sgHours->model();
    const QModelIndex duty = grid->index(rowOf(2026, 3, 6), THoursGridModel::colDuty);
    QVERIFY(!grid->setData(duty, "30", Qt::EditRole));
    QCOMPARE(m_messages, QStringList{"Hours on duty must be a number from 0 to 24."});
    QCOMPARE(grid->data(duty).toString(), QStringLiteral("14.00"));
}

void tst_HoursWorksheet::driverSwitchSavesAndWarningVetoes_data() {
    QTest::addColumn<bool>("veto");
    QTest::newRow("No goes on and saves") << false;
    QTest::newRow("Yes stays with the driver") << true;
}

void tst_HoursWorksheet::driverSwitchSavesAndWarningVetoes() {
    QFETCH(bool, veto);
    open();
    chooseDriver("ADAMS, LEE");
    m_ws->acHours->trigger();
    QAbstractItemModel* grid = m_ws->sgHours->model();
    QVERIFY(grid->setData(grid->index(rowOf(2026, 3, 2), THoursGridModel::colDuty), "10",
                          Qt::EditRole));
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
        QCOMPARE(m_ws->cbDrivers->currentText(), QStringLiteral("ADAMS, LEE"));
        QCOMPARE(m_ws->Hours->DrKey, QStringLiteral("00001"));
        QCOMPARE(hours.toDouble(), 11.5);
        QCOMPARE(m_ws->Hours->DayAt(rowOf(2026, 3, 2))->OnDuty, 10.0f);
    } else {
        QCOMPARE(m_ws->Hours->DrKey, QStringLiteral("00002"));
        QCOMPARE(hours.toDouble(), 10.0);
    }
}

void tst_HoursWorksheet::failedSaveKeepsDriverAndWindow() {
    db().execute("CREATE EXCEPTION HOURS_TEST_REFUSED 'refused by the test'");
    db().commitRetaining();
    db().execute(
        "CREATE TRIGGER HOURS_TEST_DAILY FOR HRSDAILY BEFORE INSERT AS BEGIN "
        "IF (NEW.ONDUTY = 23) THEN EXCEPTION HOURS_TEST_REFUSED; END");
    db().commitRetaining();
    open();
    chooseDriver("BAKER, ANN");
    m_ws->acHours->trigger();
    // BAKER's period: check this month, then give a day the refused hours.
    m_ws->acStart->trigger();
    QListWidgetItem* month = m_ws->clbSelPeriods->item(0);
    month->setCheckState(Qt::Checked);
    m_ws->acHours->trigger();
    QAbstractItemModel* grid = m_ws->sgHours->model();
    const int row = m_ws->CurrentRow();
    QVERIFY(row >= 0);
    QVERIFY(grid->setData(grid->index(row, THoursGridModel::colDuty), "23", Qt::EditRole));
    m_messages.clear();
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_messages.size(), 2);  // the number-checked warning, then the failure
    QVERIFY2(m_messages[1].contains("refused by the test"), qPrintable(m_messages[1]));
    QCOMPARE(m_ws->cbDrivers->currentText(), QStringLiteral("BAKER, ANN"));
    QCOMPARE(m_ws->Hours->DayAt(row)->OnDuty, 23.0f);
    QVERIFY(m_ws->isEnabled());
    // Closing cannot save either: the window stays.
    m_ws->close();
    QVERIFY(m_ws);
    QVERIFY(m_ws->isVisible());
    // Mended, the switch goes through and saves.
    QVERIFY(grid->setData(grid->index(row, THoursGridModel::colDuty), "8", Qt::EditRole));
    chooseDriver("ADAMS, LEE");
    QCOMPARE(m_ws->Hours->DrKey, QStringLiteral("00001"));
    QCOMPARE(
        stored("SELECT SUM(ONDUTY) FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00002'").toDouble(),
        8.0);
}

void tst_HoursWorksheet::dayPanelFindings() {
    open();
    chooseDriver("ADAMS, LEE");
    m_ws->acHours->trigger();
    const int row = rowOf(2026, 3, 2);
    m_ws->SelectRow(row);
    TDHEntry* e = m_ws->Hours->DayAt(row);
    // Hours in excess: deleted below 0.01, added above 0.
    auto count = [e](const char* code) {
        return std::count_if(e->Violations.begin(), e->Violations.end(),
                             [code](const TDHViolation& v) { return v.VType == code; });
    };
    QCOMPARE(count("11"), 2);  // the fixture's duplicate
    m_ws->meHr[0]->setText(" 0.00");
    m_ws->meHrExit(0);
    QCOMPARE(count("11"), 1);
    m_ws->meHr[1]->setText(" 2.50");
    m_ws->meHrExit(1);
    QCOMPARE(e->Violations[e->FindViolation("14")].HrViol, 2.5f);
    m_ws->cbxHrEx[1]->click();
    QVERIFY(e->Violations[e->FindViolation("14")].Example);
    // Missing DVIR disables the other DVIR boxes and offers its range.
    m_ws->cbxDvir[0]->click();
    QVERIFY(e->FindViolation("DM") >= 0);
    QVERIFY(!m_ws->cbxDvir[2]->isEnabled());
    QVERIFY(!m_ws->cbxDvir[1]->isEnabled());
    QVERIFY(m_ws->cbxDvirEx[0]->isEnabled());
    QVERIFY(m_ws->dtpMissingRange->isVisibleTo(m_ws));
    m_ws->dtpMissingRange->setDate(QDate(2026, 3, 9));
    m_ws->dtpMissingRangeChange();
    // 3 March already has DM; 4-6 are in the period; 7-9 are not.
    for (int d = 3; d <= 6; ++d)
        QVERIFY2(m_ws->Hours->DayAt(rowOf(2026, 3, d))->FindViolation("DM") >= 0,
                 qPrintable(QString::number(d)));
    QVERIFY(m_ws->Hours->DayAt(rowOf(2026, 3, 7))->FindViolation("DM") < 0);
    QCOMPARE(m_messages, QStringList{"3 day(s) outside the review period were skipped."});
    QVERIFY(!m_ws->dtpMissingRange->isVisibleTo(m_ws));
    // No RODS and its range.
    m_ws->SelectRow(rowOf(2026, 3, 4));
    m_ws->cbxMissingLog->click();
    QVERIFY(m_ws->dtNoRODSEnd->isVisibleTo(m_ws));
    QCOMPARE(m_ws->lblNoRODSRange->text(), QStringLiteral("No RODS from 03/04/2026 to "));
    m_ws->dtNoRODSEnd->setDate(QDate(2026, 3, 6));
    m_ws->dtNoRODSEndChange();
    for (int d = 4; d <= 6; ++d)
        QVERIFY(m_ws->Hours->DayAt(rowOf(2026, 3, d))->FindViolation("ML") >= 0);
    // A day's side follows the Federal/State buttons.
    m_ws->bgHoursFedState->button(1)->click();
    QCOMPARE(m_ws->Hours->DayAt(rowOf(2026, 3, 4))->FedState, QChar('S'));
    QCOMPARE(m_ws->lblHr[2]->text(), QStringLiteral("70 Hr"));
}

void tst_HoursWorksheet::startQuestionsAsk() {
    open();
    chooseDriver("ADAMS, LEE");
    TDHEntry* day = m_ws->Hours->DayAt(rowOf(2026, 3, 2));
    const int before = day->Violations.size();
    // Cancel puts the box back and keeps everything.
    m_answers = {QMessageBox::Cancel};
    m_ws->rgPropertyPassenger->findChild<QAbstractButton*>("rgPropertyPassenger_1")->click();
    QCOMPARE(m_ws->bgPropertyPassenger->checkedId(), 0);
    QCOMPARE(day->Violations.size(), before);
    QVERIFY(m_messages.last().startsWith("If you change this driver from Property to Passenger"));
    // OK deletes the property hours findings and their checked counts.
    m_ws->StartChanged = false;
    m_ws->rgPropertyPassenger->findChild<QAbstractButton*>("rgPropertyPassenger_1")->click();
    QCOMPARE(m_ws->Hours->PropertyPassenger, QStringLiteral("1"));
    QVERIFY(day->FindViolation("11") < 0);
    QCOMPARE(m_ws->Hours->Checked[size_t(HoursCounterIndex("11", 'F'))], quint16(0));
    QVERIFY(m_ws->StartChanged);
    // Seven days per week off asks and sets Rule 6.
    m_ws->cbx7DaysPerWeek->click();
    QCOMPARE(int(m_ws->Hours->Rule), 6);
    QVERIFY(m_messages.last().contains("any 70-hour violations will be deleted."));
    // Alaska rules set the Federal limits; the limit edits store digits only.
    m_ws->cbxAlaskaRules->click();
    QCOMPARE(m_ws->Hours->Alaska, true);
    QCOMPARE(m_ws->Hours->Fed60Eq, quint16(70));
    QCOMPARE(m_ws->Hours->Fed70Eq, quint16(80));
    m_ws->meCustom8Day->setText(" 95");
    m_ws->meCustomDayExit(m_ws->meCustom8Day);
    QCOMPARE(m_ws->meCustom8Day->text(), QStringLiteral("95"));
    QCOMPARE(m_ws->Hours->St70Eq, quint16(95));
    m_ws->meCustom7Day->setText("45");
    m_ws->meCustomDayExit(m_ws->meCustom7Day);
    QCOMPARE(m_ws->Hours->St60Eq, quint16(45));
    // A limit outside 1-140 keeps the Start command from switching pages.
    m_ws->acHours->trigger();
    m_ws->Hours->St60Eq = 0;
    m_ws->acStart->trigger();
    QCOMPARE(m_ws->PageControl1->currentWidget(), m_ws->tsHours);
    m_ws->Hours->St60Eq = 60;
    m_ws->acStart->trigger();
    QCOMPARE(m_ws->PageControl1->currentWidget(), m_ws->tsStart);
}

void tst_HoursWorksheet::periodsAskBeforeDropping() {
    open();
    chooseDriver("ADAMS, LEE");
    QListWidgetItem* march =
        m_ws->clbSelPeriods->findItems("03/02/26 - 03/06/26", Qt::MatchExactly).value(0);
    QVERIFY(march);
    // Adjusting to 3-5 March drops 2 and 6 March: asked first, Cancel keeps them.
    m_ws->RunAdjPeriod = [](TfrmAdjPeriod& dlg) {
        dlg.SetFrom(QDate(2026, 3, 3));
        dlg.SetTo(QDate(2026, 3, 5));
        return true;
    };
    m_answers = {QMessageBox::Cancel};
    m_ws->AdjustDates(m_ws->clbSelPeriods->row(march));
    QVERIFY(m_messages.last().startsWith("You have removed days from the selected period."));
    QCOMPARE(march->text(), QStringLiteral("03/02/26 - 03/06/26"));
    QCOMPARE(m_ws->Hours->DayAt(rowOf(2026, 3, 2))->OnDuty, 11.5f);
    m_ws->AdjustDates(m_ws->clbSelPeriods->row(march));
    QCOMPARE(march->text(), QStringLiteral("03/03/26 - 03/05/26"));
    QCOMPARE(m_ws->Hours->DayAt(rowOf(2026, 3, 2))->OnDuty, 0.0f);
    QVERIFY(!m_ws->Hours->DayAt(rowOf(2026, 3, 6))->InReview);
    // Unchecking asks too; Cancel checks the month again.
    m_answers = {QMessageBox::Cancel};
    march->setCheckState(Qt::Unchecked);
    QCOMPARE(march->checkState(), Qt::Checked);
    QVERIFY(m_ws->Hours->DayAt(rowOf(2026, 3, 3))->InReview);
    march->setCheckState(Qt::Unchecked);
    QVERIFY(!m_ws->Hours->DayAt(rowOf(2026, 3, 3))->InReview);
    QCOMPARE(m_ws->Hours->DayAt(rowOf(2026, 3, 3))->OnDuty, 0.0f);
}

void tst_HoursWorksheet::settingsAndReports() {
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Worksheets", "RoundHrs", "0.2");
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Worksheets", "FalseOrd", "D");
    open();
    QCOMPARE(m_ws->bgRoundHrs->checkedId(), 1);
    QCOMPARE(m_ws->bgFalseOrd->checkedId(), 1);
    m_ws->bgRoundHrs->button(0)->click();
    QCOMPARE(m_ws->RoundStep, 0.01f);

    QString keyDuringRun;
    ReviewHooks::registerReport("TrptHOSOnDutyViolations", [&](const QString& revKey, QWidget*,
                                                               const ReviewHooks::ReportRequest&) {
        keyDuringRun = OnDutyReportDriverKey;
        return revKey == kRev;
    });
    QAction* onDuty = m_ws->ReportActions[0];
    QVERIFY(onDuty->isEnabled());
    QVERIFY(!m_ws->ReportActions[1]->isEnabled());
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

void tst_HoursWorksheet::gallery() {
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TdlgHoursWorksheet2004"));
    Gallery::row("TdlgHoursWorksheet2004", "Hours of Service Worksheet - [ADAMS, LEE]",
                 [this]() -> QWidget* {
                     open();
                     m_ws->Message = [](QMessageBox::Icon, const QString&,
                                        QMessageBox::StandardButtons) { return QMessageBox::No; };
                     chooseDriver("ADAMS, LEE");
                     m_ws->acHours->trigger();
                     m_ws->SelectRow(rowOf(2026, 3, 3));
                     return m_ws;
                 });
    if (QTest::currentTestFailed())
        return;
    // At any width the window allows, down to its narrowest, the hours grid
    // shows all its columns without a scroll bar, each as wide as its title.
    for (const int width :
         {m_ws->subWindow()->width(), m_ws->subWindow()->minimumSizeHint().width()}) {
        m_ws->subWindow()->resize(width, m_ws->subWindow()->height());
        QApplication::processEvents();
        QVERIFY2(!m_ws->sgHours->horizontalScrollBar()->isVisible(),
                 qPrintable(QString("at a width of %1").arg(m_ws->subWindow()->width())));
        for (int c = 0; c < m_ws->HoursModel->columnCount(); ++c)
            QVERIFY(m_ws->sgHours->columnWidth(c) >=
                    m_ws->sgHours->horizontalHeader()->sectionSizeHint(c));
    }
    m_ws->acStart->trigger();
    QVERIFY(m_ws->grab().save(Gallery::picturePath("TdlgHoursWorksheet2004-start.png")));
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
