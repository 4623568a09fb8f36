/*
 * Drives the driver qualification worksheet, its question panels and its dialogs through their
 * widgets, then checks the database rows behind them. Each test gets a new ReviewSession; open()
 * builds the worksheet on it, command() runs the worksheet's actions, and panel() and answer()
 * give the two sides of a check, the control on screen and the stored row. Typed values are read
 * back only after the test has left the questions page, because leaving it is what saves them.
 * Some tests use the data module, a dialog or the TDBQuestions control directly, without a
 * worksheet.
 */
#include <QTest>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include "Controls.h"
#include "Gallery.h"
#include "QuestionPanels.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/dq/TdlgDQQuestionAnswers.h"
#include "worksheets/dq/TdlgDQQuestions.h"
#include "worksheets/dq/TdmDQWorksheet.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/questions/TDBQuestions.h"
#include "worksheets/questions/TDQWorksheetQuestion.h"
#include "worksheets/questions/THHGWorksheetQuestion.h"

namespace {
// The tests rely on the rows stored under this key. Drivers 00001 (type R) and 00002 (type O) are
// flagged for the worksheet, while 00004 starts unflagged but has an answer.
const QString kDqRev = QStringLiteral("ZZ0000-03801");
}

class TestDQWorksheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function, and again for each data row
    // of dateTypedAfterClick.
    void init();
    void cleanup();
    void opensOnWorksheetDrivers();
    void emptyWorksheetDriversOffersWhatItSays();
    void questionsDropAnswersOfUnflaggedDrivers();
    void oneAnswerRowPerQuestion();
    void panelsSortBySequenceNumber();
    void savedAnswers();
    void categoriesFollowTheDriver();
    void tripDateChecks();
    void commentsStopAt128();
    void markAndUnmark();
    void syncRulesAndClose();
    void newKeys();
    void questionDialogRefusesAndSaves();
    void answerDialog();
    void householdGoodsPanel();
    void futureViolationDateRefused();
    void dateTypedAfterClick_data();
    void dateTypedAfterClick();
    void gallery();

private:
    // Usable only between init and cleanup, since the database belongs to the session they create
    // and destroy.
    Database& db() { return m_session->dm().dbRavloData(); }
    TfrmDQWorksheet* open();
    // Finds the panel of a KEYQUESTION value such as "002". Ask again after each return to the
    // questions page instead of keeping the pointer.
    TDQWorksheetQuestion* panel(const QString& key);
    // Runs the worksheet's command `name` (a side bar link or a tool button's action).
    void command(const char* name);
    // The object name of the page the worksheet shows.
    QString shownPage() const;
    // Gives ANSWER, TRIPDATE, COMMENTS and ADDITIONALANSWER as indexes 0 to 3, or an empty list
    // when there is no row. On an empty list value(1).isNull() is true as well, so a null date
    // alone does not prove that the row exists.
    QVariantList answer(const QString& drKey, const QString& question);

    std::unique_ptr<ReviewSession> m_session;
    // Turns null when the worksheet is deleted, so cleanup can tell whether there is still one to
    // close.
    QPointer<TfrmDQWorksheet> m_ws;
    // Takes the texts of both Warn and ShowError, in the order they came; init empties it for each
    // test.
    QStringList m_warnings;
    // Made by the first open() and used again by later tests, unlike the session, which is new
    // each time.
    QMdiArea* m_area = nullptr;
};

void TestDQWorksheet::init() {
    m_session = std::make_unique<ReviewSession>();
    CurrentRevKey = kDqRev;
    m_warnings.clear();
}

void TestDQWorksheet::cleanup() {
    if (m_ws) {
        // Closing a worksheet normally runs the sync that syncRulesAndClose checks. It is switched
        // off here so that clean-up does not write violations to the review.
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    // Objects released with deleteLater go only when their event is delivered, and no event loop
    // runs here to do it. They have to be gone before the next line destroys the session whose
    // database they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
}

TfrmDQWorksheet* TestDQWorksheet::open() {
    // The worksheet shows itself as an MDI child.
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        TbaseMdiChildForm::setMdiArea(m_area);
    }
    m_ws = new TfrmDQWorksheet(nullptr, true);
    // The handlers are set before OpenWorksheet, so that a message raised while opening is
    // collected too.
    m_ws->Warn = [this](const QString& s) { m_warnings << s; };
    m_ws->ShowError = [this](const QString& s) { m_warnings << s; };
    m_ws->ConfirmSync = false;
    m_ws->OpenWorksheet(kDqRev);
    return m_ws;
}

void TestDQWorksheet::command(const char* name) {
    // The file and line handed over are those of this helper, not of the test that called it.
    Controls::trigger(m_ws, name, __FILE__, __LINE__);
}

QString TestDQWorksheet::shownPage() const {
    return Controls::shownPage(m_ws, QStringLiteral("pcWorksheet"));
}

TDQWorksheetQuestion* TestDQWorksheet::panel(const QString& key) {
    return QuestionPanels::panel<TDQWorksheetQuestion>(
        m_ws->findChild<TDBQuestions*>(QStringLiteral("dbQuestions")), key);
}

QVariantList TestDQWorksheet::answer(const QString& drKey, const QString& question) {
    const auto rows = db().rows(
        "SELECT ANSWER, TRIPDATE, COMMENTS, ADDITIONALANSWER FROM DQWORKSHEET_ANSWERS WHERE REVKEY "
        "= :R "
        "AND DRKEY = :D AND KEYQUESTION = :Q",
        {{"R", kDqRev}, {"D", drKey}, {"Q", question}});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

void TestDQWorksheet::opensOnWorksheetDrivers() {
    open();
    NAMED(title, QLabel, m_ws, "pnlTitle");
    NAMED(summary, QWidget, m_ws, "grpDriverSummary");
    NAMED(drivers, Query, m_ws, "qyDrivers");
    NAMED(byDriver, QAction, m_ws, "acViolationsByDriver");
    QCOMPARE(m_ws->windowTitle(), QString("Driver Qualification Worksheet"));
    QCOMPARE(shownPage(), QString("tsWorksheetDrivers"));
    QCOMPARE(title->text(), QString("   Worksheet Drivers"));
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
    // whenever the MDI area around it is not on screen, and so would prove nothing.
    QVERIFY(summary->isHidden());
    // "T", "1" and "Y" put a driver in the worksheet; "F" does not: the page
    // it opens on lists them, and so does the questions page when shown.
    NAMED(list, TbaseRavloBrowse, m_ws, "brwDQWorksheetDrivers");
    QCOMPARE(list->BrowseDataset()->recordCount(), 3);
    // Reports stay off until they are registered.
    QVERIFY(!byDriver->isEnabled());
    command("acQuestions");
    QCOMPARE(drivers->rowCount(), 3);
}

void TestDQWorksheet::emptyWorksheetDriversOffersWhatItSays() {
    // The flags are cleared and committed before open(), so the drivers page is empty from its
    // first showing.
    db().execute("UPDATE DRDATA SET DQ = 'F' WHERE REVKEY = :R", {{"R", kDqRev}});
    db().commitRetaining();
    open();
    // isVisible() below needs every ancestor to be shown, and open() does not show the area.
    m_area->show();
    NAMED(list, TbaseRavloBrowse, m_ws, "brwDQWorksheetDrivers");
    QCOMPARE(shownPage(), QString("tsWorksheetDrivers"));
    NAMED(emptyPanel, QLabel, list, "pInfo");
    // Waits with the event loop running, because the panel need not be visible as soon as the area
    // is shown. Its text is read only afterwards.
    QTRY_VERIFY(emptyPanel->isVisible());
    const QString text = emptyPanel->text();
    // The empty page names the Add button and F5: both are there.
    QVERIFY2(text.contains("Add button") && text.contains("F5"), qPrintable(text));
    QVERIFY(list->acAdd->isVisible());
    QVERIFY(list->acAdd->isEnabled());
    QCOMPARE(list->acAdd->shortcut(), QKeySequence(Qt::Key_F5));
    // The action could be enabled and have its shortcut without any button on the page, so the
    // test looks for a tool button that carries it.
    QToolButton* button = nullptr;
    for (QToolButton* b : list->findChildren<QToolButton*>())
        if (b->defaultAction() == list->acAdd)
            button = b;
    QVERIFY(button);
    QVERIFY(button->isVisibleTo(list));
    // A driver added on this page belongs to the worksheet.
    Dataset* ds = list->BrowseDataset();
    ds->append();
    // Only the name is set here. The "T" found in DQ below is supplied by the list's own dataset
    // when the row is added.
    ds->setValue("LNAME", "NEWHIRE");
    ds->post();
    QCOMPARE(
        db().value("SELECT DQ FROM DRDATA WHERE REVKEY = :R AND LNAME = 'NEWHIRE'", {{"R", kDqRev}})
            .toString(),
        QString("T"));
}

void TestDQWorksheet::questionsDropAnswersOfUnflaggedDrivers() {
    open();
    // Driver 00004 is not flagged, yet has a stored answer before the questions page is shown.
    // Without this check the test would pass even if there had been nothing to drop.
    QVERIFY(!answer("00004", "001").isEmpty());
    NAMED(title, QLabel, m_ws, "pnlTitle");
    command("acQuestions");
    QVERIFY(answer("00004", "001").isEmpty());
    // The flagged driver's answers survive the same step.
    QVERIFY(!answer("00001", "002").isEmpty());
    QCOMPARE(shownPage(), QString("tsQuestions"));
    QCOMPARE(title->text(), QString("Questions"));
    // Without a flagged driver nothing else changes.
    db().execute("UPDATE DRDATA SET DQ = 'F' WHERE REVKEY = :R", {{"R", kDqRev}});
    command("acWorksheetDrivers");
    command("acQuestions");
    // With no driver flagged, acQuestions does not change the page, so the drivers page is still
    // the one shown.
    QCOMPARE(shownPage(), QString("tsWorksheetDrivers"));
}

void TestDQWorksheet::oneAnswerRowPerQuestion() {
    open();
    NAMED(panels, TDBQuestions, m_ws, "dbQuestions");
    command("acQuestions");  // Adler (R): the driver sees five categories
    // Counted from the table rather than written as a number, so the test still holds when
    // questions are added to the test data.
    const int questions = db().value("SELECT COUNT(*) FROM DQWORKSHEET_QUESTIONS").toInt();
    QCOMPARE(QuestionPanels::count(panels), questions);
    command("acWorksheetDrivers");  // saves and commits
    QCOMPARE(
        db().value("SELECT COUNT(*) FROM DQWORKSHEET_ANSWERS WHERE REVKEY = :R AND DRKEY = '00001'",
                   {{"R", kDqRev}})
            .toInt(),
        questions);  // hidden panels keep a row too
    // The default answer is stored for an unanswered question; the hidden
    // "Other" question of an R driver keeps an empty answer.
    QCOMPARE(answer("00001", "001").value(0).toString(), QString("01"));
    // An empty text, a null and a missing row all compare equal to QString(). It is the row count
    // above that shows the row is there.
    QCOMPARE(answer("00001", "007").value(0).toString(), QString());
}

void TestDQWorksheet::panelsSortBySequenceNumber() {
    // The values tell numeric order from the alternatives. As text, "1000" would sort before
    // "999", and both key order and insertion order would also put 900 ahead of 901. Only a
    // numeric sort puts 901 first.
    db().execute(
        "INSERT INTO DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, SEQUENCE) VALUES "
        "('900', 'Late', 'General', 1000)");
    db().execute(
        "INSERT INTO DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, SEQUENCE) VALUES "
        "('901', 'Earlier', 'General', 999)");
    // Committed before open(), so that the worksheet finds both questions when it first reads
    // them.
    db().commitRetaining();
    open();
    command("acQuestions");
    auto* late = panel("900");
    auto* earlier = panel("901");
    QVERIFY(late && earlier);
    QVERIFY(earlier->y() < late->y());
    QVERIFY(panel("001")->y() < earlier->y());
    // Hidden panels take no room: "Other" (007) is hidden for an R driver.
    QVERIFY(panel("007")->isHidden());
}

void TestDQWorksheet::savedAnswers() {
    open();
    command("acQuestions");
    // Question 002 of driver 00001 has a stored violation with two dates and a comment, which
    // makes it the panel for following values from the row to the screen and back.
    TDQWorksheetQuestion* medical = panel("002");
    QVERIFY(medical);
    using QuestionPanels::part;
    // Stored violation: selected, violation box shown, dates and comments loaded.
    QCOMPARE(QuestionPanels::answerBox(medical)->currentText(),
             QString("Missing or expired [391. 45(a)]"));
    QVERIFY(QuestionPanels::violationShown(medical));
    // ViolDate shows the TRIPDATE column and AddAnswer the ADDITIONALANSWER column, as the checks
    // after saving confirm.
    QCOMPARE(part<TDateField>(medical, "ViolDate")->date(), QDate(2024, 4, 10));
    QCOMPARE(part<TDateField>(medical, "AddAnswer")->date(), QDate(2024, 3, 31));
    QCOMPARE(part<QPlainTextEdit>(medical, "ViolMemo")->toPlainText(), QString("Expired in March"));
    QVERIFY(medical->Expanded());
    // The additional date is written "MM/dd/yyyy"; the empty mask stores a
    // null date. Leaving the questions saves them.
    QuestionPanels::typeDate(part<TDateField>(medical, "AddAnswer"), QDate(2024, 5, 2));
    QuestionPanels::typeDate(part<TDateField>(medical, "ViolDate"), QDate());
    command("acWorksheetDrivers");
    // Index 3 is compared as a string because the column keeps the date as text: May 2, 2024
    // becomes "05/02/2024".
    QCOMPARE(answer("00001", "002").value(3).toString(), QString("05/02/2024"));
    QVERIFY(answer("00001", "002").value(1).isNull());
    // Choosing "01" after a violation: no date, the comments stay in the row.
    command("acQuestions");
    // Looked up anew, so the test does not depend on a panel surviving the change of page.
    medical = panel("002");
    // Row 0 of the answer box is the answer stored as "01", as the saved row shows below.
    QVERIFY(QuestionPanels::answerRow(medical, 0));
    QVERIFY(!medical->Expanded());
    command("acWorksheetDrivers");
    const QVariantList row = answer("00001", "002");
    QCOMPARE(row.value(0).toString(), QString("01"));
    QVERIFY(row.value(1).isNull());
    QCOMPARE(row.value(2).toString(), QString("Expired in March"));
    // Shown again, the plain answer shows no comments.
    command("acQuestions");
    medical = panel("002");
    // The stored row still has the comment checked just above; it is only kept off the screen
    // while the answer is a plain one.
    QVERIFY(part<QPlainTextEdit>(medical, "ViolMemo")->toPlainText().isEmpty());
    // "OTHER" is never offered; "Other violation" is, and opens the other box.
    TDQWorksheetQuestion* general = panel("004");
    // The comparison is exact in count, order and blanks, so an offered "OTHER" would fail it.
    QCOMPARE(
        QuestionPanels::offered(general),
        QStringList({"Qualified", "Cannot read or speak English sufficiently [391. 11(b)(  2)]",
                     "Other violation"}));
    // Row 2 is "Other violation", the third text of the list just compared.
    QVERIFY(QuestionPanels::answerRow(general, 2));
    QVERIFY(QuestionPanels::otherShown(general) && !QuestionPanels::violationShown(general));
}

void TestDQWorksheet::categoriesFollowTheDriver() {
    open();
    NAMED(drivers, Query, m_ws, "qyDrivers");
    NAMED(categoryButton, QToolButton, m_ws, "cbCategory");
    NAMED(categoryMenu, QMenu, m_ws, "mnuCategory");
    // The category drop-down's items, as the menu lists them.
    const auto categories = [categoryMenu] {
        QStringList out;
        // Read from the menu at each call, because its items change with the current driver. The
        // '&' only marks the keyboard letter and is not part of the category's name.
        for (QAction* a : categoryMenu->actions()) out << a->text().remove('&');
        return out;
    };
    command("acQuestions");
    // Moving the query to another driver is enough: the menu and the panels follow its current
    // row, and the test calls no refresh.
    QVERIFY(drivers->locate("DRKEY", "00002"));  // Brandt, type O
    QCOMPARE(categories(), QStringList({"All", "License", "Other"}));
    QVERIFY(panel("002")->isHidden());           // Medical never under "All"
    QVERIFY(!panel("007")->isHidden());          // Other
    QVERIFY(drivers->locate("DRKEY", "00001"));  // Adler, type R
    const qsizetype medical = categories().indexOf("Medical");
    QVERIFY(medical >= 0);
    // The position found in the list of texts also fits the menu's actions, since the lambda adds
    // one text per action in order.
    categoryMenu->actions().at(medical)->trigger();  // chosen from the drop-down
    QVERIFY(drivers->locate("DRKEY", "00002"));
    // The chosen category still filters for a driver whose list lacks it.
    QCOMPARE(categoryButton->text(), QString("Medical"));
    QVERIFY(!panel("002")->isHidden());
    // With Medical still chosen, a question of another category is hidden even though the type O
    // driver does not have Medical in the menu.
    QVERIFY(panel("005")->isHidden());
}

void TestDQWorksheet::tripDateChecks() {
    open();
    command("acQuestions");  // Adler, hired 03/01/2020
    TDQWorksheetQuestion* license = panel("005");
    QVERIFY(license);
    auto* tripDate = QuestionPanels::part<TDateField>(license, "DateTime");
    QVERIFY(tripDate);
    // A violation answer without a trip date is stored at once.
    QVERIFY(QuestionPanels::answerRow(license, 1));
    // Read without leaving the page, unlike typed dates and comments: choosing an answer writes it
    // to the row straight away.
    QCOMPARE(answer("00001", "005").value(0).toString(), QString("02"));
    // The date is checked when the answer is chosen again.
    QuestionPanels::typeDate(tripDate, QDate::currentDate().addDays(3));
    // Choosing the same row again is what runs the check; typing alone left the date as it was. A
    // date three days ahead is replaced by today.
    QVERIFY(QuestionPanels::answerRow(license, 1));
    QCOMPARE(tripDate->date(), QDate::currentDate());
    QuestionPanels::typeDate(tripDate, QDate(2019, 1, 1));
    QVERIFY(QuestionPanels::answerRow(license, 1));
    // A date before the hire date is moved to the hire date itself, so 01/01/2019 becomes
    // 03/01/2020.
    QCOMPARE(tripDate->date(), QDate(2020, 3, 1));
    // Exactly two warnings, in this order. Choosing the violation while the date was still empty
    // added none.
    QCOMPARE(m_warnings, QStringList({"Trip date cannot be in the future.",
                                      "Trip date must be after drivers date of hire."}));
}

void TestDQWorksheet::commentsStopAt128() {
    open();
    command("acQuestions");
    auto* comments = QuestionPanels::part<QPlainTextEdit>(panel("002"), "ViolMemo");
    QVERIFY(comments);
    // The panel loads with a stored comment. It is cleared first, so that the count starts at
    // zero.
    comments->selectAll();
    QTest::keyClick(comments, Qt::Key_Delete);
    // The text goes in key by key, as a user would type it. Of the 130 keys the last two find the
    // box full, and 128 characters remain.
    QTest::keyClicks(comments, QString(130, QLatin1Char('x')));
    QCOMPARE(comments->toPlainText().size(), 128);
}

void TestDQWorksheet::markAndUnmark() {
    open();
    NAMED(drivers, Query, m_ws, "qyDrivers");
    NAMED(allDrivers, TbaseRavloBrowse, m_ws, "frmDriverList");
    // The questions page's drivers, which the worksheet reads when it first
    // needs them.
    drivers->open();
    // Mark and unmark act on the current row, so each command is preceded by a locate.
    QVERIFY(drivers->locate("DRKEY", "00002"));
    command("acUnmark");
    QCOMPARE(
        db().value("SELECT DQ FROM DRDATA WHERE REVKEY = :R AND DRKEY = '00002'", {{"R", kDqRev}})
            .toString(),
        QString("F"));
    // The count falls from 3 to 2 without the test reopening the query, so the command itself has
    // to refresh it.
    QCOMPARE(drivers->rowCount(), 2);  // the unmarked driver leaves the list
    command("acAllDrivers");
    // An unflagged driver is not in qyDrivers, so it has to be picked from the list of all
    // drivers. Marking it brings the count back to 3.
    QVERIFY(allDrivers->BrowseDataset()->locate("DRKEY", "00004"));
    command("acMark");
    QCOMPARE(drivers->rowCount(), 3);
}

void TestDQWorksheet::syncRulesAndClose() {
    open();
    // One rule per distinct answer-list key.
    const int keys = db().value("SELECT COUNT(DISTINCT VKEY) FROM DQWORKSHEET_ANSWERLIST").toInt();
    QCOMPARE(int(m_ws->SyncObjects().size()), keys);
    QCOMPARE(m_ws->SyncObjects().front()->WorksheetTable, QString("DQWorksheet_AnswerViolations"));
    command("acQuestions");
    // SyncEnabled is left alone here, and open() turned ConfirmSync off, so the sync runs during
    // the close without asking.
    m_ws->close();
    // Checked before the rows below, so a sync that reported trouble shows up as its message and
    // not just as a missing violation.
    QVERIFY(m_warnings.isEmpty());
    // Adler's medical violation is now the review's.
    QCOMPARE(db().value("SELECT VIOLDSCV FROM VIOLDATA WHERE REVKEY = :R AND VKEY = :V",
                        {{"R", kDqRev}, {"V", "391. 45(a)               1"}})
                 .toInt(),
             1);
    QCOMPARE(db().value("SELECT S_B FROM REVIEW WHERE REVKEY = :R", {{"R", kDqRev}}).toString(),
             QString("I"));
}

void TestDQWorksheet::newKeys() {
    TdmDQWorksheet dm(nullptr, &db());
    // Question keys have three digits, and the next one follows the highest in the table: after
    // 007 comes 008.
    QCOMPARE(dm.NewQuestionKey(), QString("008"));
    // Answer codes have two digits and are numbered within one question, here question 004.
    QCOMPARE(dm.NewAnswerCode("004"), QString("05"));
    db().execute("DELETE FROM DQWORKSHEET_ANSWERLIST WHERE KEYANSWERLIST = '016'");
    // The gap left by 016 is not filled. Numbering goes on from the highest key, so the result is
    // the same 018 that answerDialog gets without deleting anything.
    QCOMPARE(dm.NewAnswerListKey(), QString("018"));
    db().execute("DELETE FROM DQWORKSHEET_ANSWERLIST");
    db().execute("DELETE FROM DQWORKSHEET_ANSWERS");
    db().execute("DELETE FROM DQWORKSHEET_QUESTIONS");
    // With the tables empty, each numbering starts at one, padded to its own width: "001" for keys
    // and "01" for codes.
    QCOMPARE(dm.NewQuestionKey(), QString("001"));
    QCOMPARE(dm.NewAnswerListKey(), QString("001"));
    QCOMPARE(dm.NewAnswerCode("001"), QString("01"));
    // A new question row takes its key and becomes the current question.
    dm.qyDQWorksheet_Questions->open();
    dm.qyDQWorksheet_Questions->append();
    QCOMPARE(dm.qyDQWorksheet_Questions->value("KEYQUESTION").toString(), QString("001"));
    QCOMPARE(dm.CurrentQuestionKey, QString("001"));
    // The appended row was never posted; cancelling drops it and leaves the table empty.
    dm.qyDQWorksheet_Questions->cancel();
}

void TestDQWorksheet::questionDialogRefusesAndSaves() {
    TdmDQWorksheet dm(nullptr, &db());
    dm.qyDQWorksheet_Questions->open();
    auto* dlg = new TdlgDQQuestions(nullptr);
    QStringList warnings;
    dlg->Warn = [&warnings](const QString& s) { warnings << s; };
    // In add mode the dialog works on a new row of this same dataset, which is why the test can
    // fill in fields through dm below.
    dlg->PrepareRecord(dm.qyDQWorksheet_Questions, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    auto* answers = dlg->findChild<TbaseRavloBrowse*>();
    QVERIFY(answers);
    NAMED(saveQuestion, QPushButton, dlg, "btnSaveQuestion");
    // "Save Question" pressed; true when the answers were opened to editing.
    auto save = [&] {
        Controls::click(saveQuestion);
        return answers->isEnabled();
    };
    // Answers cannot be edited before their question is saved, while the save button is available
    // from the start.
    QVERIFY(!answers->isEnabled());
    QVERIFY(saveQuestion->isEnabled());
    QVERIFY(!save());
    // The category is missing as well, but only the first failed check is reported. The next
    // attempt gets past the question text and reports the category.
    QCOMPARE(warnings, QStringList({"A question is required."}));
    dm.qyDQWorksheet_Questions->setValue("QUESTION", "Road test certificate");
    QVERIFY(!save());
    QCOMPARE(warnings.last(), QString("A category is required."));
    // A failing save keeps the answers off.
    dm.qyDQWorksheet_Questions->setValue("CATEGORY", "General");
    dm.qyDQWorksheet_Questions->setValue("KEYQUESTION", "001");  // taken
    // Both required fields are filled now, so this attempt fails on the duplicate key instead of
    // on a warning about an empty field.
    QVERIFY(!save());
    QVERIFY(!answers->isEnabled());
    // Puts back a free key, the one NewQuestionKey gives for this test data.
    dm.qyDQWorksheet_Questions->setValue("KEYQUESTION", "008");
    QVERIFY(save());
    QVERIFY(answers->isEnabled());
    // A successful save swaps the two: the answers open and the save button goes off.
    QVERIFY(!saveQuestion->isEnabled());
    QCOMPARE(dm.CurrentQuestionKey, QString("008"));
    dlg->close();
}

void TestDQWorksheet::answerDialog() {
    TdmDQWorksheet dm(nullptr, &db());
    // Set by hand because no question row is selected in this test. The new answer's code is
    // worked out for this question.
    dm.CurrentQuestionKey = "004";
    dm.qyDQWorksheet_AnswerList->setParam("KeyQuestion", "004");
    dm.qyDQWorksheet_AnswerList->open();
    auto* dlg = new TdlgDQQuestionAnswers(nullptr);
    dlg->PrepareRecord(dm.qyDQWorksheet_AnswerList, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    // A new answer: the next code of the question and the next list key.
    QCOMPARE(dm.qyDQWorksheet_AnswerList->value("ANSWERCODE").toString(), QString("05"));
    QCOMPARE(dm.qyDQWorksheet_AnswerList->value("KEYANSWERLIST").toString(), QString("018"));
    NAMED(violation, QLabel, dlg, "lblViolation");
    NAMED(select, QPushButton, dlg, "btnSelect");
    QCOMPARE(violation->text(), QString("Not set"));
    // Stands in for the user's choice in a violation list, so the click needs no second dialog to
    // be answered.
    dlg->PickViolation = [] { return QString("391. 51(a)               1"); };
    Controls::click(select);
    // The label does not show the raw key: the blank inside the section number and the padded
    // ending are gone, and the violation's description follows.
    QCOMPARE(
        violation->text(),
        QString(
            "391.51(a)  Failing to maintain a driver qualification file on each driver employed"));
    dm.qyDQWorksheet_AnswerList->setValue("ANSWERDESCRIPTION", "No file");
    NAMED(ok, QPushButton, dlg, "btnOk");
    ok->click();
    // Deletes the closed dialog now, while the local data module it was prepared with still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto rows = db().rows(
        "SELECT VKEY, IS_DEFAULT, IS_NOTAPPLICABLE FROM DQWORKSHEET_ANSWERLIST WHERE KEYANSWERLIST "
        "= '018'");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0],
             (QVariantList{"391. 51(a)               1", "F", "F"}));  // cleared boxes store "F"
}

void TestDQWorksheet::householdGoodsPanel() {
    // The household goods panel on the same control: GROUPS filter, code "02"
    // is plain, HHG_TYPE travels into the new answer row.
    Query questions(db(), "select * from HHGWKS_QUESTIONS where KEYQUESTION = '2'");
    Query answers(db(), "select * from HHGWKS_ANSWERS where REVKEY = :R and KEYSHIPMENT = '00001'");
    answers.setParam("R", kDqRev);
    answers.setInsertSql(
        "insert into HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, KEYSHIPMENT, "
        "VIOLATIONDATE, COMMENTS, OTHERSECTIONNUMBER, OTHERDESCRIPTION, ADDITIONALANSWER) "
        "values (:REVKEY, :KEYQUESTION, :HHG_TYPE, :ANSWER, :KEYSHIPMENT, :VIOLATIONDATE, "
        ":COMMENTS, :OTHERSECTIONNUMBER, :OTHERDESCRIPTION, :ADDITIONALANSWER)");
    answers.setModifySql(
        "update HHGWKS_ANSWERS set HHG_TYPE = :HHG_TYPE, ANSWER = :ANSWER, VIOLATIONDATE = "
        ":VIOLATIONDATE, COMMENTS = :COMMENTS, OTHERSECTIONNUMBER = :OTHERSECTIONNUMBER, "
        "OTHERDESCRIPTION = :OTHERDESCRIPTION where REVKEY = :OLD_REVKEY and KEYQUESTION = "
        ":OLD_KEYQUESTION and KEYSHIPMENT = :OLD_KEYSHIPMENT");
    // Fills in the columns the question does not supply. The shipment is the same one the select
    // above asks for, so a row added here belongs to the set that query reads.
    answers.onNewRecord = [](Dataset& a) {
        a.setValue("REVKEY", kDqRev);
        a.setValue("KEYSHIPMENT", "00001");
    };
    answers.open();
    DataSource qs(&questions), as(&answers);
    // Declared after the queries and the data sources, so it is destroyed before the objects it
    // points to.
    TDBQuestions control;
    control.setQuestionType(qtHHGWorksheet);
    control.AnswersDatasource = &as;
    control.setQuestionsDatasource(&qs);
    // The panel appears when the questions open, so the question type and the answers source are
    // already in place by then.
    questions.open();
    QCOMPARE(QuestionPanels::count(&control), 1);
    auto* p = control.findChild<THHGWorksheetQuestion*>();
    QVERIFY(p);
    // Its category is the question's category: the filter keeps it or hides it.
    control.FilterQuestions({"Estimate"});
    QVERIFY(!p->isHidden());
    control.FilterQuestions({"Bill of Lading"});
    QVERIFY(p->isHidden());
    control.FilterQuestions({""});
    QVERIFY(!p->isHidden());
    using QuestionPanels::part;
    QCOMPARE(QuestionPanels::answerBox(p)->currentText(), QString("Yes"));  // the default answer
    QCOMPARE(part<QLabel>(p, "ViolLabel")->text(), QString("Viol Date"));
    // the other box has no date
    QVERIFY(!p->findChild<TDateField*>(p->objectName() + "_DateTime"));
    // Code "01" is a violation here, whereas savedAnswers treats the same code as the plain answer
    // on the driver panel. The two panel types differ in which code is plain.
    QVERIFY(QuestionPanels::answerRow(p, 0));  // "No [375.401(a)]": a violation
    QVERIFY(QuestionPanels::violationShown(p));
    QuestionPanels::typeDate(part<TDateField>(p, "ViolDate"), QDate(2025, 2, 3));
    // There is no page to leave in this test, so the save is called directly.
    control.SaveAnswers();
    const auto rows =
        db().rows("SELECT HHG_TYPE, ANSWER, VIOLATIONDATE FROM HHGWKS_ANSWERS WHERE REVKEY = :R",
                  {{"R", kDqRev}});
    // One row, although the default answer was replaced and a date typed afterwards: the changes
    // go to the same row.
    QCOMPARE(rows.size(), 1);
    // The test never sets HHG_TYPE; the "S" was copied from the question row.
    QCOMPARE(rows[0][0].toString(), QString("S"));
    QCOMPARE(rows[0][1].toString(), QString("01"));
    QCOMPARE(rows[0][2].toDateTime().date(), QDate(2025, 2, 3));
    // Closing the questions frees the panels.
    questions.close();
    QCOMPARE(QuestionPanels::count(&control), 0);
}

void TestDQWorksheet::futureViolationDateRefused() {
    open();
    command("acQuestions");
    auto* date = QuestionPanels::part<TDateField>(panel("002"), "ViolDate");
    QVERIFY(date);
    QuestionPanels::typeDate(date, QDate::currentDate().addDays(2));
    // Enter ends the typing.
    const QStringList boxes =
        Gallery::watchMessageBoxes([&] { QTest::keyClick(date, Qt::Key_Return); });
    // This message comes as a message box and not through Warn, so m_warnings would not show it.
    QCOMPARE(boxes, QStringList{"Violation trip date cannot be a future date."});
    // The refused date is cleared. tripDateChecks shows the other treatment, where a future date
    // becomes today.
    QVERIFY(date->isBlank());
}

// A date typed after a click into an empty date field is that date, wherever
// the click landed; a text that is no date is refused when the field is left.
void TestDQWorksheet::dateTypedAfterClick_data() {
    QTest::addColumn<int>("at");  // where the click lands, in characters of the mask
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");  // invalid: refused
    // Position 4 lies in the day part of the mask, yet the first two digits typed are still taken
    // as the month: "03152025" is March 15, 2025.
    QTest::newRow("click on the day") << 4 << "03152025" << QDate(2025, 3, 15);
    // Position 10 is just after the last character of a ten-character date.
    QTest::newRow("click past the year") << 10 << "03152025" << QDate(2025, 3, 15);
    QTest::newRow("click on the month") << 0 << "11022024" << QDate(2024, 11, 2);
    // Four digits fill the month and the day and leave the year empty, which is not a date.
    QTest::newRow("no year") << 4 << "0315" << QDate();
    // All eight digits are there, but February has no day 30.
    QTest::newRow("no such day") << 4 << "02302025" << QDate();
}

void TestDQWorksheet::dateTypedAfterClick() {
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    open();
    command("acQuestions");
    auto* field = QuestionPanels::part<TDateField>(panel("002"), "ViolDate");
    QVERIFY(field);
    // Empties the field first, as this panel loads with a stored date and the test is about
    // clicking into an empty mask.
    QuestionPanels::typeDate(field, QDate());
    // Turns a character position into pixels: for 4 it is the width of "0000" plus 4, so that the
    // click lands inside the mask rather than on the field's edge.
    const QPoint where(field->fontMetrics().horizontalAdvance(QString(at, '0')) + 4,
                       field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, {}, where);
    QTest::keyClicks(field, typed);
    // The event is sent straight to the field, so the check on leaving runs without another widget
    // having to take the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    const QStringList boxes =
        Gallery::watchMessageBoxes([&] { QApplication::sendEvent(field, &out); });
    if (date.isValid()) {
        QCOMPARE(field->date(), date);
        QCOMPARE(boxes, QStringList());
    } else {
        QCOMPARE(boxes.size(), 1);
        // Only the end of the message is compared; the full text is printed if it does not match.
        QVERIFY2(boxes[0].endsWith("' is not a valid date for field 'Trip Date'."),
                 qPrintable(boxes[0]));
        // The date the field held before the typing comes back.
        QCOMPARE(field->date(), QDate(2024, 4, 10));
    }
}

void TestDQWorksheet::gallery() {
    RegisterWorksheetsFolder();
    // The worksheet can be opened as a review target only once its folder is registered, which the
    // line above does.
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmDQWorksheet"));
    Gallery::row("TfrmDQWorksheet", "Driver Qualification Worksheet", [this]() -> QWidget* {
        open();
        command("acQuestions");
        // The size is set on the MDI window around the worksheet, when it has one.
        if (m_ws->subWindow())
            m_ws->subWindow()->resize(1100, 700);
        return m_ws;
    });
    // A failed check inside a helper ends only that helper, so the test has to ask before it goes
    // on. The same holds after the next picture.
    if (QTest::currentTestFailed())
        return;
    TdmDQWorksheet dm(nullptr, &db());
    dm.qyDQWorksheet_Questions->open();
    QVERIFY(dm.qyDQWorksheet_Questions->locate("KEYQUESTION", "002"));
    Gallery::row("TdlgDQQuestions", "Edit DQ Worksheet Question record", [&dm]() -> QWidget* {
        auto* dlg = new TdlgDQQuestions(nullptr);
        dlg->PrepareRecord(dm.qyDQWorksheet_Questions, TbaseRavloDialog::dmEdit, &dm);
        return dlg;
    });
    if (QTest::currentTestFailed())
        return;
    // Ends the edit the question dialog was prepared for, before the answers of the same question
    // are opened.
    dm.qyDQWorksheet_Questions->cancel();
    dm.qyDQWorksheet_AnswerList->setParam("KeyQuestion", "002");
    dm.qyDQWorksheet_AnswerList->open();
    // The dialog edits the dataset's current row, here the last answer of question 002.
    dm.qyDQWorksheet_AnswerList->last();
    Gallery::row("TdlgDQQuestionAnswers", "Edit DQ Question Answer record", [&dm]() -> QWidget* {
        auto* dlg = new TdlgDQQuestionAnswers(nullptr);
        dlg->PrepareRecord(dm.qyDQWorksheet_AnswerList, TbaseRavloDialog::dmEdit, &dm);
        return dlg;
    });
    // The dialogs still open were prepared with the local dm, so they are closed before it goes
    // out of scope.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TbaseRavloDialog*>(w))
            w->close();
    // Drops the pending edit only after the dialogs that show it are closed.
    dm.qyDQWorksheet_AnswerList->cancel();
}

// Unlike the guiless main of the database-only tests, this one creates a QApplication, which
// widgets need.
QTEST_MAIN(TestDQWorksheet)
#include "tst_dqworksheet.moc"
