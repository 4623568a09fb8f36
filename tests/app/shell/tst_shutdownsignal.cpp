#include <QTest>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>

#include "Controls.h"
#include "ReviewFixture.h"
#include "SampleWorksheets.h"
#include "TestDb.h"
#include "WindowExits.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/ShutdownSignals.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

#include <sys/types.h>

// Logout, shutdown and Ctrl+C: the program saves what is pending and ends
// through its normal close path, on the embedded engine too.
class TestShutdownSignal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void signalSavesAndCloses_data();
    void signalSavesAndCloses();
    void signalAsksNothingOfTheReviewsWindows_data();
    void signalAsksNothingOfTheReviewsWindows();
    void sigtermEndsRunningProgram();

private:
    std::unique_ptr<ShutdownSignals> m_signals;
};

void TestShutdownSignal::initTestCase() {
    // As the program does it: before the first attachment, so that the
    // database library's own handler (installed with that attachment) comes
    // on top of this one.
    Database::keepAttachmentsOnSignals();
    m_signals = std::make_unique<ShutdownSignals>();
}

void TestShutdownSignal::signalSavesAndCloses_data() {
    QTest::addColumn<int>("signalNumber");
    // The pending row's key was taken by another user meanwhile: the save
    // fails, and with nobody there to answer a message the failure is
    // logged and the program still ends.
    QTest::addColumn<bool>("keyTaken");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM over a save that fails") << int(SIGTERM) << true;
}

void TestShutdownSignal::signalSavesAndCloses() {
    QFETCH(int, signalNumber);
    QFETCH(bool, keyTaken);
    TestDb t;
    if (keyTaken) {
        t.db().execute("insert into MEMO (REVKEY, MEMO) values ('SIGNALKEY', 'theirs')");
        t.db().commit();
    }
    ProgramFolder::setPath(t.folder());
    // Nobody is there to answer "Close Ravlo?" at logout.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ExitWarning", "1");
    CommandRegistry::clear();
    shellHooks() = ShellHooks{};
    QStringList messages;
    {
        TdmRavloFrm dm;
        dm.ShowScriptUi = false;
        dmRavloFrm = &dm;
        AppDatabase = &dm.dbRavloData();
        TfrmRavlo w;
        w.StartupError = w.Warn = w.Inform = [&messages](const QString& m) { messages << m; };
        w.Ask = [&messages](const QString& q) {
            messages << q;
            return false;
        };
        QVERIFY(w.FormCreate());
        shellHooks().postPendingEdits = [] { dmRavloFrm->PostTables(); };
        w.show();
        w.WatchShutdownSignals(*m_signals);
        dm.tblMemo->open();
        dm.tblMemo->append();
        dm.tblMemo->setValue("REVKEY", "SIGNALKEY");
        dm.tblMemo->setValue("MEMO", QString("pending at signal %1").arg(signalNumber));
        QVERIFY(dm.tblMemo->isEditing());

        if (keyTaken)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Not written when the program was ended: "));
        ::raise(signalNumber);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
        QVERIFY(dm.dbRavloData().isConnectionAlive());
        shellHooks() = ShellHooks{};
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
    }
    auto other = t.attachAgain();
    QCOMPARE(other->value("select MEMO from MEMO where REVKEY = 'SIGNALKEY'").toString(),
             keyTaken ? QString("theirs") : QString("pending at signal %1").arg(signalNumber));
}

// A signal with a review open whose worksheet would ask as it closes with
// the review: nobody is there to answer, so nothing is asked and the program
// ends. The accident worksheet would confirm the violations it is about to
// change (they stay as they were, and its next close asks again); the hours
// worksheet would offer to go back to a driver's numbers checked.
void TestShutdownSignal::signalAsksNothingOfTheReviewsWindows_data() {
    QTest::addColumn<int>("sheet");
    QTest::newRow("accident: violations to confirm") << 0;
    QTest::newRow("hours: a driver's numbers checked") << 1;
}

void TestShutdownSignal::signalAsksNothingOfTheReviewsWindows() {
    QFETCH(int, sheet);
    const SampleWorksheets::Sheet& s =
        sheet == 0 ? SampleWorksheets::kAccident : SampleWorksheets::kHours;
    QStringList asked;
    {
        WindowExits::Shell shell;
        QVERIFY(shell.openReview(s.revKey));
        QWidget* window = shell.openWorksheet(s.action, s.cls);
        QVERIFY(window);
        if (auto* hours = qobject_cast<TdlgHoursWorksheet2004*>(window)) {
            NAMED(drivers, QComboBox, hours, "cbDrivers");
            drivers->setCurrentIndex(0);
            QVERIFY(hours->state().DriverLoaded());
        }
        const auto violations = [&s](Database& db) {
            return WindowExits::dump(db, s.revKey, {}).filter(QRegularExpression("^VIOLDATA: "));
        };
        const QStringList before = violations(shell.db());
        // A window that asks is told, and cancelled, so that the test ends.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&asked] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            asked << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        TfrmRavlo& main = shell.main();
        main.WatchShutdownSignals(*m_signals);
        ::raise(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 10000);
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(", ")));
        auto other = shell.fixture().attachAgain();
        QCOMPARE(violations(*other), before);
        shell.end();
    }
    SetProgramClosing(false);
}

// The real program on a program folder of its own, offscreen: SIGTERM ends it
// with exit code 0 and leaves the database whole. The folder has no help
// files, so the program sits in its "Ravlo Help not Available" message box
// when the signal comes: an open question must not hold it either.
void TestShutdownSignal::sigtermEndsRunningProgram() {
    const QString exe = QCoreApplication::applicationDirPath() + "/Ravlo";
    if (!QFileInfo::exists(exe))
        QSKIP("The Ravlo program is not built beside the tests.");
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The program folder is the executable's folder: a copy of the program.
    QVERIFY(QFile::copy(exe, folder + "/Ravlo"));
    QVERIFY(QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), folder + "/RavloIBData.GDB"));
    QFile::setPermissions(folder + "/RavloIBData.GDB", QFile::ReadOwner | QFile::WriteOwner);
    {
        IniFile ini(folder + "/Ravlo.ini");
        ini.writeString("General", "ExitWarning", "1");
        ini.writeString("General", "AutoStart", "0");
    }
    // An upgrade script shows when the database is open and its work committed.
    QVERIFY(QDir().mkpath(folder + "/Scripts"));
    {
        QFile script(folder + "/Scripts/900_started.sql");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("insert into MEMO (REVKEY, MEMO) values ('STARTED', 'x');\n");
    }
    // Its own temporary folder keeps its single-instance socket apart from any
    // other running copy.
    QVERIFY(QDir().mkpath(folder + "/tmp"));
    QProcess ravlo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", folder + "/tmp");
    env.insert("XDG_RUNTIME_DIR", folder + "/tmp");
    ravlo.setProcessEnvironment(env);
    ravlo.setProcessChannelMode(QProcess::ForwardedChannels);
    ravlo.start(folder + "/Ravlo", {});
    QVERIFY(ravlo.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/Scripts/900_started.done") ||
                                 ravlo.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(ravlo.state() == QProcess::Running, "Ravlo ended before it was asked to");
    ::kill(pid_t(ravlo.processId()), SIGTERM);
    const bool ended = ravlo.waitForFinished(30000);
    if (!ended) {
        ravlo.kill();
        ravlo.waitForFinished(5000);
    }
    QVERIFY2(ended, "Ravlo kept running after SIGTERM");
    QCOMPARE(ravlo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ravlo.exitCode(), 0);
    QVERIFY2(!QFileInfo::exists(folder + "/ErrorLog.txt"), "an error was logged while closing");
    Database db;
    db.open(folder + "/RavloIBData.GDB");
    QVERIFY(db.exists("select 1 from MEMO where REVKEY = 'STARTED'"));
    QCOMPARE(db.value("select count(*) from EXCEPTIONS").toLongLong(), 0LL);
    db.close();
}

QTEST_MAIN(TestShutdownSignal)
#include "tst_shutdownsignal.moc"
