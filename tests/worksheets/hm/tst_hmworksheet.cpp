/*
 * Drives the hazardous materials worksheet window, its record dialogs and its data module against
 * a review database, and checks mostly by reading the tables back with SQL. Each test runs in its
 * own ReviewSession, made in init and dropped in cleanup after the window is gone. Tests of the
 * whole window go through open(), which collects its messages in m_warnings. Tests of one dialog
 * build a TdmHMWks on the database, stand a table on a record and hand both to PrepareRecord.
 * Expected keys, names and answers rest on the rows the session's database starts with, so a
 * change to that data changes the results here.
 */
#include <QTest>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStackedWidget>

#include "Controls.h"
#include "Gallery.h"
#include "RecordDialogGallery.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/THMAnswerGrid.h"
#include "worksheets/hm/TdlgHMGeneralQuestion.h"
#include "worksheets/hm/TdlgHMShippingPaper.h"
#include "worksheets/hm/TdlgHMTraining.h"
#include "worksheets/hm/TdmHMWks.h"
#include "worksheets/hm/TfrmHMWorksheet.h"

namespace {
// Chooses a row of a lookup as the user does.
// Chooses the employee of that key from the dialog's list, as a user does.
void pick(QWidget* dlg, const QString& key) {
    // A failed check returns from this helper only. The calling test runs on and fails again at
    // its next comparison.
    auto* box = dlg->findChild<QComboBox*>(QStringLiteral("lcbEmployee"));
    QVERIFY(box);
    const int i = box->findData(key, Qt::UserRole);
    QVERIFY2(i >= 0, qPrintable(key));
    QVERIFY(Controls::choose(box, i));
}

// Presses the answer grid at x on a row, as a user toggles an answer.
void pressAnswer(DbGrid* grid, int row, int x) {
    // Only the height of the press comes from the row. The x is used as given, in viewport pixels,
    // so a caller can aim at the exact edge of the answer area.
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, r.center().y()));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(x, r.center().y()));
}
// Reviews the tests open: the first has HM employees and carries nearly all checks, the second has
// none, and the third is the safety audit closed without synchronising.
const QString kHmRev = QStringLiteral("ZZ0000-04301");
const QString kNoEmployees = QStringLiteral("ZZ0000-04302");
const QString kHmAudit = QStringLiteral("ZZ0000-04303");
}  // namespace

// Qt Test runs the private slots in the order declared, with init and cleanup around each test and
// around each of its data rows. A slot whose name ends in _data supplies the rows for the test of
// the same name.
class TestHMWorksheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startPage_data();
    void startPage();
    void employeeCleanUp_data();
    void employeeCleanUp();
    void closeRemovesAnswersOfGoneRecordsAndStoresCounts_data();
    void closeRemovesAnswersOfGoneRecordsAndStoresCounts();
    void failedCloseKeepsTheWindowAndClosesLater_data();
    void failedCloseKeepsTheWindowAndClosesLater();
    void guards_data();
    void guards();
    void answerRowsOfANewTrainingRecord();
    void answerRowsOfAShippingPaper();
    void toggleChangesOnlyThatRecord();
    void operationCheck_data();
    void operationCheck();
    void paperValidation();
    void generalQuestionUnticked();
    void driverNoLongerAnEmployeeShowsByName_data();
    void driverNoLongerAnEmployeeShowsByName();
    void gallery();

private:
    // Reaches through the session, so it may be called only between init and cleanup.
    Database& db() { return m_session->dm().dbRavloData(); }
    TfrmHMWorksheet* open(const QString& rev = kHmRev);
    QStringList column(const QString& sql, const Params& p = {});
    QStringList answers(const QString& where);

    std::unique_ptr<ReviewSession> m_session;
    // Turns null by itself when the window is destroyed. This lets cleanup skip a window that is
    // already gone, and lets a test prove that a close really deleted it.
    QPointer<TfrmHMWorksheet> m_ws;
    // Holds what the window passes to Warn and to ShowError, in one list and in the order it came.
    QStringList m_warnings;
    // Made by the first open() and reused by later tests. It outlives the sessions, unlike the
    // windows placed in it.
    QMdiArea* m_area = nullptr;
};

void TestHMWorksheet::init() {
    m_session = std::make_unique<ReviewSession>();
    // Sets the review for tests that build a data module directly. open() sets it again to the
    // review it is given.
    CurrentRevKey = kHmRev;
    m_warnings.clear();
}

// The order matters: the window is closed, its pending deletion is carried out, and only then is
// the session with its database dropped. Dropping the session first would leave a live window
// whose data is gone.
void TestHMWorksheet::cleanup() {
    if (m_ws) {
        // The close here is only tidying up, so it must not synchronise the review as well.
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    // No event loop runs between tests, so deletions asked for with deleteLater are carried out
    // here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
}

// Opens the worksheet on a review as a child of the shared area. The area is handed over before
// the window is made, and the message hooks are replaced before OpenWorksheet, so messages raised
// while opening are collected too.
TfrmHMWorksheet* TestHMWorksheet::open(const QString& rev) {
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        TbaseMdiChildForm::setMdiArea(m_area);
    }
    CurrentRevKey = rev;
    m_ws = new TfrmHMWorksheet(nullptr, true);
    m_ws->Warn = [this](const QString& s) { m_warnings << s; };
    m_ws->ShowError = [this](const QString& s) { m_warnings << s; };
    // Nobody is there to answer a question, so the close must not ask before it synchronises.
    m_ws->ConfirmSync = false;
    m_ws->OpenWorksheet(rev);
    return m_ws;
}

// Gives the first column of each row as text, in the order of the query. A NULL comes out as an
// empty string, so the two can't be told apart here.
QStringList TestHMWorksheet::column(const QString& sql, const Params& p) {
    QStringList out;
    for (const QVariantList& r : db().rows(sql, p)) out << r.value(0).toString();
    return out;
}

// "question:answer:employee:training:paper" of the review's answers.
QStringList TestHMWorksheet::answers(const QString& where) {
    // Reads the review kHmRev whichever review is open, and puts the condition into the SQL as it
    // stands. In SQL a NULL joined with || makes the whole text NULL, hence the coalesce on the
    // three keys that may be missing. For example, "2:F:00001:1:" is question 2 answered F for
    // employee 00001 in training record 1, with no paper. KEYQUESTION sorts as a number, so
    // question 10 follows 9.
    return column(
        "SELECT KEYQUESTION || ':' || ANSWER || ':' || coalesce(DRKEY, '') || ':' || "
        "coalesce(KEY_TRAINING, '') || ':' || coalesce(KEY_SHIPPING_PAPER, '') FROM "
        "HMWKS_ANSWERS WHERE REVKEY = :R AND " +
            where + " ORDER BY KEYQUESTION, KEY_TRAINING, KEY_SHIPPING_PAPER, DRKEY",
        {{"R", kHmRev}});
}

void TestHMWorksheet::startPage_data() {
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("message");
    // Each entry is the question key followed by its answer, so "1T" is question 1 answered T.
    QTest::addColumn<QStringList>("general");  // general rows after the first open
    QTest::newRow("HM employees, answers kept")
        << kHmRev << "   General" << false << QStringList{"1T", "6F"};
    // Opening this review makes its general rows with the answer F, while the review above keeps
    // its T on question 1.
    QTest::newRow("no HM employee, general rows made")
        << kNoEmployees << "   Worksheet Employee" << true << QStringList{"1F", "6F"};
}

// Checks which page a review opens on, then opens it a second time to see that the general rows
// are neither doubled nor reset.
void TestHMWorksheet::startPage() {
    QFETCH(QString, rev);
    QFETCH(QString, title);
    QFETCH(bool, message);
    QFETCH(QStringList, general);
    open(rev);
    NAMED(titleLabel, QLabel, m_ws, "pnlTitle");
    NAMED(pages, QStackedWidget, m_ws, "pcWorksheet");
    NAMED(systemMessage, QWidget, m_ws, "grpSystemMessage");
    NAMED(papersCommand, QAction, m_ws, "acShippingPapers");
    QCOMPARE(m_ws->windowTitle(), QString("Hazardous Materials Worksheet"));
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(pages->currentWidget()->objectName(),
             QString(message ? "tsWorksheetDrivers" : "tsGeneral"));
    QCOMPARE(!systemMessage->isHidden(), message);
    const QString sql =
        "SELECT a.KEYQUESTION || a.ANSWER FROM HMWKS_ANSWERS a JOIN "
        "HMWKS_QUESTIONS q ON q.KEYQUESTION = a.KEYQUESTION WHERE a.REVKEY = :R "
        "AND q.CATEGORY = 'General' ORDER BY a.KEYQUESTION";
    QCOMPARE(column(sql, {{"R", rev}}), general);
    // Without an HM employee the sections that need one stay put.
    if (message) {
        // The command can still be triggered without an HM employee. What must hold is that the
        // page does not change and the message stays up.
        papersCommand->trigger();
        QCOMPARE(pages->currentWidget()->objectName(), QString("tsWorksheetDrivers"));
        QVERIFY(!systemMessage->isHidden());
    }
    m_ws->close();
    open(rev);
    // Rows made by the first open must be found again by the second. A second insert would show
    // here as "1F" twice.
    QCOMPARE(column(sql, {{"R", rev}}), general);
}

void TestHMWorksheet::employeeCleanUp_data() {
    QTest::addColumn<bool>("papers");
    // The section's own table is read, so the two data rows list different kinds of keys: shipping
    // papers in one, training records in the other.
    QTest::addColumn<QStringList>("records");  // keys left of the section's table
    QTest::addColumn<QStringList>("left");     // answers left
    // Di's (flag "F") records and non-General answers go; Bo ("1") keeps his.
    QTest::newRow("shipping papers")
        << true << QStringList{"1"}
        << QStringList{"1:T:00004::",  "2:F:00001:1:", "2:F:00001:2:", "3:T:00002::1",
                       "4:T:00002::1", "5:F:00002::1", "6:F:::",       "7:F:00001:1:",
                       "7:F:00001:2:", "7:T:00001:9:", "8:T:00002::1", "9:F:00002::1",
                       "10:F:00002::1"};
    // The answers expected are the same as for shipping papers, because entering either section
    // clears the answers of both kinds. "7:T:00001:9:" stays although no training record 9 is
    // listed: entering a section removes by employee, and answers whose record is gone wait for
    // the close.
    QTest::newRow("training") << false << QStringList{"1", "2"}
                              << QStringList{
                                     "1:T:00004::",  "2:F:00001:1:", "2:F:00001:2:", "3:T:00002::1",
                                     "4:T:00002::1", "5:F:00002::1", "6:F:::",       "7:F:00001:1:",
                                     "7:F:00001:2:", "7:T:00001:9:", "8:T:00002::1", "9:F:00002::1",
                                     "10:F:00002::1"};
}

// Entering a section is what triggers the clean-up. Nothing is closed before the tables are read,
// so the result is that of the command alone.
void TestHMWorksheet::employeeCleanUp() {
    QFETCH(bool, papers);
    QFETCH(QStringList, records);
    QFETCH(QStringList, left);
    open();
    NAMED(section, QAction, m_ws, papers ? "acShippingPapers" : "acTraining");
    NAMED(pages, QStackedWidget, m_ws, "pcWorksheet");
    NAMED(titleLabel, QLabel, m_ws, "pnlTitle");
    section->trigger();
    QCOMPARE(pages->currentWidget()->objectName(),
             QString(papers ? "tsShippingPapers" : "tsTraining"));
    QCOMPARE(titleLabel->text(), papers ? QString("   Shipping Papers") : QString("   Training"));
    QCOMPARE(column(papers ? "SELECT KEY_SHIPPING_PAPER FROM HMWKS_SHIPPING_PAPER_DATA WHERE "
                             "REVKEY = :R ORDER BY 1"
                           : "SELECT KEY_TRAINING FROM HMWKS_TRAINING_DATA WHERE REVKEY = :R "
                             "ORDER BY 1",
                    {{"R", kHmRev}}),
             records);
    // The condition is always true, so every answer of the review is compared and a row removed by
    // mistake shows up as well.
    QCOMPARE(answers("1 = 1"), left);
}

void TestHMWorksheet::closeRemovesAnswersOfGoneRecordsAndStoresCounts_data() {
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("papers");
    QTest::addColumn<QString>("training");
    // The two numbers as stored, papers first and training records second, in the order the test
    // selects them.
    QTest::addColumn<QVariantList>("stored");
    QTest::newRow("numbers") << kHmRev << "3"
                             << "2" << QVariantList{3, 2};
    // Text that is not wholly a number counts as 0: "2x" is stored as 0, not as 2.
    QTest::newRow("empty and not a number") << kHmRev << ""
                                            << "2x" << QVariantList{0, 0};
    QTest::newRow("safety audit: stored, not synchronised") << kHmAudit << "1"
                                                            << "1" << QVariantList{1, 1};
}

// Closes the worksheet with given numbers checked and follows them into the tables. In the first
// data row the 3 papers must be found in COMPANY_WKS_DATA and again as VIOLCHKD of the shipper's
// violation. In the second row both places must hold 0.
void TestHMWorksheet::closeRemovesAnswersOfGoneRecordsAndStoresCounts() {
    QFETCH(QString, rev);
    QFETCH(QString, papers);
    QFETCH(QString, training);
    QFETCH(QVariantList, stored);
    const bool audit = rev == kHmAudit;
    open(rev);
    m_ws->SyncEnabled = !audit;
    // Put in directly: the close stores 0 for anything but a number.
    NAMED(papersChecked, QLineEdit, m_ws, "edNumShippingPapersChecked");
    NAMED(trainingChecked, QLineEdit, m_ws, "edNumTrainingRecordsChecked");
    papersChecked->setText(papers);
    trainingChecked->setText(training);
    m_ws->close();
    QVERIFY(m_warnings.isEmpty());
    const auto rows = db().rows(
        "SELECT HM_SHIP_PAPER_CHKD, HM_TRAIN_RCRD_CHKD FROM COMPANY_WKS_DATA WHERE REVKEY = :R",
        {{"R", rev}});
    // The close must leave one row for the review, whether it had to add that row or change it.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), stored);
    const QString sb =
        db().value("SELECT S_B FROM REVIEW WHERE REVKEY = :R", {{"R", rev}}).toString();
    QCOMPARE(sb, audit ? QString("C") : QString("I"));
    // The checks below use answers(), which reads kHmRev only, so for the audit they would test a
    // review that was never opened.
    if (audit)
        return;
    // Di's records go, and the answers of records that are gone with them;
    // her general answer stays.
    QCOMPARE(answers("(KEY_TRAINING IS NOT NULL OR KEY_SHIPPING_PAPER IS NOT NULL) AND "
                     "(KEY_TRAINING NOT IN (1, 2) OR KEY_SHIPPING_PAPER <> 1)"),
             QStringList{});
    // Di is employee 00004. Of her answers only the one to general question 1 is left, as it
    // belongs to no training record or paper.
    QCOMPARE(answers("DRKEY = '00004'"), QStringList{"1:T:00004::"});
    // The shipper answer "T" of paper 1 counts against the papers checked.
    QCOMPARE(db().value("SELECT VIOLCHKD FROM VIOLDATA WHERE REVKEY = :R AND VKEY = :V",
                        {{"R", rev}, {"V", "172.202(a)(  1)          1"}})
                 .toInt(),
             stored.value(0).toInt());
}

// A close whose writes fail keeps the worksheet open and says why; the
// numbers checked are written before anything of the window goes, so their
// refusal leaves it whole; whatever failed, the next close closes it.
void TestHMWorksheet::failedCloseKeepsTheWindowAndClosesLater_data() {
    // Holds the text that follows "create trigger", so each row can refuse a different write.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("whole");  // the window keeps its lists
    // Refuses only the value 99, which the test enters before the first close.
    QTest::newRow("numbers checked refused")
        << "T_REFUSE for COMPANY_WKS_DATA before insert or update as begin if "
           "(new.HM_SHIP_PAPER_CHKD = 99) then exception E_REFUSE; end"
        << true;
    // Lets the numbers through and refuses the later removal of training records. By then the
    // window has given up its lists, so it stays open without them.
    QTest::newRow("a former employee's record kept")
        << "T_REFUSE for HMWKS_TRAINING_DATA before delete as begin exception E_REFUSE; end"
        << false;
}

// Makes the database refuse one write, checks that the window survives the failed close, then
// lifts the refusal and closes it for good.
void TestHMWorksheet::failedCloseKeepsTheWindowAndClosesLater() {
    QFETCH(QString, trigger);
    QFETCH(bool, whole);
    // The triggers name this exception, so it is created and committed before them.
    db().executeRaw("create exception E_REFUSE 'Refused for the test.'");
    db().commitRetaining();
    db().executeRaw("create trigger " + trigger);
    db().commitRetaining();
    open();
    NAMED(papersChecked, QLineEdit, m_ws, "edNumShippingPapersChecked");
    papersChecked->setText("99");
    QVERIFY(!m_ws->close());
    // Carries out pending deletions, so the next check would catch a window that stayed open but
    // had already been marked for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_ws);
    QVERIFY2(m_warnings.join('\n').contains("Refused for the test."),
             qPrintable(m_warnings.join('\n')));
    QCOMPARE(papersChecked->text(), QString("99"));
    // The general list stands for all the window's lists: found when the failure came before they
    // were let go, missing when it came after.
    QCOMPARE(bool(m_ws->findChild<TbaseRavloBrowse*>("brwHMGeneral")), whole);
    // With the trigger gone the same window must be able to finish the close it broke off, even
    // when its lists are already gone.
    db().executeRaw("drop trigger T_REFUSE");
    db().commitRetaining();
    papersChecked->setText("3");
    QVERIFY(m_ws->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer turns null only when the window has really been destroyed, which a hidden window
    // would not show.
    QVERIFY(!m_ws);
    QCOMPARE(db().value("SELECT HM_SHIP_PAPER_CHKD FROM COMPANY_WKS_DATA WHERE REVKEY = :R",
                        {{"R", kHmRev}})
                 .toInt(),
             3);
}

// Gives eight rows, four for each list. Empty text, 0 and "a" must all block the list, and 1 is
// the smallest number that opens it.
void TestHMWorksheet::guards_data() {
    QTest::addColumn<bool>("papers");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("refused");
    for (bool papers : {true, false}) {
        const char* what = papers ? "papers" : "training";
        QTest::addRow("%s empty", what) << papers << "" << true;
        QTest::addRow("%s 0", what) << papers << "0" << true;
        QTest::addRow("%s not a number", what) << papers << "a" << true;
        QTest::addRow("%s 1", what) << papers << "1" << false;
    }
}

// Tries the three ways into a record dialog and checks that each is refused, with its own warning,
// while the number checked is not above zero.
void TestHMWorksheet::guards() {
    QFETCH(bool, papers);
    QFETCH(QString, checked);
    QFETCH(bool, refused);
    open();
    // Put in directly: "a" is what the edit would not let a user type.
    NAMED(number, QLineEdit, m_ws,
          papers ? "edNumShippingPapersChecked" : "edNumTrainingRecordsChecked");
    NAMED(list, TbaseRavloBrowse, m_ws, papers ? "brwShippingPapers" : "brwTraining");
    number->setText(checked);
    // Compared character for character, with the spelling and line breaks shown here.
    const QString message =
        papers ? "Number of Shippping Papers Checked is Zero.\r\nPlease change the number checked."
               : "Number of Training Records Checked is Zero.\r\nPlease change the number "
                 "checked.";
    // Add, Edit and a double click on a row; a dialog that opens is cancelled.
    // The list's page is shown for the double click.
    m_area->show();
    Controls::trigger(m_ws, papers ? "acShippingPapers" : "acTraining", __FILE__, __LINE__);
    QVERIFY(list->BrowseGrid->isVisible());
    QStringList opened;
    for (int i = 0; i < 3; ++i) {
        // Queued before the command, because a modal dialog holds up the code below until it is
        // closed. The timer fires inside the dialog's own event loop, notes its name and cancels
        // it.
        QTimer::singleShot(0, [&opened] {
            if (auto* dlg = qobject_cast<TbaseRavloDialog*>(QApplication::activeModalWidget())) {
                opened << dlg->objectName();
                Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
            }
        });
        if (i == 0)
            list->acAdd->trigger();
        else if (i == 1)
            list->acEdit->trigger();
        else
            QVERIFY(Controls::doubleClickRow(list->BrowseGrid, 0));
        // When the command is refused no dialog loop runs, so the timer is still waiting. It fires
        // here, finds no modal dialog and notes nothing. Left waiting, it could act on the next
        // round's dialog.
        QCoreApplication::processEvents();
    }
    // The area is shared with later tests, which expect no visible window from this one.
    m_area->hide();
    const QString dialog = papers ? "dlgHMShippingPaper" : "dlgHMTraining";
    // One entry for each of the three attempts: either three warnings and no dialog, or three
    // dialogs and no warning.
    const QStringList warned = refused ? QStringList{message, message, message} : QStringList{};
    const QStringList dialogs = refused ? QStringList{} : QStringList{dialog, dialog, dialog};
    QCOMPARE(m_warnings, warned);
    QCOMPARE(opened, dialogs);
}

// Follows the answer rows of a training record from the choice of an employee through a change, a
// cancel and a save. The rows are written as soon as an employee is chosen, not on OK, so
// cancelling has to take them out again.
void TestHMWorksheet::answerRowsOfANewTrainingRecord() {
    TdmHMWks dm(nullptr, &db(), kHmRev);
    auto* dlg = new TdlgHMTraining(nullptr);
    QStringList told;
    dlg->Warn = [&told](const QString& s) { told << s; };
    dlg->PrepareRecord(dm.tbTraining, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    // Answers for a training record 9 exist in this review, yet the new key is 4, so leftover
    // answers do not push the numbering up.
    QCOMPARE(dm.tbTraining->value("KEY_TRAINING").toInt(), 4);
    // Without an employee OK only warns. The dialog stays open and the steps below go on with the
    // same record.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(told, QStringList{"A Driver is required."});
    const QString record = "KEY_TRAINING = 4";
    pick(dlg, "00001");
    // Choosing the employee adds one row for each of the two training questions, 2 and 7, both
    // answered F.
    QCOMPARE(answers(record), (QStringList{"2:F:00001:4:", "7:F:00001:4:"}));
    NAMED(training, DbGrid, dlg, "grdTraining");
    QCOMPARE(training->model()->rowCount(), 2);
    pick(dlg, "00001");  // the same employee again adds none
    QCOMPARE(answers(record).size(), 2);
    // Another employee: the earlier employee's rows go.
    pick(dlg, "00002");
    QCOMPARE(answers(record), (QStringList{"2:F:00002:4:", "7:F:00002:4:"}));
    // Cancelling the new record takes its rows with it.
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers(record), QStringList{});
    // A saved record keeps them; "Add Another" starts the next one clean.
    dlg = new TdlgHMTraining(nullptr);
    // Starts again on the same data module. The key of the cancelled record is free again, so this
    // one is also number 4, as the last check of the test expects.
    dlg->PrepareRecord(dm.tbTraining, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    pick(dlg, "00003");
    // Saves record 4 and moves the open dialog on to a new record, number 5.
    dlg->acAdd->trigger();
    QCOMPARE(dm.tbTraining->value("KEY_TRAINING").toInt(), 5);
    NAMED(employee, QComboBox, dlg, "lcbEmployee");
    // A new record must let the user choose an employee, although the box is locked for a record
    // that already has one.
    QVERIFY(employee->isEnabled());
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancelling record 5 must not touch record 4, which was saved by "Add Another" with employee
    // 00003.
    QCOMPARE(answers("KEY_TRAINING IN (4, 5)"), (QStringList{"2:F:00003:4:", "7:F:00003:4:"}));
}

// Does for a shipping paper what the test above does for training, with the questions spread over
// three grids.
void TestHMWorksheet::answerRowsOfAShippingPaper() {
    TdmHMWks dm(nullptr, &db(), kHmRev);
    auto* dlg = new TdlgHMShippingPaper(nullptr);
    dlg->PrepareRecord(dm.tbShippingPapers, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    QCOMPARE(dm.tbShippingPapers->value("KEY_SHIPPING_PAPER").toInt(), 3);
    QCOMPARE(dm.tbShippingPapers->value("NVR_E").toString(), QString("F"));
    // The checks below rely on the order in which the dialog made its grids, which is the order
    // findChildren gives for siblings.
    const QList<THMAnswerGrid*> grids = dlg->findChildren<THMAnswerGrid*>();
    QCOMPARE(grids.size(), 3);
    QCOMPARE(grids[0]->Category, QString("Shipping Paper - Shipper"));
    QCOMPARE(grids[1]->Category, QString("Shipping Paper - Carrier"));
    QCOMPARE(grids[2]->Category, QString("Missing"));
    pick(dlg, "00003");
    // Six rows, two for each grid: questions 3 and 8 for the shipper, 4 and 9 for the carrier, and
    // 5 and 10 for the third.
    QCOMPARE(answers("KEY_SHIPPING_PAPER = 3"),
             (QStringList{"3:F:00003::3", "4:F:00003::3", "5:F:00003::3", "8:F:00003::3",
                          "9:F:00003::3", "10:F:00003::3"}));
    for (THMAnswerGrid* g : grids) QCOMPARE(g->Grid->model()->rowCount(), 2);
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers("KEY_SHIPPING_PAPER = 3"), QStringList{});
}

// Employee 00001 has training records 1 and 2 with the same questions, so a toggle that looked
// only at employee and question would change both. The answers are read after each press, without
// an OK.
void TestHMWorksheet::toggleChangesOnlyThatRecord() {
    TdmHMWks dm(nullptr, &db(), kHmRev);
    QVERIFY(dm.tbTraining->locate("KEY_TRAINING", 1));
    auto* dlg = new TdlgHMTraining(nullptr);
    dlg->PrepareRecord(dm.tbTraining, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    NAMED(employee, QComboBox, dlg, "lcbEmployee");
    NAMED(training, DbGrid, dlg, "grdTraining");
    // The press at 501 has to land inside the grid and still do nothing. In a narrower grid it
    // would miss altogether and prove nothing.
    QVERIFY(training->viewport()->width() > 501);
    QVERIFY(!employee->isEnabled());  // the employee of a record stays
    // The last pixel that still counts as the answer area. Question 2 goes from F to T in record 1
    // and stays F in record 2.
    pressAnswer(training, 0, 500);
    QCOMPARE(answers("KEYQUESTION = 2 AND DRKEY = '00001'"),
             (QStringList{"2:T:00001:1:", "2:F:00001:2:"}));
    pressAnswer(training, 0, 501);  // beyond the answer area
    // The left edge counts as well: x 0 on the second row turns question 7 of record 1 to T.
    pressAnswer(training, 1, 0);
    QCOMPARE(answers("KEY_TRAINING IN (1, 2) AND DRKEY = '00001'"),
             (QStringList{"2:T:00001:1:", "2:F:00001:2:", "7:T:00001:1:", "7:F:00001:2:"}));
    // A second press takes question 2 back from T to F.
    pressAnswer(training, 0, 10);
    QCOMPARE(answers("KEYQUESTION = 2 AND KEY_TRAINING = 1"), QStringList{"2:F:00001:1:"});
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHMWorksheet::operationCheck_data() {
    // Put into the UPDATE as it stands. The rows use differently numbered columns, so a mark in
    // any of those tried must count for its operation.
    QTest::addColumn<QString>("marks");  // REVIEW update
    QTest::addColumn<bool>("shipper");
    QTest::addColumn<bool>("carrier");
    QTest::addColumn<QStringList>("after");  // shipper and carrier answers of paper 1
    // Paper 1 starts with 3:T, 4:T, 8:T and 9:F. Without a shipper mark the shipper's questions 3
    // and 8 fall back to F, while the carrier's 4 keeps its T.
    QTest::newRow("carrier only") << "CAROPER1 = 'X', SHPOPER1 = NULL" << false << true
                                  << QStringList{"3:F", "4:T", "8:F", "9:F"};
    // The reverse case: the carrier's question 4 falls back to F and the shipper's 3 and 8 keep
    // their T.
    QTest::newRow("shipper only") << "CAROPER1 = NULL, SHPOPER2 = 'X'" << true << false
                                  << QStringList{"3:T", "4:F", "8:T", "9:F"};
    // With both operations marked nothing is reset, so the four answers are those the paper
    // started with.
    QTest::newRow("both") << "CAROPER3 = 'X', SHPOPER1 = 'X'" << true << true
                          << QStringList{"3:T", "4:T", "8:T", "9:F"};
}

// Showing the dialog is enough to enable or disable the grids and to reset the answers of an
// operation the review lacks. No answer is pressed here.
void TestHMWorksheet::operationCheck() {
    QFETCH(QString, marks);
    QFETCH(bool, shipper);
    QFETCH(bool, carrier);
    QFETCH(QStringList, after);
    db().execute("UPDATE REVIEW SET " + marks + " WHERE REVKEY = :R", {{"R", kHmRev}});
    TdmHMWks dm(nullptr, &db(), kHmRev);
    QVERIFY(dm.tbShippingPapers->locate("KEY_SHIPPING_PAPER", 1));
    auto* dlg = new TdlgHMShippingPaper(nullptr);
    dlg->PrepareRecord(dm.tbShippingPapers, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    NAMED(shipperGrid, DbGrid, dlg, "grdShipper");
    NAMED(carrierGrid, DbGrid, dlg, "grdCarrier");
    QCOMPARE(shipperGrid->isEnabled(), shipper);
    QCOMPARE(carrierGrid->isEnabled(), carrier);
    QCOMPARE(column("SELECT KEYQUESTION || ':' || ANSWER FROM HMWKS_ANSWERS WHERE REVKEY = :R "
                    "AND KEY_SHIPPING_PAPER = 1 AND KEYQUESTION IN (3, 4, 8, 9) ORDER BY "
                    "KEYQUESTION",
                    {{"R", kHmRev}}),
             after);
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses OK four times on one new paper, filling in one more field after each refusal. This fixes
// the order of the checks: paper number, shipping name, driver.
void TestHMWorksheet::paperValidation() {
    TdmHMWks dm(nullptr, &db(), kHmRev);
    auto* dlg = new TdlgHMShippingPaper(nullptr);
    QStringList told;
    // The prefix records which hook was used, as the two missing texts are told through Inform and
    // the missing driver through Warn.
    dlg->Inform = [&told](const QString& s) { told << "i:" + s; };
    dlg->Warn = [&told](const QString& s) { told << "w:" + s; };
    dlg->PrepareRecord(dm.tbShippingPapers, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    dm.tbShippingPapers->setValue("SHIPPING_PAPER_NUMBER", "SP-9");
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    dm.tbShippingPapers->setValue("SHIPPING_NAME", "Diesel");
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(told, (QStringList{"i:Shipping Paper Number is required.",
                                "i:Proper Shipping Name is required.", "w:A Driver is required."}));
    pick(dlg, "00001");
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // Still the three messages from before, so the fourth OK raised none.
    QCOMPARE(told.size(), 3);
    // The manifest column was never set by the test, so its F comes from the new record itself.
    QCOMPARE(column("SELECT SHIPPING_PAPER_NUMBER || ' ' || DRKEY || ' ' || "
                    "HAZARDOUS_WASTE_MANIFEST FROM HMWKS_SHIPPING_PAPER_DATA WHERE REVKEY = :R "
                    "AND KEY_SHIPPING_PAPER = 3",
                    {{"R", kHmRev}}),
             QStringList{"SP-9 00001 F"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Removing the tick must empty the whole answer, including a number that OK has just refused.
void TestHMWorksheet::generalQuestionUnticked() {
    TdmHMWks dm(nullptr, &db(), kHmRev);
    QVERIFY(dm.tbGeneral->locate("KEYQUESTION", 1));
    // The name is found although Di is no HM employee, so it can't come from the list of HM
    // employees.
    QCOMPARE(dm.tbGeneral->value("FULLNAME").toString(), QString("Dale, Di"));
    auto* dlg = new TdlgHMGeneralQuestion(nullptr);
    QStringList told;
    dlg->Warn = [&told](const QString& s) { told << s; };
    dlg->PrepareRecord(dm.tbGeneral, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    NAMED(noDrivers, QLabel, dlg, "pnlNoDrivers");
    NAMED(violations, QGroupBox, dlg, "gbViolations");
    NAMED(selected, QCheckBox, dlg, "cbSelected");
    QVERIFY(noDrivers->isHidden());
    QVERIFY(violations->isEnabled());
    // More than the number checked in this record, so the first OK is refused and the dialog stays
    // open.
    dm.tbGeneral->setValue("NUMBERDISCOVERED", 3);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(told, QStringList{"Number discovered cannot be larger than number checked."});
    Controls::click(selected);
    QVERIFY(!violations->isEnabled());
    // The 3 was not corrected, yet this OK passes, because an unticked question no longer has
    // numbers to compare.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // value(0) gives an empty row when nothing is found, so a missing answer fails the comparison
    // below instead of reading past the end.
    const auto row = db().rows(
                             "SELECT ANSWER, DRKEY, TRIPDATETIME, NUMBERDISCOVERED, "
                             "NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED, COMMENTS FROM "
                             "HMWKS_ANSWERS WHERE REVKEY = :R AND KEYQUESTION = 1",
                             {{"R", kHmRev}})
                         .value(0);
    QCOMPARE(row.value(0).toString(), QString("F"));
    // Starts at 1 to pass over ANSWER, which must be F. The other seven columns must be NULL, not
    // 0 or an empty text.
    for (int i = 1; i < row.size(); ++i)
        QVERIFY2(row.value(i).isNull(), qPrintable(QString::number(i)));
}

// A record whose driver is no longer one of the review's HM employees (the
// list the driver box offers) shows the driver by name, never by key.
void TestHMWorksheet::driverNoLongerAnEmployeeShowsByName_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");
    // The general question's answer is by driver 00004, Dale, no HM employee.
    QTest::newRow("general question") << "general"
                                      << "lcbDriver"
                                      << "Dale, Di";
    // The training record of Able, who is an HM employee no more.
    QTest::newRow("training record") << "training"
                                     << "lcbEmployee"
                                     << "Able, Ann";
}

void TestHMWorksheet::driverNoLongerAnEmployeeShowsByName() {
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    QFETCH(QString, shown);
    // Takes Able, employee 00001, off the HM employees while her training record 1 remains. It is
    // done before the data module is made, so the dialog meets a record whose driver its list does
    // not offer.
    db().execute("UPDATE DRDATA SET HM = 'F' WHERE REVKEY = :R AND DRKEY = '00001'",
                 {{"R", kHmRev}});
    db().commitRetaining();
    TdmHMWks dm(nullptr, &db(), kHmRev);
    TbaseRavloDialog* dlg = nullptr;
    if (dialog == "general") {
        QVERIFY(dm.tbGeneral->locate("KEYQUESTION", 1));
        dlg = new TdlgHMGeneralQuestion(nullptr);
        dlg->PrepareRecord(dm.tbGeneral, TbaseRavloDialog::dmEdit, &dm);
    } else {
        QVERIFY(dm.tbTraining->locate("KEY_TRAINING", 1));
        dlg = new TdlgHMTraining(nullptr);
        dlg->PrepareRecord(dm.tbTraining, TbaseRavloDialog::dmEdit, &dm);
    }
    dlg->show();
    NAMED(driver, DbLookupComboBox, dlg, box);
    QCOMPARE(driver->currentText(), shown);
    // The employee keys used here begin with 0000, so this catches a key shown beside the name as
    // well as in place of it.
    QVERIFY(!driver->currentText().contains("0000"));
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the worksheet and its three record dialogs through the gallery helpers, after checking
// that registration makes the window known as a review target.
void TestHMWorksheet::gallery() {
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmHMWorksheet"));
    Gallery::row("TfrmHMWorksheet", "Hazardous Materials Worksheet", [this]() -> QWidget* {
        open();
        auto* papersChecked =
            Controls::find<QLineEdit>(m_ws, "edNumShippingPapersChecked", __FILE__, __LINE__);
        auto* papers = Controls::find<QAction>(m_ws, "acShippingPapers", __FILE__, __LINE__);
        // Without these controls the window is handed back as it is, because the lambda has to
        // return a widget and must not use a null pointer.
        if (!papersChecked || !papers)
            return m_ws;
        Controls::typeInto(papersChecked, "2");
        papers->trigger();
        // The window may not sit in a subwindow, so the size is set only when there is one.
        if (m_ws->subWindow())
            m_ws->subWindow()->resize(1150, 720);
        return m_ws;
    });
    // A failed check inside the gallery call leaves only the function it stands in. Without this
    // test the code below would go on with a window that may be missing.
    if (QTest::currentTestFailed())
        return;
    NAMED(generalReport, QAction, m_ws, "acRptGeneralViolations");
    QVERIFY(!generalReport->isEnabled());
    // The dialogs edit whatever record their table stands on, so each table is placed on its
    // record 1 before the rows are listed.
    TdmHMWks dm(nullptr, &db(), kHmRev);
    QVERIFY(dm.tbGeneral->locate("KEYQUESTION", 1));
    QVERIFY(dm.tbTraining->locate("KEY_TRAINING", 1));
    QVERIFY(dm.tbShippingPapers->locate("KEY_SHIPPING_PAPER", 1));
    // Each row carries a function that makes the dialog, not a finished one, so a dialog is
    // created only when its row is run.
    const QList<RecordDialogRow> rows{
        {"TdlgHMGeneralQuestion", "Edit General Question record",
         [] { return new TdlgHMGeneralQuestion(nullptr); }, dm.tbGeneral},
        {"TdlgHMTraining", "Edit Training record", [] { return new TdlgHMTraining(nullptr); },
         dm.tbTraining},
        {"TdlgHMShippingPaper", "Edit Shipping Paper record",
         [] { return new TdlgHMShippingPaper(nullptr); }, dm.tbShippingPapers},
    };
    RecordDialogRows(rows, &dm);
}

// Supplies main with the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestHMWorksheet)
#include "tst_hmworksheet.moc"
