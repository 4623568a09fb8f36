#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "platform/db/BulkWrites.h"
#include "platform/db/Query.h"
#include "platform/db/RawCursor.h"
#include "platform/db/RowStore.h"
#include "platform/db/SqlScript.h"

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void roundTripsEveryType_data();
    void roundTripsEveryType();
    void largeBlob();
    void rowStoreStoresAsAnInsertDoes_data();
    void rowStoreStoresAsAnInsertDoes();
    void rowStoreLeavesNullsNull_data();
    void rowStoreLeavesNullsNull();
    void rowStoreRefusesAsAnInsertDoes_data();
    void rowStoreRefusesAsAnInsertDoes();
    void rowStoreFollowsItsTransaction();
    void savepointFailureSaysWhetherUndone();
    void lockFolderIsTheEngines();
    void dialectOne();
    void commitRetainingIsVisibleToSecondAttachment();
    void countsOtherAttachments();
    void rollbackDiscards();
    void scopedTransactionRollsBack();
    void serverErrorTextPassesThrough();
    void missingFileNamesPath();
    void namedParameters();
    void metadata();
    void splitScript_data();
    void splitScript();
    void mkdbBuildsAndRefusesOverwrite();
    void statementCacheDropsLeastRecentlyUsed();
    void rawCursorReadsAWholeTable_data();
    void rawCursorReadsAWholeTable();
    void bulkWritesScopeTurnsForcedWritesBackOn();
    void bulkWritesStayOnBesideAnotherAttachment();
    void markerTurnsForcedWritesOnAtAttach();
};

static void makeTable(Database& db) {
    db.execute(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(60), C CHAR(5), SM SMALLINT, "
        "BI NUMERIC(18,0), D DOUBLE PRECISION, N NUMERIC(15,2), DT DATE, M BLOB SUB_TYPE 1, "
        "B BLOB SUB_TYPE 0)");
    db.commitRetaining();
}

void TestDatabase::roundTripsEveryType_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text quotes") << "S" << QVariant("O'Brien's \"Best\"")
                                 << QVariant("O'Brien's \"Best\"");
    QTest::newRow("text non-ascii")
        << "S" << QVariant("Müller – Ça ñ 日本") << QVariant("Müller – Ça ñ 日本");
    QTest::newRow("text empty") << "S" << QVariant("") << QVariant("");
    QTest::newRow("char padded") << "C" << QVariant("AB") << QVariant("AB");
    QTest::newRow("smallint") << "SM" << QVariant(-123) << QVariant(-123);
    QTest::newRow("int64") << "BI" << QVariant(qlonglong(9000000000000LL))
                           << QVariant(9000000000000.0);
    QTest::newRow("double") << "D" << QVariant(3.25) << QVariant(3.25);
    QTest::newRow("numeric") << "N" << QVariant(1234.56) << QVariant(1234.56);
    QTest::newRow("date with time")
        << "DT" << QVariant(QDateTime(QDate(2026, 12, 14), QTime(13, 45, 7)))
        << QVariant(QDateTime(QDate(2026, 12, 14), QTime(13, 45, 7)));
    QTest::newRow("date only") << "DT" << QVariant(QDate(1999, 2, 28))
                               << QVariant(QDateTime(QDate(1999, 2, 28), QTime(0, 0)));
    // Dates are counted in days from the engine's day zero: its edges, the
    // first and last day it takes, leap days and the Gregorian reform.
    const QList<QDateTime> edges = {
        {QDate(1, 1, 1), QTime(0, 0)},
        {QDate(1582, 10, 4), QTime(12, 0)},
        {QDate(1858, 11, 16), QTime(23, 59, 59)},
        {QDate(1858, 11, 17), QTime(0, 0)},
        {QDate(1900, 3, 1), QTime(6, 30)},
        {QDate(2000, 2, 29), QTime(0, 0, 0, 1)},
        {QDate(9999, 12, 31), QTime(23, 59, 59, 999)},
    };
    for (const QDateTime& when : edges)
        QTest::newRow(qPrintable(when.toString(Qt::ISODateWithMs)))
            << "DT" << QVariant(when) << QVariant(when);
    QTest::newRow("memo") << "M" << QVariant("line 1\r\nline 2 ü")
                          << QVariant("line 1\r\nline 2 ü");
    QTest::newRow("blob") << "B" << QVariant(QByteArray("\x00\x01\xff", 3))
                          << QVariant(QByteArray("\x00\x01\xff", 3));
    for (const char* c : {"S", "C", "SM", "BI", "D", "N", "DT", "M", "B"})
        QTest::newRow(qPrintable(QString("null %1").arg(c)))
            << QString(c) << QVariant() << QVariant();
}

void TestDatabase::roundTripsEveryType() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    EmptyDb e;
    makeTable(e.db());
    e.db().execute(QString("INSERT INTO T (ID, %1) VALUES (1, :V)").arg(column), {{"V", value}});
    const QVariant got =
        e.db().value(QString("SELECT %1 FROM T WHERE ID = :ID").arg(column), {{"ID", 1}});
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull()) {
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), expected.toDouble());
        else
            QCOMPARE(got, expected);
    }
}

void TestDatabase::largeBlob() {
    EmptyDb e;
    makeTable(e.db());
    QByteArray big(1024 * 1024 + 17, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7 % 251);
    QString text(300000, QChar(0x00e9));
    e.db().execute("INSERT INTO T (ID, B, M) VALUES (1, :B, :M)", {{"B", big}, {"M", text}});
    QCOMPARE(e.db().value("SELECT B FROM T").toByteArray(), big);
    QCOMPARE(e.db().value("SELECT M FROM T").toString(), text);
}

namespace {

const QStringList kColumns = {"ID", "S", "C", "SM", "BI", "D", "N", "DT", "M", "B"};

QList<QVariantList> rowsOf(Database& db, const QString& table) {
    return db.rows(QString("SELECT %1 FROM %2 ORDER BY ID").arg(kColumns.join(", "), table));
}

// The rows inserted into table T one by one, and stored into its twin U
// through a store, perSend rows a message.
void insertAndStore(Database& db, const QStringList& columns, const QList<QVariantList>& rows,
                    unsigned perSend) {
    QStringList marks;
    for (int c = 0; c < columns.size(); ++c) marks.append(QString(":P%1").arg(c));
    Statement insert(
        db, QString("INSERT INTO T (%1) VALUES (%2)").arg(columns.join(", "), marks.join(", ")));
    for (const QVariantList& row : rows) {
        for (int c = 0; c < row.size(); ++c) insert.bindAt(c, row[c]);
        insert.execute();
    }
    {
        RowStore store(db, "U", columns);
        store.setRowsPerSend(perSend);
        for (const QVariantList& row : rows) store.store(row);
        store.finish();
    }
    db.commitRetaining();
}

}  // namespace

void TestDatabase::rowStoreStoresAsAnInsertDoes_data() {
    QTest::addColumn<unsigned>("perSend");
    QTest::newRow("one row a message") << 1u;
    QTest::newRow("three rows a message") << 3u;
    QTest::newRow("up to 32 rows a message") << 32u;
}

// The rows stored in one table through a store and inserted into its twin one
// by one read back the same, whatever type each value comes in and however it
// changes from row to row (each change lays the message out anew), whether
// the rows go one at a time or several to a message.
void TestDatabase::rowStoreStoresAsAnInsertDoes() {
    QFETCH(unsigned, perSend);
    EmptyDb e;
    Database& db = e.db();
    makeTable(db);
    db.execute(
        "CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(60), C CHAR(5), SM SMALLINT, "
        "BI NUMERIC(18,0), D DOUBLE PRECISION, N NUMERIC(15,2), DT DATE, M BLOB SUB_TYPE 1, "
        "B BLOB SUB_TYPE 0)");
    db.commitRetaining();
    const QDateTime when(QDate(2026, 12, 14), QTime(13, 45, 7));
    const QString longText(59, QChar(0x00fc));
    QList<QVariantList> rows = {
        {1, "plain", "AB", 7, qlonglong(9000000000000LL), 3.25, 1234.56, when, "memo ü",
         QByteArray("\x00\x01", 2)},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
        {"3", longText, "ABCDE", "12", "42", "2.5", " 7.125 ", "2025-03-01 10:00:00",
         QString(40000, 'x'), QByteArray(70000, 'b')},
        {4.0, "O'Brien \"x\"", "", true, 5, 1, qlonglong(3), QDate(1999, 2, 28), "", QByteArray()},
        {5, "Müller – 日本 😀", "é", -32768, -1, -0.0, -0.005, QTime(3, 4, 5), QVariant(),
         "text into octets"},
        {6, "short again", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), when,
         QVariant(), QVariant()},
        // Text as long as the column in characters of four bytes, and whole
        // numbers at the bounds of their columns.
        {2147483647, QString("😀").repeated(60), "abc", 32767, QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {-2147483647 - 1, QString(60, 'a'), QVariant(), -32768, QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {8, "", QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant()},
        // Unpaired surrogates, which text in UTF-8 cannot hold as they are.
        {9, QString("a") + QChar(0xd800) + QString("b") + QChar(0xdc00), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    // Rows of one shape, enough for whole messages of rows and a part of one.
    for (int id = 10; id < 80; ++id)
        rows.append({id, QString("row %1").arg(id), "R", id, id * 1000, id / 4.0, id, when,
                     id % 5 ? QVariant() : QVariant("memo"), QVariant()});
    insertAndStore(db, kColumns, rows, perSend);
    const QList<QVariantList> inserted = rowsOf(db, "T");
    QCOMPARE(inserted.size(), rows.size());
    QCOMPARE(rowsOf(db, "U"), inserted);
}

void TestDatabase::rowStoreLeavesNullsNull_data() {
    rowStoreStoresAsAnInsertDoes_data();
}

// A store assigns only the columns that have had a value so far: a column
// with a default (its own or its domain's) still gets the null a row gives
// it, and columns that get their first value late, one after the other (more
// of them than the store widens its columns for), keep every value, whether
// the rows go one at a time or several to a message.
void TestDatabase::rowStoreLeavesNullsNull() {
    QFETCH(unsigned, perSend);
    EmptyDb e;
    Database& db = e.db();
    db.execute("CREATE DOMAIN DM_DEFAULTED AS VARCHAR(5) DEFAULT 'dom'");
    QStringList columns = {"ID", "A", "C", "M"};
    QString late;
    for (int n = 1; n <= 12; ++n) {
        columns.append(QString("N%1").arg(n));
        late += QString(", N%1 INTEGER").arg(n);
    }
    for (const char* table : {"T", "U"})
        db.execute(QString("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10) "
                           "DEFAULT 'dflt', C DM_DEFAULTED, M BLOB SUB_TYPE 1%2)")
                       .arg(table, late));
    db.commitRetaining();
    QList<QVariantList> rows;
    for (int id = 1; id <= 80; ++id) {
        QVariantList row = {id, id % 3 ? QVariant() : QVariant("a"),
                            id % 4 ? QVariant() : QVariant("c"),
                            id >= 40 && id % 2 ? QVariant("memo") : QVariant()};
        // Column Nn first has a value in row 5n, then in every other row.
        for (int n = 1; n <= 12; ++n)
            row.append(id >= 5 * n && id % 2 == n % 2 ? QVariant(id * 100 + n) : QVariant());
        rows.append(row);
    }
    insertAndStore(db, columns, rows, perSend);
    const QString select = QString("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(", "));
    const QList<QVariantList> inserted = db.rows(select.arg("T"));
    QCOMPARE(inserted.size(), rows.size());
    QVERIFY(inserted[0][1].isNull() && inserted[0][2].isNull());
    QCOMPARE(db.rows(select.arg("U")), inserted);
}

void TestDatabase::rowStoreRefusesAsAnInsertDoes_data() {
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<unsigned>("perSend");
    const QList<std::pair<const char*, QVariantList>> refused = {
        {"key taken", {1, "again"}},
        {"null key", {QVariant(), "no key"}},
        {"text too long", {2, QString(61, 'x')}},
        {"text of two-byte characters too long", {2, QString(61, QChar(0x00fc))}},
        {"key out of range", {qlonglong(2147483648LL), "x"}},
        {"not a number", {2, "x", QVariant(), "abc"}},
        {"out of range", {2, "x", QVariant(), 70000}},
        {"just out of range", {2, "x", QVariant(), -32769}},
        {"not a date",
         {2, "x", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "soon"}},
    };
    for (const auto& [name, row] : refused) {
        QTest::newRow(name) << row << 1u;
        QTest::addRow("%s, rows sent together", name) << row << 3u;
    }
}

// A refused row throws the insert's error and is not stored; the rows
// before and after it are. Sent together with others, it throws when its
// message goes (at the third row or at finish), and none of the message's
// rows is stored; rows sent before it (a change of layout sends the rows
// gathered) are.
void TestDatabase::rowStoreRefusesAsAnInsertDoes() {
    QFETCH(QVariantList, row);
    QFETCH(unsigned, perSend);
    EmptyDb e;
    Database& db = e.db();
    makeTable(db);
    QString insertError;
    try {
        db.execute("INSERT INTO T (ID, S) VALUES (1, 'first')");
        QStringList marks;
        Params params;
        for (int c = 0; c < row.size(); ++c) {
            marks.append(QString(":P%1").arg(c));
            params.insert(QString("P%1").arg(c), row[c]);
        }
        db.execute(QString("INSERT INTO T (%1) VALUES (%2)")
                       .arg(kColumns.mid(0, row.size()).join(", "), marks.join(", ")),
                   params);
    } catch (const DbError& err) {
        insertError = err.message();
    }
    QVERIFY(!insertError.isEmpty());
    db.rollbackRetaining();

    RowStore store(db, "T", kColumns.mid(0, row.size()));
    store.setRowsPerSend(perSend);
    QVariantList after = {3, "after"};
    after.resize(row.size());
    QString storeError;
    const auto storing = [&](const QVariantList& values) {
        try {
            if (values.isEmpty())
                store.finish();
            else
                store.store(values);
        } catch (const DbError& err) {
            storeError = err.message();
        }
    };
    storing({1, "first"});
    storing(row);
    QCOMPARE(storeError.isEmpty(), perSend > 1);
    storing(after);
    storing({});
    // The same error, without the prefix that says it came through SQL.
    QVERIFY(!storeError.isEmpty());
    QVERIFY2(insertError.endsWith(storeError), qPrintable(storeError + " / " + insertError));
    const QString stored = db.value("SELECT LIST(ID || S, ',') FROM T").toString();
    if (perSend == 1)
        QCOMPARE(stored, QString("1first,3after"));
    else
        QVERIFY2(stored.isEmpty() || stored == "1first", qPrintable(stored));
}

// A failure inside a savepoint says whether the work was undone to it: work
// that could not be (here the savepoint is gone before the work fails)
// leaves the transaction good for its rollback only, and the caller must not
// go on in it.
void TestDatabase::savepointFailureSaysWhetherUndone() {
    EmptyDb e;
    Database& db = e.db();
    makeTable(db);
    db.commitRetaining();
    for (const bool gone : {false, true}) {
        try {
            db.inSavepoint("WORK", [&] {
                db.execute("INSERT INTO T (ID, S) VALUES (1, 'work')");
                if (gone)
                    db.executeRaw("RELEASE SAVEPOINT WORK");
                throw DbError("stop");
            });
            QFAIL("the failure was not passed on");
        } catch (const DbError& error) {
            QCOMPARE(error.message(), QString("stop"));
            QCOMPARE(error.invalidatesTransaction(), gone);
        }
        QCOMPARE(db.value("SELECT COUNT(*) FROM T").toInt(), gone ? 1 : 0);
        db.rollback();
    }
}

// The store works inside its transaction's savepoints and across its commits,
// fires the table's triggers, and refuses to go on once the database closed.
void TestDatabase::rowStoreFollowsItsTransaction() {
    EmptyDb e;
    Database& db = e.db();
    makeTable(db);
    db.executeRaw("CREATE GENERATOR G_T");
    db.executeRaw(
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN "
        "NEW.SM = GEN_ID(G_T, 1); END");
    db.commitRetaining();
    auto store = std::make_unique<RowStore>(db, "T", QStringList{"ID", "S"});
    QVERIFY_THROWS_EXCEPTION(DbError, db.inSavepoint("UNDONE", [&] {
        store->store({1, "undone"});
        store->finish();
        throw DbError("stop");
    }));
    db.inSavepoint("KEPT", [&] {
        store->store({2, "kept"});
        store->finish();
    });
    store->store({3, "before commit-retaining"});
    db.commitRetaining();
    store->store({4, "after commit-retaining"});
    db.commit();
    store->store({5, "after commit"});
    store->finish();
    db.rollback();
    QCOMPARE(db.value("SELECT LIST(ID || ':' || SM, ',') FROM T").toString(),
             QString("2:2,3:3,4:4"));
    store->store({6, "left open"});
    db.close();
    QVERIFY_THROWS_EXCEPTION(DbError, store->store({7, "closed"}));
    store.reset();
}

void TestDatabase::lockFolderIsTheEngines() {
    // The engine locks in its own folder whatever TMPDIR says; only
    // FIREBIRD_LOCK moves it. The check must look where the engine looks.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldLock = qgetenv("FIREBIRD_LOCK");
    const bool hadLock = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qunsetenv("FIREBIRD_LOCK");
    const QString def = Database::engineLockFolder();
    qputenv("FIREBIRD_LOCK", QFile::encodeName(tmp.filePath("own")));
    const QString own = Database::engineLockFolder();
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    if (hadLock)
        qputenv("FIREBIRD_LOCK", oldLock);
    else
        qunsetenv("FIREBIRD_LOCK");
    QCOMPARE(def, QString("/tmp/firebird"));
    QCOMPARE(own, tmp.filePath("own"));
}

void TestDatabase::dialectOne() {
    EmptyDb e;
    // In dialect 1 a double-quoted word is a string literal and DATE keeps the time.
    QCOMPARE(e.db().value("SELECT \"abc\" FROM RDB$DATABASE").toString(), QString("abc"));
    const QVariant now =
        e.db().value("SELECT CAST('2026-01-02 03:04:05' AS DATE) FROM RDB$DATABASE");
    QCOMPARE(now.toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QVERIFY(e.db().value("SELECT COUNT(*) FROM RDB$DATABASE").toLongLong() == 1);
}

void TestDatabase::commitRetainingIsVisibleToSecondAttachment() {
    TestDb t;
    makeTable(t.db());
    auto other = t.attachAgain();
    t.db().execute("INSERT INTO T (ID, S) VALUES (1, 'x')");
    QCOMPARE(other->value("SELECT COUNT(*) FROM T").toLongLong(), 0LL);
    t.db().commitRetaining();
    QCOMPARE(other->value("SELECT COUNT(*) FROM T").toLongLong(), 1LL);
    // The transaction is still usable after commit-retaining.
    t.db().execute("INSERT INTO T (ID, S) VALUES (2, 'y')");
    t.db().commitRetaining();
    QCOMPARE(other->value("SELECT COUNT(*) FROM T").toLongLong(), 2LL);
}

void TestDatabase::countsOtherAttachments() {
    TestDb t;
    QCOMPARE(t.db().otherAttachmentCount(), 0);
    {
        auto other = t.attachAgain();
        auto third = t.attachAgain();
        QCOMPARE(t.db().otherAttachmentCount(), 2);
        // Asked again in the same long-lived transaction: not a stale snapshot.
        third.reset();
        QCOMPARE(t.db().otherAttachmentCount(), 1);
        QCOMPARE(other->otherAttachmentCount(), 1);
    }
    QCOMPARE(t.db().otherAttachmentCount(), 0);
}

void TestDatabase::rollbackDiscards() {
    EmptyDb e;
    makeTable(e.db());
    e.db().execute("INSERT INTO T (ID) VALUES (1)");
    e.db().rollback();
    QCOMPARE(e.db().value("SELECT COUNT(*) FROM T").toLongLong(), 0LL);
}

void TestDatabase::scopedTransactionRollsBack() {
    EmptyDb e;
    makeTable(e.db());
    {
        TransactionScope scope(e.db());
        e.db().execute("INSERT INTO T (ID) VALUES (1)", {}, &scope.transaction());
    }
    {
        TransactionScope scope(e.db());
        e.db().execute("INSERT INTO T (ID) VALUES (2)", {}, &scope.transaction());
        scope.commit();
    }
    QCOMPARE(e.db().value("SELECT LIST(ID) FROM T").toString(), QString("2"));
}

void TestDatabase::serverErrorTextPassesThrough() {
    EmptyDb e;
    makeTable(e.db());
    e.db().execute("INSERT INTO T (ID) VALUES (1)");
    try {
        e.db().execute("INSERT INTO T (ID) VALUES (1)");
        QFAIL("duplicate key accepted");
    } catch (const DbError& err) {
        QVERIFY2(err.message().contains("violation of PRIMARY or UNIQUE KEY constraint"),
                 qPrintable(err.message()));
    }
    try {
        e.db().execute("SELEC 1 FROM RDB$DATABASE");
        QFAIL("bad SQL accepted");
    } catch (const DbError& err) {
        QVERIFY2(err.message().contains("Token unknown"), qPrintable(err.message()));
    }
}

void TestDatabase::missingFileNamesPath() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nothing.gdb");
    Database db;
    try {
        db.open(path);
        QFAIL("opened a missing file");
    } catch (const DbError& err) {
        QVERIFY(err.message().contains(path));
    }
    QVERIFY(!QFile::exists(path));
    // A server that does not answer names the path too.
    try {
        db.open("127.0.0.1/1:" + path);
        QFAIL("opened through a server that is not there");
    } catch (const DbError& err) {
        QVERIFY2(err.message().contains(path), qPrintable(err.message()));
    }
}

void TestDatabase::namedParameters() {
    EmptyDb e;
    makeTable(e.db());
    Statement ins(e.db(), "INSERT INTO T (ID, S, C) VALUES (:ID, :S, :S) -- :NOTAPARAM");
    QCOMPARE(ins.paramNames(), QStringList({"ID", "S"}));
    for (int i = 1; i <= 3; ++i) {
        ins.bind("id", i);
        ins.bind("S", QString("v%1").arg(i));
        ins.execute();
    }
    QCOMPARE(e.db()
                 .value("SELECT C FROM T WHERE ID = :ID AND S = ':x' OR ID = :ID", {{"ID", 2}})
                 .toString(),
             QString("v2"));
    Statement sel(e.db(), "SELECT ID, S FROM T ORDER BY ID");
    sel.execute();
    int n = 0;
    while (sel.next()) ++n;
    QCOMPARE(n, 3);
    QCOMPARE(sel.columns().at(1).charLength, 60);
    // Re-executing a prepared statement works.
    sel.execute();
    QVERIFY(sel.next());
    QCOMPARE(sel.value("S").toString(), QString("v1"));
}

void TestDatabase::metadata() {
    EmptyDb e;
    makeTable(e.db());
    QVERIFY(e.db().tableExists("t"));
    QVERIFY(!e.db().tableExists("T'; DROP TABLE T"));
    QCOMPARE(e.db().primaryKey("T"), QStringList{"ID"});
    QVERIFY(e.db().columnNames("T").contains("DT"));
    QVERIFY_THROWS_EXCEPTION(DbError, e.db().checkedTable("NOPE"));
    // Definitions are kept between lookups; a change made through the
    // connection is seen at once, committed or undone.
    Database& db = e.db();
    QVERIFY(db.columnExists("T", "DT"));
    db.execute("CREATE TABLE U (K INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
    db.commit();
    QCOMPARE(db.checkedTable("u"), QString("U"));
    QCOMPARE(db.primaryKey("U"), QStringList{"K"});
    QVERIFY(db.columnExists("U", "V"));
    db.execute("ALTER TABLE U DROP V");
    db.commit();
    QVERIFY(!db.columnExists("U", "V"));
    db.execute("DROP TABLE U");
    db.commit();
    QVERIFY_THROWS_EXCEPTION(DbError, db.checkedTable("U"));
    QVERIFY(db.primaryKey("U").isEmpty());
    db.execute("CREATE TABLE W (K INTEGER)");
    db.rollback();
    QVERIFY(!db.tableExists("W"));
}

void TestDatabase::splitScript_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two") << "A;\nB;\n" << QStringList{"A", "B"};
    QTest::newRow("quoted") << "INSERT 'a;b';\n" << QStringList{"INSERT 'a;b'"};
    QTest::newRow("comment") << "A -- x;y\n;B /* ; */;" << QStringList{"A -- x;y", "B /* ; */"};
    QTest::newRow("set term") << "SET TERM ^ ;\nCREATE P AS BEGIN X; END^\nSET TERM ; ^\nC;"
                              << QStringList{"CREATE P AS BEGIN X; END", "C"};
    QTest::newRow("comment before set term")
        << "-- procs\nSET TERM ^ ;\nP;^\nSET TERM ; ^" << QStringList{"P;"};
    QTest::newRow("blank tail") << "A;\n  \n\t" << QStringList{"A"};
    QTest::newRow("comment only") << "-- nothing\n" << QStringList{};
}

void TestDatabase::splitScript() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlScript(script), statements);
}

void TestDatabase::mkdbBuildsAndRefusesOverwrite() {
    QTemporaryDir dir;
    const QString tool = QFileInfo(QString(RAVLO_SHIPPED_DB)).absolutePath() + "/ravlo-mkdb";
    const QString path = dir.filePath("new.gdb");
    QCOMPARE(QProcess::execute(tool, {path}), 0);
    // Readable by every user, whatever the builder's umask and the engine's
    // own mode for new files; the build's pristine copy as well.
    const QFile::Permissions shipped = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QCOMPARE(QFileInfo(path).permissions(), shipped);
    QCOMPARE(QFileInfo(QString(RAVLO_SHIPPED_DB)).permissions(), shipped);
    {
        Database db;
        db.open(path);
        QVERIFY(!db.tableNames().isEmpty());
        for (const QString& t : db.tableNames())
            db.value(QString("SELECT COUNT(*) FROM %1").arg(db.checkedTable(t)));
        db.close();
    }
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QCOMPARE(QProcess::execute(tool, {path}), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// The texts of the statements the engine holds prepared for db's attachment.
static QStringList preparedStatements(Database& db) {
    // The monitoring tables hold one snapshot per transaction.
    Transaction tr(db);
    Statement s(db,
                "SELECT MON$SQL_TEXT FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                "CURRENT_CONNECTION",
                &tr);
    s.execute();
    QStringList texts;
    while (s.next()) texts << s.value(0).toString();
    s.closeCursor();
    tr.commit();
    return texts;
}

// A full statement cache lets the statement used least recently go, one at a
// time; the others stay prepared.
void TestDatabase::statementCacheDropsLeastRecentlyUsed() {
    TestDb t;
    Database& db = t.db();
    const auto text = [](int i) { return QString("SELECT %1 FROM RDB$DATABASE").arg(i); };
    const int places = int(Database::kCachedStatements);
    for (int i = 0; i < places; ++i) QCOMPARE(db.value(text(i)).toInt(), i);
    QCOMPARE(db.value(text(0)).toInt(), 0);  // now the most recent
    QCOMPARE(db.value(text(places)).toInt(), places);
    const QStringList prepared = preparedStatements(db);
    QVERIFY(prepared.contains(text(0)));
    QVERIFY(!prepared.contains(text(1)));
    for (int i = 2; i <= places; ++i) QVERIFY2(prepared.contains(text(i)), qPrintable(text(i)));
}

// Forced writes go off for the scope, with the marker beside the file, and
// come on again when it ends, by end() or by an exception; open datasets are
// open again afterwards with their parameters, a pending edit posted.
void TestDatabase::bulkWritesScopeTurnsForcedWritesBackOn() {
    TestDb t;
    Database& db = t.db();
    QVERIFY(ForcedWrites(db));
    makeTable(db);
    db.execute("INSERT INTO T (ID, S) VALUES (1, 'one')");
    db.execute("INSERT INTO T (ID, S) VALUES (2, 'two')");
    db.commitRetaining();
    Query q(db, "SELECT ID, S FROM T WHERE ID = :ID");
    q.setWriteBack("T", {"ID"}, {"S"});
    q.setParam("ID", 2);
    q.open();
    q.edit();
    q.fieldByName("S")->setValue("edited");
    const QString marker = BulkWritesMarker(t.path());
    {
        BulkWritesScope scope(db);
        QVERIFY(scope.active());
        QVERIFY(!ForcedWrites(db));
        QVERIFY(QFile::exists(marker));
        QVERIFY(BulkWritesRunning(t.path()));
        QVERIFY(!q.isActive());
        db.execute("INSERT INTO T (ID, S) VALUES (3, 'three')");
        db.commitRetaining();
        scope.end();
        QVERIFY(ForcedWrites(db));
        QVERIFY(!QFile::exists(marker));
        QVERIFY(!BulkWritesRunning(t.path()));
        QVERIFY(q.isActive());
        QCOMPARE(q.fieldByName("S")->asString(), QString("edited"));
    }
    QCOMPARE(db.value("SELECT COUNT(*) FROM T").toInt(), 3);
    try {
        BulkWritesScope scope(db);
        QVERIFY(!ForcedWrites(db));
        throw RavloError("the work failed");
    } catch (const RavloError&) {
    }
    QVERIFY(ForcedWrites(db));
    QVERIFY(!QFile::exists(marker));
    QVERIFY(q.isActive());
}

// The engine changes forced writes by opening the file anew, which would race
// with another attachment's page writes: beside one they stay as they are.
void TestDatabase::bulkWritesStayOnBesideAnotherAttachment() {
    TestDb t;
    auto other = t.attachAgain();
    BulkWritesScope scope(t.db());
    QVERIFY(!scope.active());
    QVERIFY(ForcedWrites(t.db()));
    QVERIFY(!QFile::exists(BulkWritesMarker(t.path())));
}

// Bulk work killed with forced writes off leaves its marker: the next attach
// turns them on before anything else and removes it.
void TestDatabase::markerTurnsForcedWritesOnAtAttach() {
    QTemporaryDir dir;
    for (const bool withMarker : {true, false}) {
        const QString path = dir.filePath(withMarker ? "left.fdb" : "scratch.fdb");
        {
            Database db;
            db.create(path, 8192, false);
            QVERIFY(!ForcedWrites(db));
        }
        QFile marker(BulkWritesMarker(path));
        if (withMarker) {
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.close();
        }
        // Without a marker a database keeps what it has.
        Database db;
        db.open(path);
        QCOMPARE(ForcedWrites(db), withMarker);
        QVERIFY(!marker.exists());
    }
}

QTEST_GUILESS_MAIN(TestDatabase)
void TestDatabase::rawCursorReadsAWholeTable_data() {
    QTest::addColumn<int>("rows");
    // A whole table comes several rows to a message (32 of this one): none,
    // fewer than a message, a full one and one more, and full ones only.
    for (const int rows : {0, 1, 31, 32, 33, 64, 65, 100}) QTest::addRow("%d rows", rows) << rows;
}

// Every row of a table read whole comes once, with its values in the places
// the select's layout gives them.
void TestDatabase::rawCursorReadsAWholeTable() {
    QFETCH(int, rows);
    EmptyDb e;
    Database& db = e.db();
    db.execute("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    db.commitRetaining();
    Statement insert(db, "INSERT INTO R (ID, NAME) VALUES (:ID, :NAME)");
    for (int id = 0; id < rows; ++id) {
        insert.bind(
            {{"ID", id}, {"NAME", id % 7 ? QVariant(QString("row %1").arg(id)) : QVariant()}});
        insert.execute();
    }
    db.commitRetaining();
    RawCursor cursor(db, "select * from R");
    QVERIFY(cursor.readsWholeTable());
    std::vector<unsigned char> message(cursor.messageLength());
    const RawCursor::Place id = cursor.places()[0];
    const RawCursor::Place name = cursor.places()[1];
    QList<int> seen;
    while (cursor.fetch(message.data())) {
        const unsigned char* m = message.data();
        const int key = *reinterpret_cast<const int*>(m + id.offset);
        seen.append(key);
        const bool null = *reinterpret_cast<const short*>(m + name.nullOffset) != 0;
        QCOMPARE(null, key % 7 == 0);
        if (!null) {
            const auto length = *reinterpret_cast<const unsigned short*>(m + name.offset);
            QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(m + name.offset + 2), length),
                     QString("row %1").arg(key));
        }
    }
    QVERIFY(!cursor.fetch(message.data()));
    std::sort(seen.begin(), seen.end());
    QList<int> all;
    for (int key = 0; key < rows; ++key) all.append(key);
    QCOMPARE(seen, all);
}

#include "tst_database.moc"
