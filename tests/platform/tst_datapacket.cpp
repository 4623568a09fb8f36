/*
 * Reads and writes DataPacket XML in many shapes and checks what comes back. Packets come from
 * fixture files or are put together as byte literals, go in through fromXml, load, loadInBatches
 * or a BatchReader, and are compared with expected rows, with a second reading or, after toXml,
 * with the original bytes. Some tests take the detour through a MemTable, to see that field
 * definitions and values survive it. Input that must be refused is expected as a RavloError whose
 * text is checked. Slots share no state, so they can run singly and in any order.
 */
#include <QTest>
#include <atomic>
#include <cmath>

#include "ScopedTimeZone.h"
#include "TestDb.h"

#include "platform/db/DataPacket.h"
#include "platform/db/Decimal.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it runs
// first and fills the table from which the slot of the same name fetches its columns by name and
// type, so the two must be renamed and changed together.
class TestDataPacket : public QObject {
    Q_OBJECT
private slots:
    void goldenFiles_data();
    void goldenFiles();
    void memTableRoundTrip();
    void changeLog();
    void rowsInBatches_data();
    void rowsInBatches();
    void readerMadeAhead();
    void sinkFaultStopsReading();
    void quickAndGeneralReadersAgree_data();
    void quickAndGeneralReadersAgree();
    void singleByteCharacters();
    void badPackets_data();
    void badPackets();
    void fieldDefinitionsRoundTrip();
    void wallClockTimes_data();
    void wallClockTimes();
    void brokenBase64Lines_data();
    void brokenBase64Lines();
    void floatCells_data();
    void floatCells();
    void repeatedTextCells();
    void fuzzFindingsRoundTrip();
    void everyCodePointRoundTrip_data();
    void everyCodePointRoundTrip();
    void foreignCharacterReferences_data();
    void foreignCharacterReferences();
};

// Callers compare the result byte for byte, so the file is opened without the Text flag, which
// would turn CR LF into LF on some platforms.
static QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing fixture ends the whole run here, so that no caller has to tell an absent file from
    // an empty one.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return f.readAll();
}

// A packet of one integer field A whose rows hold 0, 1, ... count - 1.
static QByteArray numberedRows(int count) {
    QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
    // Each value equals the row's index, so batch n of ten rows ends with 10n - 1.
    // sinkFaultStopsReading relies on this when it expects 19 after two batches.
    for (int i = 0; i < count; ++i) xml += "<ROW A=\"" + QByteArray::number(i) + "\"/>";
    return xml + "</ROWDATA></DATAPACKET>";
}

// The rows of the hand-written golden packets.
static QList<QVariantList> goldenRows() {
    // An invalid QVariant stands for a missing cell, which is not the same as an empty text: the
    // second row has one of each, side by side.
    const QVariant null;
    // The integer 9007199254740993 is 2^53 + 1, which a double cannot hold, so a reader going
    // through floating point would be caught. The byte array is given its length of 4 because its
    // first byte is NUL, where a plain C string would end. Columns are in the order of the
    // fixture's fields, as goldenFiles and memTableRoundTrip compare them by index.
    return {
        {QString("Bolt & nut <M8>"), 12, -5, qlonglong(9007199254740993LL), 1234.5,
         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)), QDate(1999, 12, 31),
         QTime(23, 59, 58, 1), QString("Line one\r\nLine \"two\" 'x'\tend"),
         QByteArray("\x00\x01\x02\xff", 4), true},
        {QString(""), null, 0, null, -0.25, null, null, null, null, null, false},
        {QString::fromUtf8("Café ü €"), null, null, null, null, null, null, null,
         QString::fromUtf8("Größe 😀"), null, null},
    };
}

void TestDataPacket::goldenFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("variant");
    QTest::newRow("utf-8") << "packets/alltypes.xml" << int(DataPacket::Variant::Utf8);
    QTest::newRow("plain") << "packets/alltypes_plain.xml" << int(DataPacket::Variant::Plain);
}

void TestDataPacket::goldenFiles() {
    QFETCH(QString, file);
    QFETCH(int, variant);
    const QByteArray bytes = readFile(testDataPath(file));
    const DataPacket p = DataPacket::fromXml(bytes, file);
    // Fields 8 and 9 share the word bin.hex and differ only in the column type checked below, Memo
    // for one and Blob for the other, so the type word alone does not settle how a cell is held.
    const QStringList words{"string", "i2",   "i4",      "i8",      "r8",     "dateTime",
                            "date",   "time", "bin.hex", "bin.hex", "boolean"};
    QCOMPARE(p.fields.size(), words.size());
    for (int i = 0; i < words.size(); ++i) QCOMPARE(p.fields[i].typeWord, words[i]);
    QCOMPARE(p.fields[0].width, 20);
    QVERIFY(p.fields[0].required);
    QCOMPARE(p.fields[8].type, ColumnType::Memo);
    QCOMPARE(p.fields[9].type, ColumnType::Blob);
    const QList<QVariantList> want = goldenRows();
    QCOMPARE(p.rows.size(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c = 0; c < want[r].size(); ++c) {
            // Nullness is compared on its own first, so that an empty text and a missing value are
            // told apart whatever QVariant's equality makes of them.
            QCOMPARE(p.rows[r][c].isNull(), want[r][c].isNull());
            QCOMPARE(p.rows[r][c], want[r][c]);
        }
    // Writing must give the very bytes that were read, so each fixture has to be laid out exactly
    // as toXml lays out its variant. A blank or an attribute moved by hand in the fixture fails
    // here although the rows still match.
    QCOMPARE(p.toXml(DataPacket::Variant(variant)), bytes);
}

// What a dataset holds goes into a packet and comes back the same through a
// memory table, every type with and without a value.
void TestDataPacket::memTableRoundTrip() {
    const DataPacket golden =
        DataPacket::fromXml(readFile(testDataPath("packets/alltypes.xml")), "alltypes");
    // The values travel from packet to first table, to XML, to second table. The rows are checked
    // at the far end, and the XML from the middle is kept for the byte comparison below.
    MemTable first;
    golden.fillMemTable(first);
    QCOMPARE(first.recordCount(), 3);
    QVERIFY(first.fieldByName("NAME")->isRequired());
    const QByteArray xml = DataPacket::fromDataset(first).toXml();
    MemTable second;
    DataPacket::fromXml(xml, "again").fillMemTable(second);
    const QList<QVariantList> want = goldenRows();
    for (int r = 0; r < want.size(); ++r)
        for (int c = 0; c < want[r].size(); ++c)
            QCOMPARE(second.valueAt(r, second.field(c)), want[r][c]);
    // The field definitions survive; the packet's own PARAMS do not belong to
    // the table.
    QByteArray expected = readFile(testDataPath("packets/alltypes.xml"));
    // The blank in front of the attribute is removed with it. Left in, it would stay in the tag
    // and the expected bytes would differ from what is written for a table without parameters.
    expected.replace(" LCID=\"1033\"", "");
    QCOMPARE(xml, expected);
}

void TestDataPacket::changeLog() {
    const DataPacket p =
        DataPacket::fromXml(readFile(testDataPath("packets/changelog.xml")), "Manifest.xml");
    QCOMPARE(p.rows.size(), 3);
    // The parentheses round the braced list are needed: without them the preprocessor would split
    // the macro's arguments at the list's commas.
    QCOMPARE(p.rows[0], (QVariantList{"T", "REVIEW", 1}));
    QCOMPARE(p.rows[1], (QVariantList{"F", "DRDATA", 2}));  // changed in place
    QCOMPARE(p.rows[2], (QVariantList{"T", "MEMO", 4}));    // SADATA deleted
    // A single parameter is left, LCID. The change log arrives as an attribute of PARAMS too, as
    // badPackets_data shows, but once it has been applied to the rows it must not be listed among
    // the parameters.
    QCOMPARE(p.params.size(), 1);
    QCOMPARE(p.params[0].first, QString("LCID"));
    // The rows are already merged, so a packet written from them carries no row states. If it did,
    // a later reader could take finished rows for pending changes.
    QVERIFY(!p.toXml(DataPacket::Variant::Plain).contains("RowState"));
}

// Rows handed over in batches are the rows load() gives, in order: change
// logs and deleted row states included; a packet without rows hands nothing
// over, and a fault part way throws load()'s message after the rows before it.
void TestDataPacket::rowsInBatches_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("batchSize");
    QTest::addColumn<int>("batches");
    const QByteArray head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS LCID=\"7\"/>"
        "</METADATA><ROWDATA>";
    const QByteArray golden = readFile(testDataPath("packets/alltypes.xml"));
    // The golden packet has three rows, so batches of one need three calls, and batches of two
    // need two, the last one holding a single row.
    QTest::newRow("one a batch") << golden << 1 << 3;
    QTest::newRow("two a batch") << golden << 2 << 2;
    QTest::newRow("change log") << readFile(testDataPath("packets/changelog.xml")) << 2 << 2;
    // Three ROW elements in batches of two are expected to give two calls, and the row marked by
    // its RowState does not bring that down to one. Which rows arrive is left to the comparison
    // with load().
    QTest::newRow("deleted rows")
        << head +
               "<ROW A=\"1\"/><ROW RowState=\"2\" A=\"2\"/><ROW A=\"3\"/></ROWDATA>"
               "</DATAPACKET>"
        << 2 << 2;
    // With no rows the sink must not be called at all, not even with an empty batch.
    QTest::newRow("no rows") << head + "</ROWDATA></DATAPACKET>" << 2 << 0;
    // The two good rows fill one batch, which is handed over before the bad third row raises its
    // fault, hence one call.
    QTest::newRow("fault after a batch")
        << head + "<ROW A=\"1\"/><ROW A=\"2\"/><ROW A=\"x\"/></ROWDATA></DATAPACKET>" << 2 << 1;
}

void TestDataPacket::rowsInBatches() {
    QFETCH(QByteArray, xml);
    QFETCH(int, batchSize);
    QFETCH(int, batches);
    QTemporaryDir dir;
    const QString path = dir.filePath("T.xml");
    {
        // The inner block ends the life of the file object, which closes it and flushes its
        // buffer. Without that, load could find the file short or empty.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // The whole packet is read first, to get the reference: either its rows or the message of its
    // fault. The batch reading must then end in the same way, with an empty message standing for
    // success on both sides.
    QString wholeFault;
    DataPacket whole;
    try {
        whole = DataPacket::load(path);
    } catch (const RavloError& e) {
        wholeFault = e.message();
    }
    QList<QVariantList> rows;
    int calls = 0;
    QString fault;
    try {
        DataPacket::loadInBatches(
            path,
            [&](const DataPacket& batch) {
                ++calls;
                // Every batch holds between one row and batchSize rows. By default a failed check
                // in this lambda leaves only the lambda, so the failure is recorded while the
                // reading goes on.
                QVERIFY(!batch.rows.isEmpty() && batch.rows.size() <= batchSize);
                // After a fault in load the packet is still as it was constructed, so there are no
                // fields or parameters to compare a batch with.
                if (wholeFault.isEmpty()) {
                    QCOMPARE(batch.fields.size(), whole.fields.size());
                    QVERIFY(batch.params == whole.params);
                }
                rows += batch.rows;
            },
            batchSize);
    } catch (const RavloError& e) {
        fault = e.message();
    }
    QCOMPARE(fault, wholeFault);
    QCOMPARE(calls, batches);
    // After a fault exactly one full batch must have come through. This fits the one faulty packet
    // in the data, where two good rows precede the bad one and the batch size is two. Another
    // faulty packet must also have just batchSize good rows before its fault.
    if (wholeFault.isEmpty())
        QCOMPARE(rows, whole.rows);
    else
        QCOMPARE(rows.size(), batchSize);
}

// The packet is read ahead while the sink works: a sink that throws ends the
// reading there, and its fault is the one that comes out.
void TestDataPacket::sinkFaultStopsReading() {
    // At ten rows a batch this makes 500 batches, far more than the two the sink accepts, so a
    // reader that kept on delivering after the fault would show in the call count.
    const QByteArray xml = numberedRows(5000);
    QTemporaryDir dir;
    const QString path = dir.filePath("T.xml");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    int calls = 0;
    int last = -1;
    QString fault;
    try {
        DataPacket::loadInBatches(
            path,
            [&](const DataPacket& batch) {
                ++calls;
                // The value is noted before the throw, so the refused batch counts as well: the
                // second batch holds 10 to 19 and leaves 19 behind.
                last = batch.rows.constLast().value(0).toInt();
                if (calls == 2)
                    throw RavloError("the sink gives up");
            },
            10);
    } catch (const RavloError& e) {
        fault = e.message();
    }
    QCOMPARE(fault, QString("the sink gives up"));
    QCOMPARE(calls, 2);
    QCOMPARE(last, 19);
}

// A reader made ahead of its turn: dropped untaken it calls its reading off
// (a packet of many batches would otherwise keep its thread waiting for
// room), and a fault of its text comes out of takeAll before any batch.
void TestDataPacket::readerMadeAhead() {
    const QByteArray xml = numberedRows(5000);
    // The flag is atomic because the text is fetched on the reader's own thread while this thread
    // polls it.
    std::atomic<bool> read = false;
    {
        DataPacket::BatchReader untaken(
            [&] {
                read = true;
                return xml;
            },
            "T.xml", 10);
        // Waiting until the text has been asked for makes sure the reader is really at work when
        // the block ends. Otherwise it might be dropped before it began, and calling off a reading
        // under way would go untested.
        QTRY_VERIFY(read.load());
    }
    int total = 0;
    DataPacket::BatchReader taken([&] { return xml; }, "T.xml", 10);
    // All 5000 rows must arrive, so a reader that starts before takeAll loses none of the batches
    // it read ahead.
    taken.takeAll([&](const DataPacket& batch) { total += int(batch.rows.size()); });
    QCOMPARE(total, 5000);

    // The lambda only throws, so its return type has to be spelled out for it to serve as a source
    // of text. The fault arises away from the caller and must be held until takeAll can throw it
    // there.
    DataPacket::BatchReader failing(
        []() -> QByteArray { throw RavloError("Zip Error 12: damaged"); }, "T.xml");
    int calls = 0;
    QString fault;
    try {
        failing.takeAll([&](const DataPacket&) { ++calls; });
    } catch (const RavloError& e) {
        fault = e.message();
    }
    QCOMPARE(fault, QString("Zip Error 12: damaged"));
    QCOMPARE(calls, 0);
}

// Packets as writers write them take the quick reader; a comment sends the
// same packet to the general XML reader. Both give the same packet.
void TestDataPacket::quickAndGeneralReadersAgree_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("golden") << readFile(testDataPath("packets/alltypes.xml"));
    QTest::newRow("change log") << readFile(testDataPath("packets/changelog.xml"));
    const QByteArray head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"99\"/>"
        "<FIELD attrname=\"M\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS>"
        "<PARAMS LCID=\"7\" P=\"a&amp;b\"/></METADATA><ROWDATA>";
    // This row mixes the five named entities with decimal and hexadecimal references, hex digits
    // in both cases, a character beyond U+FFFF, and a value in single quotes with double quotes
    // inside it.
    QTest::newRow("references")
        << head +
               "<ROW S=\"&lt;&gt;&amp;&quot;&apos;&#13;&#10;&#9;&#x41;&#128666;\" "
               "M='say \"hi\"&#x0D;&#x0a;'/></ROWDATA></DATAPACKET>";
    // U+0001 and U+FFFF are not allowed in XML 1.0 even as references, yet both readers must yield
    // them. U+F8F0 appears once as a reference and once as its three raw UTF-8 bytes, and the two
    // must read alike.
    QTest::newRow("forbidden characters")
        << head + "<ROW S=\"a&#1;b&#xF8F0;c\xef\xa3\xb0\" M=\"&#65535;\"/></ROWDATA></DATAPACKET>";
    // The layout is loose on purpose of the case: blanks around an equals sign and inside closing
    // tags, elements closed by a tag of their own, and a row without attributes. The text runs
    // from a two-byte to a four-byte UTF-8 character.
    QTest::newRow("non-ASCII and blanks") << QByteArray(
        "<?xml version='1.0' encoding='utf-8'?>\r\n<DATAPACKET>\n <METADATA ><FIELDS>"
        "<FIELD attrname = \"S\"  fieldtype=\"string\" WIDTH=\"9\" ></FIELD></FIELDS>"
        "</METADATA>\t<ROWDATA><ROW S=\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x9a\x9a\" ></ROW>"
        "<ROW/></ROWDATA></DATAPACKET >\n");
}

void TestDataPacket::quickAndGeneralReadersAgree() {
    QFETCH(QByteArray, xml);
    // The comment goes right behind the XML declaration, since nothing may stand before that in a
    // well-formed document. Every packet in the data therefore needs a declaration for the
    // position to be right.
    const qsizetype end = xml.indexOf("?>") + 2;
    QByteArray general = xml;
    general.insert(end, "<!-- read by the general reader -->");
    const DataPacket quick = DataPacket::fromXml(xml, "quick.xml");
    const DataPacket slow = DataPacket::fromXml(general, "general.xml");
    QCOMPARE(quick.rows, slow.rows);
    QVERIFY(quick.params == slow.params);
    QCOMPARE(quick.toXml(), slow.toXml());
    // Two readers that both found nothing would agree as well, so the packet must have yielded
    // rows.
    QVERIFY(!quick.rows.isEmpty());
}

// Plain packets from older writers may carry characters as single bytes.
void TestDataPacket::singleByteCharacters() {
    // The byte E9 followed by a quote is not valid UTF-8, though XML takes UTF-8 for granted when
    // no encoding is declared. The reader has to fall back to one character per byte, where E9 is
    // é.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA><ROW N=\"Caf\xe9\"/></ROWDATA></DATAPACKET>";
    const DataPacket p = DataPacket::fromXml(xml, "old.xml");
    QCOMPARE(p.rows.value(0).value(0).toString(), QString::fromUtf8("Café"));
}

void TestDataPacket::badPackets_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("fault");
    const QByteArray head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">";
    const QByteArray meta =
        "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
        "</FIELDS><PARAMS/></METADATA>";
    // Wraps row elements in an otherwise valid packet with an integer field A and a binary field
    // B, so that the rows are the only thing left to object to.
    auto rows = [&](const QByteArray& r) {
        return head + meta + "<ROWDATA>" + r + "</ROWDATA></DATAPACKET>";
    };
    const QByteArray golden = readFile(testDataPath("packets/alltypes.xml"));
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("truncated") << golden.left(golden.size() / 2) << "ends early";
    QTest::newRow("not xml") << QByteArray("A,B\n1,2\n") << "not well-formed";
    QTest::newRow("other root") << QByteArray("<ROWS/>") << "not a data packet";
    QTest::newRow("no fields") << head + "<ROWDATA/></DATAPACKET>"
                               << "before the field";
    QTest::newRow("no rowdata") << head + meta + "</DATAPACKET>"
                                << "no ROWDATA";
    QTest::newRow("garbage after") << rows("") + "<X/>"
                                   << "not well-formed";
    QTest::newRow("unknown type")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"money2\"/></FIELDS>"
               "</METADATA><ROWDATA/></DATAPACKET>"
        << "unknown type 'money2'";
    QTest::newRow("nested")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"nested\"/></FIELDS>"
               "</METADATA><ROWDATA/></DATAPACKET>"
        << "nested table";
    // The names A and a differ only in case and still count as the same field.
    QTest::newRow("twice")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
               "<FIELD attrname=\"a\" fieldtype=\"i2\"/></FIELDS></METADATA><ROWDATA/>"
               "</DATAPACKET>"
        << "defined twice";
    QTest::newRow("bad name")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"A B\" fieldtype=\"i4\"/></FIELDS>"
               "</METADATA><ROWDATA/></DATAPACKET>"
        << "field name 'A B' cannot be used";
    // Rows are counted from 1 in the messages, so the second ROW is called row 2.
    QTest::newRow("unknown field")
        << rows("<ROW A=\"1\"/><ROW C=\"2\"/>") << "row 2 has a value for the unknown field 'C'";
    QTest::newRow("bad number") << rows("<ROW A=\"12x\"/>") << "row 1, field 'A': '12x'";
    // This is 2^32, a proper number that does not fit the 32 bits of an i4, so a check for digits
    // alone would let it pass.
    QTest::newRow("too big") << rows("<ROW A=\"4294967296\"/>") << "not a valid i4";
    QTest::newRow("bad base64") << rows("<ROW B=\"%%%\"/>") << "not a valid bin.hex";
    QTest::newRow("other element") << rows("<REC A=\"1\"/>") << "unexpected <REC>";
    // The message shows a question mark in place of the control byte, which keeps the text
    // printable.
    QTest::newRow("control bytes in a parameter name (fuzz finding)")
        << readFile(testDataPath("packets/refused-params-control-name.xml"))
        << "the parameter name 'LC?ID' cannot be used";
    QTest::newRow("control byte in a field parameter name")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"><PARAM N\x02=\"1\"/>"
               "</FIELD></FIELDS></METADATA><ROWDATA/></DATAPACKET>"
        << "the parameter name 'N?' cannot be used";
    // The packet has a single ROW, while its log entry begins with a 2.
    QTest::newRow("log beyond rows")
        << head +
               "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>"
               "<PARAMS CHANGE_LOG=\"2 1 8\"/></METADATA><ROWDATA><ROW A=\"1\"/></ROWDATA>"
               "</DATAPACKET>"
        << "change log names rows";
}

void TestDataPacket::badPackets() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, fault);
    try {
        DataPacket::fromXml(xml, "/tmp/IN.xml");
        QFAIL("no error");
    } catch (const RavloError& e) {
        // The prefix is checked in full and the fault only as a fragment. The data can therefore
        // name just the telling words, while every refusal must still quote the name given to
        // fromXml.
        QVERIFY2(e.message().startsWith("The data packet \"/tmp/IN.xml\" cannot be read: "),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
    }
}

// The result of the parse is used without a check, so the text must be a valid decimal number.
static QVariant decimal(const char* text) {
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

// Every field definition (SMALLINT, fixed point with width and decimals,
// subtypes, read-only, PARAM children) and every fixed-point digit survives a
// read, a memory table and a write.
void TestDataPacket::fieldDefinitionsRoundTrip() {
    const QByteArray bytes = readFile(testDataPath("packets/fielddefs.xml"));
    const DataPacket p = DataPacket::fromXml(bytes, "fielddefs.xml");
    QCOMPARE(p.fields[0].typeWord, QString("i2"));
    QCOMPARE(p.fields[0].paramElements.size(), 2);
    QCOMPARE(p.fields[0].paramElements[1].value(2), (std::pair<QString, QString>{"Type", "i4"}));
    QCOMPARE(p.fields[1].width, 18);
    QCOMPARE(p.fields[1].decimals, 4);
    // These 18 digits are more than a double keeps, and the 32 digits in the next column do not
    // fit a 64-bit integer either. Comparing the text as well shows that no digit and no decimal
    // place is lost.
    QCOMPARE(p.rows[0][1], decimal("12345678901234.5678"));
    QCOMPARE(p.rows[0][1].toString(), QString("12345678901234.5678"));
    QCOMPARE(p.rows[1][1].toString(), QString("99999999999999.9999"));
    QCOMPARE(p.rows[0][2].toString(), QString("123456789012345678901234567890.12"));
    QCOMPARE(p.toXml(), bytes);

    MemTable mem;
    p.fillMemTable(mem);
    QCOMPARE(mem.fieldByName("PRICE")->asString(), QString("12345678901234.5678"));
    // As a double the price may lose digits, so it is compared with the literal, which is rounded
    // to a double in the same way.
    QCOMPARE(mem.fieldByName("PRICE")->asFloat(), 12345678901234.5678);
    QCOMPARE(DataPacket::fromDataset(mem).toXml(), QByteArray(bytes).replace(" LCID=\"1033\"", ""));

    // A value set through the field stays exact too.
    mem.edit();
    mem.fieldByName("PRICE")->setValue(decimal("-1.2345"));
    mem.post();
    QVERIFY(DataPacket::fromDataset(mem).toXml().contains("PRICE=\"-1.2345\""));
}

// Packet times are wall-clock values: a time that the local zone skips when
// daylight-saving time begins is held and written back unchanged.
void TestDataPacket::wallClockTimes_data() {
    QTest::addColumn<QByteArray>("zone");
    // The fixture's times are 02:30 on three dates. Berlin skips that time on 31 March 2024 and
    // has it twice on 27 October 2024; New York skips it on 10 March 2024. UTC has no such changes
    // and serves as the plain case.
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("UTC") << QByteArray("UTC");
}

void TestDataPacket::wallClockTimes() {
    QFETCH(QByteArray, zone);
    // The zone object must come before the reading and live to the end of the slot, since dates
    // are read, held and written within it.
    const ScopedTimeZone inZone(zone);
    const QByteArray bytes = readFile(testDataPath("packets/wallclock.xml"));
    const DataPacket p = DataPacket::fromXml(bytes, "wallclock.xml");
    const QList<QTime> times{QTime(2, 30), QTime(2, 30), QTime(2, 30)};
    const QList<QDate> dates{QDate(2024, 3, 31), QDate(2024, 3, 10), QDate(2024, 10, 27)};
    for (int r = 0; r < 3; ++r) {
        const QDateTime dt = p.rows[r][0].toDateTime();
        QVERIFY(dt.isValid());
        // Date and time are compared as separate parts. An expected QDateTime built here in local
        // time would itself be moved or invalid in the skipped hour.
        QCOMPARE(dt.date(), dates[r]);
        QCOMPARE(dt.time(), times[r]);
    }
    QCOMPARE(p.toXml(), bytes);
    MemTable mem;
    p.fillMemTable(mem);
    // The field takes the value as it is.
    mem.edit();
    // Setting a field to its own value sends the time through the field's conversion once more,
    // which must not shift it.
    mem.field(0)->setValue(mem.field(0)->value());
    mem.field(1)->setValue(mem.field(1)->value());
    mem.post();
    QCOMPARE(DataPacket::fromDataset(mem).toXml(), bytes);
}

// Writers that break Base64 into lines (MIME style) are read.
void TestDataPacket::brokenBase64Lines_data() {
    QTest::addColumn<QByteArray>("cell");
    // Each cell is AAEC/w== with something put in: AAEC gives the bytes 0, 1, 2 and /w== gives
    // 255. References reach the reader as real line ends, while XML turns a literal line end in an
    // attribute into a blank, so both must be skipped. The second row breaks inside a group of
    // four and before the padding.
    QTest::newRow("CR LF references") << QByteArray("AAEC&#013;&#010;/w==");
    QTest::newRow("LF reference") << QByteArray("AA&#010;EC/w&#010;==");
    QTest::newRow("literal line end") << QByteArray("AAEC\r\n/w==");
    QTest::newRow("blanks and tabs") << QByteArray(" AAEC /w== &#009;");
}

void TestDataPacket::brokenBase64Lines() {
    QFETCH(QByteArray, cell);
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA><ROW B=\"" +
        cell + "\"/></ROWDATA></DATAPACKET>";
    const DataPacket p = DataPacket::fromXml(xml, "lines.xml");
    QCOMPARE(p.rows.value(0).value(0).toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
}

// A floating-point cell reads as QString::toDouble reads it: the same double
// where that takes the text as a finite number, a refusal naming the row
// and field where it does not.
void TestDataPacket::floatCells_data() {
    QTest::addColumn<QString>("cell");
    for (const char* cell : {"0.1",
                             "0.30000000000000004",
                             "-12.5",
                             "1e-07",
                             "1E+300",
                             "+3",
                             ".5",
                             "5.",
                             "-0",
                             "123456789012345678901234567890",
                             "4.9e-324",
                             "2.2250738585072011e-308",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "nan",
                             "inf",
                             "-infinity",
                             "1,5",
                             "0x10",
                             "1e",
                             "1.2.3",
                             " 2.5 ",
                             "\u0661",
                             "12345678901234567890123456789012345678901234567890.5"})
        QTest::newRow(cell) << QString::fromUtf8(cell);
}

void TestDataPacket::floatCells() {
    QFETCH(QString, cell);
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"R\" fieldtype=\"r8\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW R=\"" +
        cell.toUtf8() + "\"/></ROWDATA></DATAPACKET>";
    bool ok = false;
    // The cell is trimmed before the conversion, so blanks around a number are not a reason to
    // refuse it.
    const double want = cell.trimmed().toDouble(&ok);
    try {
        const DataPacket p = DataPacket::fromXml(xml, "floats.xml");
        QVERIFY2(ok && std::isfinite(want), "a cell toDouble refuses was read");
        const QVariant got = p.rows.value(0).value(0);
        QCOMPARE(got.typeId(), QMetaType::Double);
        // The sign is tested apart because -0 and 0 compare equal.
        QCOMPARE(std::signbit(got.toDouble()), std::signbit(want));
        // QCOMPARE allows doubles a small tolerance, so the plain comparison is needed to notice a
        // difference in the last bit.
        QVERIFY2(got.toDouble() == want, qPrintable(QString::number(got.toDouble(), 'g', 17)));
    } catch (const RavloError& e) {
        QVERIFY2(!ok || !std::isfinite(want), qPrintable(e.message()));
        QVERIFY2(e.message().contains("row 1, field 'R'"), qPrintable(e.message()));
    }
}

// Text cells equal to the cell above arrive equal, and an empty text stays an
// empty text after a value and before one (never null, never the neighbour).
void TestDataPacket::repeatedTextCells() {
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA><ROW T=\"\"/><ROW T=\"\"/><ROW T=\"a\"/><ROW T=\"a\"/><ROW/>"
        "<ROW T=\"a\"/><ROW T=\"\"/><ROW T=\"ab\"/><ROW T=\"a\"/></ROWDATA></DATAPACKET>";
    // The trailing comment sends the second packet to the general reader, so both readers go
    // through the same nine rows.
    for (const QByteArray& packet : {xml, xml + "<!-- read by the general reader -->"}) {
        const DataPacket p = DataPacket::fromXml(packet, "texts.xml");
        QStringList got;
        for (const QVariantList& row : p.rows) {
            const QVariant v = row.value(0);
            // Three states are kept apart: no value, a value holding a null QString, and a real
            // text. Quotes make an empty text visible as two quote marks, so the fifth row shows
            // <null> while the first shows ''.
            got << (v.isNull()              ? QStringLiteral("<null>")
                    : v.toString().isNull() ? QStringLiteral("<null text>")
                                            : "'" + v.toString() + "'");
        }
        QCOMPARE(got,
                 QStringList({"''", "''", "'a'", "'a'", "<null>", "'a'", "''", "'ab'", "'a'"}));
    }
}

// Inputs the fuzzer found: what the reader accepts, the writer writes back
// readable, with the same fields, rows and parameters.
void TestDataPacket::fuzzFindingsRoundTrip() {
    const QDir dir(testDataPath(QStringLiteral("packets")));
    const QStringList files = dir.entryList({QStringLiteral("fuzz-*.xml")}, QDir::Files);
    // Without this check a wrong folder or pattern would let the test pass with no file read. A
    // new file named fuzz-*.xml is picked up by itself.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        const DataPacket p = DataPacket::fromXml(readFile(dir.filePath(name)), name);
        for (auto variant : {DataPacket::Variant::Utf8, DataPacket::Variant::Plain}) {
            try {
                const DataPacket again = DataPacket::fromXml(p.toXml(variant), "again.xml");
                QCOMPARE(again.rows, p.rows);
                QCOMPARE(again.params, p.params);
                QCOMPARE(again.fields.size(), p.fields.size());
            } catch (const RavloError& e) {
                // The slot has no data rows to tell the files apart, so the fault is reported with
                // the file's name.
                QFAIL(qPrintable(name + ": " + e.message()));
            }
        }
    }
}

// Every character from U+0001 to U+FFFF (surrogates aside), control
// characters, U+FFFE, U+FFFF and the private-use characters among them, goes
// through a packet and back unchanged, in a text and in a memo field and as a
// parameter value.
void TestDataPacket::everyCodePointRoundTrip_data() {
    QTest::addColumn<int>("variant");
    QTest::newRow("utf-8") << int(DataPacket::Variant::Utf8);
    QTest::newRow("plain") << int(DataPacket::Variant::Plain);
}

void TestDataPacket::everyCodePointRoundTrip() {
    QFETCH(int, variant);
    DataPacket p;
    p.fields = {PacketField::forColumn("T", ColumnType::Text, 64),
                PacketField::forColumn("M", ColumnType::Memo)};
    QString all;
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        // Half of a surrogate pair is no character by itself, so U+D800 to U+DFFF are left out.
        if (QChar::isSurrogate(cp))
            continue;
        all += QChar(char16_t(cp));
        // A row is closed at 64 characters, the width of field T, or at the last code point. The
        // 63487 characters make 991 full rows and one of 63, which would be lost without the
        // second condition.
        if (all.size() == 64 || cp == 0xFFFF) {
            // The text cell has the characters right up to its ends, while the memo has them
            // between two letters, so trimming at the edges would show in the first only.
            p.rows.append({all, QStringLiteral("a") + all + QStringLiteral("z")});
            all.clear();
        }
    }
    p.params = {{"CONTROL", QString::fromUtf16(u"\u000b\u0001\uf8f0\uf80b\uffff")}};
    const QByteArray xml = p.toXml(DataPacket::Variant(variant));
    try {
        const DataPacket again = DataPacket::fromXml(xml, "all.xml");
        QCOMPARE(again.rows.size(), p.rows.size());
        // The row number in the message points to the characters: below the surrogates, row r
        // starts at code point 64r + 1, so row 1 begins with U+0041.
        for (int r = 0; r < p.rows.size(); ++r)
            QVERIFY2(again.rows[r] == p.rows[r], qPrintable(QString("row %1").arg(r)));
        QCOMPARE(again.params, p.params);
    } catch (const RavloError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

// Other writers of the format write control characters as references with
// or without leading zeros, in decimal or hex.
void TestDataPacket::foreignCharacterReferences_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("value");
    QTest::newRow("&#1;") << QByteArray("a&#1;b") << QString::fromUtf16(u"a\u0001b");
    QTest::newRow("&#11; soft line break")
        << QByteArray("Line&#11;two") << QString::fromUtf16(u"Line\u000btwo");
    // A leading zero does not make the number octal: 011 is eleven, U+000B.
    QTest::newRow("&#011; padded") << QByteArray("&#011;") << QString::fromUtf16(u"\u000b");
    QTest::newRow("&#31;") << QByteArray("&#31;&#30;") << QString::fromUtf16(u"\u001f\u001e");
    QTest::newRow("hex") << QByteArray("&#x1F;&#x0c;") << QString::fromUtf16(u"\u001f\u000c");
    QTest::newRow("tab and line end") << QByteArray("&#9;&#10;&#13;") << QString("\t\n\r");
    QTest::newRow("noncharacters")
        << QByteArray("&#65534;&#xFFFF;") << (QString(QChar(0xFFFE)) + QChar(0xFFFF));
    // Private-use characters that are in the packet itself, raw or as a reference, must come back
    // as they are and not be taken for anything else.
    QTest::newRow("private use as written")
        << QByteArray("\xef\xa3\xb0&#xF80B;") << QString::fromUtf16(u"\uf8f0\uf80b");
    // References are resolved once. The entity gives an ampersand, and the text it then forms with
    // #11; is left alone.
    QTest::newRow("entity before a number") << QByteArray("&amp;#11;") << QString("&#11;");
}

void TestDataPacket::foreignCharacterReferences() {
    QFETCH(QByteArray, cell);
    QFETCH(QString, value);
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"string\" "
        "WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW N=\"" +
        cell + "\"/></ROWDATA></DATAPACKET>";
    try {
        const DataPacket p = DataPacket::fromXml(xml, "foreign.xml");
        QCOMPARE(p.rows.value(0).value(0).toString(), value);
    } catch (const RavloError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

// No window system is needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
