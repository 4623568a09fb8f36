/*
 * Checks how SQL text is cut into statements, how its %NAME% variables are filled in, and how a
 * folder of .sql files is applied to a database. The first tests drive TIbSqlScript directly: Sql
 * is set, then SplitStatements runs, then the variables are collected or substituted. The folder
 * tests write scripts to a temporary directory, call RunUpgradeScripts and compare the returned
 * lists, the file names left behind and the data. Some of them read the data through a second
 * connection, where uncommitted work would not show.
 */
#include <QTest>

#include "TestDb.h"
#include "app/scripts/TIbSqlScript.h"
#include "app/scripts/UpgradeScripts.h"

class TestUpgradeScripts : public QObject {
    Q_OBJECT
private slots:
    void splitting_data();
    void splitting();
    void variables();
    void appliesInNameOrderAndRenames();
    void failingScriptLeavesDatabaseAndFile();
    void failedScriptResumesAfterCommittedDdl();
    void emptyScriptsAreSkipped();
    void newScriptReplacesOldDone();
    void appCommandsCountInProgress();
};

// Opening with WriteOnly empties an existing file, so a second call with the same name replaces
// the script. The file closes on return, which puts the text on disk before the runner reads it. A
// failed QVERIFY leaves this helper but not the test that called it.
static void writeScript(const QString& folder, const QString& name, const QByteArray& text) {
    QFile f(folder + "/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestUpgradeScripts::splitting_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("line ends") << "CREATE TABLE A (X INTEGER);\r\nDROP TABLE A;\r\n"
                               << QStringList{"CREATE TABLE A (X INTEGER)", "DROP TABLE A"};
    // The end of the text closes the last statement just as a semicolon would.
    QTest::newRow("no final separator")
        << "SELECT 1 FROM RDB$DATABASE" << QStringList{"SELECT 1 FROM RDB$DATABASE"};
    QTest::newRow("separator in literal")
        << "INSERT INTO A VALUES ('a;b');" << QStringList{"INSERT INTO A VALUES ('a;b')"};
    // Semicolons inside both kinds of comment do not split. The line comment stands after the
    // first separator, so it belongs to the second statement, which becomes "-- z;" followed by B.
    QTest::newRow("separator in comments")
        << "A /* x; y */;\n-- z;\nB;" << QStringList{"A /* x; y */", "-- z;\nB"};
    // The blank rest after the last semicolon must not become an empty second statement.
    QTest::newRow("trailing blank lines") << "A;\n\n\n  " << QStringList{"A"};
}

void TestUpgradeScripts::splitting() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    EmptyDb e;
    TIbSqlScript s(e.db(), e.db().defaultTransaction());
    // Splitting at the line feed alone leaves the carriage return of a Windows line end in the
    // text. It is taken out of the results below, so the rows can list plain statements.
    s.Sql = script.split('\n');
    s.SplitStatements();
    QStringList got = s.statements();
    for (QString& g : got) g.remove('\r');
    QCOMPARE(got, statements);
}

void TestUpgradeScripts::variables() {
    EmptyDb e;
    TIbSqlScript s(e.db(), e.db().defaultTransaction());
    // %T% occurs twice but is expected once, in order of first appearance. "%open" has no closing
    // percent sign and must not be collected.
    s.Sql = QStringList{"CREATE TABLE %T% (%C% INTEGER);", "INSERT INTO %T% VALUES (%open"};
    s.SplitStatements();
    s.CollectVariables();
    QCOMPARE(s.Variables, QStringList({"%T%", "%C%"}));
    // One pass: a value holding its own name is not expanded again.
    QCOMPARE(TCustomSqlScript::substitute("%T% and %T%", {"%T%=x%T%x"}),
             QString("x%T%x and x%T%x"));
    // The list now holds name=value pairs instead of bare names. The entry without an equals sign
    // must not disturb the other two.
    s.Variables = QStringList{"%T%=ITEMS", "%C%=QTY", "novalue"};
    s.SubstituteVariables();
    QCOMPARE(s.statements().first(), QString("CREATE TABLE ITEMS (QTY INTEGER)"));
    QStringList saved;
    // The statement compared above has no semicolon; saving puts the separator back.
    s.SaveTo(saved);
    QCOMPARE(saved.first(), QString("CREATE TABLE ITEMS (QTY INTEGER);"));
}

void TestUpgradeScripts::appliesInNameOrderAndRenames() {
    TestDb t;
    QTemporaryDir dir;
    // The second script is written first, so the order of creation cannot give the right result by
    // chance. Its inserts need the table that 001_make.sql creates. The colon and the semicolon in
    // 'a:b;c' must stay plain text, neither a parameter nor a separator.
    writeScript(dir.path(), "002_fill.sql",
                "INSERT INTO UP_A (ID, T) VALUES (1, 'a:b;c');\nINSERT INTO UP_A (ID, T) VALUES "
                "(2, NULL);\n");
    writeScript(
        dir.path(), "001_make.sql",
        "CREATE TABLE UP_A (ID INTEGER, T VARCHAR(10));\nINSERT INTO UP_A VALUES (0, 'x');\n"
        "ALTER TABLE UP_A ADD N INTEGER;\nUPDATE UP_A SET N = 5;\n");
    const UpgradeResult r = RunUpgradeScripts(t.db(), dir.path(), false);
    QVERIFY2(r.failed.isEmpty(), qPrintable(r.log.join("\n")));
    QCOMPARE(r.applied, QStringList({"001_make.sql", "002_fill.sql"}));
    QVERIFY(r.failed.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({"001_make.done", "002_fill.done"}));
    auto other = t.attachAgain();  // committed, not only visible to us
    QCOMPARE(other->value("SELECT T FROM UP_A WHERE ID = 1").toString(), QString("a:b;c"));
    QCOMPARE(other->value("SELECT N FROM UP_A WHERE ID = 0").toInt(), 5);
    // A second run finds nothing pending.
    QVERIFY(RunUpgradeScripts(t.db(), dir.path(), false).applied.isEmpty());
}

void TestUpgradeScripts::failingScriptLeavesDatabaseAndFile() {
    TestDb t;
    QTemporaryDir dir;
    // The table is made and committed outside the script. The script then holds nothing but
    // inserts, so its rollback must bring the count back to 0 while the table stays.
    t.db().execute("CREATE TABLE UP_B (ID INTEGER)");
    t.db().commitRetaining();
    writeScript(dir.path(), "010_bad.sql",
                "INSERT INTO UP_B VALUES (1);\nINSERT INTO UP_B VALUES (2);\nINSERT INTO "
                "NO_SUCH_TABLE VALUES (1);\n");
    const UpgradeResult r = RunUpgradeScripts(t.db(), dir.path(), false);
    QCOMPARE(r.failed, QStringList{"010_bad.sql"});
    QVERIFY(QFile::exists(dir.filePath("010_bad.sql")));
    QVERIFY(!QFile::exists(dir.filePath("010_bad.done")));
    QCOMPARE(t.db().value("SELECT COUNT(*) FROM UP_B").toLongLong(), 0LL);
    const QString log = r.log.join('\n');
    QVERIFY(log.contains("010_bad.sql"));
    // The third statement is the one that fails, and the log is expected to carry its number
    // followed by two blanks.
    QVERIFY2(log.contains("3  "), qPrintable(log));
    QVERIFY(log.contains("[INSERT INTO NO_SUCH_TABLE VALUES (1)]"));
    QVERIFY2(log.contains("Table unknown"), qPrintable(log));
}

void TestUpgradeScripts::failedScriptResumesAfterCommittedDdl() {
    TestDb t;
    QTemporaryDir dir;
    // Statement 3, the ALTER, is the last DDL here. It commits statements 1 to 3, while the UPDATE
    // is number 4 and falls with the failing number 5.
    const QByteArray head =
        "CREATE TABLE UP_M (ID INTEGER);\nINSERT INTO UP_M (ID) VALUES (1);\n"
        "ALTER TABLE UP_M ADD NOTE VARCHAR(10);\nUPDATE UP_M SET NOTE = 'a';\n";
    writeScript(dir.path(), "020_mixed.sql", head + "INSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    UpgradeResult r = RunUpgradeScripts(t.db(), dir.path(), false);
    QCOMPARE(r.failed, QStringList{"020_mixed.sql"});
    const QString log = r.log.join('\n');
    // The DDL committed what ran before it; the rest was rolled back.
    QVERIFY2(log.contains("statements 1-3 are committed and will not run again"), qPrintable(log));
    QVERIFY2(log.contains("statements 4-5 were rolled back"), qPrintable(log));
    {
        // The row inserted by statement 2 is there for another connection, but its NOTE is still
        // null because the UPDATE was rolled back. The block ends this connection before the
        // script runs again.
        auto other = t.attachAgain();
        QCOMPARE(other->value("SELECT COUNT(*) FROM UP_M WHERE NOTE IS NULL").toLongLong(), 1LL);
    }
    QVERIFY(QFile::exists(dir.filePath("020_mixed.sql")));

    // The statement is mended; the next start runs only what is pending.
    writeScript(dir.path(), "020_mixed.sql",
                head + "INSERT INTO UP_M (ID, NOTE) VALUES (2, 'b');\n");
    r = RunUpgradeScripts(t.db(), dir.path(), false);
    QVERIFY2(r.failed.isEmpty(), qPrintable(r.log.join('\n')));
    QCOMPARE(r.applied, QStringList{"020_mixed.sql"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"020_mixed.done"});
    auto other = t.attachAgain();
    // Two rows show that the first insert was not repeated, which would have made three. A
    // repeated CREATE TABLE would have failed the run.
    QCOMPARE(other->value("SELECT COUNT(*) FROM UP_M").toLongLong(), 2LL);
    QCOMPARE(other->value("SELECT NOTE FROM UP_M WHERE ID = 1").toString(), QString("a"));
}

void TestUpgradeScripts::emptyScriptsAreSkipped() {
    TestDb t;
    QTemporaryDir dir;
    writeScript(dir.path(), "a.sql", "");
    writeScript(dir.path(), "b.sql", "  \r\n\t\n");
    writeScript(dir.path(), "c.sql", "-- nothing here\n");
    const UpgradeResult r = RunUpgradeScripts(t.db(), dir.path(), false);
    QCOMPARE(r.skipped, QStringList({"a.sql", "b.sql", "c.sql"}));
    QVERIFY(r.failed.isEmpty());
    // A skipped script must not keep its .sql name, or it would be pending again at each start.
    QCOMPARE(QDir(dir.path()).entryList({"*.sql"}, QDir::Files).size(), 0);
    // Neither an empty folder name nor a folder that does not exist is an error; both simply apply
    // nothing.
    QVERIFY(RunUpgradeScripts(t.db(), QString(), false).applied.isEmpty());
    QVERIFY(RunUpgradeScripts(t.db(), dir.filePath("missing"), false).applied.isEmpty());
}

void TestUpgradeScripts::newScriptReplacesOldDone() {
    TestDb t;
    QTemporaryDir dir;
    // QFile::rename does not overwrite an existing file, so the old x.done has to give way before
    // x.sql can take its name. The content check below tells the new file from the old.
    writeScript(dir.path(), "x.done", "old");
    writeScript(dir.path(), "x.sql", "CREATE TABLE UP_X (ID INTEGER);");
    const UpgradeResult r = RunUpgradeScripts(t.db(), dir.path(), false);
    QCOMPARE(r.applied, QStringList{"x.sql"});
    QVERIFY(!QFile::exists(dir.filePath("x.sql")));
    QFile f(dir.filePath("x.done"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("CREATE TABLE UP_X"));
}

void TestUpgradeScripts::appCommandsCountInProgress() {
    EmptyDb e;
    TIbSqlScript s(e.db(), e.db().defaultTransaction());
    s.ShowProgress = false;
    s.ShowErrors = false;
    s.Sql = QStringList{"INT#12;", "SELECT 1 FROM RDB$DATABASE;"};
    QList<int> steps;
    s.OnProgress = [&](int percent, int, int) { steps.append(percent); };
    s.Execute();
    // The application command counts as a step of its own: 1 of 2 gives 50 and 2 of 2 gives 100.
    // It is not counted by succeeded(), which stays at 1 for the SELECT.
    QCOMPARE(steps, QList<int>({50, 100}));
    QCOMPARE(s.succeeded(), 1);
    QList<int> commands;
    // The same object can be executed again. With a handler set, the number after "INT#" arrives
    // as the command.
    s.OnAppCommand = [&](int c) { commands.append(c); };
    s.Execute();
    QCOMPARE(commands, QList<int>{12});
}

QTEST_MAIN(TestUpgradeScripts)
#include "tst_upgradescripts.moc"
