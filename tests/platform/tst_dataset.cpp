/*
 * Checks how datasets behave towards the code that uses them: events, states, navigation,
 * conversion of values, filters, links between master and detail, and what reaches the database on
 * a post. A MemTable serves where no server is needed. The other tests fill PART and ITEM through
 * makeParts in a new database and work on them with Table and Query. Many of them then read the
 * database directly with SQL, so that the dataset's view and the stored rows are checked apart
 * from each other.
 */
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <limits>

#include "TestDb.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/DateText.h"
#include "platform/db/Decimal.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

// As Qt Test requires, a slot ending in _data fills the table for the slot of the same name. Each
// test builds its own datasets and database, so none depends on rows left behind by another.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void eventOrder_data();
    void eventOrder();
    void navigationFlags();
    void deleteWalkEndsAtEof();
    void fieldConversion_data();
    void fieldConversion();
    void validateAndChangeCallbacks();
    void postWritesOnlyChangedColumns();
    void insertReadsBackTriggerValues();
    void constraintErrorKeepsEdit();
    void postErrorHandler_data();
    void postErrorHandler();
    void requiredField();
    void locate_data();
    void locate();
    void filtersAndBookmarks();
    void keyFilterFetchesOnlyItsRows();
    void calculatedFields();
    void lookupField();
    void masterDetailQuery();
    void masterDetailTable();
    void masterDetailMemTable();
    void editableQuery();
    void queryChangeOfAGoneRowFails();
    void readOnlyQueryRefusesEdits();
    void controlsDisabledAreCounted();
    void reconnectReopensWithParameters();
    void memTableKeepsRowsAndSorts();
    void datasetOutlivesDatabase();
    void twoDigitYears_data();
    void twoDigitYears();
};

namespace {

// Three rows: ID 1..3, NAME, QTY.
void fillMem(MemTable& t) {
    // Fields have to be defined before open, since an open MemTable refuses new ones, as
    // memTableKeepsRowsAndSorts shows. The final first() puts the cursor on ID 1, where the tests
    // expect to start. The lower-case "nut" among capitalised names makes differences of case
    // visible in sorting and searching.
    t.addField("ID", ColumnType::Integer);
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("QTY", ColumnType::Integer);
    t.open();
    t.appendRecord({1, "Bolt", 10});
    t.appendRecord({2, "nut", 20});
    t.appendRecord({3, "Washer", 30});
    t.first();
}

void recordEvents(Dataset& d, QStringList& log) {
    // Makes a handler that only adds its name to the caller's list. The list is held by reference,
    // so it must be alive whenever the dataset fires an event.
    auto add = [&log](const char* name) { return [&log, name](Dataset&) { log << name; }; };
    d.beforeOpen = add("beforeOpen");
    d.afterOpen = add("afterOpen");
    d.beforeClose = add("beforeClose");
    d.afterClose = add("afterClose");
    d.beforeInsert = add("beforeInsert");
    d.onNewRecord = add("newRecord");
    d.afterInsert = add("afterInsert");
    d.beforeEdit = add("beforeEdit");
    d.afterEdit = add("afterEdit");
    d.beforePost = add("beforePost");
    d.afterPost = add("afterPost");
    d.beforeCancel = add("beforeCancel");
    d.afterCancel = add("afterCancel");
    d.beforeDelete = add("beforeDelete");
    d.afterDelete = add("afterDelete");
    d.beforeScroll = add("beforeScroll");
    d.afterScroll = add("afterScroll");
}

void makeParts(Database& db) {
    // The CHECK on QTY gives the tests a way to make the server refuse a post, and the default on
    // NOTE gives them a value that only the server supplies.
    db.execute(
        "CREATE TABLE PART (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
        "QTY INTEGER CHECK (QTY >= 0), NOTE VARCHAR(40) DEFAULT 'new', MEMO BLOB SUB_TYPE 1)");
    db.execute(
        "CREATE TABLE ITEM (PART_ID INTEGER NOT NULL, SEQ INTEGER NOT NULL, TXT VARCHAR(20), "
        "PRIMARY KEY (PART_ID, SEQ))");
    // The new tables are committed before rows go in, because Firebird does not let a transaction
    // use a table it has just created.
    db.commitRetaining();
    // Part n has the quantity 10n. Parts 1 and 2 get two items and one, with texts such as 1.2 for
    // part 1, item 2, while part 3 gets none and so serves as the empty detail.
    for (int i = 1; i <= 3; ++i)
        db.execute("INSERT INTO PART (ID, NAME, QTY) VALUES (:I, :N, :Q)",
                   {{"I", i}, {"N", QString("Part %1").arg(i)}, {"Q", i * 10}});
    const QList<QPair<int, int>> items = {{1, 1}, {1, 2}, {2, 1}};
    for (const auto& [p, s] : items)
        db.execute("INSERT INTO ITEM (PART_ID, SEQ, TXT) VALUES (:P, :S, :T)",
                   {{"P", p}, {"S", s}, {"T", QString("%1.%2").arg(p).arg(s)}});
    db.commitRetaining();
}

QStringList columnOf(Dataset& d, const QString& field) {
    QStringList out;
    // Rows are addressed by index, without a call that moves the cursor, so a test can look at a
    // column halfway through its own navigation. The cells come as text, where a missing value
    // shows as an empty string.
    for (int r = 0; r < d.rowCount(); ++r) out << d.textAt(r, d.fieldByName(field));
    return out;
}

}  // namespace

void TestDataset::eventOrder_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("state");
    const int browse = int(Dataset::State::Browse), edit = int(Dataset::State::Edit),
              insert = int(Dataset::State::Insert), inactive = int(Dataset::State::Inactive);
    // Closing and opening again also fires afterScroll at the end, since the cursor then arrives
    // on a row.
    QTest::newRow("open") << "close open"
                          << "beforeClose afterClose beforeOpen afterOpen afterScroll" << browse;
    QTest::newRow("edit") << "edit"
                          << "beforeEdit afterEdit" << edit;
    // A second edit in the same record does nothing, so its events appear once.
    QTest::newRow("edit twice") << "edit edit"
                                << "beforeEdit afterEdit" << edit;
    QTest::newRow("post") << "edit set post"
                          << "beforeEdit afterEdit beforePost afterPost" << browse;
    QTest::newRow("cancel") << "edit set cancel"
                            << "beforeEdit afterEdit beforeCancel afterCancel" << browse;
    // The insert leaves the current row, so beforeScroll comes ahead of newRecord, and afterScroll
    // follows only when the new record is ready.
    QTest::newRow("insert") << "insert"
                            << "beforeInsert beforeScroll newRecord afterInsert afterScroll"
                            << insert;
    QTest::newRow("append post") << "append set post"
                                 << "beforeInsert beforeScroll newRecord afterInsert afterScroll "
                                    "beforePost afterPost"
                                 << browse;
    QTest::newRow("delete") << "delete"
                            << "beforeDelete beforeScroll afterDelete afterScroll" << browse;
    QTest::newRow("next") << "next"
                          << "beforeScroll afterScroll" << browse;
    // Leaving a record decides its fate by whether something was set: a changed one is posted
    // before the cursor moves, an unchanged one, as in the next case, is cancelled.
    QTest::newRow("next posts modified edit")
        << "edit set next"
        << "beforeEdit afterEdit beforePost afterPost beforeScroll afterScroll" << browse;
    QTest::newRow("next drops unmodified edit")
        << "edit next"
        << "beforeEdit afterEdit beforeCancel afterCancel beforeScroll afterScroll" << browse;
    QTest::newRow("insert drops unmodified insert")
        << "insert insert"
        << "beforeInsert beforeScroll newRecord afterInsert afterScroll beforeCancel afterCancel "
           "beforeInsert beforeScroll newRecord afterInsert afterScroll"
        << insert;
    // There is no stored row to delete yet, so the delete fires the cancel events and none of its
    // own.
    QTest::newRow("delete in insert cancels") << "insert delete"
                                              << "beforeInsert beforeScroll newRecord afterInsert "
                                                 "afterScroll beforeCancel afterCancel"
                                              << browse;
    // A close drops the change without the cancel events, and a changed record is not posted
    // either, unlike on next.
    QTest::newRow("close drops edit") << "edit set close"
                                      << "beforeEdit afterEdit beforeClose afterClose" << inactive;
    // With no row to edit, edit turns into an insert and ends in the Insert state.
    QTest::newRow("empty edit inserts")
        << "empty edit"
        << "beforeInsert beforeScroll newRecord afterInsert afterScroll" << insert;
}

void TestDataset::eventOrder() {
    QFETCH(QString, steps);
    QFETCH(QString, events);
    QFETCH(int, state);
    MemTable t;
    fillMem(t);
    QStringList log;
    recordEvents(t, log);
    // The values start at 100, away from the IDs 1 to 3, so each one is a real change to the
    // record.
    int next = 100;
    // The steps are separated by single blanks and run in order. A word not listed here does
    // nothing, so a new step needs its own branch.
    for (const QString& s : steps.split(' ')) {
        if (s == "open")
            t.open();
        else if (s == "close")
            t.close();
        else if (s == "edit")
            t.edit();
        else if (s == "set")
            t.fieldByName("ID")->setValue(next++);
        else if (s == "post")
            t.post();
        else if (s == "cancel")
            t.cancel();
        else if (s == "insert")
            t.insert();
        else if (s == "append")
            t.append();
        else if (s == "delete")
            t.remove();
        else if (s == "next")
            t.next();
        else if (s == "empty") {
            // Emptying the table is only preparation, so whatever events it fired are dropped from
            // the log.
            t.emptyTable();
            log.clear();
        }
    }
    QCOMPARE(log.join(' '), events);
    QCOMPARE(int(t.state()), state);
}

void TestDataset::navigationFlags() {
    MemTable t;
    fillMem(t);
    QVERIFY(t.bof());
    QVERIFY(!t.eof());
    QCOMPARE(t.recNo(), 1);
    // A move before the first row leaves the cursor where it is.
    t.prior();
    QVERIFY(t.bof());
    QCOMPARE(t.recNo(), 1);
    // Two moves reach the third and last row, but the end flag is not set by arriving there. Only
    // the next attempt to go further sets it, with the record number staying at 3. Loops of the
    // form used below depend on this, or they would miss the last row.
    t.next();
    t.next();
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("NAME")->asString(), QString("Washer"));
    t.next();
    QVERIFY(t.eof());
    QCOMPARE(t.recNo(), 3);
    QStringList walked;
    for (t.first(); !t.eof(); t.next()) walked << t.fieldByName("NAME")->asString();
    QCOMPARE(walked, QStringList({"Bolt", "nut", "Washer"}));
    t.setRecNo(2);
    const Bookmark b = t.bookmark();
    t.last();
    t.gotoBookmark(b);
    QCOMPARE(t.fieldByName("ID")->asInteger(), 2);
    // Deleting the row makes its bookmark invalid, so jumping to it throws instead of landing on
    // the row that has taken its place.
    t.remove();
    QVERIFY(!t.isBookmarkValid(b));
    QVERIFY_THROWS_EXCEPTION(RavloError, t.gotoBookmark(b));
    QCOMPARE(t.fieldByName("ID")->asInteger(), 3);  // the row that followed
    QCOMPARE(t.recordCount(), 2);
}

void TestDataset::deleteWalkEndsAtEof() {
    // Deleting rows while walking must neither skip a row nor loop forever.
    MemTable t;
    fillMem(t);
    // The last row has no name and an even ID, so the walk also ends with a deletion at the end of
    // the table.
    t.appendRecord({4, QVariant(), 40});
    t.first();
    int steps = 0;
    // A delete already brings up the following row, so the loop must not call next as well:
    // removing ID 2 shows ID 3 at once. The limit of 20 steps, well above the four rows, turns an
    // endless loop into a failed test.
    while (!t.eof() && ++steps < 20) {
        if (t.fieldByName("ID")->asInteger() % 2 == 0 || t.fieldByName("NAME")->isNull())
            t.remove();
        else
            t.next();
    }
    QVERIFY(steps < 20);
    QCOMPARE(columnOf(t, "ID"), QStringList({"1", "3"}));
}

void TestDataset::fieldConversion_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    // The column has three meanings: an invalid QVariant for a refused input, a nullptr value for
    // a field left null, and anything else for the value expected in the field.
    QTest::addColumn<QVariant>("stored");  // invalid: refused
    const int txt = int(ColumnType::Text), in = int(ColumnType::Integer),
              fl = int(ColumnType::Float), dt = int(ColumnType::DateTime),
              bo = int(ColumnType::Boolean);
    QTest::newRow("int from text") << in << QVariant("42") << QVariant(42);
    QTest::newRow("int from bad text") << in << QVariant("abc") << QVariant();
    // A fraction is rounded to the nearest whole number, not cut off, so 2.6 becomes 3.
    QTest::newRow("int from double rounds") << in << QVariant(2.6) << QVariant(3);
    // The value is 2^40, which fits the incoming 64-bit type but not the 32-bit field.
    QTest::newRow("int too big") << in << QVariant(qlonglong(1) << 40) << QVariant();
    QTest::newRow("int empty text is null") << in << QVariant("") << QVariant::fromValue(nullptr);
    // 64-bit integers are taken exactly up to both limits, whatever they arrive as.
    const int bi = int(ColumnType::BigInt);
    const qlonglong lo = std::numeric_limits<qlonglong>::min();
    const qlonglong hi = std::numeric_limits<qlonglong>::max();
    QTest::newRow("bigint lowest") << bi << QVariant(lo) << QVariant(lo);
    QTest::newRow("bigint highest") << bi << QVariant(hi) << QVariant(hi);
    QTest::newRow("bigint near highest") << bi << QVariant(hi - 1) << QVariant(hi - 1);
    // The highest signed value arrives as an unsigned number and must be accepted, while the next
    // case is one larger and would turn negative in a careless cast.
    QTest::newRow("bigint highest unsigned") << bi << QVariant(qulonglong(hi)) << QVariant(hi);
    QTest::newRow("bigint one past highest") << bi << QVariant(qulonglong(hi) + 1) << QVariant();
    QTest::newRow("bigint lowest text") << bi << QVariant("-9223372036854775808") << QVariant(lo);
    QTest::newRow("bigint one past lowest text")
        << bi << QVariant("-9223372036854775809") << QVariant();
    QTest::newRow("bigint one past highest text")
        << bi << QVariant("9223372036854775808") << QVariant();
    // The hexadecimal literals give exact powers of two: 2^62 fits, -2^63 is just the lowest value
    // and 2^63 is one too many. The highest value has no exact double and rounds up to 2^63, so a
    // limit check against it as a double would let 2^63 through.
    QTest::newRow("bigint whole double") << bi << QVariant(0x1p62) << QVariant(qlonglong(1) << 62);
    QTest::newRow("bigint double lowest") << bi << QVariant(-0x1p63) << QVariant(lo);
    QTest::newRow("bigint double one past highest") << bi << QVariant(0x1p63) << QVariant();
    // Halves are rounded away from zero, so -2.5 becomes -3.
    QTest::newRow("bigint double with fraction rounds") << bi << QVariant(-2.5) << QVariant(-3LL);
    QTest::newRow("bigint double infinite")
        << bi << QVariant(std::numeric_limits<double>::infinity()) << QVariant();
    QTest::newRow("bigint double nan")
        << bi << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant();
    QTest::newRow("bigint decimal highest")
        << bi << QVariant::fromValue(*Decimal::parse(u"9223372036854775807.0")) << QVariant(hi);
    // The digits before the point still fit, but rounding the half would go one past the highest
    // value, so it is refused.
    QTest::newRow("bigint decimal past highest")
        << bi << QVariant::fromValue(*Decimal::parse(u"9223372036854775807.5")) << QVariant();
    QTest::newRow("bigint decimal lowest")
        << bi << QVariant::fromValue(*Decimal::parse(u"-9223372036854775808")) << QVariant(lo);
    QTest::newRow("bigint decimal past lowest")
        << bi << QVariant::fromValue(*Decimal::parse(u"-9223372036854775809")) << QVariant();
    QTest::newRow("int highest from bigint")
        << in << QVariant(qlonglong(INT_MAX)) << QVariant(INT_MAX);
    QTest::newRow("int one past highest") << in << QVariant(qlonglong(INT_MAX) + 1) << QVariant();
    QTest::newRow("float from text") << fl << QVariant("1.5") << QVariant(1.5);
    QTest::newRow("float from bad text") << fl << QVariant("1,2,3x") << QVariant();
    // Dates in text have the month first: 2/3/2026 is 3 February.
    QTest::newRow("date from text")
        << dt << QVariant("2/3/2026") << QVariant(QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    QTest::newRow("date from bad text") << dt << QVariant("31/31/2026") << QVariant();
    QTest::newRow("text from int") << txt << QVariant(7) << QVariant("7");
    QTest::newRow("bool from T") << bo << QVariant("T") << QVariant(true);
    QTest::newRow("bool from junk") << bo << QVariant("maybe") << QVariant();
}

void TestDataset::fieldConversion() {
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    MemTable t;
    t.addField("F", ColumnType(type), 10);
    t.open();
    // A value can be set only in a record being edited or inserted, so an empty one is appended
    // and is never posted.
    t.append();
    Field* f = t.fieldByName("F");
    if (!stored.isValid()) {
        try {
            f->setValue(input);
            QFAIL("accepted");
        } catch (const RavloError& e) {
            // The message must name the field, and a refused value must leave the new record's
            // field null rather than half converted.
            QVERIFY2(e.message().contains("'F'"), qPrintable(e.message()));
            QVERIFY(f->isNull());
        }
        return;
    }
    f->setValue(input);
    if (stored.typeId() == QMetaType::Nullptr)
        QVERIFY(f->isNull());
    else
        QCOMPARE(f->value(), stored);
}

void TestDataset::validateAndChangeCallbacks() {
    MemTable t;
    fillMem(t);
    Field* qty = t.fieldByName("QTY");
    QStringList changes;
    // The check runs before the value is stored. When it throws on 500 the field keeps its 50, and
    // the change handler has been called for the 50 only.
    qty->onValidate = [](Field& f, const QVariant& v) {
        if (v.toInt() > 100)
            throw RavloError(QString("%1 may not exceed 100.").arg(f.displayLabel()));
    };
    qty->onChange = [&changes](Field& f) { changes << f.asString(); };
    t.edit();
    qty->setValue(50);
    QVERIFY_THROWS_EXCEPTION(RavloError, qty->setValue(500));
    QCOMPARE(qty->asInteger(), 50);
    QCOMPARE(changes, QStringList({"50"}));
    // Get-text and set-text: the field shows and takes another form of its value.
    Field* name = t.fieldByName("NAME");
    // These two handlers stand between the field and its display. Setting the text "MIXED Case"
    // stores "mixed case", which asString gives back, while text() shows "MIXED CASE".
    name->onGetText = [](const Field& f) { return f.asString().toUpper(); };
    name->onSetText = [](Field& f, const QString& s) { f.setValue(s.toLower()); };
    name->setText("MIXED Case");
    QCOMPARE(name->asString(), QString("mixed case"));
    QCOMPARE(name->text(), QString("MIXED CASE"));
}

void TestDataset::postWritesOnlyChangedColumns() {
    EmptyDb e;
    makeParts(e.db());
    Table t(e.db(), "PART");
    // The order by ID puts part 1 first, so the edit after the open hits the row that has just
    // been changed in the database.
    t.setIndexFieldNames("ID");
    t.open();
    // Another writer changes QTY after the rows were read.
    e.db().execute("UPDATE PART SET QTY = 99 WHERE ID = 1");
    t.edit();
    t.fieldByName("NAME")->setValue("Renamed");
    QCOMPARE(t.fieldByName("NAME")->oldValue(), QVariant("Part 1"));
    t.post();
    // The dataset still held a QTY of 10 when it posted. Had it written all the columns, the 99 of
    // the other writer would be gone.
    QCOMPARE(e.db().rows("SELECT NAME, QTY FROM PART WHERE ID = 1"),
             QList<QVariantList>({{"Renamed", 99}}));
    // Forced refresh: the posted row shows what is stored.
    QCOMPARE(t.fieldByName("QTY")->asInteger(), 99);
    // A name with a quote is a value like any other.
    t.edit();
    // The quote would end a string literal if the value were pasted into the SQL text.
    t.fieldByName("NAME")->setValue("O'Brien");
    t.post();
    QCOMPARE(e.db().value("SELECT NAME FROM PART WHERE ID = 1").toString(), QString("O'Brien"));
    t.last();
    t.remove();
    QCOMPARE(e.db().value("SELECT COUNT(*) FROM PART").toInt(), 2);
}

void TestDataset::insertReadsBackTriggerValues() {
    EmptyDb e;
    makeParts(e.db());
    e.db().execute("CREATE GENERATOR GEN_PART");
    // The trigger adds 1 to the generator, so the first row inserted without an ID gets 101. ID is
    // NOT NULL, which works out because the trigger runs before the insert and fills it.
    e.db().execute("SET GENERATOR GEN_PART TO 100");
    e.db().execute(
        "CREATE TRIGGER PART_BI FOR PART BEFORE INSERT AS BEGIN "
        "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_PART, 1); END");
    // The trigger and the generator are committed before the table that depends on them is opened.
    e.db().commitRetaining();
    Table t(e.db(), "PART");
    t.open();
    t.append();
    t.fieldByName("NAME")->setValue("Made");
    t.fieldByName("MEMO")->setValue(QString("long\ntext"));
    t.post();
    // The dataset was never given this ID, so it can only come from reading the stored row back.
    // NOTE gets its default only if the INSERT leaves the untouched column out, because an
    // explicit null would replace the default.
    QCOMPARE(t.fieldByName("ID")->asInteger(), 101);
    QCOMPARE(t.fieldByName("NOTE")->asString(), QString("new"));  // the column default
    QCOMPARE(t.recordCount(), 4);
    QCOMPARE(e.db().value("SELECT MEMO FROM PART WHERE ID = 101").toString(),
             QString("long\ntext"));
}

void TestDataset::constraintErrorKeepsEdit() {
    EmptyDb e;
    makeParts(e.db());
    Table t(e.db(), "PART");
    t.setIndexFieldNames("ID");
    t.open();
    t.edit();
    t.fieldByName("QTY")->setValue(-5);
    t.fieldByName("NAME")->setValue("Typed");
    try {
        t.post();
        QFAIL("posted");
    } catch (const DbError& err) {
        // The wording comes from the server, so either of the two words is accepted, in any case.
        QVERIFY2(err.message().contains("CHECK", Qt::CaseInsensitive) ||
                     err.message().contains("constraint", Qt::CaseInsensitive),
                 qPrintable(err.message()));
    }
    // A failed post must not cost the user what was typed: the record stays in edit with both new
    // values. Only cancel brings back the values read from the table.
    QCOMPARE(t.state(), Dataset::State::Edit);
    QCOMPARE(t.fieldByName("QTY")->asInteger(), -5);
    QCOMPARE(t.fieldByName("NAME")->asString(), QString("Typed"));
    t.cancel();
    QCOMPARE(t.fieldByName("QTY")->asInteger(), 10);
    QCOMPARE(t.fieldByName("NAME")->asString(), QString("Part 1"));
    QCOMPARE(e.db().value("SELECT QTY FROM PART WHERE ID = 1").toInt(), 10);
    // A duplicate key is refused the same way and the new row stays.
    t.append();
    t.fieldByName("ID")->setValue(2);
    QVERIFY_THROWS_EXCEPTION(DbError, t.post());
    QCOMPARE(t.state(), Dataset::State::Insert);
    QCOMPARE(t.fieldByName("ID")->asInteger(), 2);
}

void TestDataset::postErrorHandler_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("throwsDbError");
    QTest::addColumn<bool>("posted");
    QTest::newRow("fail") << int(Dataset::ErrorAction::Fail) << true << false;
    QTest::newRow("abort") << int(Dataset::ErrorAction::Abort) << false << false;
    // Retry is the one answer that ends with a posted record. Fail lets the database error
    // through, and Abort replaces it with OperationAborted.
    QTest::newRow("retry after fixing") << int(Dataset::ErrorAction::Retry) << false << true;
}

void TestDataset::postErrorHandler() {
    QFETCH(int, action);
    QFETCH(bool, throwsDbError);
    QFETCH(bool, posted);
    EmptyDb e;
    makeParts(e.db());
    Table t(e.db(), "PART");
    t.setIndexFieldNames("ID");
    t.open();
    QString seen;
    t.onPostError = [&](Dataset& d, const RavloError& err) {
        seen = err.message();
        // The handler must correct the value before it asks for another try, since -1 would break
        // the CHECK each time.
        if (Dataset::ErrorAction(action) == Dataset::ErrorAction::Retry)
            d.fieldByName("QTY")->setValue(1);
        return Dataset::ErrorAction(action);
    };
    t.edit();
    t.fieldByName("QTY")->setValue(-1);
    bool gotDb = false, gotAbort = false;
    try {
        t.post();
    } catch (const DbError&) {
        gotDb = true;
    } catch (const OperationAborted&) {
        gotAbort = true;
    }
    QVERIFY(!seen.isEmpty());
    QCOMPARE(gotDb, throwsDbError);
    // An abort is expected exactly when there is neither a database error nor a posted row.
    QCOMPARE(gotAbort, !throwsDbError && !posted);
    QCOMPARE(t.state(), posted ? Dataset::State::Browse : Dataset::State::Edit);
    // The stored quantity is the handler's 1 after a retry and otherwise the original 10, so
    // neither refusal leaves a trace of the -1.
    QCOMPARE(e.db().value("SELECT QTY FROM PART WHERE ID = 1").toInt(), posted ? 1 : 10);
}

void TestDataset::requiredField() {
    MemTable t;
    // The last argument makes the field required. The missing value is noticed on post without a
    // database, and the record stays open for it to be filled in.
    t.addField("NAME", ColumnType::Text, 10, true);
    t.open();
    t.append();
    try {
        t.post();
        QFAIL("posted");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), QString("Field 'NAME' must have a value."));
    }
    QCOMPARE(t.state(), Dataset::State::Insert);
}

void TestDataset::locate_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    // IDs start at 1 in the sample rows, which leaves 0 free to mean that nothing is found.
    QTest::addColumn<int>("foundId");  // 0: not found
    // The options are flags, joined with | where a search needs both.
    const int ci = Dataset::CaseInsensitive, pk = Dataset::PartialKey;
    QTest::newRow("exact") << "NAME" << QVariantList{"nut"} << 0 << 2;
    QTest::newRow("case differs") << "NAME" << QVariantList{"NUT"} << 0 << 0;
    QTest::newRow("case-insensitive") << "NAME" << QVariantList{"NUT"} << ci << 2;
    QTest::newRow("partial") << "NAME" << QVariantList{"Wa"} << pk << 3;
    QTest::newRow("partial no case") << "NAME" << QVariantList{"wa"} << (ci | pk) << 3;
    QTest::newRow("two fields") << "NAME;QTY" << QVariantList{"Bolt", 10} << 0 << 1;
    // Both names and values have to match in one row: Bolt and 20 both occur, but in different
    // rows.
    QTest::newRow("two fields miss") << "NAME;QTY" << QVariantList{"Bolt", 20} << 0 << 0;
    QTest::newRow("number as text") << "QTY" << QVariantList{"30"} << 0 << 3;
    QTest::newRow("null") << "NAME" << QVariantList{QVariant()} << 0 << 0;
}

void TestDataset::locate() {
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, foundId);
    MemTable t;
    fillMem(t);
    // The search starts from the last row. Finding ID 1 or 2 shows that it also covers the rows
    // before the cursor, and a miss must leave the cursor on ID 3.
    t.last();
    const bool found = t.locate(fields, values, Dataset::LocateOptions(options));
    QCOMPARE(found, foundId != 0);
    QCOMPARE(t.fieldByName("ID")->asInteger(), found ? foundId : 3);
}

void TestDataset::filtersAndBookmarks() {
    MemTable t;
    fillMem(t);
    t.setRecNo(3);
    const Bookmark washer = t.bookmark();
    // The condition takes effect only once filtering is switched on. It lets through nut with 20
    // and Washer with 30, so the cursor can stay on Washer.
    t.setFilter([](Dataset& d) { return d.fieldByName("QTY")->asInteger() >= 20; });
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.fieldByName("NAME")->asString(), QString("Washer"));  // stays on its row
    // The values replace the condition set before and apply at once, as filtering is already on.
    // The flag makes NUT match nut.
    t.setFilterValues({{"NAME", "NUT"}}, true);
    QCOMPARE(columnOf(t, "NAME"), QStringList({"nut"}));
    // A bookmark to a row that the filter hides counts as invalid, and is good again as soon as
    // the filter is off. locate likewise does not find the hidden Bolt.
    QVERIFY(!t.isBookmarkValid(washer));
    QVERIFY(!t.locate("NAME", "Bolt"));
    t.setFiltered(false);
    QCOMPARE(t.recordCount(), 3);
    QVERIFY(t.isBookmarkValid(washer));
    // The result follows the order of the fields asked for, and an unknown key gives an empty
    // list, not a list of nulls.
    QCOMPARE(t.lookup("ID", {3}, "NAME;QTY"), QVariantList({"Washer", 30}));
    QCOMPARE(t.lookup("ID", {9}, "NAME"), QVariantList());
}

// A table that tells how many rows it holds in memory, filtered or not.
class HeldTable : public Table {
public:
    using Table::Table;
    // Set against recordCount(), this tells a filter carried out by the server from one carried
    // out over rows already fetched.
    int held() const { return storedRows().size(); }
};

void TestDataset::keyFilterFetchesOnlyItsRows() {
    EmptyDb e;
    Database& db = e.db();
    db.execute(
        "CREATE TABLE CH (REVKEY VARCHAR(13) NOT NULL, CODE INTEGER NOT NULL, TXT VARCHAR(20), "
        "PRIMARY KEY (REVKEY, CODE))");
    db.commitRetaining();
    // Three rows have the key A, two have B and one has C. The one with a lower-case a tells an
    // exact match from one that ignores case.
    const QList<QPair<QString, int>> rows = {{"A", 1}, {"A", 2}, {"A", 3}, {"B", 1},
                                             {"B", 2}, {"C", 1}, {"a", 9}};
    for (const auto& [key, code] : rows)
        db.execute("INSERT INTO CH (REVKEY, CODE, TXT) VALUES (:K, :C, :T)",
                   {{"K", key}, {"C", code}, {"T", key + QString::number(code)}});
    db.commitRetaining();

    HeldTable t(db, "CH");
    t.setIndexFieldNames("REVKEY;CODE");
    // The field name is written in another case than the column's, which must not keep the filter
    // from being recognised.
    t.setFilterValues({{"RevKey", "B"}});
    t.setFiltered(true);
    t.open();
    // Of the seven rows only the two with key B may be in memory, although the filter was set
    // before the table was opened.
    QCOMPARE(t.held(), 2);
    QCOMPARE(columnOf(t, "TXT"), QStringList({"B1", "B2"}));
    QVERIFY(t.locate("CODE", 2));

    // A row inserted with the key stays in view and is fetched again.
    t.append();
    t.setValue("REVKEY", "B");
    t.setValue("CODE", 3);
    t.setValue("TXT", "B3");
    t.post();
    QCOMPARE(t.recordCount(), 3);
    // The row is written past the dataset, so only the refresh can bring it in: two rows from the
    // start, one posted and this one make four.
    db.execute("INSERT INTO CH (REVKEY, CODE, TXT) VALUES ('B', 4, 'B4')");
    t.refresh();
    QCOMPARE(t.held(), 4);
    QCOMPARE(t.fieldByName("TXT")->asString(), QString("B3"));  // stays on its row

    // Refreshing one row reads that row.
    db.execute("UPDATE CH SET TXT = 'changed' WHERE REVKEY = 'B' AND CODE = 3");
    // This second change must stay out of sight. Only the current row is read again, so B1 keeps
    // its old text in the list below.
    db.execute("UPDATE CH SET TXT = 'unseen' WHERE REVKEY = 'B' AND CODE = 1");
    t.refreshRecord();
    QCOMPARE(t.fieldByName("TXT")->asString(), QString("changed"));
    QCOMPARE(columnOf(t, "TXT"), QStringList({"B1", "B2", "changed", "B4"}));
    db.execute("DELETE FROM CH WHERE REVKEY = 'B' AND CODE = 4");
    t.last();
    // The current row no longer exists in the database, so refreshing it takes it out of the list.
    t.refreshRecord();
    QCOMPARE(columnOf(t, "TXT"), QStringList({"B1", "B2", "changed"}));

    // One filter with what it should lead to: held counts the rows fetched from the server, and
    // shown lists the texts left after filtering in memory.
    struct Step {
        QVariantMap values;
        bool caseInsensitive;
        int held;
        QStringList shown;
    };
    // The table now has eight rows: the original seven, the posted B3 and the inserted B4, less
    // the deleted B4, leave B with three. A held count of 8 therefore means that the server could
    // not narrow the rows down. With CODE "x" the key A still limits the fetch to three rows, of
    // which none is shown.
    const QList<Step> steps = {
        // another key: the table reads that key's rows
        {{{"REVKEY", "A"}}, false, 3, {"A1", "A2", "A3"}},
        {{{"REVKEY", "A"}, {"CODE", 2}}, false, 1, {"A2"}},
        {{{"REVKEY", "A"}, {"CODE", "3"}}, false, 1, {"A3"}},
        // a column outside every index is filtered in memory over the key's rows
        {{{"REVKEY", "C"}, {"TXT", "C1"}}, false, 1, {"C1"}},
        {{{"TXT", "C1"}}, false, 8, {"C1"}},
        // so is a filter without regard to case, and a value the column cannot hold
        {{{"REVKEY", "a"}}, true, 8, {"A1", "A2", "A3", "a9"}},
        {{{"REVKEY", "A"}, {"CODE", "x"}}, false, 3, {}},
        {{{"REVKEY", QVariant()}}, false, 0, {}},
    };
    for (const Step& step : steps) {
        t.setFilterValues(step.values, step.caseInsensitive);
        QCOMPARE(t.held(), step.held);
        QCOMPARE(columnOf(t, "TXT"), step.shown);
    }
    t.setFiltered(false);
    QCOMPARE(t.held(), 8);
    QCOMPARE(t.recordCount(), 8);
}

void TestDataset::calculatedFields() {
    EmptyDb e;
    makeParts(e.db());
    Table t(e.db(), "PART");
    t.setIndexFieldNames("ID");
    // The field is added, and the handler set, before the table is opened.
    t.addCalculatedField("LABEL", ColumnType::Text, 40);
    t.onCalcFields = [](Dataset& d) {
        d.fieldByName("LABEL")->setValue(d.fieldByName("NAME")->asString() + ", " +
                                         d.fieldByName("QTY")->asString());
    };
    t.open();
    QCOMPARE(columnOf(t, "LABEL"), QStringList({"Part 1, 10", "Part 2, 20", "Part 3, 30"}));
    t.edit();
    t.fieldByName("QTY")->setValue(11);
    // Setting QTY works the label out again at once, without waiting for the post. Only the
    // calculation itself may write the field, so the same setValue from outside throws.
    QCOMPARE(t.fieldByName("LABEL")->asString(), QString("Part 1, 11"));
    QVERIFY_THROWS_EXCEPTION(RavloError, t.fieldByName("LABEL")->setValue("x"));
    t.post();
    QCOMPARE(t.fieldByName("LABEL")->asString(), QString("Part 1, 11"));
    // The field object and its settings survive a reopen.
    Field* label = t.fieldByName("LABEL");
    label->setDisplayLabel("Label");
    t.close();
    t.open();
    // It is the pointer that is compared: code that keeps a Field* may go on using it after the
    // table has been closed and opened again.
    QCOMPARE(t.fieldByName("LABEL"), label);
    QCOMPARE(label->displayLabel(), QString("Label"));
}

void TestDataset::lookupField() {
    MemTable types;
    types.addField("CODE", ColumnType::Integer);
    types.addField("DESCRIPTION", ColumnType::Text, 32);
    types.open();
    types.appendRecord({1, "Principal"});
    types.appendRecord({2, "Mailing"});
    MemTable addresses;
    addresses.addField("KEY_ADDRESS_TYPE", ColumnType::Integer);
    // The names after the table are the key field in this dataset, the matching field in the other
    // one, and the field whose value is shown. The other table is passed by address and is
    // declared first, so it outlives this one.
    addresses.addLookupField("TYPE_DESCRIPTION", ColumnType::Text, 32, &types, "KEY_ADDRESS_TYPE",
                             "CODE", "DESCRIPTION");
    addresses.open();
    // Only the key is given. Code 2 finds Mailing, while 7 has no match and leaves the description
    // empty instead of raising an error.
    addresses.appendRecord({2});
    addresses.appendRecord({7});
    QCOMPARE(columnOf(addresses, "TYPE_DESCRIPTION"), QStringList({"Mailing", ""}));
    addresses.first();
    addresses.edit();
    addresses.fieldByName("KEY_ADDRESS_TYPE")->setValue(1);
    QCOMPARE(addresses.fieldByName("TYPE_DESCRIPTION")->asString(), QString("Principal"));
    QVERIFY(addresses.fieldByName("TYPE_DESCRIPTION")->isLookup());
    QVERIFY_THROWS_EXCEPTION(RavloError, addresses.fieldByName("TYPE_DESCRIPTION")->setValue("x"));
}

void TestDataset::masterDetailQuery() {
    EmptyDb e;
    makeParts(e.db());
    Table master(e.db(), "PART");
    master.setIndexFieldNames("ID");
    DataSource ms(&master);
    // The parameter bears the name of the master's field. As the list of fields given to
    // setMasterSource is empty, the value for :ID is found by that name.
    Query detail(e.db(), "SELECT * FROM ITEM WHERE PART_ID = :ID ORDER BY SEQ");
    master.open();
    detail.setMasterSource(&ms, "");
    detail.open();
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"1.1", "1.2"}));
    master.next();
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"2.1"}));
    master.next();
    // Part 3 has no items, so the detail is open but empty.
    QVERIFY(detail.isEmpty());
    // Controls disabled: the detail waits, then follows once.
    master.disableControls();
    // The master is already back on part 1, but the detail still shows the empty result for part 3
    // until the controls are enabled again.
    master.first();
    QVERIFY(detail.isEmpty());
    master.enableControls();
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"1.1", "1.2"}));
    QCOMPARE(detail.param("ID"), QVariant(1));
}

void TestDataset::masterDetailTable() {
    EmptyDb e;
    makeParts(e.db());
    Table master(e.db(), "PART");
    master.setIndexFieldNames("ID");
    DataSource ms(&master);
    Table detail(e.db(), "ITEM");
    detail.setIndexFieldNames("SEQ");
    // The master's field comes first and the detail's second, as the two have different names
    // here.
    detail.setMasterSource(&ms, "ID", "PART_ID");
    master.open();
    detail.open();
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"1.1", "1.2"}));
    master.setRecNo(3);
    QVERIFY(detail.isEmpty());
    detail.append();  // the new row belongs to the master's row
    // The key of the link is filled in when the row is appended, so only SEQ is left to set before
    // the post.
    QCOMPARE(detail.fieldByName("PART_ID")->asInteger(), 3);
    detail.fieldByName("SEQ")->setValue(1);
    detail.post();
    QCOMPARE(e.db().value("SELECT COUNT(*) FROM ITEM WHERE PART_ID = 3").toInt(), 1);
    master.first();
    QCOMPARE(detail.recordCount(), 2);
}

void TestDataset::masterDetailMemTable() {
    MemTable master;
    fillMem(master);
    DataSource ms(&master);
    MemTable detail;
    detail.addField("PART", ColumnType::Integer);
    detail.addField("TXT", ColumnType::Text, 10);
    detail.open();
    detail.appendRecord({1, "a"});
    detail.appendRecord({2, "b"});
    detail.appendRecord({1, "c"});
    // The detail is already open with three rows when it is linked. The link takes effect at once
    // and shows the two rows for ID 1, in the order in which they were added.
    detail.setMasterSource(&ms, "ID", "PART");
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"a", "c"}));
    master.next();
    QCOMPARE(columnOf(detail, "TXT"), QStringList({"b"}));
}

void TestDataset::editableQuery() {
    EmptyDb e;
    makeParts(e.db());
    Query q(e.db(), "SELECT ID, NAME FROM PART WHERE QTY >= :MINQTY ORDER BY ID");
    q.setParam("MINQTY", 20);
    // MINQTY is not a field of the query, so its value is taken from the query's own parameter.
    // The inserted part 7 therefore gets the quantity 20, as checked below.
    q.setInsertSql("INSERT INTO PART (ID, NAME, QTY) VALUES (:ID, :NAME, :MINQTY)");
    // OLD_ID is the key as it was before the edit. Without it, changing the ID from 2 to 20 would
    // look for a row 20 that does not exist yet.
    q.setModifySql("UPDATE PART SET ID = :ID, NAME = :NAME WHERE ID = :OLD_ID");
    q.setDeleteSql("DELETE FROM PART WHERE ID = :OLD_ID");
    // The added exclamation mark appears only in rows read back through this statement, which
    // proves that the posted row was read again.
    q.setRefreshSql("SELECT ID, NAME || '!' AS NAME FROM PART WHERE ID = :ID");
    q.open();
    QCOMPARE(columnOf(q, "ID"), QStringList({"2", "3"}));
    q.edit();
    q.fieldByName("ID")->setValue(20);
    q.fieldByName("NAME")->setValue("Changed");
    q.post();
    QCOMPARE(e.db().rows("SELECT NAME FROM PART WHERE ID = 20"),
             QList<QVariantList>({{"Changed"}}));
    QCOMPARE(q.fieldByName("NAME")->asString(), QString("Changed!"));  // read back
    q.append();
    q.fieldByName("ID")->setValue(7);
    q.fieldByName("NAME")->setValue("Seven");
    q.post();
    QCOMPARE(e.db().value("SELECT QTY FROM PART WHERE ID = 7").toInt(), 20);
    // A key made by the server comes back through RETURNING.
    q.setInsertSql(
        "INSERT INTO PART (ID, NAME, QTY) VALUES ((SELECT MAX(ID) + 1 FROM PART), "
        ":NAME, :MINQTY) RETURNING ID");
    q.append();
    q.fieldByName("NAME")->setValue("Next");
    q.post();
    QCOMPARE(q.fieldByName("ID")->asInteger(), 21);
    QCOMPARE(q.fieldByName("NAME")->asString(), QString("Next!"));
    q.remove();
    // The row changed to ID 20 still stands first, so it is the next to go. Parts 3 and 7 remain,
    // and both meet the minimum quantity of 20.
    q.first();
    q.remove();
    QVERIFY(!e.db().exists("SELECT 1 FROM PART WHERE ID = 20"));
    q.refresh();
    QCOMPARE(columnOf(q, "ID"), QStringList({"3", "7"}));
}

// A query's change that finds no row to update (the row deleted meanwhile,
// or gone with a lost connection's transaction) is refused, not taken as
// written: the edit stays, and the change is written once the row is there.
void TestDataset::queryChangeOfAGoneRowFails() {
    EmptyDb e;
    makeParts(e.db());
    Query q(e.db(), "SELECT ID, NAME FROM PART WHERE ID = 2");
    // The name is needed because the error message must say which query failed.
    q.setObjectName("qyPart");
    q.setInsertSql("INSERT INTO PART (ID, NAME) VALUES (:ID, :NAME)");
    q.setModifySql("UPDATE PART SET NAME = :NAME WHERE ID = :OLD_ID");
    q.open();
    // The row is deleted in the database only and remains in the query, so the UPDATE that follows
    // is valid SQL but changes no row.
    e.db().execute("DELETE FROM PART WHERE ID = 2");
    q.edit();
    q.fieldByName("NAME")->setValue("Typed");
    try {
        q.post();
        QFAIL("the change of a gone row was taken as written");
    } catch (const RavloError& error) {
        QVERIFY2(error.message().contains(u"qyPart") && error.message().contains(u"not found"),
                 qPrintable(error.message()));
    }
    QCOMPARE(q.state(), Dataset::State::Edit);
    QCOMPARE(q.fieldByName("NAME")->asString(), QString("Typed"));
    // With a row 2 present again the same edit can be posted as it stands, and it replaces the
    // name Back.
    e.db().execute("INSERT INTO PART (ID, NAME) VALUES (2, 'Back')");
    q.post();
    QCOMPARE(e.db().value("SELECT NAME FROM PART WHERE ID = 2").toString(), QString("Typed"));
}

void TestDataset::readOnlyQueryRefusesEdits() {
    EmptyDb e;
    makeParts(e.db());
    Query q(e.db(), "SELECT * FROM PART");
    q.open();
    // A query with none of the statements for writing cannot be changed at all. Each attempt is
    // refused at the start, before the state changes.
    QVERIFY(!q.canModify());
    QVERIFY_THROWS_EXCEPTION(RavloError, q.edit());
    QVERIFY_THROWS_EXCEPTION(RavloError, q.append());
    QVERIFY_THROWS_EXCEPTION(RavloError, q.remove());
    QCOMPARE(q.state(), Dataset::State::Browse);
    Query onlyModify(e.db(), "SELECT * FROM PART");
    // Each kind of change needs its own statement: one for modifying does not allow inserting.
    onlyModify.setModifySql("UPDATE PART SET NAME = :NAME WHERE ID = :OLD_ID");
    onlyModify.open();
    QVERIFY_THROWS_EXCEPTION(RavloError, onlyModify.append());
    QCOMPARE(onlyModify.state(), Dataset::State::Browse);
}

void TestDataset::controlsDisabledAreCounted() {
    MemTable t;
    fillMem(t);
    DataSource ds(&t);
    QSignalSpy changed(&ds, &DataSource::dataChanged);
    QSignalSpy scrolled(&ds, &DataSource::scrolled);
    t.disableControls();
    // Disabling is counted, so the first enableControls below does not yet bring the signals back.
    t.disableControls();
    t.next();
    t.enableControls();
    t.next();
    QCOMPARE(scrolled.size(), 0);
    QCOMPARE(changed.size(), 0);
    t.enableControls();
    // However many moves were made meanwhile, the last enable reports them as one change of data
    // and not as scrolling.
    QCOMPARE(changed.size(), 1);
    t.next();
    QCOMPARE(scrolled.size(), 0);  // at the end already: nothing moved
    t.first();
    QCOMPARE(scrolled.size(), 1);
}

void TestDataset::reconnectReopensWithParameters() {
    EmptyDb e;
    makeParts(e.db());
    Query q(e.db(), "SELECT NAME FROM PART WHERE ID = :ID");
    q.setObjectName("qyPart");
    // The three datasets cover the cases of a reconnect: an open query with a parameter, a table
    // that was never opened and a table with an unposted change.
    Table closed(e.db(), "ITEM");
    Table edited(e.db(), "PART");
    edited.setIndexFieldNames("ID");
    q.setParam("ID", 2);
    q.open();
    edited.open();
    edited.edit();
    edited.fieldByName("NAME")->setValue("Kept");
    // The registry lists the datasets of this database in the order in which they were made, the
    // closed one included.
    QCOMPARE(DatasetRegistry::of(e.db()).datasets(), QList<Dataset*>({&q, &closed, &edited}));
    DatasetRegistry::of(e.db()).reconnect(true);
    QVERIFY(q.isActive());
    QVERIFY(!closed.isActive());
    QCOMPARE(q.param("ID"), QVariant(2));
    QCOMPARE(q.fieldByName("NAME")->asString(), QString("Part 2"));
    // The pending change was posted on the way, as the stored name shows, and the table comes back
    // browsing. The closed table stays closed.
    QCOMPARE(edited.state(), Dataset::State::Browse);
    QCOMPARE(e.db().value("SELECT NAME FROM PART WHERE ID = 1").toString(), QString("Kept"));
}

void TestDataset::memTableKeepsRowsAndSorts() {
    MemTable t;
    fillMem(t);
    t.close();
    // Closing a MemTable keeps its rows, so there are still three after it is opened again.
    t.open();
    QCOMPARE(t.recordCount(), 3);
    t.setIndexFieldNames("NAME", true);
    // The second argument asks for descending order. Capitals sort before small letters, so nut
    // comes ahead of Washer here; without regard to case it would be second.
    QCOMPARE(columnOf(t, "NAME"), QStringList({"nut", "Washer", "Bolt"}));
    t.setIndexFieldNames("QTY", true);
    // Numbers are sorted by value under the same flag.
    QCOMPARE(columnOf(t, "QTY"), QStringList({"30", "20", "10"}));
    t.emptyTable();
    QVERIFY(t.isEmpty());
    QVERIFY_THROWS_EXCEPTION(RavloError, t.addField("LATE", ColumnType::Text));
}

void TestDataset::datasetOutlivesDatabase() {
    QTemporaryDir dir;
    // Both objects live on the heap so that the database can be destroyed first, the reverse of
    // the usual order.
    auto db = std::make_unique<Database>();
    db->create(dir.filePath("x.fdb"));
    makeParts(*db);
    auto t = std::make_unique<Table>(*db, "PART");
    t->open();
    db.reset();
    // The table must learn that its database is gone, or it would keep a dangling pointer and use
    // it when it is destroyed itself at the end.
    QVERIFY(!t->database());
    QCOMPARE(t->recordCount(), 3);  // the rows already read stay readable
    t.reset();
}

void TestDataset::twoDigitYears_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<QDateTime>("expected");
    // The limit moves with the current year: in 2026 the year 30 still means 2030, while 31
    // already means 1931. Years written with four digits are taken as they are.
    QTest::newRow("30 in 2026") << "1/2/30" << 2026 << QDateTime(QDate(2030, 1, 2), QTime(0, 0));
    QTest::newRow("31 in 2026") << "1/2/31" << 2026 << QDateTime(QDate(1931, 1, 2), QTime(0, 0));
    QTest::newRow("99 in 2026") << "12/31/99" << 2026
                                << QDateTime(QDate(1999, 12, 31), QTime(0, 0));
    // The month comes first in this notation, so 2/12/04 is 12 February.
    QTest::newRow("04 in 2004") << "2/12/04" << 2004 << QDateTime(QDate(2004, 2, 12), QTime(0, 0));
    QTest::newRow("four digits") << "2/12/1904" << 2026
                                 << QDateTime(QDate(1904, 2, 12), QTime(0, 0));
    QTest::newRow("iso with time")
        << "2026-12-14 13:05" << 2026 << QDateTime(QDate(2026, 12, 14), QTime(13, 5));
    QTest::newRow("pm") << "12/14/2026 1:05:09 PM" << 2026
                        << QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9));
    // A day that the month does not have gives an invalid QDateTime, as a blank text does. It is
    // neither moved into March nor reported by an exception.
    QTest::newRow("no day 31 in feb") << "2/31/2026" << 2026 << QDateTime();
    QTest::newRow("blank") << " " << 2026 << QDateTime();
}

void TestDataset::twoDigitYears() {
    QFETCH(QString, text);
    QFETCH(int, currentYear);
    QFETCH(QDateTime, expected);
    // The current year is handed in and not read from the clock, so the results do not change as
    // time passes.
    QCOMPARE(parseDateText(text, currentYear), expected);
}

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
