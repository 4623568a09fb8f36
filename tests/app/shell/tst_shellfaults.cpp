#include <QTest>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "TestDb.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmAbout.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"

// The shell on a connection that goes away, on a local folder whose name holds
// a colon, and the about box's server lines.
class TestShellFaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closeAfterConnectionLoss_data();
    void closeAfterConnectionLoss();
    void failedSaveOnLiveConnectionKeepsProgramOpen();
    void listsKeepProgramAfterConnectionLoss();
    void signalCloseAfterConnectionLossAsksNothing();
    void exitEndsProgramWhateverWindowsAreOpen();
    void folderWithColonIsLocal();
    void aboutBoxEmbeddedServerLines();
    void aboutBoxShowsServerRefusal();
    void aboutBoxOnServer();
    void writeConflictQuestion_data();
    void writeConflictQuestion();

private:
    std::unique_ptr<TfrmRavlo> createWindow();
    void killDataModuleAttachment();

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TdmRavloFrm> m_dm;
    QStringList m_warnings;
    QStringList m_questions;
};

void TestShellFaults::init() {
    m_t = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_t->folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    CommandRegistry::clear();
    shellHooks() = ShellHooks{};
    CurrentRevKey.clear();
    m_warnings.clear();
    m_questions.clear();
}

void TestShellFaults::cleanup() {
    TbaseMdiChildForm::setMdiArea(nullptr);
    FieldLink::setErrorHandler({});
    SetConnectionLost(false);
    shellHooks() = ShellHooks{};
    m_dm.reset();
    m_t.reset();
}

std::unique_ptr<TfrmRavlo> TestShellFaults::createWindow() {
    auto w = std::make_unique<TfrmRavlo>();
    w->StartupError = [this](const QString& t) { m_warnings << t; };
    w->Warn = [this](const QString& t) { m_warnings << t; };
    w->Inform = [this](const QString& t) { m_warnings << t; };
    w->Ask = [this](const QString& q) {
        m_questions << q;
        return true;
    };
    return w;
}

// Ends the data module's attachment from another one, as a stopped server or
// a shutdown would: every later call on it fails.
void TestShellFaults::killDataModuleAttachment() {
    const QVariant id = m_dm->dbRavloData().value("select current_connection from rdb$database");
    m_t->db().execute("delete from mon$attachments where mon$attachment_id = :ID", {{"ID", id}});
    m_t->db().commit();
    QVERIFY(!m_dm->dbRavloData().isConnectionAlive());
}

void TestShellFaults::closeAfterConnectionLoss_data() {
    QTest::addColumn<bool>("pendingEdit");
    QTest::addColumn<bool>("serverBack");
    QTest::newRow("an unsaved memo") << true << false;
    QTest::newRow("nothing pending") << false << false;
    QTest::newRow("an unsaved memo, the server back") << true << true;
}

void TestShellFaults::closeAfterConnectionLoss() {
    QFETCH(bool, pendingEdit);
    QFETCH(bool, serverBack);
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    shellHooks().postPendingEdits = [] { dmRavloFrm->PostTables(); };
    QVERIFY(m_dm->dbRavloData().isConnectionAlive());
    if (pendingEdit) {
        m_dm->tblMemo->open();
        m_dm->tblMemo->append();
        m_dm->tblMemo->setValue("REVKEY", "LOSTKEY");
        m_dm->tblMemo->setValue("MEMO", "typed before the server went away");
    }
    killDataModuleAttachment();
    // A server that stays away: its database cannot be attached again.
    if (!serverBack)
        QVERIFY(QFile::rename(m_t->path(), m_t->path() + ".away"));
    w->show();
    QVERIFY(w->close());
    if (serverBack) {
        // Closing reconnects and writes what was typed, without a word.
        QCOMPARE(m_warnings, QStringList());
        QVERIFY(m_t->db().exists("select 1 from MEMO where REVKEY = 'LOSTKEY'"));
        return;
    }
    QVERIFY(QFile::rename(m_t->path() + ".away", m_t->path()));
    // Quitting with nothing typed says nothing about changes.
    if (!pendingEdit) {
        QCOMPARE(m_warnings, QStringList());
        return;
    }
    // Quitting with typing the database has not taken asks first (answered
    // Yes: quit), and the log keeps what was lost, the engine's words after.
    QCOMPARE(m_warnings, QStringList());
    QVERIFY(!m_questions.isEmpty());
    const QString question = m_questions.last();
    QVERIFY2(question.startsWith("The connection to the database was lost.\rThese changes could "
                                 "not be written: MEMO") &&
                 question.contains("Quit RAVLO and lose them?"),
             qPrintable(question));
    QFile log(ProgramFolder::file("ErrorLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("The connection to the database was lost.\nThese changes could not be "
                           "written: MEMO"),
             qPrintable(text));
    // The engine's own words follow.
    QVERIFY2(!text.section("\n\n", 1).trimmed().isEmpty(), qPrintable(text));
}

void TestShellFaults::failedSaveOnLiveConnectionKeepsProgramOpen() {
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    shellHooks().postPendingEdits = [] { throw RavloError("REVIEW: value too long"); };
    w->show();
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(m_warnings, QStringList{"REVIEW: value too long"});
    shellHooks().postPendingEdits = nullptr;
    QVERIFY(w->close());
}

void TestShellFaults::listsKeepProgramAfterConnectionLoss() {
    QStringList errors;
    FieldLink::setErrorHandler(
        [&errors](QWidget*, const RavloError& e) { errors << QString::fromUtf8(e.what()); });
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    TbaseMdiChildForm::setMdiArea(w->mdiArea());
    w->show();
    QList<QPointer<TbaseRavloBrowse>> lists;
    for (const char* dataset : {"qyUsers", "qyCountries"}) {
        auto* list = new TbaseRavloBrowse(nullptr, true, false);
        list->ShowDataset([](QObject* o) -> QObject* { return new TdmRavloMain(*AppDatabase, o); },
                          QLatin1String(dataset));
        lists << list;
    }
    killDataModuleAttachment();
    // The server stays away, so no step can attach again.
    QVERIFY(QFile::rename(m_t->path(), m_t->path() + ".away"));
    const auto moveAround = [&] {
        for (int round = 0; round < 3; ++round)
            for (const auto& list : lists)
                if (list && list->parentWidget())
                    w->mdiArea()->setActiveSubWindow(
                        qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        QTest::qWait(20);
    };
    // Moving between the lists re-reads them: the first failure tells that
    // the connection is gone, once; nothing was typed, so nothing is said
    // about changes, and the program stays.
    moveAround();
    QVERIFY(ConnectionLost());
    QCOMPARE(errors, QStringList{});
    QVERIFY(w->isVisible());
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().startsWith("The connection to the database was lost."),
             qPrintable(m_warnings.first()));
    QVERIFY2(!m_warnings.first().contains("changes"), qPrintable(m_warnings.first()));
    // The server answers again: the next activation reads through a new
    // attachment, without a word.
    QVERIFY(QFile::rename(m_t->path() + ".away", m_t->path()));
    moveAround();
    QVERIFY(!ConnectionLost());
    QVERIFY(m_dm->dbRavloData().isConnectionAlive());
    QCOMPARE(m_warnings.size(), 1);
    QCOMPARE(errors, QStringList{});
    for (const auto& list : lists) delete list.data();
}

void TestShellFaults::signalCloseAfterConnectionLossAsksNothing() {
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QStringList questions;
    w->Ask = [&questions](const QString& q) {
        questions << q;
        return false;  // a "No" would keep a program open that can save nothing
    };
    shellHooks().postPendingEdits = [] { dmRavloFrm->PostTables(); };
    m_dm->tblMemo->open();
    m_dm->tblMemo->append();
    m_dm->tblMemo->setValue("REVKEY", "LOSTKEY");
    killDataModuleAttachment();
    w->show();
    w->CloseOnShutdownSignal();
    QTRY_VERIFY(!w->isVisible());
    // Nobody is there at logout: no box, no question.
    QCOMPARE(m_warnings, QStringList{});
    QCOMPARE(questions, QStringList{});
}

// File > Exit with another top-level window open (help, log, upload status):
// the program's event loop ends all the same.
void TestShellFaults::exitEndsProgramWhateverWindowsAreOpen() {
    auto w = createWindow();
    QVERIFY(w->FormCreate());
    QuitWithMainWindow(*w);
    w->show();
    QWidget help;
    help.setWindowTitle(QStringLiteral("Ravlo Help"));
    help.show();
    QTimer::singleShot(0, w.get(), [&w] { w->action(QStringLiteral("acExit"))->trigger(); });
    bool timedOut = false;
    QTimer::singleShot(20000, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!w->isVisible());
}

void TestShellFaults::folderWithColonIsLocal() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("reviews:2024");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(m_t->path(), folder + "/RavloIBData.GDB"));
    QFile::setPermissions(folder + "/RavloIBData.GDB", QFile::ReadOwner | QFile::WriteOwner);
    // A local folder, not a server: the file name is added and the refusal
    // (the engine opens no local path that holds a colon) names that file.
    TdmRavloFrm dm;
    dm.ShowScriptUi = false;
    try {
        dm.OpenDatabase(folder);
        QFAIL("opened a path the engine cannot open");
    } catch (const RavloError& e) {
        QVERIFY2(e.message().contains("\"" + folder + "/RavloIBData.GDB\""),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains("colon"), qPrintable(e.message()));
    }
    QVERIFY(!dm.isConnected());
    QVERIFY(dm.DatabaseFolder.isEmpty());
}

void TestShellFaults::aboutBoxEmbeddedServerLines() {
    m_dm->OpenDatabase(m_t->folder());
    const ServerInfo info = ReadServerInfo(m_dm->dbRavloData());
    QVERIFY2(info.error.isEmpty(), qPrintable(info.error));
    QVERIFY(!info.version.isEmpty());
    QVERIFY(!info.implementation.isEmpty());
    QVERIFY(!info.serviceVersion.isEmpty());
    TfrmAbout about;
    about.show();
    QCOMPARE(about.label("lblServerVersion")->text(), "Server Version = " + info.version);
    QCOMPARE(about.label("lblServiceVersion")->text(), "Service Version = " + info.serviceVersion);
}

void TestShellFaults::aboutBoxShowsServerRefusal() {
    TfrmAbout about;
    ServerInfo refused;
    refused.error =
        "Your user name and password are not defined. Ask your database administrator to set up "
        "a Firebird login.";
    about.ShowServerInfo(refused);
    QCOMPARE(about.label("lblServerVersion")->text(),
             "Server Version = not available: " + refused.error);
    QCOMPARE(about.label("lblServerImplementation")->text(), "Server Implementation = ");
}

// Needs a Firebird server on this machine: RAVLO_TEST_SERVER_DB names a
// database on it ("127.0.0.1:/path/x.fdb") and RAVLO_TEST_SERVER_PASSWORD the
// administrator's password.
void TestShellFaults::aboutBoxOnServer() {
    const QString name = qEnvironmentVariable("RAVLO_TEST_SERVER_DB");
    if (name.isEmpty())
        QSKIP(
            "No Firebird server to test against (set RAVLO_TEST_SERVER_DB and "
            "RAVLO_TEST_SERVER_PASSWORD to use one on 127.0.0.1).");
    Database db;
    db.setServerPassword(qEnvironmentVariable("RAVLO_TEST_SERVER_PASSWORD"));
    try {
        db.open(name);
    } catch (const RavloError& e) {
        QSKIP(qPrintable("The Firebird server cannot be reached: " + e.message()));
    }
    const ServerInfo info = ReadServerInfo(db);
    QVERIFY2(info.error.isEmpty(), qPrintable(info.error));
    QVERIFY(!info.version.isEmpty());
    // Without the password the server refuses, and says why.
    Database bare;
    bare.setServerPassword(QString());
    try {
        bare.open(name);
    } catch (const RavloError&) {
        return;  // a server that checks attachments refuses this one already
    }
    const ServerInfo refused = ReadServerInfo(bare);
    QVERIFY(refused.version.isEmpty());
    QVERIFY(!refused.error.isEmpty());
}

// The question of a write over another user's change says what each answer
// does, and that a record the other user deleted is saved again.
void TestShellFaults::writeConflictQuestion_data() {
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("changed, reload") << false << "Reload"
                                     << "writes it over theirs";
    QTest::newRow("changed, overwrite") << false << "Overwrite"
                                        << "writes it over theirs";
    QTest::newRow("deleted, reload") << true << "Reload"
                                     << "The other user deleted this record.";
    QTest::newRow("deleted, overwrite") << true << "Overwrite"
                                        << "saves the record again";
}

void TestShellFaults::writeConflictQuestion() {
    QFETCH(bool, gone);
    QFETCH(QString, answer);
    QFETCH(QString, said);
    QString text, informative;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        informative = box->informativeText();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer)
                b->click();
    });
    const WriteConflictChoice choice = AskAboutWriteConflict(nullptr, gone);
    QCOMPARE(text, WriteConflicts::message());
    QVERIFY2(informative.contains(said), qPrintable(informative));
    QCOMPARE(choice,
             answer == "Reload" ? WriteConflictChoice::Reload : WriteConflictChoice::Overwrite);
}

QTEST_MAIN(TestShellFaults)
#include "tst_shellfaults.moc"
