#include <QTest>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "Gallery.h"
#include "HoursWorksheetFixture.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/TFalseDatesModel.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

using namespace falselogs;

namespace {
const QString kRev = HoursWorksheetFixture::kRev;
}

class tst_HoursPages : public QObject {
    Q_OBJECT
private slots:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void falsePageTypes();
    void falseDocuments();
    void deleteAllDropsEveryRecord();
    void documentDialog();
    void formAndManner();
    void numberChecked();
    void checkedEditsStoredInOrder();
    void synchronisesHoursRules();
    void gallery();

private:
    TdlgHoursWorksheet2004* ws() { return m_f.ws; }
    Database& db() { return m_f.db(); }
    int falseRow(int y, int m, int d) { return ws()->FalseDates->RowOf(dayOf(QDate(y, m, d))); }
    void openAdams() {
        m_f.open();
        QVERIFY(m_f.chooseDriver("ADAMS, LEE"));
    }
    void chooseType(int row, int item) {
        ws()->SelectFalseRow(row);
        QVERIFY(ws()->FalseDates->setData(ws()->FalseDates->index(row, 1), item, Qt::EditRole));
    }

    HoursWorksheetFixture m_f;
};

void tst_HoursPages::falsePageTypes() {
    openAdams();
    ws()->acFalse->trigger();
    QCOMPARE(ws()->PageControl1->currentWidget(), ws()->tsFalse);
    // Stored records show their types; the blank side reads as Federal.
    auto shown = [this](int row) {
        return ws()->FalseDates->data(ws()->FalseDates->index(row, 1), Qt::DisplayRole).toString();
    };
    QCOMPARE(shown(falseRow(2026, 3, 3)), QStringLiteral("Critical (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 12)), QStringLiteral("Checked (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 10)), QStringLiteral("Nominal (Fed)"));
    QCOMPARE(shown(falseRow(2026, 3, 11)), QString());
    // Critical (State) makes a C/S record, shown again as such; the documents stay.
    const int row = falseRow(2026, 3, 3);
    chooseType(row, 7);
    TDHFalseRec* r =
        ws()->FalseHours->RecordAt(ws()->FalseHours->IndexOfDate(dayOf(QDate(2026, 3, 3))));
    QCOMPARE(r->ViolType, QStringLiteral("C"));
    QCOMPARE(r->SF, QStringLiteral("S"));
    QCOMPARE(r->Docs.size(), 2);
    QVERIFY(ws()->pnlFalse->isVisibleTo(ws()));
    QCOMPARE(ws()->lvSelectedDocs->topLevelItemCount(), 2);
    QCOMPARE(ws()->memDocument->toPlainText(), QStringLiteral("Fuel bought in Dayton at 08:15"));
    QCOMPARE(ws()->cbFalseMonths->currentText(), QStringLiteral("March 2026"));
    // The separator clears the type and the record.
    chooseType(falseRow(2026, 3, 12), 4);
    QCOMPARE(ws()->FalseHours->IndexOfDate(dayOf(QDate(2026, 3, 12))), -1);
    QVERIFY(!ws()->pnlFalse->isVisibleTo(ws()));
    // A new date: Nominal (State).
    chooseType(falseRow(2026, 3, 11), 6);
    // The date order puts today's month first and keeps the records.
    ws()->bgFalseOrd->button(1)->click();
    const QDate today = ws()->Hours->Today();
    QCOMPARE(ws()->cbFalseMonths->itemText(0), QLocale::c().toString(today, "MMMM yyyy"));
    QCOMPARE(ws()->FalseDates->Day(0), dayOf(today));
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
    openAdams();
    ws()->acFalse->trigger();
    const int row = falseRow(2026, 3, 3);
    ws()->SelectFalseRow(row);
    // The dialog is answered by choosing a title and a time.
    QString title = QStringLiteral("Bill of Lading");
    QTime time(9, 30);
    ws()->RunFalseDocDlg = [&](TfrmFalseDocDlg& dlg) {
        dlg.SelectedTitle = title;
        dlg.dtpTime->setTime(time);
        return true;
    };
    ws()->btnAddDocClick();
    ws()->btnAddDocClick();  // the same title and time again: added once
    TDHFalseRec* r =
        ws()->FalseHours->RecordAt(ws()->FalseHours->IndexOfDate(dayOf(QDate(2026, 3, 3))));
    QCOMPARE(r->Docs.size(), 3);
    QCOMPARE(ws()->lvSelectedDocs->currentItem()->text(1), QStringLiteral("09:30"));
    // A time outside 00:00-23:59 is refused and the old one stays.
    ws()->meTime->setText("25:10");
    ws()->meTimeExit();
    QCOMPARE(m_f.messages.last(), QStringLiteral("Invalid time will not be saved."));
    QCOMPARE(r->Docs[2].Time, std::optional<QTime>(QTime(9, 30)));
    ws()->meTime->setText("7:05");
    ws()->meTimeExit();
    QCOMPARE(r->Docs[2].Time, std::optional<QTime>(QTime(7, 5)));
    // No time on doc.
    ws()->cbxNoTime->click();
    QVERIFY(!r->Docs[2].Time);
    QCOMPARE(ws()->lvSelectedDocs->currentItem()->text(1), QString());
    // Delete: the selected one, or a warning without a selection.
    ws()->btnDeleteDocClick();
    QCOMPARE(r->Docs.size(), 2);
    ws()->btnDeleteDocClick();
    QCOMPARE(m_f.messages.last(), QStringLiteral("No documents selected to delete."));
    // Off-Duty and the marks.
    ws()->btnOffDutyClick();
    QCOMPARE(r->LogShows, QStringLiteral("Off duty in Columbus\nOff-Duty all day"));
    ws()->cbxExample->click();
    QVERIFY(!r->Example);
}

void tst_HoursPages::deleteAllDropsEveryRecord() {
    openAdams();
    ws()->acFalse->trigger();
    QCOMPARE(ws()->FalseHours->Count(), 3);
    ws()->BitBtn1Click();
    QCOMPARE(ws()->FalseHours->Count(), 0);
    QCOMPARE(ws()->FalseDates->Type(falseRow(2026, 3, 3)), QString());
    QVERIFY(ws()->SaveAll());
    QCOMPARE(
        m_f.stored("SELECT COUNT(*) FROM HRSFALSE WHERE REVKEY = :R AND DRKEY = '00001'").toInt(),
        0);
}

void tst_HoursPages::documentDialog() {
    db().execute("DELETE FROM FALSE_DOCUMENTS");
    db().commitRetaining();
    {
        TfrmFalseDocDlg dlg(nullptr, db());
        QCOMPARE(dlg.NextKey, 1);
        QVERIFY(!dlg.btnOK->isEnabled());
        dlg.btnAddDocClick();
        dlg.lvDocList->currentItem()->setText(0, "Driver's own notes");
        QCOMPARE(dlg.SelectedTitle, QStringLiteral("Driver's own notes"));
        QVERIFY(dlg.btnOK->isEnabled());
        dlg.reject();  // titles added here are kept, OK or Cancel
    }
    QCOMPARE(db().value("SELECT KEYFALSEDOCUMENT FROM FALSE_DOCUMENTS WHERE DOCUMENTTITLE = "
                        "'Driver''s own notes'")
                 .toInt(),
             1);
    TfrmFalseDocDlg dlg(nullptr, db());
    QCOMPARE(dlg.NextKey, 2);
    QCOMPARE(dlg.lvDocList->topLevelItemCount(), 1);
    dlg.lvDocList->setCurrentItem(dlg.lvDocList->topLevelItem(0));
    QString asked;
    dlg.ConfirmDelete = [&](const QString& title) {
        asked = title;
        return true;
    };
    dlg.btnDeleteDocClick();
    QCOMPARE(asked, QStringLiteral("Driver's own notes"));
    QCOMPARE(db().value("SELECT COUNT(*) FROM FALSE_DOCUMENTS").toInt(), 0);
    // Execute hands back the title and the time, or none with "No time on doc.".
    QString title;
    TDHFalseDoc doc;
    QVERIFY(TfrmFalseDocDlg::Execute(nullptr, db(), title, doc, [](TfrmFalseDocDlg& d) {
        d.SelectedTitle = "Toll Receipt";
        d.cbxNoTime->setChecked(true);
        return true;
    }));
    QCOMPARE(title, QStringLiteral("Toll Receipt"));
    QVERIFY(!doc.Time);
}

void tst_HoursPages::formAndManner() {
    openAdams();
    ws()->acFormManner->trigger();
    // The fixture: Signature, Locations, 3 days, 3 March.
    QVERIFY(ws()->cbxFM[0]->isChecked());
    QVERIFY(ws()->cbxFM[3]->isChecked());
    QCOMPARE(ws()->meFMViolDays->text(), QStringLiteral("3"));
    QCOMPARE(ws()->dtpFMDate->date(), QDate(2026, 3, 3));
    QVERIFY(ws()->gbFMViolation->isEnabled());
    // Clearing all resets the days and the date.
    ws()->cbxFM[0]->click();
    ws()->cbxFM[3]->click();
    QCOMPARE(ws()->Hours->FormManner.VTotal, 0);
    QVERIFY(!ws()->Hours->FormManner.ViolDate);
    QVERIFY(!ws()->gbFMViolation->isEnabled());
    // A tick takes the picker's date and one day.
    ws()->cbxFM[7]->click();
    QVERIFY(ws()->Hours->FormManner.VehicleNum);
    QCOMPARE(ws()->Hours->FormManner.VTotal, 1);
    QCOMPARE(ws()->Hours->FormManner.ViolDate, OptionalDay(dayOf(ws()->dtpFMDate->date())));
    ws()->meFMViolDays->setText("12");
    ws()->meFMViolDaysExit();
    QCOMPARE(ws()->Hours->FormManner.VTotal, 12);
    // The trip dates page opens on the driver.
    ws()->acDQViolDates->trigger();
    QVERIFY(ws()->qyDQTripDates->isActive());
}

void tst_HoursPages::numberChecked() {
    openAdams();
    ws()->acNumChecked->trigger();
    QCOMPARE(ws()->PageControl1->currentWidget(), ws()->tsNumChecked);
    // ADAMS (property, 7 days): counts from the model and DRDATA.
    QCOMPARE(ws()->lblSum10hr->text(), QStringLiteral("11 Hr"));
    QCOMPARE(ws()->lblSum6070->text(), QStringLiteral("70 Hr"));
    QCOMPARE(ws()->edSumC[crDriving][0]->text(), QStringLiteral("10"));
    QCOMPARE(ws()->edSumV[crOnDuty][1]->text(), QStringLiteral("1"));
    QCOMPARE(ws()->edSumV[crFalse][0]->text(), QStringLiteral("1"));
    QCOMPARE(ws()->edSumC[crFalse][0]->text(), QStringLiteral("5"));
    QCOMPARE(ws()->edSumV[crFormManner][0]->text(), QStringLiteral("3"));
    // Defaults: 4 Federal days and 1 State day in the period.
    QCOMPARE(ws()->edDefault[crDriving][0][0]->text(), QStringLiteral("4"));
    QCOMPARE(ws()->edDefault[crDriving][1][0]->text(), QStringLiteral("1"));
    QCOMPARE(ws()->edDefault[crCumulative][0][0]->text(), QStringLiteral("0"));
    ws()->btnSelectedHours->click();
    QCOMPARE(ws()->edSumC[crOnDuty][1]->text(), QStringLiteral("1"));
    ws()->edDefault[crMissing][0][1]->click();
    QCOMPARE(ws()->edSumC[crMissing][0]->text(), ws()->edDefault[crMissing][0][1]->text());
    ws()->btnHoursCancel->click();
    QCOMPARE(ws()->edSumC[crOnDuty][1]->text(), QStringLiteral("0"));
    // All False Logs: checked + critical + nominal, per side.
    ws()->btnFalseLog->click();
    QCOMPARE(ws()->edSumC[crFalse][0]->text(),
             QStringLiteral("2"));  // the blank-side nominal counts nowhere
    ws()->btnFalseLogCancel->click();
    QCOMPARE(ws()->edSumC[crFalse][0]->text(), QStringLiteral("5"));
    // The tip over the false-log edit.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(ws()->edSumC[crFalse][0], &enter);
    QVERIFY(ws()->lblFalseInfo->isVisibleTo(ws()));
    QCOMPARE(
        ws()->lblFalseInfo->text(),
        QStringLiteral("Total False Logs:\r\n  Checked  - 1\r\n  Critical - 1\r\n  Nominal  - 0"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ws()->edSumC[crFalse][0], &leave);
    QVERIFY(!ws()->lblFalseInfo->isVisibleTo(ws()));
}

void tst_HoursPages::checkedEditsStoredInOrder() {
    openAdams();
    ws()->acNumChecked->trigger();
    ws()->edSumC[crDriving][1]->setText("");   // blank stores 0
    ws()->edSumC[crNoRods][0]->setText("7");   // before the refused edit: stored
    ws()->edSumC[crFalse][0]->setText("x1");   // refused
    ws()->edSumC[crMissing][0]->setText("9");  // after it: not reached
    QVERIFY(!ws()->StoreCheckedEdits());
    QCOMPARE(m_f.messages.last(), QStringLiteral("Number or blank required."));
    TDriverHours& h = *ws()->Hours;
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("11", 'S'))], quint16(0));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("ML", 'F'))], quint16(7));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("FL", 'F'))], quint16(5));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("DM", 'F'))], quint16(4));
    // Leaving the page with it refused stays; closing refuses too.
    ws()->acHours->trigger();
    QCOMPARE(ws()->PageControl1->currentWidget(), ws()->tsNumChecked);
    ws()->close();
    QVERIFY(ws() && ws()->isVisible());
    // A driver change goes on (the edits are not stored there).
    m_f.answers = {QMessageBox::No};
    QVERIFY(m_f.chooseDriver("BAKER, ANN"));
    QCOMPARE(ws()->Hours->DrKey, QStringLiteral("00002"));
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

void tst_HoursPages::gallery() {
    Gallery::row("TdlgHoursWorksheet2004.NumberChecked",
                 "Hours of Service Worksheet - [ADAMS, LEE]", [this]() -> QWidget* {
                     m_f.open();
                     m_f.chooseDriver("ADAMS, LEE");
                     ws()->acNumChecked->trigger();
                     return ws();
                 });
    if (QTest::currentTestFailed())
        return;
    ws()->acFalse->trigger();
    ws()->SelectFalseRow(falseRow(2026, 3, 3));
    QVERIFY(ws()->grab().save(Gallery::picturePath("TdlgHoursWorksheet2004-false.png")));
    ws()->acFormManner->trigger();
    QVERIFY(ws()->grab().save(Gallery::picturePath("TdlgHoursWorksheet2004-formmanner.png")));
    Gallery::row("TfrmFalseDocDlg", "False Documents", [this]() -> QWidget* {
        auto* dlg = new TfrmFalseDocDlg(nullptr, db());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
}

QTEST_MAIN(tst_HoursPages)
#include "tst_hourspages.moc"
