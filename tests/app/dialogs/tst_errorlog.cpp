/*
 * Follows errors from the throw to the places where they are told: the report dialog, a plain box,
 * the EXCEPTIONS table and the log file. Before a test runs, init makes a new TApplicationOptions
 * and replaces its two display callbacks, so nothing waits for a user: reports land in m_shown,
 * plain texts in m_plain, and m_answer is the dialog's answer. Tests post failing events or call
 * HandleException directly, then compare those lists with the rows written. The program is also
 * its own child process: started with --throw-outside, it ends on an uncaught error whose traces
 * the parent test reads.
 */
#include <ibase.h>
#include <sys/resource.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "Gallery.h"
#include "TestDb.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/dialogs/TdlgErrorMsg.h"
#include "app/services/TEmailServices.h"
#include "app/shell/TApplicationOptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/services/GuardedApplication.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"

// A window with two edits and an action; its handler of a posted event fails.
class BoomWindow : public QWidget {
public:
    BoomWindow() {
        // The object names set here appear in the usage log and the report, so the expected texts
        // depend on them. The class is logged as QWidget, since BoomWindow has no Q_OBJECT and so
        // no meta-object of its own.
        setObjectName("frmTest");
        first = new QLineEdit(this);
        first->setObjectName("edtName");
        second = new QLineEdit(this);
        second->setObjectName("edtOther");
        auto* l = new QVBoxLayout(this);
        l->addWidget(first);
        l->addWidget(second);
        action = new QAction("&Boom", this);
        action->setObjectName("acBoom");
        addAction(action);
    }
    QLineEdit* first;
    QLineEdit* second;
    QAction* action;
    // Numbers the failures, so that the first and second report can be told apart by their
    // message.
    int count = 0;

protected:
    // A posted user event runs the action, as a menu command would, and fails.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            action->trigger();
            // Thrown after the trigger, so the action is the last line in the usage log when the
            // error is reported.
            throw RavloError(QString("Boom failed %1").arg(++count));
        }
        return QWidget::event(e);
    }
};

namespace {
// What the error dialog shows: its message, and the usage log's lines in the
// order of its tree.
TdlgErrorMsg::Report shownReport(const TdlgErrorMsg& dlg) {
    TdlgErrorMsg::Report shown;
    if (const auto* message = dlg.findChild<QPlainTextEdit*>("mDetails"))
        shown.message = message->toPlainText();
    const auto* tree = dlg.findChild<QTreeWidget*>("tvUsageLog");
    // A std::function, because a plain lambda cannot name itself to recurse. A parent is added
    // before its children, which gives the lines back from top to bottom.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            shown.usageLog << item->child(i)->text(0);
            walk(item->child(i));
        }
    };
    // The single root is a heading and not a log line, so collecting starts below it. Any other
    // number of top-level items leaves the usage log empty.
    if (tree && tree->topLevelItemCount() == 1)
        walk(tree->topLevelItem(0));
    return shown;
}
}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exceptionInEventHandlerWritesOneRowEach();
    void dialogChoice_data();
    void dialogChoice();
    void unloggedErrorsGoToFileAndPlainBox_data();
    void unloggedErrorsGoToFileAndPlainBox();
    void focusErrorIsIgnored();
    void lockMetIsToldInWords();
    void lockMetInAListIsToldInWords_data();
    void lockMetInAListIsToldInWords();
    void commandErrorIsToldByKind_data();
    void commandErrorIsToldByKind();
    void refusedValueIsNoSystemError();
    void usageLogLimit();
    void keyFormat();
    void reportSections();
    void usageTree();
    void supportMailBody();
    void commentsLetTabGo();
    void uncaughtErrorIsLoggedBeforeTheEnd();

private:
    QList<QVariantList> exceptionRows(Database& db);

    // Stands in as the program folder for the whole run, so the log file written there outlives a
    // single test.
    QTemporaryDir m_dir;
    std::unique_ptr<TApplicationOptions> m_options;
    QList<TdlgErrorMsg::Report> m_shown;
    QStringList m_plain;
    // What the replaced dialog returns. It must be set before the error is raised; init puts it
    // back to Continue.
    int m_answer = TdlgErrorMsg::Continue;
};

void TestErrorLog::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Has to come before the first test, because the log file is placed in the program folder.
    ProgramFolder::setPath(m_dir.path());
}

void TestErrorLog::init() {
    // Destroys the old object first. The assignment alone would build the new one while the old
    // one still lived, and two would exist for a moment.
    m_options.reset();
    m_options = std::make_unique<TApplicationOptions>();
    // The user name and version come back in the rows and report texts that the tests compare.
    m_options->UserName = "ZZ0000";
    m_options->AppVersion = "6.2.0 PUBLIC";
    m_options->InstallCrashHook();
    m_shown.clear();
    m_plain.clear();
    m_answer = TdlgErrorMsg::Continue;
    m_options->ShowDialog = [this](TdlgErrorMsg& dlg) {
        // The dialog is read through its widgets, so a test sees what a user would see and not the
        // report handed in.
        m_shown << shownReport(dlg);
        // The report has just been appended, so a size of 1 means the first one. Other tests never
        // show the dialog; they just get the answer.
        if (m_shown.size() == 1 &&
            QTest::currentTestFunction() == QByteArray("exceptionInEventHandlerWritesOneRowEach")) {
            // Pictured shown; the window the error came from is active again
            // afterwards, as when the dialog closes.
            QWidget* active = QApplication::activeWindow();
            Gallery::check(&dlg, "TdlgErrorMsg-small", QString());
            QTest::mouseClick(dlg.findChild<QPushButton*>("btnDetails"), Qt::LeftButton);
            Gallery::check(&dlg, "TdlgErrorMsg-details", QString());
            dlg.hide();
            if (active)
                QApplication::setActiveWindow(active);
        }
        return m_answer;
    };
    m_options->ShowPlainError = [this](const QString& text) { m_plain << text; };
    // The folder is shared by all tests: without this, focusErrorIsIgnored could find a log file
    // left by an earlier one.
    QFile::remove(m_options->LogFileName());
}

QList<QVariantList> TestErrorLog::exceptionRows(Database& db) {
    // The tests address these columns by position: 0 is the key, 4 the date, 5 the message, 9 the
    // usage log and 10 the call stack. A new column belongs at the end. The order by date puts the
    // first error in row 0.
    return db.rows(
        "SELECT KEYEXCEPTION, USERNAME, WINUSERNAME, WINCPTRNAME, ERRORDATE, ERRORTEXT, APPINFO, "
        "MEMINFO, OSINFO, USAGELOG, CALLSTACK FROM EXCEPTIONS ORDER BY ERRORDATE");
}

void TestErrorLog::exceptionInEventHandlerWritesOneRowEach() {
    TestDb t;
    m_options->ExceptionHandling.ErrorLogDatabase = &t.db();
    BoomWindow w;
    m_options->MainForm = &w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Focus moves only within an active window; without the wait the focus lines could be missing
    // from the log.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.first->setFocus();
    w.second->setFocus();
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));  // thrown inside its handler
    // Waiting runs the event loop, which is what delivers the posted event and so raises the
    // error.
    QTRY_COMPARE(m_shown.size(), 1);

    // The lines stand in the order things happened. The ampersand and the blank at the end of the
    // action's line are part of the text.
    const QStringList usage{
        "Form Activated : frmTest(QWidget)", "Control Focused:   edtName(QLineEdit)",
        "Control Focused:   edtOther(QLineEdit)", "Action executed: &Boom (acBoom) "};
    QCOMPARE(m_shown[0].message, QString("Boom failed 1"));
    QCOMPARE(m_shown[0].usageLog, usage);
    QVERIFY(m_options->UsageLog.isEmpty());  // a finished report empties it

    // The second error's log holds only what happened after the first report.
    w.first->setFocus();
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
    QTRY_COMPARE(m_shown.size(), 2);

    // Committed at once: another attachment sees both rows.
    auto other = t.attachAgain();
    const QList<QVariantList> rows = exceptionRows(*other);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(m_plain, QStringList());
    const QRegularExpression key("^\\d{17}$");
    for (int i = 0; i < 2; ++i) {
        const QVariantList& r = rows[i];
        QVERIFY2(key.match(r[0].toString()).hasMatch(), qPrintable(r[0].toString()));
        // The key is worked out again from the row's own ERRORDATE, so that column has to keep the
        // milliseconds.
        QCOMPARE(r[0].toString(), TApplicationOptions::ExceptionKey(r[4].toDateTime()));
        QCOMPARE(r[1].toString(), QString("ZZ0000"));
        QCOMPARE(r[2].toString(), TApplicationOptions::GetWinUserName());
        QCOMPARE(r[3].toString(), QSysInfo::machineHostName());
        QCOMPARE(r[5].toString(), QString("Boom failed %1").arg(i + 1));
        // value() gives an empty text for a line that is not there, so a report that is too short
        // fails the comparison instead of reading past the end.
        const QStringList app = r[6].toString().split("\r\n");
        QCOMPARE(app.value(1), QString("Application Version: 6.2.0 PUBLIC"));
        QCOMPARE(app.value(2), QString("Current User: ZZ0000"));
        QCOMPARE(app.value(3), QString("Main Form: frmTest"));
        QVERIFY(app.contains("     frmTest  -  QWidget"));
        QVERIFY(r[7].toString().startsWith("Memory Load: "));
        QVERIFY(r[8].toString().startsWith("OS Version: "));
        QVERIFY(!r[10].toString().isEmpty());  // a call stack
    }
    QVERIFY(rows[0][0] != rows[1][0]);
    QCOMPARE(rows[0][9].toString(), usage.join("\r\n"));
    // Just the new focus change and the action. There is no Form Activated line, although
    // picturing the dialog took the activation away and gave it back.
    QCOMPARE(rows[1][9].toString(),
             QString("Control Focused:   edtName(QLineEdit)\r\nAction executed: &Boom (acBoom) "));
}

void TestErrorLog::dialogChoice_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("terminations");
    QTest::newRow("terminate") << int(TdlgErrorMsg::Terminate) << 1;
    QTest::newRow("continue") << int(TdlgErrorMsg::Continue) << 0;
}

void TestErrorLog::dialogChoice() {
    QFETCH(int, answer);
    QFETCH(int, terminations);
    TestDb t;
    m_options->ExceptionHandling.ErrorLogDatabase = &t.db();
    m_answer = answer;
    // Terminating is asked for by a signal, so the test can count the requests and carry on.
    QSignalSpy spy(m_options.get(), &TApplicationOptions::TerminateRequested);
    bool handled = false;
    m_options->HandleException("Lost connection", {"frame"}, handled);
    // A reported error leaves handled false, whatever the dialog answered; focusErrorIsIgnored has
    // the case that sets it.
    QVERIFY(!handled);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(spy.count(), terminations);
    // The row is written with either answer.
    QCOMPARE(exceptionRows(t.db()).size(), 1);
}

void TestErrorLog::unloggedErrorsGoToFileAndPlainBox_data() {
    QTest::addColumn<bool>("withDatabase");
    QTest::newRow("before first activation") << false;
    QTest::newRow("log table cannot be written") << true;
}

void TestErrorLog::unloggedErrorsGoToFileAndPlainBox() {
    QFETCH(bool, withDatabase);
    // Made for both rows of the data but set as the log database in one: the other row runs with
    // no log database at all.
    EmptyDb e;  // no EXCEPTIONS table
    if (withDatabase)
        m_options->ExceptionHandling.ErrorLogDatabase = &e.db();
    m_options->AddUsageLine("Form Activated : frmRavlo(TfrmRavlo)");
    bool handled = false;
    m_options->HandleException("Cannot open file Data/x.dat", {"frame one"}, handled);
    // With no row written there is no report dialog either: the user gets the bare message, and
    // the details go to the file.
    QCOMPARE(m_shown.size(), 0);
    QCOMPARE(m_plain, QStringList{"Cannot open file Data/x.dat"});
    QFile log(m_options->LogFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains("Error: Cannot open file Data/x.dat"));
    QVERIFY(text.contains("Form Activated : frmRavlo(TfrmRavlo)"));
    QVERIFY(text.contains("frame one"));
    // The remark about the failed logging appears when a database was set and refused the row.
    // With none set, nothing has failed.
    QCOMPARE(text.contains("could not be logged"), withDatabase);
}

void TestErrorLog::focusErrorIsIgnored() {
    m_options->AddUsageLine("Control Focused:   edtName(QLineEdit)");
    bool handled = false;
    m_options->HandleException("Cannot FOCUS a disabled or invisible window", {}, handled);
    // Here handled turns true: the error is dropped without a dialog, a box or a log file.
    QVERIFY(handled);
    QCOMPARE(m_shown.size() + m_plain.size(), 0);
    QVERIFY(!QFile::exists(m_options->LogFileName()));
    // No report was finished, so the usage log keeps its line.
    QCOMPARE(m_options->UsageLog.size(), 1);
}

// A step that meets another user's lock (the engine's own words, with its
// code) is told the program's words, once, in a plain box: no System Error,
// no row in the error log.
void TestErrorLog::lockMetIsToldInWords() {
    TestDb t;
    m_options->ExceptionHandling.ErrorLogDatabase = &t.db();
    struct Locked : QObject {
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            // The text is the engine's, and the code beside it says what kind of error it is. The
            // user must see neither.
            throw DbError(
                "deadlock\nupdate conflicts with concurrent update\nconcurrent transaction "
                "number is 731",
                isc_update_conflict);
        }
    } locked;
    QCoreApplication::postEvent(&locked, new QEvent(QEvent::User));
    QTRY_COMPARE(m_plain.size(), 1);
    // The expected words are asked from WriteConflicts, so a change of wording there does not
    // break this test.
    QCOMPARE(m_plain.first(), WriteConflicts::lockMessage());
    QCOMPARE(m_shown.size(), 0);
    QCOMPARE(exceptionRows(t.db()).size(), 0);
}

// A list runs its commands through the application's error handler: a
// database error is a System Error, but a row another user holds (his step
// commits by itself) is told in the program's words in a plain box, with no
// report dialog offering to end the program and no row in the error log.
void TestErrorLog::lockMetInAListIsToldInWords_data() {
    QTest::addColumn<bool>("otherHoldsTheRow");
    QTest::addColumn<bool>("systemError");
    QTest::newRow("another user holds the row") << true << false;
    QTest::newRow("a row that others refer to") << false << true;
}

void TestErrorLog::lockMetInAListIsToldInWords() {
    QFETCH(bool, otherHoldsTheRow);
    QFETCH(bool, systemError);
    TestDb t;
    Database& db = t.db();
    db.execute("CREATE TABLE LOCKTEST (K INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    // A row in LOCKREF that points to row 1 makes the delete fail on the foreign key: a database
    // error that is not a lock.
    db.execute("CREATE TABLE LOCKREF (K INTEGER REFERENCES LOCKTEST (K))");
    // The tables are committed before the first insert, since Firebird does not let a transaction
    // fill a table it has just created.
    db.commitRetaining();
    db.execute("INSERT INTO LOCKTEST (K, NAME) VALUES (1, 'ONE')");
    if (!otherHoldsTheRow)
        db.execute("INSERT INTO LOCKREF (K) VALUES (1)");
    // Committed so that the other attachment can see the row it is about to update.
    db.commitRetaining();
    m_options->ExceptionHandling.ErrorLogDatabase = &db;
    const auto other = t.attachAgain();
    if (otherHoldsTheRow)  // written, not yet committed
        other->execute("UPDATE LOCKTEST SET NAME = 'BEING SAVED' WHERE K = 1");

    auto* list = new TbaseRavloBrowse(nullptr, true, true);
    // Declared after t and other, so the list and its query are destroyed before the database they
    // use.
    const std::unique_ptr<TbaseRavloBrowse> owned(list);
    // Answers yes to the question before the delete, which would otherwise wait for a user.
    list->AskUser = [](const QString&, bool) { return true; };
    list->ShowWithSql(
        nullptr,
        [&db](QObject* owner) {
            auto* module = new QObject(owner);
            auto* q = new Query(db, {}, module);
            // This name and the query name passed to ShowWithSql below have to agree.
            q->setObjectName(QStringLiteral("qyList"));
            return module;
        },
        QStringLiteral("qyList"), "select K, NAME from LOCKTEST");
    list->DeleteTable = "LOCKTEST";
    list->KeyFields = QStringList{"K"};
    // The delete works on the selected row, so one is selected before the action is triggered.
    list->BrowseGrid->selectRowNumber(0);
    list->acDelete->trigger();

    QCOMPARE(m_shown.size(), systemError ? 1 : 0);
    QCOMPARE(exceptionRows(db).size(), systemError ? 1 : 0);
    QCOMPARE(m_plain, systemError ? QStringList() : QStringList{WriteConflicts::lockMessage()});
    // Lets go of the uncommitted update before the count. The row must still be there in both
    // cases, as neither delete may succeed.
    other->rollback();
    QCOMPARE(db.value("SELECT COUNT(*) FROM LOCKTEST").toInt(), 1);
}

// A main-window command hands what it catches straight to HandleException
// (the shell's error hook), inside its catch block: a lock another user holds
// is told there in the same words as anywhere else, and any other database
// error stays a System Error.
void TestErrorLog::commandErrorIsToldByKind_data() {
    // The code is the one thing about the error that differs between the rows; the message is the
    // same for all three.
    QTest::addColumn<long>("code");
    QTest::addColumn<bool>("systemError");
    QTest::newRow("update conflict") << long(isc_update_conflict) << false;
    QTest::newRow("lock met without waiting") << long(isc_lock_conflict) << false;
    QTest::newRow("row that others refer to") << long(isc_foreign_key) << true;
}

void TestErrorLog::commandErrorIsToldByKind() {
    QFETCH(long, code);
    QFETCH(bool, systemError);
    TestDb t;
    m_options->ExceptionHandling.ErrorLogDatabase = &t.db();
    bool handled = false;
    try {
        throw DbError("the engine's own words", code);
    } catch (const std::exception& e) {
        // The error code is not among the arguments, so it can be had only from the exception
        // still being handled. The call must therefore stay inside the catch block.
        m_options->HandleException(QString::fromLocal8Bit(e.what()), {"frame"}, handled);
    }
    QCOMPARE(m_shown.size(), systemError ? 1 : 0);
    QCOMPARE(exceptionRows(t.db()).size(), systemError ? 1 : 0);
    QCOMPARE(m_plain, systemError ? QStringList() : QStringList{WriteConflicts::lockMessage()});
}

// A value a field refuses, met by a command that saves and escaping its
// event handler, is told as where the field is left, once, and is no
// system error: no report dialog, no EXCEPTIONS row.
void TestErrorLog::refusedValueIsNoSystemError() {
    TestDb t;
    m_options->ExceptionHandling.ErrorLogDatabase = &t.db();
    MemTable table;
    table.addField("QTY", ColumnType::Integer);
    table.open();
    // The field starts with the value 1, which the typed x then precedes to make 'x1', the text in
    // the expected message.
    table.appendRecord({1});
    DataSource source(&table);
    DbEdit qty;
    qty.setDataSource(&source);
    qty.setDataField("QTY");
    QTest::keyClicks(&qty, "x");
    QStringList told;
    // The handler is set through a static call and refers to the local list, so it is taken off
    // again below before that list goes out of scope.
    FieldLink::setErrorHandler([&told](QWidget*, const RavloError& e) { told << e.message(); });
    struct Saves : QObject {
        Dataset* ds = nullptr;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ds->post();  // writes the field first: refused
            return true;
        }
    } saves;
    saves.ds = &table;
    // Said once, though two commands meet it before the user acts.
    QCoreApplication::postEvent(&saves, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&saves, new QEvent(QEvent::User));
    // Delivers both events in one go, with no user action between them: the second refusal must
    // add nothing to told.
    QCoreApplication::sendPostedEvents(&saves, QEvent::User);
    FieldLink::setErrorHandler({});
    QCOMPARE(told, QStringList{"'x1' is not a valid integer value for field 'QTY'."});
    QCOMPARE(m_shown.size(), 0);
    QCOMPARE(m_plain.size(), 0);
    QCOMPARE(exceptionRows(t.db()).size(), 0);
}

void TestErrorLog::usageLogLimit() {
    m_options->ExceptionHandling.MaxUsageLogCount = 3;
    for (const char* l : {"A1", "A2", "A3", "A4"}) m_options->AddUsageLine(l);
    // The log is not a sliding window. A1 to A3 fill it to the limit of 3; A4 finds it full, so
    // the old lines all go and A4 stands alone.
    QCOMPARE(m_options->UsageLog, QStringList{"A4"});
    m_options->ExceptionHandling.UsageLoggingEnabled = false;
    m_options->AddUsageLine("A5");
    // Switching the logging off stops new lines but keeps those already there.
    QCOMPARE(m_options->UsageLog, QStringList{"A4"});
}

void TestErrorLog::keyFormat() {
    // Month, day, year, hour, minute, second and milliseconds run together: 03 04 2026 15 06 07
    // 089, 17 digits. With the month first, the order of the keys is not the order of time across
    // years.
    QCOMPARE(TApplicationOptions::ExceptionKey(QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7, 89))),
             QString("03042026150607089"));
}

void TestErrorLog::reportSections() {
    const QStringList mem = TApplicationOptions::MemoryLines();
    QCOMPARE(mem.size(), 5);
    QVERIFY(QRegularExpression("^Memory Load: \\d{1,3}%$").match(mem[0]).hasMatch());
    // Amounts are grouped by commas and end in K, such as 16,384,256 K.
    const QRegularExpression amount(
        "^(Physical Memory|Free Physical Memory|User Virtual Memory|"
        "User Free Virtual Memory): \\d{1,3}(,\\d{3})* K$");
    for (int i = 1; i < 5; ++i) QVERIFY2(amount.match(mem[i]).hasMatch(), qPrintable(mem[i]));

    const QStringList os = TApplicationOptions::OsLines();
    QCOMPARE(os.size(), 4);
    QVERIFY(QRegularExpression("^OS Build: \\d+\\.\\d+ Build\\(.*\\)$").match(os[1]).hasMatch());
    QCOMPARE(os[2], "Computer Name: " + QSysInfo::machineHostName());
    QCOMPARE(os[3], "CPU: " + GetCpuName());

    QStringList padded;
    TApplicationOptions::GetOsInfo(padded);
    // GetOsInfo pads the labels to the longest one, "Computer Name" with 13 letters, so the colons
    // line up: 13 and the ": " make the 15 characters compared.
    QCOMPARE(padded[0].left(15), QString("OS Version   : "));
    QCOMPARE(padded[3], "CPU          : " + GetCpuName());
    QStringList app;
    m_options->GetAppInfo(app);
    QCOMPARE(app, (QStringList{"Application Name   : " + QCoreApplication::applicationFilePath(),
                               "Application Version: 6.2.0 PUBLIC"}));
}

void TestErrorLog::usageTree() {
    TdlgErrorMsg dlg;
    TdlgErrorMsg::Report report;
    // Covers a control before any form, a control under its form, an action between two forms and
    // a line of no known kind.
    report.usageLog = {"Control Focused:   c0(QLineEdit)",
                       "Form Activated : f1(F)",
                       "Control Focused:   c1(QLineEdit)",
                       "Action executed: a (acA) ",
                       "Xother",
                       "Form Activated : f2(F)",
                       "Control Focused:   c2(QLineEdit)"};
    dlg.SetReport(report);
    const auto* tree = dlg.findChild<QTreeWidget*>("tvUsageLog");
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Control History"));
    QStringList shape;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* c = root->child(i);
        // Shortens an entry to its kind, the text before the first colon, and adds the last word
        // of each child: "Form Activated : f1(F)" with one control below it becomes "Form
        // Activated > c1(QLineEdit)".
        QString s = c->text(0).section(':', 0, 0).trimmed();
        for (int j = 0; j < c->childCount(); ++j)
            s += " > " + c->child(j)->text(0).section(' ', -1);
        shape << s;
    }
    // The first control has no form and stands at the top level, as does the action; "Xother" is
    // left out.
    QCOMPARE(shape, (QStringList{"Control Focused", "Form Activated > c1(QLineEdit)",
                                 "Action executed", "Form Activated > c2(QLineEdit)"}));
}

// Tab leaves the comments for support for the next control; it types no tab.
void TestErrorLog::commentsLetTabGo() {
    TdlgErrorMsg dlg;
    // The fields are filled by position: message, application, memory, system, call stack, usage
    // log, then the mail's recipient and subject.
    dlg.SetReport({"Boom", {"app"}, {"mem"}, {"os"}, {"stack"}, {"usage"}, "", ""});
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* details = dlg.findChild<QPushButton*>("btnDetails");
    QVERIFY(details);
    details->click();
    auto* pages = dlg.findChild<QTabWidget*>("pcDetails");
    auto* comments = dlg.findChild<QPlainTextEdit*>("mComments");
    QVERIFY(pages && comments);
    // The page has to be the current one, because a hidden edit cannot take the focus.
    pages->setCurrentWidget(comments);
    comments->setFocus();
    QTRY_VERIFY(comments->hasFocus());
    QTest::keyClicks(comments, "I pressed Save.");
    // By default a QPlainTextEdit types the tab into its text, so the dialog has to turn that off.
    QTest::keyClick(comments, Qt::Key_Tab);
    QVERIFY(!comments->hasFocus());
    QCOMPARE(comments->toPlainText(), QString("I pressed Save."));
}

void TestErrorLog::supportMailBody() {
    TdlgErrorMsg dlg;
    dlg.SetReport({"Boom",
                   {"app"},
                   {"mem"},
                   {"os"},
                   {"stack 1", "stack 2"},
                   {"usage"},
                   "support@example.org",
                   "APP ERROR: RAVLO"});
    dlg.findChild<QPlainTextEdit*>("mComments")->setPlainText("I pressed Save.");
    // No mail server is set up here: the mail is told unsent, as it stands.
    TEmailServices& mail = EmailServices();
    QStringList told;
    mail.Notify = [&told](const QString&, const QString& text) { told << text; };
    auto* send = dlg.findChild<QPushButton*>("btnSendToSupport");
    QVERIFY(send);
    send->click();
    // Notify refers to the local list, and the mail object is still there after the test, so the
    // callback is removed at once.
    mail.Notify = nullptr;
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith("No mail server is set."), qPrintable(told.first()));
    // The dialog closes with this result even though the mail did not go out.
    QCOMPARE(dlg.result(), int(TdlgErrorMsg::SendToSupport));
    QCOMPARE(mail.MailRecipient, QString("support@example.org"));
    QCOMPARE(mail.MailSubject, QString("APP ERROR: RAVLO"));
    // The call stack comes after the usage log here, although the report holds it before; the
    // user's comments come last.
    QCOMPARE(mail.MailBody.join('\n'),
             QString("Boom\n\napp\nmem\nos\nusage\nstack 1\nstack 2\nI pressed Save."));
    QCOMPARE(dlg.findChild<QPlainTextEdit*>("mCallStack")->toPlainText(),
             QString("stack 1\nstack 2"));
}

// Runs this program again with "--throw-outside DB FOLDER": an error that no
// event handler catches must still leave its row and its log entry.
void TestErrorLog::uncaughtErrorIsLoggedBeforeTheEnd() {
    TestDb t;
    t.db().close();  // the child process needs the file to itself
    QTemporaryDir folder;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--throw-outside", t.path(), folder.path()});
    // False also when the child could not be started, so a wrong path ends the test here.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);  // it ends, and not normally

    // Read through a new attachment after the child has died, so the row must have been committed
    // before the end.
    auto db = t.attachAgain();
    const QList<QVariantList> rows = exceptionRows(*db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][5].toString(), QString("Fatal boom"));
    QCOMPARE(rows[0][1].toString(), QString("ZZ0000"));
    QFile log(folder.filePath("ErrorLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Error: Fatal boom"));
}

// The child's side of uncaughtErrorIsLoggedBeforeTheEnd. It sets up just enough for the crash hook
// to write both records, and it leaves by the throw, never by a return.
static int throwOutside(const QString& dbPath, const QString& folder) {
    const rlimit noCore{0, 0};  // the abort that follows leaves no core file
    setrlimit(RLIMIT_CORE, &noCore);
    ProgramFolder::setPath(folder);
    Database db;
    db.open(dbPath);
    TApplicationOptions options;
    // The parent test looks for this user name in the row.
    options.UserName = "ZZ0000";
    options.ExceptionHandling.ErrorLogDatabase = &db;
    // Must be in place before the throw, as no handler gets the error afterwards: neither this
    // function nor main catches it.
    options.InstallCrashHook();
    throw RavloError("Fatal boom");
}

int main(int argc, char** argv) {
    // Written out instead of QTEST_MAIN, because errors leaving an event handler have to be caught
    // by this application class, and because the program has a second way to start.
    GuardedApplication app(argc, argv);
    // Checked before Qt Test reads the arguments, which would not know this switch. The four are
    // the program, the switch, the database and the folder.
    if (argc == 4 && QByteArray(argv[1]) == "--throw-outside")
        return throwOutside(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestErrorLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorlog.moc"
