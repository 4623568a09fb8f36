#include <QTest>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "Controls.h"
#include "Gallery.h"
#include "HoursWorksheetFixture.h"
#include "TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/TFalseDatesModel.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

using namespace falselogs;

namespace {
const QString kRev = HoursWorksheetFixture::kRev;

// Types a title into the editor a click on "Add" opened in the documents
// list and presses Enter. False when no editor is open.
bool typeNewTitle(QTreeWidget* list, const QString& title) {
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    if (!editor || !editor->isVisible())
        return false;
    QTest::keyClicks(editor, title);
    QTest::keyClick(editor, Qt::Key_Return);
    // The list takes the edited text once the event loop runs.
    return QTest::qWaitFor(
        [list, title] { return list->currentItem() && list->currentItem()->text(0) == title; });
}

// Answers the documents dialog as a user does: the title clicked in the
// list, the time set (or "No time on doc." ticked), OK pressed.
bool chooseDocument(TfrmFalseDocDlg& dlg, const QString& title, std::optional<QTime> time) {
    auto* list = dlg.findChild<QTreeWidget*>("lvDocList");
    auto* clock = dlg.findChild<QTimeEdit*>("dtpTime");
    auto* noTime = dlg.findChild<QCheckBox*>("cbxNoTime");
    auto* ok = dlg.findChild<QPushButton*>("btnOK");
    if (!list || !clock || !noTime || !ok)
        return false;
    dlg.show();
    const QList<QTreeWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
    if (found.isEmpty() || !Controls::clickItem(list, found.first()))
        return false;
    if (time)
        clock->setTime(*time);
    else
        Controls::check(noTime, true);
    Controls::click(ok);
    return dlg.result() == QDialog::Accepted;
}
}  // namespace

class tst_HoursPages : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f.setUp();
        m_dates = nullptr;
    }
    void cleanup() { m_f.tearDown(); }
    void falsePageTypes();
    void falseDocuments();
    void falseTypeBoxKeepsEditKeys();
    void deleteAllDropsEveryRecord();
    void documentDialog();
    void formAndManner();
    void numberChecked();
    void checkedEditsStoredInOrder();
    void transportsChangeLeavesTheOtherCountersAlone_data();
    void transportsChangeLeavesTheOtherCountersAlone();
    void refusedNumberHoldsEveryCommand_data();
    void refusedNumberHoldsEveryCommand();
    void synchronisesHoursRules();
    void closingRulesAreTheViewsRules_data();
    void closingRulesAreTheViewsRules();
    void closingReadsTheDriversOnce();
    void typedTripDateIsKeptThroughEveryClose_data();
    void typedTripDateIsKeptThroughEveryClose();
    void gallery();

private:
    TdlgHoursWorksheet2004* ws() { return m_f.ws; }
    Database& db() { return m_f.db(); }
    // The row helpers below hand out what these look up first: false, the
    // test failed naming what is missing, when a control is gone or renamed,
    // so that the test ends there (`if (!datesNamed()) return;`) instead of a
    // null pointer ending the whole program.
    bool datesNamed() {
        auto* grid =
            Controls::find<QTableView>(ws(), QStringLiteral("dbgFalseDates"), __FILE__, __LINE__);
        if (!grid)
            return false;
        m_dates = qobject_cast<TFalseDatesModel*>(grid->model());
        if (!m_dates)
            QTest::qFail("the grid dbgFalseDates shows no TFalseDatesModel", __FILE__, __LINE__);
        return m_dates;
    }
    bool checkedNamed() {
        for (int row = 0; row < kCheckedRows; ++row)
            for (int side = 0; side < 2; ++side) {
                const bool fed = side == 0;
                m_checked[row][side] =
                    Controls::find<QLineEdit>(ws(), CheckedName(row, fed), __FILE__, __LINE__);
                m_discovered[row][side] =
                    Controls::find<QLabel>(ws(), DiscoveredName(row, fed), __FILE__, __LINE__);
                for (int kind = 0; kind < 2; ++kind)
                    m_default[row][side][kind] = Controls::find<QToolButton>(
                        ws(), DefaultName(row, fed, kind), __FILE__, __LINE__);
                if (!m_checked[row][side] || !m_discovered[row][side] || !m_default[row][side][0] ||
                    !m_default[row][side][1])
                    return false;
            }
        return true;
    }
    // The False page's dates, as its grid shows them (after datesNamed()).
    TFalseDatesModel* dates() { return m_dates; }
    int falseRow(int y, int m, int d) { return dates()->RowOf(dayOf(QDate(y, m, d))); }
    // Opens the worksheet on ADAMS; false (the test failed) when he cannot be
    // chosen.
    bool openAdams() {
        m_f.open();
        if (!m_f.chooseDriver("ADAMS, LEE")) {
            QTest::qFail("ADAMS, LEE is not in the start page's drivers", __FILE__, __LINE__);
            return false;
        }
        return true;
    }
    // The type box of a date in the grid, opened as moving to its cell does;
    // null when the grid or the box is missing.
    QComboBox* typeBox(int row) {
        auto* grid = ws()->findChild<QTableView*>(QStringLiteral("dbgFalseDates"));
        if (!grid)
            return nullptr;
        grid->setCurrentIndex(dates()->index(row, 1));
        auto* box = grid->findChild<QComboBox*>(QStringLiteral("cbViolType"));
        if (!box) {
            grid->edit(grid->currentIndex());
            box = grid->findChild<QComboBox*>(QStringLiteral("cbViolType"));
        }
        return box;
    }
    // Chooses a violation type for a date in the grid's type box, as a user does.
    void chooseType(int row, int item) {
        QPointer<QComboBox> box = typeBox(row);
        QVERIFY(box);
        box->setCurrentIndex(item);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!box || !box->isVisible());
        QCOMPARE(dates()->Type(row), WorkTypeOfItem(item));
    }
    // The Number Checked page's edits and buttons of a row and side (after
    // checkedNamed()).
    QLineEdit* checked(int row, bool fed) { return m_checked[row][fed ? 0 : 1]; }
    QLabel* discovered(int row, bool fed) { return m_discovered[row][fed ? 0 : 1]; }
    QToolButton* byDefault(int row, bool fed, int kind) {
        return m_default[row][fed ? 0 : 1][kind];
    }

    HoursWorksheetFixture m_f;
    TFalseDatesModel* m_dates = nullptr;
    QLineEdit* m_checked[kCheckedRows][2] = {};
    QLabel* m_discovered[kCheckedRows][2] = {};
    QToolButton* m_default[kCheckedRows][2][2] = {};
};

void tst_HoursPages::falsePageTypes() {
    if (!openAdams() || !datesNamed())
        return;
    NAMED(acFalse, QAction, ws(), "acFalse");
    NAMED(pages, QStackedWidget, ws(), "PageControl1");
    NAMED(panel, QWidget, ws(), "pnlFalse");
    NAMED(docs, QTreeWidget, ws(), "lvSelectedDocs");
    NAMED(document, QPlainTextEdit, ws(), "memDocument");
    NAMED(months, QComboBox, ws(), "cbFalseMonths");
    NAMED(descending, QAbstractButton, ws(), "rgFalseOrd_1");
    acFalse->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsFalse"));
    // Stored records show their types; the blank side reads as Federal.
    auto shown = [this](int row) {
        return dates()->data(dates()->index(row, 1), Qt::DisplayRole).toString();
    };
    QCOMPARE(shown(falseRow(2026, 3, 3)), QStringLiteral("Critical (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 12)), QStringLiteral("Checked (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 10)), QStringLiteral("Nominal (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 11)), QString());
    // Critical (State) makes a C/S record, shown again as such; the documents stay.
    const int row = falseRow(2026, 3, 3);
    chooseType(row, 7);
    TDHFalseRec* r =
        m_f.falseHours().RecordAt(m_f.falseHours().IndexOfDate(dayOf(QDate(2026, 3, 3))));
    QCOMPARE(r->ViolType, QStringLiteral("C"));
    QCOMPARE(r->SF, QStringLiteral("S"));
    QCOMPARE(r->Docs.size(), 2);
    QVERIFY(panel->isVisibleTo(ws()));
    QCOMPARE(docs->topLevelItemCount(), 2);
    QCOMPARE(document->toPlainText(), QStringLiteral("Fuel bought in Dayton at 08:15"));
    QCOMPARE(months->currentText(), QStringLiteral("March 2026"));
    // The separator clears the type and the record.
    chooseType(falseRow(2026, 3, 12), 4);
    QCOMPARE(m_f.falseHours().IndexOfDate(dayOf(QDate(2026, 3, 12))), -1);
    QVERIFY(!panel->isVisibleTo(ws()));
    // A new date: Nominal (State).
    chooseType(falseRow(2026, 3, 11), 6);
    // The date order puts today's month first and keeps the records.
    descending->click();
    const QDate today = m_f.hours().Today();
    QCOMPARE(months->itemText(0), QLocale::c().toString(today, "MMMM yyyy"));
    QCOMPARE(dates()->Day(0), dayOf(today));
    QCOMPARE(shown(falseRow(2026, 3, 11)), QStringLiteral("Nominal (State)"));
    // Saved with the driver.
    QVERIFY(ws()->SaveAll());
    QCOMPARE(m_f.stored("SELECT VIOLTYPE || SF FROM HRSFALSE WHERE REVKEY = :R AND DRKEY = '00001' "
                        "AND DATE_ = '2026-03-11'")
                 .toString(),
             QStringLiteral("NS"));
    QCOMPARE(m_f.stored("SELECT COUNT(*) FROM HRSFDOC WHERE REVKEY = :R AND DRKEY = '00001' AND "
                        "DATE_ = '2026-03-03'")
                 .toInt(),
             2);
}

void tst_HoursPages::falseDocuments() {
    if (!openAdams() || !datesNamed())
        return;
    NAMED(acFalse, QAction, ws(), "acFalse");
    NAMED(grid, QTableView, ws(), "dbgFalseDates");
    NAMED(docs, QTreeWidget, ws(), "lvSelectedDocs");
    NAMED(addDoc, QPushButton, ws(), "btnAddDoc");
    NAMED(deleteDoc, QPushButton, ws(), "btnDeleteDoc");
    NAMED(time, QLineEdit, ws(), "meTime");
    NAMED(noTime, QCheckBox, ws(), "cbxNoTime");
    NAMED(offDuty, QPushButton, ws(), "btnOffDuty");
    NAMED(example, QCheckBox, ws(), "cbxExample");
    acFalse->trigger();
    const int row = falseRow(2026, 3, 3);
    HoursWorksheetFixture::clickCell(grid, row, 0);
    // The dialog is answered by choosing a title and a time.
    QString title = QStringLiteral("Bill of Lading");
    QTime chosen(9, 30);
    ws()->state().RunFalseDocDlg = [&](TfrmFalseDocDlg& dlg) {
        return chooseDocument(dlg, title, chosen);
    };
    addDoc->click();
    addDoc->click();  // the same title and time again: added once
    TDHFalseRec* r =
        m_f.falseHours().RecordAt(m_f.falseHours().IndexOfDate(dayOf(QDate(2026, 3, 3))));
    QCOMPARE(r->Docs.size(), 3);
    QCOMPARE(docs->currentItem()->text(1), QStringLiteral("09:30"));
    // A time outside 00:00-23:59 is refused and the old one stays.
    HoursWorksheetFixture::enter(time, "25:10");
    QCOMPARE(m_f.messages.last(), QStringLiteral("Invalid time will not be saved."));
    QCOMPARE(r->Docs[2].Time, std::optional<QTime>(QTime(9, 30)));
    HoursWorksheetFixture::enter(time, "7:05");
    QCOMPARE(r->Docs[2].Time, std::optional<QTime>(QTime(7, 5)));
    // No time on doc.
    noTime->click();
    QVERIFY(!r->Docs[2].Time);
    QCOMPARE(docs->currentItem()->text(1), QString());
    // Delete: the selected one; without a selection the button cannot be pressed.
    deleteDoc->click();
    QCOMPARE(r->Docs.size(), 2);
    QVERIFY(!deleteDoc->isEnabled());
    // Off-Duty and the marks.
    offDuty->click();
    QCOMPARE(r->LogShows, QStringLiteral("Off duty in Columbus\nOff-Duty all day"));
    example->click();
    QVERIFY(!r->Example);
}

// The type box of a false-log date is the cell's editor: cut, copy, paste and
// undo are its keys there, not the worksheet's commands on them (Ctrl+C is
// Number Checked elsewhere).
void tst_HoursPages::falseTypeBoxKeepsEditKeys() {
    if (!openAdams() || !datesNamed())
        return;
    NAMED(acFalse, QAction, ws(), "acFalse");
    NAMED(acNumChecked, QAction, ws(), "acNumChecked");
    acFalse->trigger();
    ws()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ws()->window()));
    QComboBox* box = typeBox(falseRow(2026, 3, 3));
    QVERIFY(box);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const int first = box->currentIndex();
    const int other = first == 1 ? 2 : 1;
    QSignalSpy numChecked(acNumChecked, &QAction::triggered);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), box->currentText());
    QGuiApplication::clipboard()->setText(box->itemText(other));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->currentIndex(), other);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->currentIndex(), first);
    QCOMPARE(numChecked.count(), 0);
    QVERIFY(box->isVisible());
}

void tst_HoursPages::deleteAllDropsEveryRecord() {
    if (!openAdams() || !datesNamed())
        return;
    NAMED(acFalse, QAction, ws(), "acFalse");
    NAMED(deleteAll, QPushButton, ws(), "BitBtn1");
    acFalse->trigger();
    QCOMPARE(m_f.falseHours().Count(), 3);
    deleteAll->click();
    QCOMPARE(m_f.falseHours().Count(), 0);
    QCOMPARE(dates()->Type(falseRow(2026, 3, 3)), QString());
    QVERIFY(ws()->SaveAll());
    QCOMPARE(
        m_f.stored("SELECT COUNT(*) FROM HRSFALSE WHERE REVKEY = :R AND DRKEY = '00001'").toInt(),
        0);
}

void tst_HoursPages::documentDialog() {
    db().execute("DELETE FROM FALSE_DOCUMENTS");
    db().commitRetaining();
    const auto keyOf = [this](const QString& title) {
        return db()
            .value("SELECT KEYFALSEDOCUMENT FROM FALSE_DOCUMENTS WHERE DOCUMENTTITLE = :T",
                   {{"T", title}})
            .toInt();
    };
    {
        TfrmFalseDocDlg dlg(nullptr, db());
        NAMED(ok, QPushButton, &dlg, "btnOK");
        NAMED(add, QPushButton, &dlg, "btnAddDoc");
        NAMED(cancel, QPushButton, &dlg, "btnCancel");
        NAMED(list, QTreeWidget, &dlg, "lvDocList");
        QVERIFY(!ok->isEnabled());
        dlg.show();
        Controls::click(add);
        QVERIFY(typeNewTitle(list, "Driver's own notes"));
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("Driver's own notes"));
        QVERIFY(ok->isEnabled());
        Controls::click(cancel);  // titles added here are kept, OK or Cancel
    }
    // The first title of an empty list gets key 1.
    QCOMPARE(keyOf("Driver's own notes"), 1);
    TfrmFalseDocDlg dlg(nullptr, db());
    NAMED(list, QTreeWidget, &dlg, "lvDocList");
    NAMED(add, QPushButton, &dlg, "btnAddDoc");
    NAMED(remove, QPushButton, &dlg, "btnDeleteDoc");
    NAMED(cancel, QPushButton, &dlg, "btnCancel");
    QCOMPARE(list->topLevelItemCount(), 1);
    dlg.show();
    QVERIFY(Controls::clickItem(list, list->topLevelItem(0)));
    QString asked;
    dlg.ConfirmDelete = [&](const QString& title) {
        asked = title;
        return true;
    };
    Controls::click(remove);
    QCOMPARE(asked, QStringLiteral("Driver's own notes"));
    QCOMPARE(db().value("SELECT COUNT(*) FROM FALSE_DOCUMENTS").toInt(), 0);
    // A title added next takes the key counted when the dialog opened (2).
    Controls::click(add);
    QVERIFY(typeNewTitle(list, "Toll Receipt"));
    Controls::click(cancel);
    QCOMPARE(keyOf("Toll Receipt"), 2);
    // Execute hands back the title and the time, or none with "No time on doc.".
    QString title;
    TDHFalseDoc doc;
    QVERIFY(TfrmFalseDocDlg::Execute(nullptr, db(), title, doc, [](TfrmFalseDocDlg& d) {
        return chooseDocument(d, "Toll Receipt", std::nullopt);
    }));
    QCOMPARE(title, QStringLiteral("Toll Receipt"));
    QVERIFY(!doc.Time);
}

void tst_HoursPages::formAndManner() {
    if (!openAdams())
        return;
    NAMED(acFormManner, QAction, ws(), "acFormManner");
    NAMED(acDQViolDates, QAction, ws(), "acDQViolDates");
    NAMED(signature, QCheckBox, ws(), "cbxFMSignature");
    NAMED(locations, QCheckBox, ws(), "cbxFMLCDS");
    NAMED(vehicle, QCheckBox, ws(), "cbxVehNum");
    NAMED(days, QLineEdit, ws(), "meFMViolDays");
    NAMED(date, QDateEdit, ws(), "dtpFMDate");
    NAMED(violation, QGroupBox, ws(), "gbFMViolation");
    NAMED(tripDates, Query, ws(), "qyDQTripDates");
    acFormManner->trigger();
    // The fixture: Signature, Locations, 3 days, 3 March.
    QVERIFY(signature->isChecked());
    QVERIFY(locations->isChecked());
    QCOMPARE(days->text(), QStringLiteral("3"));
    QCOMPARE(date->date(), QDate(2026, 3, 3));
    QVERIFY(violation->isEnabled());
    // Clearing all resets the days and the date.
    signature->click();
    locations->click();
    TDHFormManner& fm = m_f.hours().FormManner;
    QCOMPARE(fm.VTotal, 0);
    QVERIFY(!fm.ViolDate);
    QVERIFY(!violation->isEnabled());
    // A tick takes the picker's date and one day.
    vehicle->click();
    QVERIFY(fm.VehicleNum);
    QCOMPARE(fm.VTotal, 1);
    QCOMPARE(fm.ViolDate, OptionalDay(dayOf(date->date())));
    HoursWorksheetFixture::enter(days, "12");
    QCOMPARE(fm.VTotal, 12);
    // The trip dates page opens on the driver.
    acDQViolDates->trigger();
    QVERIFY(tripDates->isActive());
}

void tst_HoursPages::numberChecked() {
    if (!openAdams() || !checkedNamed())
        return;
    NAMED(acNumChecked, QAction, ws(), "acNumChecked");
    NAMED(pages, QStackedWidget, ws(), "PageControl1");
    NAMED(sum10, QLabel, ws(), "lblSum10hr");
    NAMED(sum6070, QLabel, ws(), "lblSum6070");
    NAMED(selectedHours, QPushButton, ws(), "btnSelectedHours");
    NAMED(hoursCancel, QPushButton, ws(), "btnHoursCancel");
    NAMED(falseLog, QPushButton, ws(), "btnFalseLog");
    NAMED(falseLogCancel, QPushButton, ws(), "btnFalseLogCancel");
    NAMED(falseInfo, QLabel, ws(), "lblFalseInfo");
    acNumChecked->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsNumChecked"));
    // ADAMS (property, 7 days): counts from the model and DRDATA.
    QCOMPARE(sum10->text(), QStringLiteral("11 Hr"));
    QCOMPARE(sum6070->text(), QStringLiteral("70 Hr"));
    QCOMPARE(checked(crDriving, true)->text(), QStringLiteral("10"));
    QCOMPARE(discovered(crOnDuty, false)->text(), QStringLiteral("1"));
    QCOMPARE(discovered(crFalse, true)->text(), QStringLiteral("1"));
    QCOMPARE(checked(crFalse, true)->text(), QStringLiteral("5"));
    QCOMPARE(discovered(crFormManner, true)->text(), QStringLiteral("3"));
    // Defaults: 4 Federal days and 1 State day in the period.
    QCOMPARE(byDefault(crDriving, true, 0)->text(), QStringLiteral("4"));
    QCOMPARE(byDefault(crDriving, false, 0)->text(), QStringLiteral("1"));
    QCOMPARE(byDefault(crCumulative, true, 0)->text(), QStringLiteral("0"));
    selectedHours->click();
    QCOMPARE(checked(crOnDuty, false)->text(), QStringLiteral("1"));
    byDefault(crMissing, true, 1)->click();
    QCOMPARE(checked(crMissing, true)->text(), byDefault(crMissing, true, 1)->text());
    hoursCancel->click();
    QCOMPARE(checked(crOnDuty, false)->text(), QStringLiteral("0"));
    // All False Logs: checked + critical + nominal, per side.
    falseLog->click();
    QCOMPARE(checked(crFalse, true)->text(),
             QStringLiteral("2"));  // the blank-side nominal counts nowhere
    falseLogCancel->click();
    QCOMPARE(checked(crFalse, true)->text(), QStringLiteral("5"));
    // The tip over the false-log edit.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(checked(crFalse, true), &enter);
    QVERIFY(falseInfo->isVisibleTo(ws()));
    QCOMPARE(
        falseInfo->text(),
        QStringLiteral("Total False Logs:\r\n  Checked  - 1\r\n  Critical - 1\r\n  Nominal  - 0"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(checked(crFalse, true), &leave);
    QVERIFY(!falseInfo->isVisibleTo(ws()));
}

// The Number Checked page shows the counters of the driver's transports.
// Once "Driver Transports" (or the 7/8 day rule) changes on the Start page,
// the figures it showed belong to other counters: a save (each report saves
// first) writes none of them into the counters of the new transports, and
// the page shows those counters when it is shown again.
void tst_HoursPages::transportsChangeLeavesTheOtherCountersAlone_data() {
    QTest::addColumn<QString>("button");  // what the user changes on the Start page
    QTest::addColumn<QString>("code");    // a counter the change brings in
    // ADAMS carries property on the 7 day rule: 11, 14 and 70 hours.
    QTest::newRow("property to passenger") << "rgPropertyPassenger_1"
                                           << "10";
    QTest::newRow("7 to 8 day rule") << "cbx7DaysPerWeek"
                                     << "60";
}

void tst_HoursPages::transportsChangeLeavesTheOtherCountersAlone() {
    QFETCH(QString, button);
    QFETCH(QString, code);
    if (!openAdams() || !checkedNamed())
        return;
    NAMED(acNumChecked, QAction, ws(), "acNumChecked");
    NAMED(acStart, QAction, ws(), "acStart");
    NAMED(change, QAbstractButton, ws(), button);
    TDriverHours& h = m_f.hours();
    const size_t fed = size_t(HoursCounterIndex(code, 'F'));
    const size_t state = size_t(HoursCounterIndex(code, 'S'));
    acNumChecked->trigger();
    QCOMPARE(checked(crDriving, true)->text(), QStringLiteral("10"));
    acStart->trigger();
    const quint16 fedBefore = h.Checked[fed], stateBefore = h.Checked[state];
    change->click();  // answered OK
    QVERIFY(ws()->SaveAll());
    QCOMPARE(h.Checked[fed], fedBefore);
    QCOMPARE(h.Checked[state], stateBefore);
    // Shown again, the page shows the counters of the new transports.
    acNumChecked->trigger();
    const int row = code == "10" ? crDriving : crCumulative;
    QCOMPARE(checked(row, true)->text(), QString::number(h.Checked[fed]));
    QCOMPARE(checked(row, false)->text(), QString::number(h.Checked[state]));
}

// A trip date typed on the "DQ Violation Dates" page is stored however the
// worksheet closes, also when another page shows by then.
void tst_HoursPages::typedTripDateIsKeptThroughEveryClose_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("its Close button") << "button";
    QTest::newRow("its Exit command") << "Exit";
    QTest::newRow("the title bar's close") << "title bar";
    // Esc in the grid takes back the row's edit, as in every grid.
    QTest::newRow("Esc on another page") << "Esc";
}

void tst_HoursPages::typedTripDateIsKeptThroughEveryClose() {
    QFETCH(QString, how);
    // A driver qualification finding of ADAMS with no trip date yet.
    db().execute(
        "insert into DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER) values (:R, "
        "'00001', '004', '02')",
        {{"R", m_f.kRev}});
    db().commitRetaining();
    if (!openAdams())
        return;
    QApplication::setActiveWindow(ws()->window());
    QVERIFY(QTest::qWaitForWindowActive(ws()->window()));
    NAMED(datesPage, QAction, ws(), "acDQViolDates");
    datesPage->trigger();
    NAMED(grid, DbGrid, ws(), "wwDBGrid1");
    QTRY_COMPARE(grid->model()->rowCount(), 1);
    const int column = grid->datasetModel()->columnOf(QStringLiteral("TRIPDATE"));
    QVERIFY(column >= 0);
    HoursWorksheetFixture::clickCell(grid, 0, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("03/15/2026"));
    QTest::keyClick(editor, Qt::Key_Return);
    if (how == "Esc")
        Controls::trigger(ws(), "acHours", __FILE__, __LINE__);
    const QPointer<TdlgHoursWorksheet2004> w = ws();
    if (how == "button") {
        NAMED(close, QPushButton, w.data(), "btnClose");
        close->click();
    } else if (how == "Esc") {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && w->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_Escape);
    } else if (how == "Exit") {
        Controls::trigger(w.data(), "acExit", __FILE__, __LINE__);
    } else {
        w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!w || !w->isVisible(), qPrintable(m_f.messages.join(" | ")));
    QCOMPARE(db().value("select TRIPDATE from DQWORKSHEET_ANSWERS where REVKEY = :R and DRKEY = "
                        "'00001' and KEYQUESTION = '004'",
                        {{"R", m_f.kRev}})
                 .toDate(),
             QDate(2026, 3, 15));
}

void tst_HoursPages::checkedEditsStoredInOrder() {
    if (!openAdams() || !checkedNamed())
        return;
    NAMED(acNumChecked, QAction, ws(), "acNumChecked");
    NAMED(acHours, QAction, ws(), "acHours");
    NAMED(pages, QStackedWidget, ws(), "PageControl1");
    acNumChecked->trigger();
    Controls::typeInto(checked(crDriving, false), "");  // blank stores 0
    QTest::keyClick(checked(crDriving, false), Qt::Key_Delete);
    Controls::typeInto(checked(crNoRods, true), "7");   // before the refused edit: stored
    Controls::typeInto(checked(crFalse, true), "x1");   // refused
    Controls::typeInto(checked(crMissing, true), "9");  // after it: not reached
    // Leaving the page with it refused stays; closing refuses too.
    acHours->trigger();
    QCOMPARE(m_f.messages.last(), QStringLiteral("Number or blank required."));
    TDriverHours& h = m_f.hours();
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("11", 'S'))], quint16(0));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("ML", 'F'))], quint16(7));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("FL", 'F'))], quint16(5));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("DM", 'F'))], quint16(4));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsNumChecked"));
    ws()->close();
    QVERIFY(ws() && ws()->isVisible());
    // A driver change goes on (the edits are not stored there).
    m_f.answers = {QMessageBox::No};
    QVERIFY(m_f.chooseDriver("BAKER, ANN"));
    QCOMPARE(m_f.hours().DrKey, QStringLiteral("00002"));
}

// A number Number Checked refuses holds the user on the page whatever
// command is pressed (a link, its key, a report): the refusal is said once,
// the command's page is not filled, nothing is saved or printed, and the
// number stays for correction.
void tst_HoursPages::refusedNumberHoldsEveryCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("report");  // the report class the command prints
    for (const char* command : {"acStart", "acHours", "acFalse", "acDQViolDates", "acFormManner",
                                "acWorksheetDrivers", "acNotes", "acDrivers", "acExit"})
        QTest::newRow(command) << command << QString();
    const std::pair<const char*, const char*> reports[] = {
        {"acRptHours", "TrptHOSOnDutyViolations"},
        {"acRptViolationsSummary", "TrptHoursOfServiceViolations"},
        {"acRptViolByType", "TrptHOSHrsViol"},
        {"acRptSeverity", "TrptHOSSeverity"},
        {"acRptFalseRODSViolations", "TrptHOSFalsifications"},
        {"acRptFormMannerViolations", "TrptHOSFormAndManner"},
        {"acRptDVIRViolations", "TrptHOSDVIRViolation"}};
    for (const auto& [command, report] : reports) QTest::newRow(command) << command << report;
}

void tst_HoursPages::refusedNumberHoldsEveryCommand() {
    QFETCH(QString, command);
    QFETCH(QString, report);
    bool printed = false;
    if (!report.isEmpty())
        ReviewHooks::registerReport(
            report, [&printed](const QString&, QWidget*, const ReviewHooks::ReportRequest&) {
                printed = true;
                return true;
            });
    if (!openAdams() || !checkedNamed())
        return;
    NAMED(acNumChecked, QAction, ws(), "acNumChecked");
    NAMED(pages, QStackedWidget, ws(), "PageControl1");
    NAMED(tripDates, Query, ws(), "qyDQTripDates");
    NAMED(notes, Dataset, ws(), "tbNotes");
    NAMED(action, QAction, ws(), command);
    acNumChecked->trigger();
    const QVariant storedNoRods =
        m_f.stored("select CMLF from DRDATA where REVKEY = :R and DRKEY = '00001'");
    Controls::typeInto(checked(crNoRods, true), "7");
    Controls::typeInto(checked(crFalse, true), "x1");
    m_f.messages.clear();
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(m_f.messages, QStringList{"Number or blank required."});
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsNumChecked"));
    QVERIFY(ws() && ws()->isVisible());
    QVERIFY2(!tripDates->isActive(), "the trip dates were filled");
    QVERIFY2(!notes->isEditing(), "the note was opened for editing");
    QVERIFY2(!printed, "the report was printed");
    QCOMPARE(m_f.stored("select CMLF from DRDATA where REVKEY = :R and DRKEY = '00001'"),
             storedNoRods);
    QCOMPARE(checked(crFalse, true)->text(), QStringLiteral("x1"));
    if (command == "acExit")
        return;  // closing, corrected, is the fixture's own end
    // Corrected, the same command goes on.
    Controls::typeInto(checked(crFalse, true), "1");
    m_f.messages.clear();
    m_f.answers = {QMessageBox::No};
    action->trigger();
    QVERIFY(!m_f.messages.contains("Number or blank required."));
    if (!report.isEmpty())
        QVERIFY(printed);
    else
        QVERIFY(pages->currentWidget()->objectName() != QStringLiteral("tsNumChecked"));
}

void tst_HoursPages::synchronisesHoursRules() {
    // ADAMS and BAKER are hours drivers; CARTER (HRS "F") has discovered 14s too.
    db().execute("UPDATE DRDATA SET V14F = 2, C14F = 0 WHERE REVKEY = :R AND DRKEY = '00003'",
                 {{"R", kRev}});
    db().execute("UPDATE DRDATA SET V14F = 1, C14F = 3 WHERE REVKEY = :R AND DRKEY = '00002'",
                 {{"R", kRev}});
    db().commitRetaining();
    m_f.open();
    QStringList logged;
    ws()->LogRuleError = [&](const QString& s) { logged << s; };
    ws()->SyncEnabled = true;
    m_f.answers = {};
    ws()->close();
    const QString key14 =
        db().value("SELECT FIRST 1 VKEY FROM HOS_VTYPES WHERE VTYPE = '14' AND ALASKA = '0'")
            .toString();
    const QList<QVariantList> rows = db().rows(
        "SELECT VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD FROM VIOLDATA WHERE REVKEY = :R AND VKEY "
        "= :K",
        {{"R", kRev}, {"K", key14}});
    QCOMPARE(rows.size(), 1);
    // Discovered over all drivers; the driver counts over hours drivers only.
    QCOMPARE(rows[0][0].toString(), QStringLiteral("3"));
    QCOMPARE(rows[0][1].toString(), QStringLiteral("3"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("1"));
    QCOMPARE(rows[0][3].toString(), QStringLiteral("1"));
    // No rule was refused for its field name.
    for (const QString& s : logged) QVERIFY2(!s.contains("worksheet column"), qPrintable(s));
}

// The rules a close builds are those HOS_VIOLATIONS gives for the review,
// with the same stored counts and the same rules left alone (and logged),
// whatever the state of the review's drivers and of the kinds' keys.
void tst_HoursPages::closingRulesAreTheViewsRules_data() {
    QTest::addColumn<QStringList>("statements");
    const QString checked = QStringLiteral(
        "C10F = %1, C11F = %1 + 1, C14F = %1 + 2, C15F = %1 + 3, C70F = %1 + 4, "
        "C60F = %1 + 5, C7BF = %1 + 6, C6BF = %1 + 7, CMLF = %1 + 8, CFLF = %1 + "
        "9, CFMF = %1 + 10, CDMF = %1 + 11, CDRF = %1 + 12, CDIF = %1 + 13, CDSF = "
        "%1 + 14, CDCF = %1 + 15, VFLNF = %1, VFLF = 0");
    // The driver is bound as :D1, :D2 or :D3 (its key "0000n").
    const auto driver = [&](int n, int base) {
        return QStringLiteral("UPDATE DRDATA SET %1 WHERE REVKEY = :R AND DRKEY = :D%2")
            .arg(checked.arg(base))
            .arg(n);
    };
    // ADAMS (00001) and BAKER (00002) are hours drivers, CARTER (00003) is not.
    const QStringList counted{driver(1, 1), driver(2, 20), driver(3, 300)};
    QTest::newRow("the fixture's drivers") << QStringList{};
    QTest::newRow("each kind's own checked column, FN with FL's") << counted;
    QTest::newRow("checked columns never written")
        << QStringList{checked.arg(QStringLiteral("NULL")).prepend("UPDATE DRDATA SET ") +
                       QStringLiteral(" WHERE REVKEY = :R")};
    QTest::newRow("no driver") << QStringList{"DELETE FROM DRDATA WHERE REVKEY = :R"};
    QTest::newRow("no hours driver")
        << (counted + QStringList{"UPDATE DRDATA SET HRS = 'F' WHERE REVKEY = :R"});
    QTest::newRow("hours marks unset") << (counted + QStringList{"UPDATE DRDATA SET HRS = NULL "
                                                                 "WHERE REVKEY = :R AND DRKEY <> "
                                                                 "'00002'"});
    QTest::newRow("a kind without a key")
        << (counted +
            QStringList{"UPDATE HOS_VTYPES SET VKEY = NULL WHERE VTYPE = '14' AND ALASKA = '0'"});
    QTest::newRow("kinds only on the Alaska side")
        << (counted +
            QStringList{"DELETE FROM HOS_VTYPES WHERE VTYPE IN ('FL', 'DC') AND ALASKA = '0'"});
    QTest::newRow("a kind whose type ends in a blank")
        << (counted + QStringList{"UPDATE HOS_VTYPES SET VTYPE = '7B ' WHERE VTYPE = '7B'"});
    QTest::newRow("an empty key")
        << (counted +
            QStringList{"UPDATE HOS_VTYPES SET VKEY = '' WHERE VTYPE = '60' AND ALASKA = '0'"});
    QTest::newRow("every key empty") << (counted + QStringList{"UPDATE HOS_VTYPES SET VKEY = ''"});
    QTest::newRow("every key empty, no hours driver") << QStringList{
        "UPDATE HOS_VTYPES SET VKEY = ''", "UPDATE DRDATA SET HRS = 'F' WHERE REVKEY = :R"};
    QTest::newRow("no kind has a key")
        << (counted + QStringList{"UPDATE HOS_VTYPES SET VKEY = NULL"});
}

void tst_HoursPages::closingRulesAreTheViewsRules() {
    QFETCH(QStringList, statements);
    for (const QString& sql : statements) {
        Params params;
        if (sql.contains(QLatin1String(":R")))
            params.insert(QStringLiteral("R"), kRev);
        for (int n = 1; n <= 3; ++n)
            if (sql.contains(QStringLiteral(":D%1").arg(n)))
                params.insert(QStringLiteral("D%1").arg(n), QStringLiteral("0000%1").arg(n));
        const qint64 written = db().execute(sql, params);
        if (sql.contains(QLatin1String(":D")))
            QCOMPARE(written, qint64(1));  // the fixture's driver is there
    }
    db().commitRetaining();
    const auto describe = [](const TSyncForm& form) {
        QStringList out;
        for (const auto& r : form.SyncObjects())
            out << QStringList{r->VKey,
                               r->RevKey,
                               r->WorksheetTable,
                               r->WorksheetFieldName,
                               r->WorksheetFieldValue,
                               r->VKeyInWorksheet ? "T" : "F",
                               r->CountTableName,
                               r->CountViolDscFld,
                               r->CountViolChkFld,
                               r->StoredDiscovered,
                               r->StoredChecked,
                               r->StoredDriversInViolation,
                               r->StoredDriversChecked,
                               r->Refusal}
                       .join(u'|');
        return out;
    };
    // The view's rows, as the worksheet holds them taking them for its rules.
    TdlgHoursWorksheet2004 viewed(nullptr, false, &db());
    QStringList viewLog;
    viewed.LogRuleError = [&](const QString& text) { viewLog << text; };
    Query view(db(), QStringLiteral("select * from HOS_VIOLATIONS where REVKEY = :REVKEY"));
    view.setParam(QStringLiteral("REVKEY"), kRev);
    view.open();
    viewed.SetRuleQuery(&view);

    m_f.open();
    QStringList log;
    ws()->LogRuleError = [&](const QString& text) { log << text; };
    ws()->LoadClosingRules();
    ws()->LogRuleError = nullptr;  // the log goes with the test
    QCOMPARE(describe(*ws()), describe(viewed));
    QCOMPARE(log, viewLog);
}

// Closing reads each of the review's drivers once: the rules, their stored
// counts and the counters come from one read of its DRDATA rows.
void tst_HoursPages::closingReadsTheDriversOnce() {
    const qint64 drivers =
        db().value("SELECT COUNT(*) FROM DRDATA WHERE REVKEY = :R", {{"R", kRev}}).toLongLong();
    QVERIFY(drivers > 1);
    m_f.open();
    ws()->SyncEnabled = true;
    m_f.answers = {};
    const QPair<qint64, qint64> before = rowReads(db(), "DRDATA");
    ws()->close();
    const QPair<qint64, qint64> after = rowReads(db(), "DRDATA");
    QCOMPARE((after.first - before.first) + (after.second - before.second), drivers);
}

void tst_HoursPages::gallery() {
    Gallery::row("TdlgHoursWorksheet2004.NumberChecked",
                 "Hours of Service Worksheet - [ADAMS, LEE]", [this]() -> QWidget* {
                     m_f.open();
                     m_f.chooseDriver("ADAMS, LEE");
                     Controls::trigger(ws(), QStringLiteral("acNumChecked"), __FILE__, __LINE__);
                     return ws();
                 });
    if (QTest::currentTestFailed() || !datesNamed())
        return;
    NAMED(acFalse, QAction, ws(), "acFalse");
    NAMED(acFormManner, QAction, ws(), "acFormManner");
    NAMED(grid, QTableView, ws(), "dbgFalseDates");
    acFalse->trigger();
    HoursWorksheetFixture::clickCell(grid, falseRow(2026, 3, 3), 0);
    Gallery::check(ws(), "TdlgHoursWorksheet2004-false", QString());
    if (QTest::currentTestFailed())
        return;
    acFormManner->trigger();
    Gallery::check(ws(), "TdlgHoursWorksheet2004-formmanner", QString());
    if (QTest::currentTestFailed())
        return;
    Gallery::row("TfrmFalseDocDlg", "False Documents", [this]() -> QWidget* {
        auto* dlg = new TfrmFalseDocDlg(nullptr, db());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
}

QTEST_MAIN(tst_HoursPages)
#include "tst_hourspages.moc"
