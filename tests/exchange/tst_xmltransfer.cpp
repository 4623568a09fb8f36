#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include "ScopedTimeZone.h"
#include "TestDb.h"
#include "exchange/XMLDataTransfer.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/RawCursor.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

class TestXmlTransfer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTableWritesDefinitions();
    void tableToPacketToMemTableAndTable();
    void copySkipsMissingColumns();
    void badPacketsLeaveTargetAlone_data();
    void badPacketsLeaveTargetAlone();
    void exactValuesReachColumns_data();
    void exactValuesReachColumns();
    void streamedPacketIsTheDatasetPacket_data();
    void streamedPacketIsTheDatasetPacket();
    void fullDiskFailsAStreamedPacket_data();
    void fullDiskFailsAStreamedPacket();
    void databaseFaultFailsAWorkingPacket();

private:
    void insertSample();
    // count rows of PKT_ALL with an ID and a NAME, committed.
    void insertNumbered(int count);
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
};

static const char* kColumns =
    "(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(3), QTY SMALLINT, "
    "AMOUNT DOUBLE PRECISION, PRICE NUMERIC(15,2), WHEN_ DATE, NOTES BLOB SUB_TYPE 1, "
    "DATA BLOB SUB_TYPE 0)";

static QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
}

void TestXmlTransfer::init() {
    m_db = std::make_unique<TestDb>();
    m_dir = std::make_unique<QTemporaryDir>();
    Database& db = m_db->db();
    db.execute(QStringLiteral("CREATE TABLE PKT_ALL ") + kColumns);
    db.execute(QStringLiteral("CREATE TABLE PKT_COPY ") + kColumns);
    db.commitRetaining();
}

void TestXmlTransfer::cleanup() {
    m_db.reset();
    m_dir.reset();
}

void TestXmlTransfer::insertSample() {
    Database& db = m_db->db();
    const QString sql =
        "INSERT INTO PKT_ALL VALUES (:ID, :NAME, :CODE, :QTY, :AMOUNT, :PRICE, "
        ":WHEN_, :NOTES, :DATA)";
    db.execute(sql, {{"ID", 1},
                     {"NAME", QString::fromUtf8("A & B <c> \"q\" 'a' Ünï €")},
                     {"CODE", "X1"},
                     {"QTY", -7},
                     {"AMOUNT", 0.1 + 0.2},
                     {"PRICE", 1234567.89},
                     {"WHEN_", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890))},
                     {"NOTES", QString::fromUtf8("first line\r\nsecond\tline «ü»")},
                     {"DATA", allBytes()}});
    // Empty text and nulls everywhere else.
    db.execute(sql, {{"ID", 2}, {"NAME", ""}, {"NOTES", ""}});
    db.commitRetaining();
}

void TestXmlTransfer::emptyTableWritesDefinitions() {
    Query q(m_db->db(), "select * from PKT_ALL");
    const QString file = m_dir->filePath("PKT_ALL.xml");
    QVERIFY(SaveQueryAsXml(q, file));
    QVERIFY(q.isActive());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  "
                        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                        "<FIELD attrname=\"ID\" fieldtype=\"i4\" required=\"true\"/>"
                        "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"40\"/>"
                        "<FIELD attrname=\"CODE\" fieldtype=\"string\" WIDTH=\"3\"/>"
                        "<FIELD attrname=\"QTY\" fieldtype=\"i2\"/>"
                        "<FIELD attrname=\"AMOUNT\" fieldtype=\"r8\"/>"
                        "<FIELD attrname=\"PRICE\" fieldtype=\"r8\"/>"
                        "<FIELD attrname=\"WHEN_\" fieldtype=\"dateTime\"/>"
                        "<FIELD attrname=\"NOTES\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
                        "<FIELD attrname=\"DATA\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                        "</FIELDS><PARAMS LCID=\"1033\"/></METADATA><ROWDATA></ROWDATA>"
                        "</DATAPACKET>"));
}

void TestXmlTransfer::tableToPacketToMemTableAndTable() {
    insertSample();
    Database& db = m_db->db();
    Query source(db, "select * from PKT_ALL order by ID");
    source.open();
    const QString file = m_dir->filePath("PKT_ALL.xml");
    QVERIFY(SaveQueryAsXml(source, file));

    // Into memory, exactly as it was.
    MemTable mem;
    DataPacket::load(file).fillMemTable(mem);
    QCOMPARE(mem.recordCount(), 2);
    QCOMPARE(mem.fieldCount(), source.fieldCount());
    for (int r = 0; r < 2; ++r)
        for (Field* f : source.fields()) {
            const QVariant want = source.valueAt(r, f);
            const QVariant got = mem.valueAt(r, mem.fieldByName(f->name()));
            QVERIFY2(got.isNull() == want.isNull() && got == want, qPrintable(f->name()));
        }

    // Into another table: the same, except that null floating-point values
    // arrive as 0 (null text stays null).
    Table copy(db, "PKT_COPY");
    copy.open();
    QVERIFY(LoadXmlIntoDataset(file, copy));
    QCOMPARE(copy.recordCount(), 2);
    db.commitRetaining();
    Query back(db, "select * from PKT_COPY order by ID");
    back.open();
    QCOMPARE(back.recordCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (Field* f : source.fields()) {
            QVariant want = source.valueAt(r, f);
            if (want.isNull() && f->type() == ColumnType::Float)
                want = 0.0;
            const QVariant got = back.valueAt(r, back.fieldByName(f->name()));
            QVERIFY2(
                got.isNull() == want.isNull() && got == want,
                qPrintable(QStringLiteral("row %1 %2: %3").arg(r).arg(f->name(), got.toString())));
        }
    QVERIFY(back.valueAt(1, back.fieldByName("CODE")).isNull());
    QCOMPARE(back.valueAt(1, back.fieldByName("NAME")), QVariant(QString("")));
}

// A column that the target lacks is skipped; a value that the target refuses
// becomes null; every row arrives.
void TestXmlTransfer::copySkipsMissingColumns() {
    MemTable src;
    src.addField("ID", ColumnType::Integer);
    src.addField("EXTRA", ColumnType::Text, 10);
    src.addField("QTY", ColumnType::Text, 10);
    src.open();
    src.appendRecord({1, "gone", "12"});
    src.appendRecord({2, "gone", "not a number"});
    Table copy(m_db->db(), "PKT_COPY");
    copy.open();
    QCOMPARE(CopyDatasetRows(src, copy), 2);
    Query back(m_db->db(), "select ID, QTY from PKT_COPY order by ID");
    back.open();
    QCOMPARE(back.recordCount(), 2);
    QCOMPARE(back.valueAt(0, back.field(1)), QVariant(12));
    QVERIFY(back.valueAt(1, back.field(1)).isNull());

    // A row the target refuses ends the copy with -1; rows posted before stay
    // and the target is not left half-way through an insert.
    MemTable more;
    more.addField("ID", ColumnType::Integer);
    more.open();
    more.appendRecord({3});
    more.appendRecord({1});  // the key is taken
    more.appendRecord({4});
    QCOMPARE(CopyDatasetRows(more, copy), -1);
    QCOMPARE(copy.state(), Dataset::State::Browse);
    QCOMPARE(m_db->db().value("select count(*) from PKT_COPY").toInt(), 3);
}

void TestXmlTransfer::badPacketsLeaveTargetAlone_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("fault");
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA><ROW ID=\"10\"/>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    QTest::newRow("truncated") << head + "<ROW ID=\"11\""
                               << "ends early";
    QTest::newRow("unknown field")
        << head + "<ROW ID=\"11\" NOPE=\"1\"/>" + tail << "unknown field 'NOPE'";
    QTest::newRow("bad value") << head + "<ROW ID=\"eleven\"/>" + tail << "not a valid i4";
    QTest::newRow("malformed") << head + "<ROW ID=\"11\"></ROWDATA>" + tail << "well-formed";
    // Found after thousands of sound rows, read while the rows before were
    // stored: those are undone.
    QByteArray many = head;
    for (int id = 11; id < 6000; ++id) many += "<ROW ID=\"" + QByteArray::number(id) + "\"/>";
    QTest::newRow("late bad value") << many + "<ROW ID=\"eleven\"/>" + tail << "not a valid i4";
    QTest::newRow("late truncation") << many + "<ROW ID="
                                     << "ends early";
    QTest::newRow("late value the column refuses")
        << many + "<ROW ID=\"99999999999\"/>" + tail << "row 5991, field 'ID'";
    // A value the target column cannot take ends the load with row and field.
    QTest::newRow("value the column refuses")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
               "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" "
               "fieldtype=\"i4\"/><FIELD attrname=\"WHEN_\" fieldtype=\"string\" "
               "WIDTH=\"10\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW ID=\"10\" "
               "WHEN_=\"01/02/2026\"/><ROW ID=\"11\" WHEN_=\"yesterday\"/>") +
               tail
        << "row 2, field 'WHEN_': 'yesterday' is not a valid date and time value";
}

void TestXmlTransfer::badPacketsLeaveTargetAlone() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, fault);
    m_db->db().execute("INSERT INTO PKT_COPY (ID) VALUES (1)");
    const QString file = m_dir->filePath("PKT_COPY.xml");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    Table copy(m_db->db(), "PKT_COPY");
    copy.open();
    try {
        LoadXmlIntoDataset(file, copy);
        QFAIL("no error");
    } catch (const RavloError& e) {
        QVERIFY2(e.message().contains(file) && e.message().contains(fault),
                 qPrintable(e.message()));
    }
    QCOMPARE(copy.state(), Dataset::State::Browse);
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(m_db->db().value("select count(*) from PKT_COPY").toInt(), 1);
}

// Wall-clock times that the local zone skips, and fixed-point digits beyond
// what a double holds, arrive in the columns unchanged.
void TestXmlTransfer::exactValuesReachColumns_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("New York") << QByteArray("America/New_York");
}

void TestXmlTransfer::exactValuesReachColumns() {
    QFETCH(QByteArray, zone);
    const ScopedTimeZone inZone(zone);
    Database& db = m_db->db();
    db.execute(
        "CREATE TABLE PKT_EXACT (WHEN_ DATE, DAY_ DATE, PRICE NUMERIC(9,4), "
        "PRICE_TEXT VARCHAR(30))");
    db.commitRetaining();
    const QString file = m_dir->filePath("exact.xml");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"WHEN_\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"DAY_\" fieldtype=\"date\"/><FIELD attrname=\"PRICE\" "
        "fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"9\"/><FIELD attrname=\"PRICE_TEXT\" "
        "fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"18\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW WHEN_=\"20240331T02:30:00000\" DAY_=\"20240331\" PRICE=\"12345.6789\" "
        "PRICE_TEXT=\"12345678901234.5678\"/><ROW WHEN_=\"20240310T02:30:15250\" "
        "PRICE=\"-0.0001\" PRICE_TEXT=\"99999999999999.9999\"/></ROWDATA></DATAPACKET>");
    f.close();
    Table target(db, "PKT_EXACT");
    target.open();
    QVERIFY(LoadXmlIntoDataset(file, target));
    const auto rows = db.rows(
        "select cast(WHEN_ as varchar(30)), cast(PRICE as varchar(20)), PRICE_TEXT, "
        "cast(DAY_ as varchar(30)) from PKT_EXACT order by PRICE desc");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0].toString(), QString("31-MAR-2024 2:30:00.0000"));
    QCOMPARE(rows[0][1].toString(), QString("12345.6789"));
    QCOMPARE(rows[0][2].toString(), QString("12345678901234.5678"));
    QCOMPARE(rows[1][0].toString(), QString("10-MAR-2024 2:30:15.2500"));
    QCOMPARE(rows[1][1].toString(), QString("-0.0001"));
    QCOMPARE(rows[1][2].toString(), QString("99999999999999.9999"));
    QVERIFY(rows[1][3].isNull());
    // Read back through a query and written again, the time is still the same.
    Query back(db, "select WHEN_ from PKT_EXACT order by PRICE desc");
    back.open();
    QCOMPARE(back.field(0)->asDateTime().time(), QTime(2, 30));
    QVERIFY(SaveQueryAsXml(back, m_dir->filePath("again.xml")));
    QFile again(m_dir->filePath("again.xml"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QByteArray xml = again.readAll();
    QVERIFY2(xml.contains("WHEN_=\"20240331T02:30:00000\"") &&
                 xml.contains("WHEN_=\"20240310T02:30:15250\""),
             xml.constData());
    // The backup's packet of the table, made from the fetched bytes, is the
    // packet of its rows as the statement reads them.
    const QString sql = "select * from PKT_EXACT";
    SaveSelectAsWorkingXml(db, sql, m_dir->filePath("working.xml"));
    Statement s(db, sql);
    s.execute();
    DataPacket::saveStatement(s, m_dir->filePath("statement.xml"), {{"LCID", "1033"}});
    QFile working(m_dir->filePath("working.xml")), statement(m_dir->filePath("statement.xml"));
    QVERIFY(working.open(QIODevice::ReadOnly) && statement.open(QIODevice::ReadOnly));
    const QByteArray fetched = working.readAll();
    QCOMPARE(fetched, statement.readAll());
    QVERIFY2(fetched.contains("WHEN_=\"20240331T02:30:00000\"") &&
                 fetched.contains("WHEN_=\"20240310T02:30:15250\""),
             fetched.constData());
}

// A packet written straight from a select statement is, byte for byte, the
// packet written from a query holding the same rows: every column type, nulls,
// blobs, markup, control characters and characters beyond ASCII, in both
// variants, over rows enough to pass through the write buffer several times.
void TestXmlTransfer::streamedPacketIsTheDatasetPacket_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("variant");
    const QString wide = "select * from PKT_WIDE order by ID";
    // A text literal has no width of its own: it takes its longest value's.
    const QString unknownWidth = "select ID, '' as EMPTY_, NAME from PKT_WIDE order by ID";
    QTest::newRow("utf-8") << wide << int(DataPacket::Variant::Utf8);
    QTest::newRow("plain") << wide << int(DataPacket::Variant::Plain);
    QTest::newRow("unknown width, utf-8") << unknownWidth << int(DataPacket::Variant::Utf8);
    QTest::newRow("unknown width, plain") << unknownWidth << int(DataPacket::Variant::Plain);
    // A whole table, as the backup writes it: the rows in the table's own order.
    QTest::newRow("whole table, utf-8")
        << "select * from PKT_WIDE" << int(DataPacket::Variant::Utf8);
    QTest::newRow("whole table, plain")
        << "select * from PKT_WIDE" << int(DataPacket::Variant::Plain);
    QTest::newRow("whole view, a computed column")
        << "select * from PKT_WIDE_VIEW" << int(DataPacket::Variant::Utf8);
    QTest::newRow("no rows") << "select * from PKT_WIDE where ID < 0"
                             << int(DataPacket::Variant::Utf8);
    // Rows enough to pass through every block of the backup's writer again.
    QTest::newRow("each row three times")
        << "select A.*, B.ID as COPY_ from PKT_WIDE A join PKT_WIDE B on B.ID between 1 and 3 "
           "order by A.ID, B.ID"
        << int(DataPacket::Variant::Utf8);
}

void TestXmlTransfer::streamedPacketIsTheDatasetPacket() {
    QFETCH(QString, sql);
    QFETCH(int, variant);
    Database& db = m_db->db();
    db.execute(
        "CREATE TABLE PKT_WIDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
        "CODE CHAR(3), QTY SMALLINT, AMOUNT DOUBLE PRECISION, PRICE NUMERIC(15,2), "
        "RATE NUMERIC(4,1), WHEN_ DATE, FLAG BOOLEAN, RAW CHAR(4) CHARACTER SET OCTETS, "
        "NOTES BLOB SUB_TYPE 1, DATA BLOB SUB_TYPE 0, RATIO FLOAT, CENTS NUMERIC(9,2))");
    db.execute(
        "CREATE VIEW PKT_WIDE_VIEW AS SELECT ID, NAME, NOTES, QTY * 2 AS TWICE FROM PKT_WIDE");
    db.commitRetaining();
    const QStringList texts{QString::fromUtf8("A & B <c> \"q\" 'a' Ünï €"),
                            QString::fromUtf8("line\r\nbreak\ttab \x01 ctl"),
                            QString::fromUtf8("漢字 😀 «ü»"),
                            QString(""),
                            QStringLiteral("plain"),
                            QString(QChar(0xFFFE)) + QChar(0xFFFF) + "not XML"};
    Statement ins(db,
                  "insert into PKT_WIDE values (:ID, :NAME, :CODE, :QTY, :AMOUNT, :PRICE, :RATE, "
                  ":WHEN_, :FLAG, :RAW, :NOTES, :DATA, :RATIO, :CENTS)");
    const int rows = 3000;
    for (int i = 0; i < rows; ++i) {
        const auto maybe = [i](int every, const QVariant& v) {
            return i % every == 0 ? QVariant() : v;
        };
        QString notes = texts[i % texts.size()];
        if (i == 7)
            notes = notes.repeated(40000);  // longer than the write buffer
        ins.bind(
            {{"ID", i},
             {"NAME", maybe(11, texts[(i + 1) % texts.size()] + QString::number(i))},
             {"CODE", maybe(5, QString::fromUtf8("Ü") + QString::number(i % 10))},
             {"QTY", maybe(3, i % 700 - 350)},
             {"AMOUNT", maybe(4, i * 1.1 - 7.0 / 3)},
             {"PRICE", maybe(6, QString::number(i) + ".25")},
             {"RATE", maybe(7, -0.1 * (i % 50))},
             {"WHEN_",
              maybe(8, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 990)).addSecs(i * 3607))},
             {"FLAG", maybe(9, i % 2 == 0 ? "TRUE" : "FALSE")},
             {"RAW", maybe(10, QByteArray("\x00\xff<\"", 4))},
             {"NOTES", maybe(12, notes)},
             {"DATA", maybe(13, i % 100 == 1 ? allBytes() : QByteArray::number(i))},
             {"RATIO", maybe(14, i / 7.0 - 100)},
             {"CENTS", maybe(15, QString::number(i * 37 - 50000) + ".07")}});
        ins.execute();
    }
    db.commitRetaining();
    const QList<std::pair<QString, QString>> params{{"LCID", "1033"}};

    Query query(db, sql);
    query.open();
    DataPacket expected = DataPacket::fromDataset(query);
    expected.params = params;
    const QByteArray want = expected.toXml(DataPacket::Variant(variant));

    const QString file = m_dir->filePath("streamed.xml");
    Statement s(db, sql);
    s.execute();
    DataPacket::saveStatement(s, file, params, DataPacket::Variant(variant));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    QCOMPARE(got.size(), want.size());
    QVERIFY(got == want);

    // The backup's writer, which makes the text from the fetched bytes on a
    // thread of its own, gives the same bytes.
    QBuffer fetched;
    QVERIFY(fetched.open(QIODevice::WriteOnly));
    DataPacket::saveSelect(db, sql, fetched, params, DataPacket::Variant(variant));
    QCOMPARE(fetched.data().size(), want.size());
    QVERIFY(fetched.data() == want);
    // A whole table or view (not a select of some of its rows or columns)
    // is read through the request compiled for it.
    QCOMPARE(RawCursor(db, sql).readsWholeTable(),
             sql == "select * from PKT_WIDE" || sql == "select * from PKT_WIDE_VIEW");

    if (DataPacket::Variant(variant) == DataPacket::Variant::Utf8) {
        // The files of the two transfer functions agree too.
        const QString byQuery = m_dir->filePath("query.xml");
        Query q(db, sql);
        QVERIFY(SaveQueryAsXml(q, byQuery));
        QVERIFY(SaveSelectAsXml(db, sql, file));
        QFile a(byQuery), b(file);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    }
}

void TestXmlTransfer::fullDiskFailsAStreamedPacket_data() {
    QTest::addColumn<bool>("working");
    QTest::addColumn<QString>("sql");
    const QString ordered = "select * from PKT_ALL order by ID";
    QTest::newRow("packet file") << false << ordered;
    QTest::newRow("working file of a backup") << true << ordered;
    // Read through the request compiled for the table, given up part way.
    QTest::newRow("working file of a whole table") << true << "select * from PKT_ALL";
}

void TestXmlTransfer::insertNumbered(int count) {
    Database& db = m_db->db();
    Statement ins(db, "insert into PKT_ALL (ID, NAME) values (:ID, :NAME)");
    for (int i = 0; i < count; ++i) {
        ins.bind({{"ID", i}, {"NAME", QStringLiteral("row number %1 of the packet").arg(i)}});
        ins.execute();
    }
    db.commitRetaining();
}

// A streamed packet that the disk cannot take fails whole: no file, and the
// database goes on. The rows are more than the backup's writer fetches
// ahead, so its fetching is given up part way.
void TestXmlTransfer::fullDiskFailsAStreamedPacket() {
    QFETCH(bool, working);
    QFETCH(QString, sql);
    Database& db = m_db->db();
    insertNumbered(20000);
    const QString file = m_dir->filePath("full.xml");
    const auto save = [&] {
        if (working) {
            SaveSelectAsWorkingXml(db, sql, file);
        } else {
            Statement s(db, sql);
            s.execute();
            DataPacket::saveStatement(s, file, {}, DataPacket::Variant::Utf8);
        }
    };
    {
        // Room for less than the first of the 256 KB writes.
        const SafeFileFault fault("full.xml", 1000);
        QVERIFY_THROWS_EXCEPTION(RavloError, save());
    }
    QVERIFY(!QFile::exists(file));
    save();
    QCOMPARE(DataPacket::load(file).rows.size(), 20000);
}

// A statement that fails part way through the rows (division by zero at
// one row) fails the backup's packet whole: the database's error, no file,
// and the connection goes on.
void TestXmlTransfer::databaseFaultFailsAWorkingPacket() {
    Database& db = m_db->db();
    insertNumbered(20000);
    const QString file = m_dir->filePath("fault.xml");
    QVERIFY_THROWS_EXCEPTION(
        DbError,
        SaveSelectAsWorkingXml(db, "select ID, NAME, 100 / (ID - 15000) as Q from PKT_ALL", file));
    QVERIFY(!QFile::exists(file));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(db.value("select count(*) from PKT_ALL").toInt(), 20000);
}

QTEST_GUILESS_MAIN(TestXmlTransfer)
#include "tst_xmltransfer.moc"
