/*
 * Exercises the application's data module against a scratch Firebird database: connecting and the
 * messages of a failed start, lookups, table events, saves across a lost connection, password
 * hashing and the two exchanges with other programs' files. Before each test a fresh database and
 * an unconnected module are made, so a test that needs data opens the database itself. Results are
 * often read back through a second attachment, which sees only what was committed. The globals
 * CurrentRevKey and dmRavloFrm are shared with the tested code, and the tests that set them reset
 * them at their end. Tests that need a real server or isql-fb skip themselves when it is not
 * there.
 */
#include <ibase.h>
#include <shapefil.h>

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/io/IniFile.h"
#include "platform/io/ParadoxTable.h"
#include "platform/io/ProgramFolder.h"
#include "review/RatingStore.h"

// Qt Test runs the private slots in the order declared here and calls init() before each test and
// before each data row. A slot whose name ends in _data is not a test itself: it fills the rows
// that the slot of the same name reads with QFETCH.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openDatabaseLocationRule();
    void failedConnectGivesStartMessage();
    void startMessagesSayWhatIsWrong_data();
    void startMessagesSayWhatIsWrong();
    void failureAfterAttachSaysWhatIsWrong_data();
    void failureAfterAttachSaysWhatIsWrong();
    void serverPasswordComesFromSettings();
    void loginRefusalIsNamed_data();
    void loginRefusalIsNamed();
    void serverStartMessages_data();
    void serverStartMessages();
    void fieldValues();
    void nextKeys();
    void reviewLookups();
    void zarvoTable();
    void tableEvents();
    void postTablesReportsFailure();
    void reconnectRestoresParameters();
    void saveAfterLostConnection();
    void keptTypingWritesEachPart();
    void firstSaveAfterServerRestart_data();
    void firstSaveAfterServerRestart();
    void listDatasetsOpen();
    void passwordsAreHashed();
    void safeHelpersReportFailures();
    void zarvoExport();
    void pelvoLink();

private:
    // Declared before m_dm, because members are destroyed in reverse order: when the test object
    // goes, the module is gone before the TestDb it was connected to.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TdmRavloFrm> m_dm;
};

// Leaves the module unconnected, so that the tests of failed starts begin from the same state as
// the others. The program folder points to the test database's folder; Ravlo.ini and the Scripts
// folder that tests write there are the ones the module finds.
void TestDataModule::init() {
    m_t = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_t->folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
}

// Takes one module through the cases in order: a folder that does not exist, the right folder,
// then the same folder spelled in capitals. The steps build on each other, so their order matters.
void TestDataModule::openDatabaseLocationRule() {
    TdmRavloFrm& dm = *m_dm;
    dm.OpenDatabase(m_t->folder() + "/missing");
    QVERIFY(!dm.isConnected());
    // A missing folder is no exception, unlike a broken database file (see
    // failedConnectGivesStartMessage): the module just stays unconnected and remembers no folder.
    QVERIFY(dm.DatabaseFolder.isEmpty());
    dm.OpenDatabase(m_t->folder());
    QVERIFY(dm.isConnected());
    QCOMPARE(dm.DatabaseFolder, m_t->folder());
    Database* before = &dm.dbRavloData();
    dm.OpenDatabase(m_t->folder().toUpper());  // same folder in other case: nothing changes
    QVERIFY(dm.isConnected());
    // Queries and tables refer to this Database object, so the same address shows that they stay
    // usable after the repeated call.
    QCOMPARE(&dm.dbRavloData(), before);
    // Its first step closes the tables, posting a pending edit, even when
    // the folder does not change.
    dm.tblMemo->open();
    dm.tblMemo->append();
    // The row is left in the insert state without a post, so only the OpenDatabase call below can
    // have written it.
    dm.tblMemo->setValue("REVKEY", "OPENAGAIN");
    dm.OpenDatabase(m_t->folder().toUpper());
    QVERIFY(!dm.tblMemo->isActive());
    // Read through another attachment, so the row must have been committed as well as posted.
    QVERIFY(m_t->attachAgain()->exists("select 1 from MEMO where REVKEY = 'OPENAGAIN'"));
    // Upgrade scripts of the program folder ran at the connect.
    QDir().mkpath(m_t->folder() + "/Scripts");
    // Written only after m_dm has connected, so it is the connect of the second module that has to
    // run it.
    QFile f(m_t->folder() + "/Scripts/001_x.sql");
    f.open(QIODevice::WriteOnly);
    f.write("CREATE TABLE UPG_T (ID INTEGER);");
    f.close();
    TdmRavloFrm other;
    other.ShowScriptUi = false;
    m_dm.reset();  // one attachment at a time, as in the program
    other.OpenDatabase(m_t->folder());
    // The script's unquoted name is stored by Firebird as UPG_T; asking for it in lower case shows
    // that TableExists does not depend on case.
    QVERIFY(other.TableExists("upg_t"));
    // The .done file is the sign that a script has run. startMessagesSayWhatIsWrong uses its
    // absence to prove the opposite.
    QVERIFY(QFile::exists(m_t->folder() + "/Scripts/001_x.done"));
}

// The file has the expected name but no database in it, so the folder passes as a database folder
// and the attach itself is what fails.
void TestDataModule::failedConnectGivesStartMessage() {
    QTemporaryDir dir;
    QFile f(dir.filePath("RavloIBData.GDB"));
    f.open(QIODevice::WriteOnly);
    f.write("not a database");
    f.close();
    try {
        m_dm->OpenDatabase(dir.path());
        // QFAIL records the failure and returns from the function, so the catch below does not
        // swallow it. The other tests of this shape rely on the same thing.
        QFAIL("connected to a broken file");
    } catch (const RavloError& e) {
        // Only the start is compared, because the engine's own text follows after the blank line
        // and can differ between installations. The message uses \r as its line break.
        QVERIFY(
            e.message().startsWith("Cannot start the RAVLO database.\rMake sure the Firebird "
                                   "database engine is installed.\r\r"));
    }
    // DatabaseFolder is filled only by a start that succeeds, so callers can read an empty value
    // as "no database".
    QVERIFY(m_dm->DatabaseFolder.isEmpty());
}

// The setup column chooses how the database file is prepared, and says is the part of the message
// that must then appear.
void TestDataModule::startMessagesSayWhatIsWrong_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("says");
    QTest::newRow("Firebird file of another program")
        << "foreign"
        << "is a Firebird database, but not a RAVLO database: it holds none of RAVLO's tables.";
    QTest::newRow("held by another process")
        << "held"
        << "\rAnother program, or another copy of RAVLO, has the database open. Close it and "
           "start RAVLO again.";
}

// The database lies in its own temporary folder, while the upgrade script goes into the program
// folder. The module would therefore find the script if it got as far as running scripts on the
// wrong file.
void TestDataModule::startMessagesSayWhatIsWrong() {
    QFETCH(QString, setup);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString file = dir.filePath("RavloIBData.GDB");
    QProcess holder;
    if (setup == "foreign") {
        Database other;
        other.create(file);
        other.executeRaw("create table INVOICES (ID integer)");
        other.commit();
        // The file has to be released here; still open, it could fail as a file in use instead of
        // as a foreign database.
        other.close();
    } else {
        if (QStandardPaths::findExecutable("isql-fb").isEmpty())
            QSKIP("isql-fb is not installed");
        // The other process gets a copy, so the database that m_t has open is not involved.
        QVERIFY(QFile::copy(m_t->path(), file));
        // Another process attached to the file, as a second copy of the
        // program would be.
        // Line-buffered, so that its answer shows that it is attached.
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start("stdbuf", {"-oL", "isql-fb", "-user", "SYSDBA", file});
        QVERIFY(holder.waitForStarted());
        // The word is put together by the server from two halves, so "heldopen" can appear only in
        // the answer and not in an echo of the statement.
        holder.write("select 'held' || 'open' from rdb$database;\n");
        QByteArray answer;
        // readAll() gives only what arrived since the last call, hence the adding up in answer.
        // The wait also ends when isql-fb exits, so that a failed attach is reported at once, with
        // its output, instead of after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((answer += holder.readAll()).contains("heldopen") ||
                                     holder.state() != QProcess::Running,
                                 20000);
        QVERIFY2(holder.state() == QProcess::Running, answer.constData());
    }
    // An upgrade script that must never run on a file that is not ours.
    QDir().mkpath(m_t->folder() + "/Scripts");
    QFile script(m_t->folder() + "/Scripts/001_x.sql");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("CREATE TABLE UPG_T (ID INTEGER);");
    script.close();
    try {
        m_dm->OpenDatabase(dir.path());
        QFAIL("opened");
    } catch (const RavloError& e) {
        QVERIFY2(e.message().startsWith("Cannot start the RAVLO database.\r"),
                 qPrintable(e.message()));
        // Searched for anywhere in the message, since the foreign row's text does not begin with a
        // line break as the held row's does.
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
    QVERIFY(!m_dm->isConnected());
    QVERIFY(m_dm->DatabaseFolder.isEmpty());
    // No .done file means the upgrade script was not run on a file that was refused.
    QVERIFY(!QFile::exists(m_t->folder() + "/Scripts/001_x.done"));
    QFile::remove(m_t->folder() + "/Scripts/001_x.sql");
    // In the foreign row the holder was never started, so there is nothing to kill. In the other
    // row the process must end before the temporary folder that holds its file is removed.
    if (holder.state() == QProcess::Running) {
        holder.kill();
        holder.waitForFinished();
    }
}

// QTest requires the stored type to be exactly the column's type, which is why the codes are cast
// to long and the zero is written 0L. Code 0 stands for an error raised by the program and not by
// the engine.
void TestDataModule::failureAfterAttachSaysWhatIsWrong_data() {
    QTest::addColumn<long>("code");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("says");
    // A network error gets plain words first and the engine's words after a blank line. In the
    // other two rows the error's own text already says what is wrong and stands alone.
    QTest::newRow("the server gone right after the attach")
        << long(isc_network_error) << "Error writing data to the connection."
        << "\rThe database server does not answer: make sure it is running and that this "
           "computer can reach it.\r\rError writing data to the connection.";
    QTest::newRow("a statement the database refuses") << long(isc_dsql_error) << "Table unknown"
                                                      << "\rTable unknown";
    QTest::newRow("the program's own refusal") << 0L << "Cannot read the upgrade script \"x\"."
                                               << "\rCannot read the upgrade script \"x\".";
}

// A step after the attach that fails (the upgrade scripts, the first reads)
// met an engine that answered: the start says why, never that the engine may
// be missing.
void TestDataModule::failureAfterAttachSaysWhatIsWrong() {
    QFETCH(long, code);
    QFETCH(QString, engine);
    QFETCH(QString, says);
    // AfterConnect is called by OpenDatabase once the attach has succeeded, which makes it the
    // place to raise a failure of a later step. The function refers to this row's local values, so
    // it must not be called after the test has returned.
    m_dm->AfterConnect = [&] {
        if (code)
            throw DbError(engine, code);
        throw RavloError(engine);
    };
    try {
        m_dm->OpenDatabase(m_t->folder());
        QFAIL("opened");
    } catch (const RavloError& e) {
        // The whole text is compared, not just its start, which also proves that no advice about a
        // missing engine was added.
        QCOMPARE(e.message(), "Cannot start the RAVLO database." + says);
    }
    // The attach did succeed here, yet the failed step after it makes the whole start count as
    // failed.
    QVERIFY(m_dm->DatabaseFolder.isEmpty());
}

void TestDataModule::serverPasswordComesFromSettings() {
    // No setting: a server connection is not tried with a password of the
    // program's own, it says what is missing.
    try {
        // The host before the colon makes this a server database. The refusal comes from the
        // missing setting, so no server has to run for this test.
        m_dm->OpenDatabase("127.0.0.1:/nowhere/RavloIBData.GDB");
        QFAIL("connected without a password");
    } catch (const RavloError& e) {
        QVERIFY2(e.message().contains("The password of the database server is missing: set "
                                      "[Database] Password in \"Ravlo.ini\"."),
                 qPrintable(e.message()));
    }
    // The shipped settings carry the default.
    IniFile shipped(QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/Ravlo.ini"));
    QCOMPARE(shipped.readString("Database", "Password"), QString("lumbricon"));
}

namespace {
// Shared by the test that builds the error itself and the one that gets it from a real server, so
// both hold the program to the same wording.
const char kRefused[] =
    "\rThe database server refused the user name or password set in [Database] of "
    "\"Ravlo.ini\".";
}

void TestDataModule::loginRefusalIsNamed_data() {
    QTest::addColumn<long>("code");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("says");
    QTest::newRow("user name or password refused")
        << long(isc_login) << "Your user name and password are not defined." << kRefused;
    QTest::newRow("server not reached")
        << long(isc_network_error) << "Unable to complete network request to host \"h\"."
        << "\rThe database server does not answer: make sure it is running and that this "
           "computer can reach it.";
    // This row and the last one have the same code, isc_io_error, and differ only in the engine's
    // text. The code alone therefore cannot decide the message: "already opened" has to be
    // recognized in the text.
    QTest::newRow("file held by another program")
        << long(isc_io_error)
        << "Database \"/x/RavloIBData.GDB\" already opened with engine instance"
        << "\rAnother program, or another copy of RAVLO, has the database open. Close it and "
           "start RAVLO again.";
    QTest::newRow("anything else") << long(isc_io_error) << "I/O error during \"open\""
                                   << "\rMake sure the Firebird database engine is installed.";
}

// A start that fails says why in plain words first, the engine's own words
// last: never the words for a missing engine when the engine answered (a
// refused password, a file another program holds, a server not reached).
void TestDataModule::loginRefusalIsNamed() {
    QFETCH(long, code);
    QFETCH(QString, engine);
    QFETCH(QString, says);
    // The error is built by hand, so every case can be checked without a server. For the last row
    // the result is the start line, "\rMake sure the Firebird database engine is installed.", a
    // blank line, and then "I/O error during "open"".
    const QString text = CannotStartMessage(DbError(engine, code));
    QCOMPARE(text, "Cannot start the RAVLO database." + says + "\r\r" + engine);
}

void TestDataModule::serverStartMessages_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("says");
    QTest::newRow("wrong password") << "not-the-password" << kRefused;
    // Here the setting exists but is empty, while serverPasswordComesFromSettings has no setting
    // at all; both must give the same message.
    QTest::newRow("missing password")
        << ""
        << "\rThe password of the database server is missing: set [Database] Password in "
           "\"Ravlo.ini\".";
}

// Needs a Firebird server on this machine: RAVLO_TEST_SERVER_DB names a
// database on it ("127.0.0.1:/path/x.fdb").
void TestDataModule::serverStartMessages() {
    QFETCH(QString, password);
    QFETCH(QString, says);
    const QString name = qEnvironmentVariable("RAVLO_TEST_SERVER_DB");
    if (name.isEmpty())
        QSKIP("No Firebird server to test against (set RAVLO_TEST_SERVER_DB).");
    // Has to be written before OpenDatabase, which takes the password from this file.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Database", "Password", password);
    try {
        m_dm->OpenDatabase(name);
        // A server that accepts any login cannot show a refusal, so this is a skip and not a
        // failure.
        QSKIP("The server let the program in without the password.");
    } catch (const RavloError& e) {
        QVERIFY2(e.message().startsWith("Cannot start the RAVLO database." + says),
                 qPrintable(e.message()));
    }
    QVERIFY(!m_dm->isConnected());
}

void TestDataModule::fieldValues() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    // Firebird turns the unquoted alias Num into NUM, so the field is asked for in capitals.
    QCOMPARE(dm.GetFieldValueOrZero("select count(*) as Num from Addresses", "NUM").toInt(), 0);
    QCOMPARE(dm.GetFieldValueOrZero("select max(Key_Address) as Num from Addresses", "NUM").toInt(),
             0);
    // max() over an empty table gives one row holding NULL. GetFieldValue passes that on as an
    // invalid QVariant, where GetFieldValueOrZero above turns it into 0.
    QVERIFY(!dm.GetFieldValue("select max(Key_Address) as Num from Addresses", "NUM").isValid());
    // A field that the result does not have is an error and not an empty value, so a misspelled
    // name cannot pass for NULL.
    QVERIFY_THROWS_EXCEPTION(RavloError, dm.GetFieldValue("select 1 as A from RDB$DATABASE", "B"));
    dm.ExecSQL("insert into Addresses (Key_Address, RevKey) values (:K, :R)",
               {{"K", 3}, {"R", "O'Brien"}});
    auto other = m_t->attachAgain();
    // The apostrophe arrives unchanged because the value is bound as a parameter, and the second
    // attachment sees the row because ExecSQL has committed it.
    QCOMPARE(other->value("select RevKey from Addresses").toString(), QString("O'Brien"));
}

// Both functions give the number after the highest one in use and start at 1: with address keys 1
// to 7 stored, the next is 8.
void TestDataModule::nextKeys() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    QCOMPARE(dm.NextAddressKey(), 1);
    for (int k = 1; k <= 7; ++k)
        dm.ExecSQL("insert into Addresses (Key_Address, RevKey) values (:K, 'R')", {{"K", k}});
    QCOMPARE(dm.NextAddressKey(), 8);
    QCOMPARE(dm.NextPdfSequence("R1"), 1);
    for (int s = 1; s <= 3; ++s)
        dm.ExecSQL(
            "insert into PdfTracking (RevKey, Sequence_Number, Report_Part) values ('R1', :S, 'A')",
            {{"S", s}});
    // Sequences are counted for each review on its own: R1 has 1 to 3 and gets 4, while R2 has no
    // rows and still gets 1.
    QCOMPARE(dm.NextPdfSequence("R1"), 4);
    QCOMPARE(dm.NextPdfSequence("R2"), 1);
}

void TestDataModule::reviewLookups() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    QVERIFY(!dm.ReviewExists("NOPE"));
    QCOMPARE(dm.GetReviewName("NOPE"), QString("Unknown"));
    dm.ExecSQL("insert into Review (RevKey, Name_) values (:K, :N)",
               {{"K", "K1"}, {"N", "Smith's Trucking"}});
    QVERIFY(dm.ReviewExists("K1"));
    // The key is compared as one value. Pasted into the statement as text, it would turn the
    // condition into one that is true for every row, and the call would answer true.
    QVERIFY(!dm.ReviewExists("K1' OR '1'='1"));
    QCOMPARE(dm.GetReviewName("K1"), QString("Smith's Trucking"));
    QStringList lines{"kept"};
    dm.LoadDocumentText(lines, "NoSuchDocument");
    // A document that does not exist leaves the caller's lines as they were, so default text put
    // there beforehand survives.
    QCOMPARE(lines, QStringList{"kept"});
    dm.ExecSQL("insert into Documents (Document_Name, Document_Text) values ('O''Doc', :T)",
               {{"T", "line one\r\nline two"}});
    dm.LoadDocumentText(lines, "O'Doc");
    // A document that is found replaces the earlier lines, so "kept" is gone, and CR LF separates
    // the lines without leaving a stray CR at their ends.
    QCOMPARE(lines, QStringList({"line one", "line two"}));
}

void TestDataModule::zarvoTable() {
    QTemporaryDir dir;
    // Works without OpenDatabase: the table is a plain DBF file in the given folder.
    m_dm->PrepareZarvoTable(dir.path());
    const QString path = dir.filePath("ZARVOTMP.DBF");
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    QVERIFY(h);
    QCOMPARE(DBFGetFieldCount(h), 8);
    // Field indexes start at 0, so this is the sixth of the eight fields. DBFGetFieldIndex gives
    // -1 for a name that is missing.
    QCOMPARE(DBFGetFieldIndex(h, "DRLICSTATE"), 5);
    DBFClose(h);
}

void TestDataModule::tableEvents() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    // The module's events read this global: the new tblCtfr row further down gets its REVKEY from
    // it.
    CurrentRevKey = "K9";
    // S_EXPL: empty or "I" becomes "N", anything else stays.
    dm.tblReview->open();
    // The three rows get the keys R, RI and RC. For the empty string S_EXPL is not set at all, so
    // that case covers a field left untouched.
    for (const char* s : {"", "I", "C"}) {
        dm.tblReview->append();
        dm.tblReview->setValue("REVKEY", QString("R%1").arg(s));
        if (*s)
            dm.tblReview->setValue("S_EXPL", QString(s));
        dm.tblReview->post();
    }
    QCOMPARE(dm.dbRavloData().value("select S_EXPL from REVIEW where REVKEY = 'R'").toString(),
             QString("N"));
    QCOMPARE(dm.dbRavloData().value("select S_EXPL from REVIEW where REVKEY = 'RI'").toString(),
             QString("N"));
    QCOMPARE(dm.dbRavloData().value("select S_EXPL from REVIEW where REVKEY = 'RC'").toString(),
             QString("C"));
    // A new cargo tank facility row carries its defaults.
    dm.tblCtfr->open();
    dm.tblCtfr->append();
    // The defaults are read before any post, so they must be filled in by the append itself. The
    // row is then cancelled and leaves nothing behind.
    QCOMPARE(dm.tblCtfr->value("REVKEY").toString(), QString("K9"));
    QCOMPARE(dm.tblCtfr->value("CTF_TYPE6").toString(), QString("X"));
    QCOMPARE(dm.tblCtfr->value("REG_UPD").toString(), QString("X"));
    QCOMPARE(dm.tblCtfr->value("INSP_M_REG").toString(), QString("0"));
    QCOMPARE(dm.tblCtfr->value("ENGANAL").toString(), QString("0"));
    dm.tblCtfr->cancel();
    // Nameless person rows go when their table closes.
    dm.tblCtfrPers->open();
    dm.tblCtfrPers->append();
    dm.tblCtfrPers->setValue("REVKEY", "K9");
    dm.tblCtfrPers->setValue("NAME_", "Ann");
    dm.tblCtfrPers->post();
    dm.tblCtfrPers->append();
    dm.tblCtfrPers->setValue("REVKEY", "K9");
    // The post of a nameless row succeeds; the row is removed only by the close that follows. Of
    // the two rows just posted, the one for Ann remains.
    dm.tblCtfrPers->post();
    dm.tblCtfrPers->close();
    QCOMPARE(dm.dbRavloData().value("select count(*) from CTFRPERS").toInt(), 1);
    // Driver full name is calculated.
    dm.tblDrData->open();
    dm.tblDrData->append();
    dm.tblDrData->setValue("REVKEY", "K9");
    dm.tblDrData->setValue("DRKEY", "00001");
    dm.tblDrData->setValue("LNAME", "Doe");
    dm.tblDrData->setValue("FNAME", "Jo");
    dm.tblDrData->post();
    QCOMPARE(dm.tblDrData->value("FullName").toString(), QString("Doe, Jo"));
    // The global outlives this test and its database, so it is emptied for the tests that follow.
    CurrentRevKey.clear();
}

// One table that cannot be posted must hold back the commit of all: the MEMO row is valid, but it
// stays uncommitted until the faulty address row is out of the way.
void TestDataModule::postTablesReportsFailure() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    dm.tblAddresses->open();
    dm.tblAddresses->append();
    dm.tblAddresses->setValue("KEY_ADDRESS", 1);  // REVKEY is required: the post fails
    dm.tblMemo->open();
    dm.tblMemo->append();
    dm.tblMemo->setValue("REVKEY", "M1");
    QVERIFY_THROWS_EXCEPTION(RavloError, dm.PostTables());
    QVERIFY(dm.tblAddresses->isEditing());  // the user's values are kept
    QCOMPARE(dm.tblAddresses->value("KEY_ADDRESS").toInt(), 1);
    auto other = m_t->attachAgain();
    QCOMPARE(other->value("select count(*) from MEMO").toInt(), 0);  // nothing committed over it
    dm.tblAddresses->cancel();
    dm.PostTables();
    QCOMPARE(other->value("select count(*) from MEMO").toInt(), 1);
}

void TestDataModule::reconnectRestoresParameters() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    dm.ExecSQL("insert into Review (RevKey, Name_) values ('K1', 'One')");
    dm.ExecSQL("insert into Review (RevKey, Name_) values ('K2', 'Two')");
    // Must be declared before q. Locals are destroyed in reverse order, so q takes itself out of
    // its parent first; the other way round the owner would try to delete an object on the stack.
    QObject owner;
    owner.setObjectName("frmSomething");
    Query q(dm.dbRavloData(), "select Name_ from Review where RevKey = :REVKEY", &owner);
    q.setObjectName("qyName");
    // Two reviews exist and the second is asked for, so a reconnect that lost the parameter could
    // not show "Two" by chance.
    q.setParam("REVKEY", "K2");
    q.open();
    dm.ReconnectKeepingState(false);
    // The query was not opened again by the test: the reconnect has to reopen it with its old
    // parameter.
    QVERIFY(q.isActive());
    QCOMPARE(q.param("REVKEY").toString(), QString("K2"));
    QCOMPARE(q.value("NAME_").toString(), QString("Two"));
}

// The server stops while a review is open and starts again later: a save
// while it is away names what was not written and keeps the typing; the next
// save once it answers reconnects and writes it.
// Typing kept for a window's own write is written once per part that writes
// itself: two question panels of one window typed into are both written,
// while a window writing all its controls at once runs its write once.
void TestDataModule::keptTypingWritesEachPart() {
    QWidget window;
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    auto* firstEdit = new QLineEdit(first);
    auto* secondEdit = new QLineEdit(second);
    QWidget whole;
    auto* count = new QLineEdit(&whole);
    auto* other = new QLineEdit(&whole);
    QStringList written;
    // Builds the write of one part: it notes that it ran and then reports the part as written. For
    // the whole window, two edits share one write, so the first run must clear both, or "whole"
    // would appear twice. The part and name are copied into the function because it is called
    // after panel has returned.
    const auto panel = [&written](QWidget* part, const QString& name) {
        return [&written, part, name] {
            written << name;
            TypingWritten(part);
        };
    };
    KeepTyping(firstEdit, panel(first, "first"));
    KeepTyping(secondEdit, panel(second, "second"));
    for (QLineEdit* e : {count, other}) KeepTyping(e, panel(&whole, "whole"));
    // The text is set only after KeepTyping, since it is changes from then on that count as
    // typing. setText emits textChanged but not textEdited, so tracking based on the latter would
    // see nothing here.
    for (QLineEdit* e : {firstEdit, secondEdit, count, other}) e->setText("typed");
    WriteKeptTyping();
    // Sorted so that the test does not depend on the order in which the parts are written. Four
    // edits have given three writes.
    written.sort();
    QCOMPARE(written, QStringList({"first", "second", "whole"}));
    QVERIFY(!HoldsTyping(&window));
    QVERIFY(!HoldsTyping(&whole));
    // Nothing typed since: nothing is written again.
    WriteKeptTyping();
    QCOMPARE(written.size(), 3);
}

// Plays the loss of a server with a local database: the module's attachment is ended from outside
// and the file is renamed, so that a new attach fails as well. Renaming the file back stands for
// the server's return.
void TestDataModule::saveAfterLostConnection() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloFrm& dm = *m_dm;
    dm.ExecSQL("insert into Review (RevKey, Name_) values ('K1', 'One')");
    dm.tblReview->setFilterValues({{"REVKEY", "K1"}});
    dm.tblReview->setFiltered(true);
    dm.tblReview->open();
    // One table has a changed row and the other a new one, so both kinds of pending edit have to
    // survive the failed save.
    dm.tblReview->edit();
    dm.tblReview->setValue("NAME_DBA", "TYPED WHILE AWAY");
    dm.tblMemo->open();
    dm.tblMemo->append();
    dm.tblMemo->setValue("REVKEY", "K1");
    dm.tblMemo->setValue("MEMO", "memo typed while away");

    // Asked through the module's own connection, because current_connection names the attachment
    // that runs the statement.
    const QVariant id = dm.dbRavloData().value("select current_connection from rdb$database");
    // Deleting its row in mon$attachments makes Firebird end that attachment. This is done from
    // m_t's connection, which stays alive and reads the results later.
    m_t->db().execute("delete from mon$attachments where mon$attachment_id = :ID", {{"ID", id}});
    m_t->db().commit();
    const QString path = m_t->path();
    // Without this the save would simply reconnect and succeed, as it does once the file is back.
    QVERIFY(QFile::rename(path, path + ".away"));  // the server does not answer
    try {
        dm.PostTables();
        QFAIL("the save reported nothing");
    } catch (const LostConnectionError& e) {
        // Edits that no control shows are named by their tables.
        QVERIFY2(e.message().startsWith(
                     "The connection to the database was lost.\rThese changes could not be "
                     "written yet: REVIEW, MEMO.\rThey are kept, and written when the database "
                     "answers again."),
                 qPrintable(e.message()));
    }
    // isConnected() stays true although the attachment is gone, so it does not tell whether the
    // database can be reached. The check after the second save uses isConnectionAlive() for that.
    QVERIFY(dm.isConnected());
    QVERIFY(dm.tblReview->isEditing());
    QCOMPARE(dm.tblReview->value("NAME_DBA").toString(), QString("TYPED WHILE AWAY"));
    // Still an insert, so the next save writes it as a new row instead of updating one that does
    // not exist.
    QCOMPARE(dm.tblMemo->state(), Dataset::State::Insert);

    QVERIFY(QFile::rename(path + ".away", path));  // the server answers again
    // The same call as before and no separate reconnect: the save finds the dead connection,
    // attaches again and writes the kept edits.
    dm.PostTables();
    QVERIFY(dm.dbRavloData().isConnectionAlive());
    QCOMPARE(m_t->db().value("select NAME_DBA from REVIEW where REVKEY = 'K1'").toString(),
             QString("TYPED WHILE AWAY"));
    QCOMPARE(m_t->db().value("select MEMO from MEMO where REVKEY = 'K1'").toString(),
             QString("memo typed while away"));
    // The windows go on reading through the new attachment.
    QCOMPARE(dm.tblReview->recordCount(), 1);
    dm.tblReview->refresh();
    QCOMPARE(dm.tblReview->value("NAME_").toString(), QString("One"));
}

// Needs a Firebird server on this machine that the test may stop and start:
// RAVLO_TEST_SERVER_DB names a database on it ("127.0.0.1:/path/x.fdb"),
// RAVLO_TEST_SERVER_PASSWORD the administrator's password, and
// RAVLO_TEST_SERVER_STOP / RAVLO_TEST_SERVER_START the shell commands that
// stop and start it. A save while the server is stopped fails and keeps the
// typing; the first save once it runs again writes it, whatever statement
// the save starts with.
void TestDataModule::firstSaveAfterServerRestart_data() {
    // The first statement sent after the restart is the one that meets the dead connection, so
    // each row puts another kind of statement in that place.
    QTest::addColumn<QString>("first");
    QTest::newRow("a dataset's write first") << "dataset";
    QTest::newRow("a savepoint first") << "savepoint";
    QTest::newRow("the rating's read first") << "rating";
}

void TestDataModule::firstSaveAfterServerRestart() {
    QFETCH(QString, first);
    const QString name = qEnvironmentVariable("RAVLO_TEST_SERVER_DB");
    const QString stop = qEnvironmentVariable("RAVLO_TEST_SERVER_STOP");
    const QString start = qEnvironmentVariable("RAVLO_TEST_SERVER_START");
    if (name.isEmpty() || stop.isEmpty() || start.isEmpty())
        QSKIP(
            "No Firebird server to stop and start (set RAVLO_TEST_SERVER_DB, "
            "RAVLO_TEST_SERVER_PASSWORD, RAVLO_TEST_SERVER_STOP and RAVLO_TEST_SERVER_START).");
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("Database", "Password", qEnvironmentVariable("RAVLO_TEST_SERVER_PASSWORD"));
    try {
        m_dm->OpenDatabase(name);
    } catch (const RavloError& e) {
        QSKIP(qPrintable("The Firebird server cannot be reached: " + e.message()));
    }
    TdmRavloFrm& dm = *m_dm;
    const QString key = QStringLiteral("RESTART");
    // The server's database lasts from one run to the next, unlike the one init() makes, so a row
    // left by an earlier run has to go first.
    dm.ExecSQL("delete from Review where RevKey = :K", {{"K", key}});
    dm.ExecSQL("insert into Review (RevKey, Name_) values (:K, 'One')", {{"K", key}});
    // The row must be committed before the server stops: an open insert would be rolled back with
    // the lost attachment, and the edit below would have no row to update.
    dm.dbRavloData().commitRetaining();
    dm.tblReview->setFilterValues({{"REVKEY", key}});
    dm.tblReview->setFiltered(true);
    dm.tblReview->open();
    dm.tblReview->edit();
    dm.tblReview->setValue("NAME_DBA", "TYPED WHILE AWAY");
    // Used unchanged both while the server is away and after it is back. For "dataset" nothing
    // comes before PostTables, so the table's own write is the first statement.
    const auto save = [&] {
        if (first == "rating")
            RatingStore(dm.dbRavloData(), rating::RatingSettings{}, {}).loadReview(key);
        if (first == "savepoint")
            dm.dbRavloData().inSavepoint("RESTART_TEST", [&] {
                dm.dbRavloData().execute("update Review set Name_ = 'Two' where RevKey = :K",
                                         {{"K", key}});
            });
        dm.PostTables();
        dm.dbRavloData().commitRetaining();
    };
    QCOMPARE(QProcess::execute("/bin/sh", {"-c", stop}), 0);
    QTest::qWait(500);
    // Whichever statement comes first, the failure must arrive as LostConnectionError, and the
    // edit must still be open afterwards.
    QVERIFY_THROWS_EXCEPTION(LostConnectionError, save());
    QVERIFY(dm.tblReview->isEditing());
    QCOMPARE(QProcess::execute("/bin/sh", {"-c", start}), 0);
    // The start command can return before the server accepts connections, so it gets three
    // seconds.
    QTest::qWait(3000);
    try {
        save();
    } catch (const RavloError& e) {
        QFAIL(qPrintable("the first save after the restart failed: " + e.message()));
    }
    // A connection of its own, which does not go through the module and therefore needs the
    // password set before open().
    Database other;
    other.setServerPassword(qEnvironmentVariable("RAVLO_TEST_SERVER_PASSWORD"));
    other.open(name);
    QCOMPARE(other.value("select NAME_DBA from REVIEW where REVKEY = :K", {{"K", key}}).toString(),
             QString("TYPED WHILE AWAY"));
}

void TestDataModule::listDatasetsOpen() {
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloMain main(m_dm->dbRavloData());
    // Every statement of the list windows prepares against the shipped schema
    // (a dataset whose list window sets its statement has none here).
    for (Query* q : main.findChildren<Query*>()) {
        if (q->sql().isEmpty())
            continue;
        try {
            // Any value will do: the statement only has to run, not find rows.
            if (q->paramNames().contains("REVKEY"))
                q->setParam("REVKEY", "X");
            q->open();
        } catch (const RavloError& e) {
            QFAIL(qPrintable(q->objectName() + ": " + e.message()));
        }
    }
    main.qyRcmdCust->append();
    // New rows are numbered from 0 and the key is already there after the append. The first row
    // must be posted before the second is appended, as the second gets 1 by following it.
    QCOMPARE(main.qyRcmdCust->value("RCMDKEY").toString(), QString("0"));
    main.qyRcmdCust->setValue("SHORTTEXT", "first");
    main.qyRcmdCust->post();
    main.qyRcmdCust->append();
    QCOMPARE(main.qyRcmdCust->value("RCMDKEY").toString(), QString("1"));
    main.qyRcmdCust->cancel();
}

void TestDataModule::passwordsAreHashed() {
    const QString stored = HashPassword("s3cret");
    QVERIFY(!stored.contains("s3cret"));
    QVERIFY(stored.size() <= 128);
    QVERIFY(VerifyPassword("s3cret", stored));
    QVERIFY(!VerifyPassword("S3cret", stored));
    // The same password gives a different text each time, so stored values cannot be compared with
    // ==; only VerifyPassword can tell whether a password fits.
    QVERIFY(HashPassword("s3cret") != stored);  // salted
    m_dm->OpenDatabase(m_t->folder());
    TdmRavloMain main(m_dm->dbRavloData());
    main.qyUsers->open();
    main.qyUsers->append();
    main.qyUsers->setValue("SICODE", "MD1234");
    // Set through the field's text, as typed input would be, since that is the way on which the
    // password gets hashed. What the database holds is checked below with VerifyPassword.
    main.qyUsers->fieldByName("PASSWRD")->setText("pw");
    main.qyUsers->post();
    // The text shows eight stars for a password of two characters, so it does not give away the
    // length.
    QCOMPARE(main.qyUsers->fieldByName("PASSWRD")->text(), QString("********"));
    const QString saved =
        m_dm->dbRavloData().value("select PASSWRD from SILOG where SICODE = 'MD1234'").toString();
    QVERIFY(VerifyPassword("pw", saved));
}

void TestDataModule::safeHelpersReportFailures() {
    m_dm->OpenDatabase(m_t->folder());
    Table& t = *m_dm->tblAddresses;
    t.open();
    SafeEdit(t);  // an empty table is left alone
    QCOMPARE(t.state(), Dataset::State::Browse);
    SafeAppend(t);
    SafeAppend(t);  // already inserting: nothing more
    QCOMPARE(t.state(), Dataset::State::Insert);
    t.setValue("KEY_ADDRESS", 5);
    QVERIFY_THROWS_EXCEPTION(RavloError, SafePost(t));  // REVKEY missing
    // A failed SafePost reports the error and keeps the typed values, so filling in the missing
    // REVKEY is enough for the next try.
    QCOMPARE(t.value("KEY_ADDRESS").toInt(), 5);
    t.setValue("REVKEY", "R");
    SafePost(t);
    QCOMPARE(t.state(), Dataset::State::Browse);
}

void TestDataModule::zarvoExport() {
    m_dm->OpenDatabase(m_t->folder());
    // ExportDriversToZarvo takes no module as a parameter, so this global has to point to the
    // test's own. The pointer does not own it and is cleared at the end, because init() replaces
    // the module for the next test.
    dmRavloFrm = m_dm.get();
    m_dm->ExecSQL(
        "insert into DRDATA (REVKEY, DRKEY, LNAME, FNAME, DOB, CDLSTATE, CDLNUM, SSN) "
        "values ('R1', '00001', 'Doe', 'Jo', '1970-05-06', 'MD', 'X1', '123456789')");
    QTemporaryDir dir;
    // False when none of the keys belongs to a driver. One known key is enough for true, and the
    // unknown one is left out, which gives the single record counted below.
    QVERIFY(!ExportDriversToZarvo("R1", dir.path(), {"99999"}, "H"));
    QVERIFY(ExportDriversToZarvo("R1", dir.path(), {"00001", "99999"}, "H"));
    DBFHandle h = DBFOpen(QFile::encodeName(dir.filePath("ZARVOTMP.DBF")).constData(), "rb");
    QVERIFY(h);
    QCOMPARE(DBFGetRecordCount(h), 1);
    // The status letter is written out as a word: "H" becomes "HISTORY". Shapelib reuses the
    // buffer it returns, so each value is copied into a QString at once.
    QCOMPARE(QString(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "STATUS"))),
             QString("HISTORY"));
    QCOMPARE(QString(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "DRLNAME"))), QString("Doe"));
    // DBF dates are eight digits without separators, so 1970-05-06 is stored as 19700506.
    QCOMPARE(QString(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "DRDOB"))),
             QString("19700506"));
    DBFClose(h);
    // The export also marks the driver's row in the database, not only the file.
    QCOMPARE(m_dm->dbRavloData().value("select ZARVO from DRDATA where DRKEY = '00001'").toString(),
             QString("1"));
    dmRavloFrm = nullptr;
}

// Follows one review to its subject: Profile_Filename "1234567_PRF01.xml" without its extension is
// the Profile entry, which has the ProfileName "P-77", and the subject row with "P-77" receives
// the review key. The second row of each table is there to show that others are left alone.
void TestDataModule::pelvoLink() {
    m_dm->OpenDatabase(m_t->folder());
    dmRavloFrm = m_dm.get();
    QTemporaryDir pelvo;
    ParadoxTable::create(pelvo.filePath("Profiles.db"), {{"Profile", 20}, {"ProfileName", 20}},
                         {{"1234567_PRF01", "P-77"}, {"OTHER", "P-88"}});
    ParadoxTable::create(
        pelvo.filePath("Subject.db"),
        {{"Census", 10}, {"RevKey", 15}, {"Name", 40}, {"Profile", 20}},
        {{"1234567", "", "Acme Haulage", "P-77"}, {"7654321", "", "Other Co", "P-88"}});
    m_dm->ExecSQL(
        "insert into Review (RevKey, Profile_Filename) values ('RK1', '1234567_PRF01.xml')");
    QVERIFY(!LinkPelvoProfile("RK1"));  // no alias yet
    // The setting is added while the module is open and the next call already succeeds, so the
    // alias is looked up at each call.
    IniFile(m_t->folder() + "/Ravlo.ini").writeString("Aliases", "PROFILEDATA", pelvo.path());
    QVERIFY(LinkPelvoProfile("RK1"));
    ParadoxTable subject;
    subject.open(pelvo.filePath("Subject.db"));
    // Value 1 is RevKey, the second field in the definition above. It was empty in both rows and
    // may be filled only in the first.
    QCOMPARE(subject.record(0).value(1).toString(), QString("RK1"));
    QCOMPARE(subject.record(1).value(1).toString(), QString());
    subject.close();
    QVERIFY(!LinkPelvoProfile("NOREVIEW"));
    dmRavloFrm = nullptr;
}

// The kept typing test creates widgets, so the main function has to set up a QApplication, which
// QTEST_MAIN does when Qt Widgets is in use. The .moc file is included because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
