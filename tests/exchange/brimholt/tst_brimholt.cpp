/*
 * Checks that an extract, a set of fixed-width .dat files, is loaded correctly and that its
 * carriers reach the database, both directly and through the import dialog. The loading tests
 * write files into a temporary folder, read them with TBrimholtData and compare records, child
 * rows, result codes and messages. Where the expected result is too large to write out, the
 * functions in namespace model derive it a second, simpler way from the same bytes. The tests that
 * write to the database share one AppDataModule, built before the first test, so they use distinct
 * keys or compare a count before and after.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "BrimholtLines.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "TestZip.h"
#include "exchange/brimholt/BrimholtImport.h"
#include "exchange/brimholt/TBrimholtData.h"
#include "exchange/brimholt/TdlgImportBrimholt.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"

namespace {

// Builds one row of a layout whose first field is the key that ties it to its parent record. Field
// numbers in more count from 1 and include the fields the loader drops. A field 1 given in more is
// overwritten by key.
QByteArray child(const TBrimholtLayout& layout, const QByteArray& key,
                 QHash<int, QByteArray> more = {}) {
    more.insert(1, key);
    return line(layout, more);
}

// What a reader of the format must make of an extract, worked out the plain
// way (split, cut, decode byte by byte) to check the loader against.
namespace model {

// Bytes 0x80 to 0x9F go through the table, and every other byte becomes the code point of the same
// value, so 0x80 gives U+20AC and 0xE9 gives U+00E9. Table entries equal to their own byte, such
// as 0x81, are the bytes without a character. The result has one QChar per byte, so widths in
// bytes and in characters agree.
QString decode(const QByteArray& bytes) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0x80 is negative and would miss the range test
        // below, hence the cast.
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

// The lines of bytes split at end; a CR before a line feed is dropped, an
// empty run after the last end is no line. second: the line was ended.
QList<std::pair<QByteArray, bool>> lines(const QByteArray& bytes, char end = '\n') {
    QList<std::pair<QByteArray, bool>> out;
    // Splitting always gives at least one part, so last() is valid even for an empty file. "a\nb"
    // gives a and b with b open; "a\n" gives a and an empty part, which is removed; an empty file
    // ends up with no lines.
    QList<QByteArray> parts = bytes.split(end);
    const bool open = !parts.last().isEmpty();
    if (!open)
        parts.removeLast();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray l = parts[i];
        // With a line feed as the end, one CR goes from each line, including an open last line: "G
        // LAST\r" reads as "G LAST". With another end character a CR is part of the data and
        // stays.
        if (end == '\n' && l.endsWith('\r'))
            l.chop(1);
        // Only the last part can be open, and only if bytes did not finish with the end character.
        out.append({l, !(open && i == parts.size() - 1)});
    }
    return out;
}

// Cuts the ten key bytes first and trims them afterwards, so leading blanks use up key width: "
// K3" padded to ten gives "K3", but a key pushed past the tenth byte would lose its tail. A line
// of blanks, or an empty one, has the empty key.
QByteArray key(const QByteArray& line) {
    QByteArray k = line.left(10);
    // Blanks are the space, the control characters 9 to 13 and the no-break space 0xA0. The last
    // needs the cast because a signed char never equals 0xA0.
    const auto blank = [](char c) {
        return c == ' ' || (c >= 9 && c <= 13) || static_cast<unsigned char>(c) == 0xA0;
    };
    while (!k.isEmpty() && blank(k.front())) k.remove(0, 1);
    while (!k.isEmpty() && blank(k.back())) k.chop(1);
    return k;
}

// Gives the kept fields of a raw line as text. A line shorter than the layout is allowed: mid()
// past the end is empty, so missing fields come out as empty strings and the list always has
// keptCount entries.
QStringList fields(const QByteArray& line, const TBrimholtLayout& layout) {
    QStringList out;
    int at = 0;
    for (const TBrimholtField& f : layout.fields()) {
        QString text = decode(line.mid(at, f.width));
        // The offset advances before the kept test, because a dropped field still takes up its
        // width in the line.
        at += f.width;
        if (!f.kept)
            continue;
        // A phone gets a space after its tenth character: "5551234567890" becomes "5551234567
        // 890". A shorter one gets the space at its end, so an empty phone field reads as a single
        // space, not as an empty string.
        if (f.phone)
            text = text.size() >= 10 ? text.left(10) + ' ' + text.mid(10) : text + ' ';
        out << text;
    }
    return out;
}

// The loader's side of the comparison, read through the record's own index operator, in the same
// shape as the list the other overload derives from the raw line.
QStringList fields(const TBrimholtRecord& r) {
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r[i];
    return out;
}

}  // namespace model

// Truncate lets a test replace a file it has already written. A failed QVERIFY returns only from
// this helper, so the test is marked as failed but its caller carries on. The file is closed when
// f goes out of scope, before anything loads it.
void writeBrimholtFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The files of an extract by name.
using ExtractFiles = QMap<QString, QByteArray>;

// Large files are read in parts of this size, side by side.
constexpr qsizetype kReadPart = 4 * 1024 * 1024;

// Rows of a layout for keys R0, R1, ... up to at least bytes, one per line.
QByteArray manyRows(const TBrimholtLayout& layout, qsizetype bytes) {
    // The size is checked before a row is added, so the result can exceed bytes by almost one row.
    // Callers that need an exact offset must leave room for that and fill up the rest themselves.
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i)
        out += child(layout, "R" + QByteArray::number(i)) + "\n";
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot of the same name without the ending, which then runs once per
// row. initTestCase and cleanupTestCase run once around all of them.
class TestBrimholt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void layouts_data();
    void layouts();
    void fieldOffsets_data();
    void fieldOffsets();
    void loadFromFolder();
    void recordsAsWritten_data();
    void recordsAsWritten();
    void largeExtractsOneAfterAnother();
    void linesAcrossReadParts_data();
    void linesAcrossReadParts();
    void resultCodes_data();
    void resultCodes();
    void fedNumber_data();
    void fedNumber();
    void states_data();
    void states();
    void importCarrier();
    void notTextExtractRefused_data();
    void notTextExtractRefused();
    void firstRefusalInReadingOrder_data();
    void firstRefusalInReadingOrder();
    void tooLongCodeRefusesCarrier_data();
    void tooLongCodeRefusesCarrier();
    void dialogListsAndImports();

private:
    // The module is built on this fixture, so the fixture must outlive it. Keep the member order:
    // members are destroyed last to first, which drops m_app before m_t even if cleanupTestCase
    // does not run.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
};

// The module is built from the fixture, so the fixture comes first. One pair serves all tests, and
// rows written by one test are still there for the next.
void TestBrimholt::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
}

// Takes the two down in the reverse of the order in which they were built.
void TestBrimholt::cleanupTestCase() {
    m_app.reset();
    m_t.reset();
}

// Each row gives the number of fields, how many of them the loader keeps, and the line width in
// bytes without its line end. Where kept is less than fields, as with 116 and 115 for cencr1, a
// field is skipped over but still counts towards the width.
void TestBrimholt::layouts_data() {
    QTest::addColumn<const TBrimholtLayout*>("layout");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("width");
    QTest::newRow("cencr1") << &brimholt::CensusLayout() << 116 << 115 << 1041;
    QTest::newRow("cencr2") << &brimholt::CargoLayout() << 3 << 3 << 33;
    QTest::newRow("cencr3") << &brimholt::CarrierClassLayout() << 3 << 3 << 23;
    QTest::newRow("cencr4") << &brimholt::HazmatLayout() << 4 << 4 << 15;
    QTest::newRow("cencr5") << &brimholt::ReviewLayout() << 34 << 34 << 142;
    QTest::newRow("comtrn1 header") << &brimholt::ComplaintHeaderLayout() << 4 << 3 << 42;
    QTest::newRow("comtrn1") << &brimholt::ComplaintLayout() << 58 << 58 << 697;
    QTest::newRow("comtrn3") << &brimholt::ComplaintDetailLayout() << 3 << 3 << 17;
    QTest::newRow("comtrn4") << &brimholt::ComplaintSummaryLayout() << 3 << 3 << 26;
}

// A wrong width in a layout table shifts the fields behind it, so these totals catch a slip there
// before the tests that read files do.
void TestBrimholt::layouts() {
    QFETCH(const TBrimholtLayout*, layout);
    QTEST(int(layout->fields().size()), "fields");
    QTEST(layout->keptCount(), "kept");
    QTEST(layout->width(), "width");
}

// Needs no expected values, since the test derives them from each layout's own fields. A new
// layout should be added both here and in layouts_data.
void TestBrimholt::fieldOffsets_data() {
    QTest::addColumn<const TBrimholtLayout*>("layout");
    QTest::newRow("cencr1") << &brimholt::CensusLayout();
    QTest::newRow("cencr2") << &brimholt::CargoLayout();
    QTest::newRow("cencr3") << &brimholt::CarrierClassLayout();
    QTest::newRow("cencr4") << &brimholt::HazmatLayout();
    QTest::newRow("cencr5") << &brimholt::ReviewLayout();
    QTest::newRow("comtrn1 header") << &brimholt::ComplaintHeaderLayout();
    QTest::newRow("comtrn1") << &brimholt::ComplaintLayout();
    QTest::newRow("comtrn3") << &brimholt::ComplaintDetailLayout();
    QTest::newRow("comtrn4") << &brimholt::ComplaintSummaryLayout();
}

// Shows that each field starts and ends where the one before it leaves off: an offset wrong by one
// byte brings in the neighbouring field's letter.
void TestBrimholt::fieldOffsets() {
    QFETCH(const TBrimholtLayout*, layout);
    // Every field holds its own letter: each kept field must read back whole.
    const auto bytes = std::make_shared<QByteArray>(line(*layout));
    // The record shares ownership of the bytes it reads from and decodes a field when asked, by
    // its index among the kept fields.
    const TBrimholtRecord r(bytes, 0, int(bytes->size()), layout);
    int kept = 0;
    int n = 1;
    for (const TBrimholtField& f : layout->fields()) {
        if (f.kept) {
            // n counts all fields from 1 and picks the letter, while kept counts only the kept
            // ones and is the index into the record. Letters repeat after Z: field 27 is A again,
            // and field 116 is L, since 115 % 26 is 11.
            QString expected(f.width, QChar('A' + (n - 1) % 26));
            if (f.phone)
                expected.insert(10, u' ');
            QCOMPARE(r[kept], expected);
            ++kept;
        }
        // Counted for dropped fields as well, or the letters expected after one would be off by
        // one.
        ++n;
    }
    QCOMPARE(kept, layout->keptCount());
    // A short line: fields past its end are empty, the cut one is shorter.
    const TBrimholtRecord shortRecord(bytes, 0, layout->start(1) + 1, layout);
    // The shortened record ends one byte into the second field, so exactly one character of it is
    // left.
    QCOMPARE(shortRecord[1].size(), 1);
    // A phone in third place cannot be empty even past the end of the line, because the separating
    // space is added to whatever was read. That is the case for the complaint header.
    QVERIFY(layout->keptCount() < 3 || shortRecord[2].isEmpty() || layout->keptField(2).phone);
}

// Goes through one small extract with literal expected values, without the model, so that a
// misunderstanding shared by loader and model would still show here.
void TestBrimholt::loadFromFolder() {
    QTemporaryDir dir;
    // Upper-case names, CR LF line ends, the last record without a line end.
    writeBrimholtFile(dir.filePath("CENCR1.DAT"),
                      census("K1", " 1234567", "FIRST TEST CARRIER") + "\r\n" +
                          census("K2", "22222222", "SECOND TEST CARRIER", {{18, "ON"}}).left(400) +
                          "\n" + census("K3", "", "THIRD TEST CARRIER"));
    // The NOBODY row has no census record and must be passed over without disturbing the rows
    // around it: K1 and K3 each end up with one cargo row.
    writeBrimholtFile(dir.filePath("cencr2.dat"),
                      child(brimholt::CargoLayout(), "K1", {{2, "01"}}) + "\n" +
                          child(brimholt::CargoLayout(), "NOBODY") + "\n" +
                          child(brimholt::CargoLayout(), "K3", {{2, "02"}}) + "\n");
    // Four reviews for one carrier, all of which the loader keeps. Picking some of them is left to
    // the import.
    QByteArray reviews;
    for (const char* d : {"01/02/2020", "03/04/2021", "2022-05-06", "07/08/2023"})
        reviews += child(brimholt::ReviewLayout(), "K1", {{2, d}}) + "\n";
    writeBrimholtFile(dir.filePath("cencr5.dat"), reviews);
    // The first line of comtrn1.dat is a header with a layout of its own, and complaints start on
    // the second. Of the header's four fields the third is dropped, so field 4 arrives as Header3.
    writeBrimholtFile(dir.filePath("comtrn1.dat"),
                      line(brimholt::ComplaintHeaderLayout(),
                           {{1, "HEAD000001"}, {2, "2026121"}, {4, "555123456789012"}}) +
                          "\n" + child(brimholt::ComplaintLayout(), "C1") + "\n");
    // Texts end with the byte 0x1b instead of a line feed, so a text may span lines. The first ten
    // bytes are the complaint's key. The line feed between one text's end and the next key belongs
    // to neither, and the last text needs no line feed after it.
    writeBrimholtFile(dir.filePath("comtrn2.dat"),
                      QByteArray("C1        first line\nsecond line\x1b\n") + "C1        more\x1b");
    // The blank third line ends the summary, so the fourth line is not read although it is filled:
    // two records are expected.
    writeBrimholtFile(dir.filePath("comtrn4.dat"),
                      line(brimholt::ComplaintSummaryLayout()) + "\n" +
                          line(brimholt::ComplaintSummaryLayout()) + "\n" + QByteArray(26, ' ') +
                          "\n" + line(brimholt::ComplaintSummaryLayout()) + "\n");

    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "extract.zip"), 0);
    QCOMPARE(data.Name, "extract.zip");
    QCOMPARE(data.CensusCount(), 3);
    const TCensusData* first = data.Census(0);
    QCOMPARE(first->Field(10).trimmed(), "FIRST TEST CARRIER");
    // Field 116 is the last of the line, so a CR left in place would show up next to it. Its
    // letter is L by the rule that field n holds letter (n - 1) % 26.
    QCOMPARE(first->Field(116), QString(2, 'L'));  // the CR was dropped
    QCOMPARE(first->Cargo.size(), 1);
    QCOMPARE(first->Reviews.size(), 4);
    const TCensusData* second = data.Census(1);
    QCOMPARE(second->Field(18), "ON");
    QVERIFY(second->Field(20).isEmpty());  // past the short line's end
    QCOMPARE(data.Census(2)->Cargo.size(), 1);
    // The key asked for is trimmed like the keys in the files. A key without a record gives -1, an
    // index past the last record gives a null pointer, and a child row past the end of its list
    // reads as a record of empty fields.
    QCOMPARE(data.IndexOfCensus("  K3 "), 2);
    QCOMPARE(data.IndexOfCensus("NOBODY"), -1);
    QVERIFY(!data.Census(3));
    QVERIFY(data.Census(0)->CargoAt(5)[1].isEmpty());

    QCOMPARE(data.Header1, "HEAD000001");
    QCOMPARE(data.Header2, "2026121");
    // The fifteen digits written come back as sixteen characters, with the phone's space after the
    // tenth.
    QCOMPARE(data.Header3, "5551234567 89012");
    QCOMPARE(data.ComplaintCount(), 1);
    const TComplaintData* complaint = data.Complaint(0);
    QCOMPARE(complaint->Texts.size(), 2);
    QCOMPARE(complaint->Texts[0].second, "first line\nsecond line");
    QCOMPARE(complaint->Texts[1].second, "more");
    QCOMPARE(data.Summary().size(), 2);

    // A file ending with a line feed gives no empty record.
    writeBrimholtFile(dir.filePath("CENCR1.DAT"), census("K1", "1", "ONLY") + "\n");
    // The same object is loaded a second time and holds one record, not four: a load replaces what
    // was there instead of adding to it.
    QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);
    QCOMPARE(data.CensusCount(), 1);
}

// Every record, field and child row of an extract with awkward bytes reads as
// the plain model of the format says, whatever the line ends.
void TestBrimholt::recordsAsWritten_data() {
    // The three rows use the same records, so any difference between them comes from the line ends
    // alone. lastEnded false leaves the last line of each joined file without an end.
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("lastEnded");
    QTest::newRow("LF") << QByteArray("\n") << true;
    QTest::newRow("CR LF") << QByteArray("\r\n") << true;
    QTest::newRow("last line open") << QByteArray("\r\n") << false;
}

void TestBrimholt::recordsAsWritten() {
    QFETCH(QByteArray, end);
    QFETCH(bool, lastEnded);
    // Works on whole files, so with an open last line a file of one row, such as cencr3.dat,
    // consists of nothing but that open line.
    const auto join = [&](const QList<QByteArray>& lines) {
        QByteArray out = lines.join(end);
        return lastEnded ? out + end : out;
    };
    // Windows-1252 letters and signs, bytes without a character, blanks of
    // every kind around keys, short and long lines, empty lines and fields,
    // duplicate keys, child rows out of order or of nobody.
    const QByteArray odd("\x80\x81\xe9\x93\xa0\x9f\xff\t\x1b", 9);
    // Trims to K2, so the cargo row written with a plain "K2" and the hazmat row written with
    // these same bytes must both find this record.
    const QByteArray k2("\xa0K2\t", 4);
    // Eight records result, among them the empty line, which is a record with an empty key. The
    // third repeats the key K1 and so has no child rows of its own, and the seventh is longer than
    // its layout.
    const QList<QByteArray> censusIn{
        census("K1", " 1234567", "CAF\xc9 " + odd, {{25, "5551234567890"}}),
        census(k2, odd, "", {{11, odd + odd}, {110, "12345678901234"}}),
        census("K1", "2", "SECOND K1"),
        census("  K3", "3", "SHORT").left(300),
        QByteArray("K4"),
        QByteArray(),
        census("K5", "5", "LONG") + "EXTRA BYTES PAST THE LAYOUT",
        census("K6", "6", "LAST").left(40)};
    const TBrimholtLayout& cargo = brimholt::CargoLayout();
    const TBrimholtLayout& review = brimholt::ReviewLayout();
    // The empty cargo line has the empty key, so by the model it belongs to the empty census
    // record and not to nobody. Rows cut to 12 or 5 bytes still hold their whole key and count as
    // child rows.
    const QMap<QString, QByteArray> files{
        {"cencr1.dat", join(censusIn)},
        {"cencr2.dat", join({child(cargo, "K3", {{3, odd}}), child(cargo, "NOBODY"),
                             child(cargo, "K1", {{2, "\xe9"}}), child(cargo, "K2"),
                             child(cargo, "K1").left(12), QByteArray(), child(cargo, "K6")})},
        {"cencr3.dat", join({child(brimholt::CarrierClassLayout(), "K5")})},
        {"cencr4.dat",
         join({child(brimholt::HazmatLayout(), " K1 "), child(brimholt::HazmatLayout(), k2)})},
        {"cencr5.dat", join({child(review, "K1", {{2, "01/02/2020"}}), child(review, "K4"),
                             child(review, "K1", {{2, odd}}), child(review, "K1").left(5)})},
        {"comtrn1.dat",
         join({line(brimholt::ComplaintHeaderLayout(), {{1, "HEAD\xe9"}, {4, "5551234567890"}}),
               child(brimholt::ComplaintLayout(), "C1", {{7, odd}}),
               child(brimholt::ComplaintLayout(), "C2").left(100), QByteArray("C1"),
               child(brimholt::ComplaintLayout(), "C3")})},
        {"comtrn2.dat", QByteArray("C1        caf\xe9 \x80\r\nsecond line\x1b\r\nC2        x\x1b"
                                   "\x1b\nNOBODY    lost\x1b"
                                   "C1        ") +
                            (lastEnded ? "end\x1b" : "open")},
        {"comtrn3.dat", join({child(brimholt::ComplaintDetailLayout(), "C2"),
                              child(brimholt::ComplaintDetailLayout(), "C1", {{3, odd}}),
                              child(brimholt::ComplaintDetailLayout(), "C2").left(11)})},
        {"comtrn4.dat", join({line(brimholt::ComplaintSummaryLayout(), {{1, odd}}),
                              line(brimholt::ComplaintSummaryLayout()).left(20),
                              QByteArray(26, ' '), line(brimholt::ComplaintSummaryLayout())})},
    };
    QTemporaryDir dir;
    for (auto f = files.begin(); f != files.end(); ++f)
        writeBrimholtFile(dir.filePath(f.key()), f.value());
    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);

    // Census records in file order (an open last line without a key is no
    // record); child rows in file order under the first record of their key.
    QList<QByteArray> censusLines, censusKeys;
    for (const auto& [l, ended] : model::lines(files["cencr1.dat"]))
        if (ended || !model::key(l).isEmpty()) {
            censusLines << l;
            censusKeys << model::key(l);
        }
    QCOMPARE(data.CensusCount(), censusLines.size());
    // Derives the rows expected under a parent by scanning the whole child file for its key, which
    // keeps file order without any index. parentKey must already be trimmed, as model::key gives
    // it.
    const auto childRows = [&](const QString& file, const QByteArray& parentKey) {
        QList<QStringList> out;
        const TBrimholtLayout& layout = file == "cencr2.dat"   ? cargo
                                        : file == "cencr3.dat" ? brimholt::CarrierClassLayout()
                                        : file == "cencr4.dat" ? brimholt::HazmatLayout()
                                        : file == "cencr5.dat" ? review
                                                               : brimholt::ComplaintDetailLayout();
        for (const auto& [l, ended] : model::lines(files[file]))
            if (model::key(l) == parentKey)
                out << model::fields(l, layout);
        return out;
    };
    // Takes any list of records, so one lambda serves every child list as well as the summary.
    const auto rows = [](const auto& list) {
        QList<QStringList> out;
        for (const TBrimholtRecord& r : list) out << model::fields(r);
        return out;
    };
    for (int i = 0; i < censusLines.size(); ++i) {
        const TCensusData* c = data.Census(i);
        QCOMPARE(model::fields(c->Natl), model::fields(censusLines[i], brimholt::CensusLayout()));
        // The raw line is compared too: the bytes past the layout in the K5 record appear in no
        // field but must still be part of its line.
        QCOMPARE(c->Natl.line(), censusLines[i]);
        const bool first = censusKeys.indexOf(censusKeys[i]) == i;
        // A record that repeats an earlier key is compared with a key that stands in no file, so
        // its expected child lists are empty. Record 2 is the second K1: indexOf finds 0, and the
        // K1 rows must all be under record 0.
        const QByteArray k = first ? censusKeys[i] : QByteArray("\x01 nobody");
        QCOMPARE(rows(c->Cargo), childRows("cencr2.dat", k));
        QCOMPARE(rows(c->Classes), childRows("cencr3.dat", k));
        QCOMPARE(rows(c->Hazmat), childRows("cencr4.dat", k));
        QCOMPARE(rows(c->Reviews), childRows("cencr5.dat", k));
        // For a repeated key the lookup must give the first record, which is what indexOf returns
        // on the model's list.
        QCOMPARE(data.IndexOfCensus(model::decode(censusKeys[i])),
                 int(censusKeys.indexOf(censusKeys[i])));
    }
    // Literal expectations beside the model's, so an error made alike in both decoders does not go
    // unnoticed. 0x80 becomes the euro sign, and 0x81 stays a control character.
    QVERIFY(data.Census(0)->Field(10).startsWith(QString::fromUtf8("CAF\u00c9 \u20ac\u0081")));
    QVERIFY(data.Census(1)->Field(110).startsWith("1234567890 1234"));

    const QList<std::pair<QByteArray, bool>> complaintLines = model::lines(files["comtrn1.dat"]);
    const QStringList header =
        model::fields(complaintLines[0].first, brimholt::ComplaintHeaderLayout());
    QCOMPARE(QStringList({data.Header1, data.Header2, data.Header3}), header);
    QList<QByteArray> complaints;
    for (qsizetype i = 1; i < complaintLines.size(); ++i)
        if (complaintLines[i].second || !model::key(complaintLines[i].first).isEmpty())
            complaints << complaintLines[i].first;
    QCOMPARE(data.ComplaintCount(), complaints.size());
    for (int i = 0; i < complaints.size(); ++i) {
        const TComplaintData* c = data.Complaint(i);
        QCOMPARE(model::fields(c->Complaint),
                 model::fields(complaints[i], brimholt::ComplaintLayout()));
        const QByteArray k = model::key(complaints[i]);
        // The loader's own lookup says which complaint is first for its key. The later bare "C1"
        // line is a complaint too, but must have neither details nor texts.
        const bool first = c == data.Complaint(data.IndexOfComplaint(model::decode(k)));
        QCOMPARE(rows(c->Details), childRows("comtrn3.dat", first ? k : "\x01 nobody"));
        QList<std::pair<QString, QString>> texts;
        // Splits at 0x1b, then strips the line ends before each key. The two 0x1b in a row after
        // "x" give an empty run, which is no text. CR and LF inside a text stay as written, and a
        // last text without its 0x1b still counts.
        for (auto [t, ended] : model::lines(files["comtrn2.dat"], '\x1b')) {
            while (t.startsWith('\n') || t.startsWith('\r')) t.remove(0, 1);
            if (first && !t.isEmpty() && model::key(t) == k)
                texts.append({model::decode(t.left(10)), model::decode(t.mid(10))});
        }
        QCOMPARE(c->Texts, texts);
    }
    // Makes sure the comparison above was not between empty lists: C1 has the text that spans two
    // lines and the one at the end of the file.
    QCOMPARE(data.Complaint(0)->Texts.size(), 2);

    // The summary ends at its first record without a first field.
    QList<QStringList> summary;
    // Only the first field decides: the second line, cut to 20 bytes, is still a record, and the
    // 26 blanks end the list before the last line.
    for (const auto& [l, ended] : model::lines(files["comtrn4.dat"])) {
        const QStringList f = model::fields(l, brimholt::ComplaintSummaryLayout());
        if (f[0].trimmed().isEmpty())
            break;
        summary << f;
    }
    QCOMPARE(rows(data.Summary()), summary);
    QCOMPARE(summary.size(), 2);
}

// Extracts large enough for the reader's arrays to take blocks of their own,
// loaded one after the other into memory the earlier one used: each reads as
// written, nothing of the earlier one shows through.
void TestBrimholt::largeExtractsOneAfterAnother() {
    QTemporaryDir dir;
    // The sizes go down and then up, so a load meets memory both larger and smaller than it needs.
    // The size in thousands is part of each key, as in R30-0 and R12-0, which makes a leftover row
    // from an earlier pass recognisable.
    for (const int records : {30000, 12000, 45000}) {
        QByteArray census, cargo, reviews;
        for (int i = 0; i < records; ++i) {
            const QByteArray key =
                "R" + QByteArray::number(records / 1000) + "-" + QByteArray::number(i);
            // Padding to 12 puts the number beyond the ten key bytes. The longest key, R45-44999,
            // has nine characters and so is never cut.
            census += key.leftJustified(12, ' ') + QByteArray::number(i * 7) + "\n";
            if (i % 3 == 0)
                cargo += key.leftJustified(10, ' ') + "C" + QByteArray::number(i) + "\r\n";
            // Reviews come in reverse order, two per record.
            const QByteArray back = "R" + QByteArray::number(records / 1000) + "-" +
                                    QByteArray::number(records - 1 - i);
            reviews += back.leftJustified(10, ' ') + "A\n" + back.leftJustified(10, ' ') + "B\n";
        }
        writeBrimholtFile(dir.filePath("cencr1.dat"), census);
        writeBrimholtFile(dir.filePath("cencr2.dat"), cargo);
        writeBrimholtFile(dir.filePath("cencr5.dat"), reviews);
        // comtrn1.dat has to exist for a load to succeed. A single empty line is an empty header
        // with no complaints, the least that will do, and other tests use it the same way.
        writeBrimholtFile(dir.filePath("comtrn1.dat"), "\n");
        TBrimholtData data;
        QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);
        QCOMPARE(data.CensusCount(), records);
        for (int i = 0; i < records; ++i) {
            const TCensusData* c = data.Census(i);
            const QByteArray key =
                "R" + QByteArray::number(records / 1000) + "-" + QByteArray::number(i);
            if (c->Natl.line() != key.leftJustified(12, ' ') + QByteArray::number(i * 7))
                QFAIL(qPrintable(QString("census record %1 of %2").arg(i).arg(records)));
            const QByteArray row = key.leftJustified(10, ' ');
            // The order of the conditions matters: the list sizes are tested before an element is
            // read, so a missing row gives a failure message instead of an access past the end of
            // the list.
            const bool rowsRight =
                c->Cargo.size() == (i % 3 == 0 ? 1 : 0) &&
                (i % 3 != 0 || c->Cargo[0].line() == row + "C" + QByteArray::number(i)) &&
                c->Reviews.size() == 2 && c->Reviews[0].line() == row + "A" &&
                c->Reviews[1].line() == row + "B";
            if (!rowsRight)
                QFAIL(qPrintable(QString("child rows of record %1 of %2").arg(i).arg(records)));
        }
    }
}

// Lines that cross the seams of a large file's parts read as lines that
// do not: the bytes around a seam (at seam in snippet) are every way a line
// can meet it.
void TestBrimholt::linesAcrossReadParts_data() {
    // seam is the index in snippet of the first byte that falls into the second part. In the first
    // row, 3 puts "A1\r" at the end of one part and the line feed at the start of the next, where
    // the CR must still be dropped.
    QTest::addColumn<QByteArray>("snippet");
    QTest::addColumn<int>("seam");
    QTest::addColumn<bool>("more");  // lines after the snippet
    QTest::newRow("CR and LF apart") << QByteArray("A1\r\nA2\n") << 3 << true;
    QTest::newRow("line end last byte of a part") << QByteArray("B1\nB2\n") << 3 << true;
    QTest::newRow("line end first byte of a part") << QByteArray("C1\nC2\n") << 2 << true;
    QTest::newRow("inside a line") << QByteArray("D1 LONGER\r\nD2\r\n") << 5 << true;
    QTest::newRow("empty lines") << QByteArray("E1\n\n\n\nE2\n") << 4 << true;
    // The line starts 10 bytes before the seam and runs 992 bytes past the end of the second part,
    // so that part holds no line end at all and the line has to be put together from three parts.
    QTest::newRow("a line over a whole part") << "F1" + QByteArray(kReadPart + 1000, 'x') + "\nF2\n"
                                              << 10 << true;
    // The file ends here without a line feed, and the CR at its very end is dropped all the same:
    // the record expected is "G LAST".
    QTest::newRow("open last line after the seam") << QByteArray("G1\nG LAST\r") << 4 << false;
}

void TestBrimholt::linesAcrossReadParts() {
    QFETCH(QByteArray, snippet);
    QFETCH(int, seam);
    QFETCH(bool, more);
    // Stopping 3000 bytes short leaves room for the row manyRows may overshoot by, 1042 bytes with
    // its line feed, and for the part of the snippet before the seam.
    QByteArray bytes = manyRows(brimholt::CensusLayout(), kReadPart - 3000);
    // Fills the gap with one line of P, itself a record, so that the snippet starts exactly seam
    // bytes before the end of the first part.
    bytes += QByteArray(kReadPart - seam - bytes.size() - 1, 'P') + "\n" + snippet;
    // Checks the construction itself: with the snippet elsewhere, the test would pass without
    // meeting a seam.
    QCOMPARE(bytes.indexOf(snippet), kReadPart - seam);
    if (more)
        bytes += manyRows(brimholt::CensusLayout(), 5000);
    QTemporaryDir dir;
    writeBrimholtFile(dir.filePath("cencr1.dat"), bytes);
    writeBrimholtFile(dir.filePath("comtrn1.dat"), "\n");
    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);
    const QList<std::pair<QByteArray, bool>> lines = model::lines(bytes);
    // Every line counts here, the empty ones included, so a line split in two or joined to its
    // neighbour at the seam already changes the count.
    QCOMPARE(data.CensusCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        if (data.Census(i)->Natl.line() != lines[i].first)
            QFAIL(qPrintable(QString("record %1 of %2").arg(i).arg(lines.size())));
}

// 0 is success, 1 an empty folder name, 2 a missing required file or an unreadable census child
// file, and 4 an unreadable complaint text file. Both cencr1.dat and comtrn1.dat are required. A
// folder of "." stands for the temporary one.
void TestBrimholt::resultCodes_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("result");
    QTest::newRow("no folder") << QStringList{} << "" << 1;
    QTest::newRow("no census") << QStringList{"comtrn1.dat"} << "." << 2;
    QTest::newRow("no complaints") << QStringList{"cencr1.dat", "cencr2.dat"} << "." << 2;
    QTest::newRow("complaint text unreadable")
        << QStringList{"cencr1.dat", "comtrn1.dat", "comtrn2.dat/"} << "." << 4;
    QTest::newRow("census child unreadable")
        << QStringList{"cencr1.dat", "cencr3.dat/", "comtrn1.dat"} << "." << 2;
    QTest::newRow("complete") << QStringList{"cencr1.dat", "comtrn1.dat"} << "." << 0;
}

void TestBrimholt::resultCodes() {
    QFETCH(QStringList, files);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // Each file gets the same census line whatever its name. That is enough for comtrn1.dat, whose
    // first line is taken as the header.
    for (const QString& f : files) {
        // A name ending in "/" is a folder, which cannot be opened as a file.
        if (f.endsWith('/'))
            QVERIFY(QDir(dir.path()).mkdir(f.chopped(1)));
        else
            writeBrimholtFile(dir.filePath(f), census("K1", "1", "X") + "\n");
    }
    TBrimholtData data;
    QTEST(data.LoadFromFolder(folder.isEmpty() ? QString() : dir.path(), "x"), "result");
}

// The result is the trimmed field filled up on the left with zeros to eight digits: " 12345  "
// gives 00012345. A field with nothing but blanks stays empty and does not become eight zeros.
void TestBrimholt::fedNumber_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fedNum");
    QTest::newRow("blank and seven digits") << " 1234567"
                                            << "01234567";
    QTest::newRow("eight digits keep the first") << "12345678"
                                                 << "12345678";
    QTest::newRow("short") << " 12345  "
                           << "00012345";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "        "
                            << "";
}

void TestBrimholt::fedNumber() {
    QFETCH(QString, field);
    QTEST(brimholt::FedNumber(field), "fedNum");
}

// A principal address keeps its state only when it is in the US or Canada, though the country
// found is still used: NW gives no state but AU. A mailing address keeps a state that was found. A
// code known to neither lookup leaves both empty.
void TestBrimholt::states_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("mailing");
    QTest::addColumn<QString>("keptState");
    QTest::addColumn<QString>("country");
    QTest::newRow("US state") << "OH" << false << "OH"
                              << "US";
    QTest::newRow("Canadian province") << "ON" << false << "ON"
                                       << "CA";
    QTest::newRow("Australian state dropped") << "NW" << false << ""
                                              << "AU";
    QTest::newRow("country code only") << "DZ" << false << ""
                                       << "DZ";
    QTest::newRow("unknown") << "??" << false << ""
                             << "";
    QTest::newRow("mailing keeps a found state") << "NW" << true << "NW"
                                                 << "AU";
    QTest::newRow("mailing unknown") << "??" << true << ""
                                     << "";
}

void TestBrimholt::states() {
    QFETCH(QString, state);
    QFETCH(bool, mailing);
    // The lookups are plain functions, so fixed tables can stand in for the database. An unknown
    // code gives an empty string from both, which means not found.
    brimholt::CountryLookup lookup;
    lookup.ofState = [](const QString& s) {
        const QHash<QString, QString> states{{"OH", "US"}, {"ON", "CA"}, {"NW", "AU"}};
        return states.value(s);
    };
    lookup.ofZoltaValue = [](const QString& s) { return s == "DZ" ? QString("DZ") : QString(); };
    const auto r =
        mailing ? brimholt::MailingState(state, lookup) : brimholt::PrincipalState(state, lookup);
    QTEST(r.state, "keptState");
    QTEST(r.country, "country");
}

// Extracts in UTF-16, with NUL bytes or binary data are refused whole,
// naming the file and its first bad line.
void TestBrimholt::notTextExtractRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray carrier = census("K1", "1", "X") + "\n";
    QByteArray utf16("\xff\xfe");
    // Puts a NUL after each byte, which together with the two leading bytes makes little-endian
    // UTF-16. The file is thus full of NUL bytes, yet the message must name the encoding and not
    // the NUL.
    for (char c : carrier) utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QTest::newRow("UTF-16 census") << "cencr1.dat" << utf16 << "it is UTF-16 text (line 1)";
    QTest::newRow("NUL byte in a child file")
        << "cencr2.dat"
        << child(brimholt::CargoLayout(), "K1") + "\n" + child(brimholt::CargoLayout(), "K1") +
               QByteArray("\0\0", 2) + "\n"
        << "line 2 holds a NUL byte";
    QByteArray binary = "\n";
    for (int i = 0; i < 600; ++i) binary += char(1 + i % 8);
    QTest::newRow("binary complaints")
        << "comtrn1.dat" << binary << "it holds binary data (line 2)";
    QByteArray large = manyRows(brimholt::CargoLayout(), kReadPart + 1000);
    // One NUL lands in the second part and one in the first, at index 33, the line feed after the
    // first 33-byte row. Whichever part is finished first, the message must name the earlier line.
    large[large.indexOf('\n', kReadPart)] = '\0';
    large[33] = '\0';
    QTest::newRow("NUL bytes in two parts of a large file")
        << "cencr2.dat" << large << "line 1 holds a NUL byte";
}

void TestBrimholt::notTextExtractRefused() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir dir;
    writeBrimholtFile(dir.filePath("cencr1.dat"), census("K1", "1", "X") + "\n");
    writeBrimholtFile(dir.filePath("comtrn1.dat"), "\n");
    // Written last so that it replaces the good file of the same name when the bad one is
    // cencr1.dat or comtrn1.dat.
    writeBrimholtFile(dir.filePath(file), bytes);
    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "extract.zip"), 5);
    QCOMPARE(
        data.LoadError,
        QString("The Brimholt file \"%1\" of extract.zip is no text extract: %2.").arg(file, why));
    // Holds also when the census file itself was good: a refusal of a later file must leave no
    // records behind.
    QCOMPARE(data.CensusCount(), 0);
}

// Of several files that would be refused, the one refused is the first in
// the order census, its child files, complaints, texts, details, summary,
// however large each is.
void TestBrimholt::firstRefusalInReadingOrder_data() {
    QTest::addColumn<ExtractFiles>("files");  // empty bytes: a folder
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("censusCount");
    const QByteArray carrier = census("K1", "1", "X") + "\n";
    // The NUL follows the last line feed, so it stands on the line after the last full row, hence
    // count('\n') + 1 in the expected message. The size makes the file one that is read in parts,
    // and so slow to refuse.
    const QByteArray nul = manyRows(brimholt::ReviewLayout(), kReadPart + 1000) + '\0';
    // In the literal, \000 takes three octal digits, so the 1 after it is a character of its own.
    // The length of 6 is needed because the bytes contain NULs.
    const QByteArray utf16("\xff\xfeK\0001\0", 6);
    const auto error = [](const char* file, const QString& why) {
        return QString("The Brimholt file \"%1\" of x is no text extract: %2.").arg(file, why);
    };
    // The small cencr2.dat is named although cencr5.dat is bad as well, and the census count is 0
    // even though cencr1.dat was good.
    QTest::newRow("two child files") << ExtractFiles{{"cencr1.dat", carrier},
                                                     {"cencr5.dat", nul},
                                                     {"cencr2.dat", utf16},
                                                     {"comtrn1.dat", "\n"}}
                                     << 5 << error("cencr2.dat", "it is UTF-16 text (line 1)") << 0;
    QTest::newRow("child file before complaints")
        << ExtractFiles{{"cencr1.dat", carrier}, {"cencr3.dat", nul}, {"comtrn1.dat", nul}} << 5
        << error("cencr3.dat", QString("line %1 holds a NUL byte").arg(nul.count('\n') + 1)) << 0;
    // An unreadable file and one that is not text rank by the same order: cencr4.dat comes first,
    // so the result is 2 with its message and not 5 for comtrn2.dat.
    QTest::newRow("unreadable child file before complaint texts")
        << ExtractFiles{{"cencr1.dat", carrier},
                        {"cencr4.dat", {}},
                        {"comtrn1.dat", "\n"},
                        {"comtrn2.dat", nul}}
        << 2 << QString("The file \"cencr4.dat\" of x could not be read.") << 0;
    QTest::newRow("texts before details and summary")
        << ExtractFiles{{"cencr1.dat", carrier},
                        {"comtrn1.dat", "\n"},
                        {"comtrn4.dat", utf16},
                        {"comtrn3.dat", nul},
                        {"comtrn2.dat", utf16}}
        << 5 << error("comtrn2.dat", "it is UTF-16 text (line 1)") << 0;
    // The one case here that keeps the census record: a missing comtrn1.dat gives 2 after the
    // census was read, and the bad comtrn2.dat goes unmentioned.
    QTest::newRow("no complaints: their other files are not looked at")
        << ExtractFiles{{"cencr1.dat", carrier}, {"comtrn2.dat", nul}} << 2
        << QString("The extract x has no file \"comtrn1.dat\".") << 1;
}

void TestBrimholt::firstRefusalInReadingOrder() {
    QFETCH(ExtractFiles, files);
    QTemporaryDir dir;
    for (auto f = files.begin(); f != files.end(); ++f)
        if (f.value().isEmpty())
            QVERIFY(QDir(dir.path()).mkdir(f.key()));
        else
            writeBrimholtFile(dir.filePath(f.key()), f.value());
    TBrimholtData data;
    // The count is checked along with code and message because callers can still see the records
    // of a load that did not succeed.
    QTEST(data.LoadFromFolder(dir.path(), "x"), "result");
    QTEST(data.LoadError, "error");
    QTEST(data.CensusCount(), "censusCount");
}

// A code longer than its two-character column refuses the carrier with a
// message naming it, the table and the code; nothing of it is written.
void TestBrimholt::tooLongCodeRefusesCarrier_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::newRow("classification") << "cencr3.dat"
                                    << "PTACLASS";
    QTest::newRow("cargo") << "cencr2.dat"
                           << "PTACARGO";
    QTest::newRow("hazardous material") << "cencr4.dat"
                                        << "PTAHM";
}

// The load itself accepts the three-character code; only the import refuses it. The same key
// serves all three rows, which works because a refused import leaves nothing under it.
void TestBrimholt::tooLongCodeRefusesCarrier() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    const TBrimholtLayout& layout = file == "cencr3.dat"   ? brimholt::CarrierClassLayout()
                                    : file == "cencr2.dat" ? brimholt::CargoLayout()
                                                           : brimholt::HazmatLayout();
    QTemporaryDir dir;
    writeBrimholtFile(dir.filePath("cencr1.dat"),
                      census("K1", " 7654321", "LONG CODE CARRIER") + "\n");
    writeBrimholtFile(dir.filePath(file), child(layout, "K1", {{2, "001"}}) + "\n");
    writeBrimholtFile(dir.filePath("comtrn1.dat"), "\n");
    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);
    Database& db = m_app->db();
    const QString key = "BRIMLONG00001";
    // QFAIL covers the case that no exception comes. The number in the message is the trimmed
    // field, 7654321, without the leading zero a stored number would have.
    try {
        brimholt::ImportCarrier(db, *data.Census(0), key);
        QFAIL("the carrier was imported");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(),
                 QString("The carrier LONG CODE CARRIER (7654321) cannot be imported: its %1 "
                         "code \"001\" is longer than 2 characters.")
                     .arg(table));
    }
    // Looks at the main record and the addresses too, not just the table at fault, so a carrier
    // written halfway would be found.
    for (const char* t : {"REVIEW", "ADDRESSES", "PTACLASS", "PTACARGO", "PTAHM"})
        QCOMPARE(db.value(QString("select count(*) from %1 where REVKEY = :K").arg(t), {{"K", key}})
                     .toInt(),
                 0);
}

// Follows one carrier from its files to the database columns. Fields left out of the list hold
// their default letters, so only columns with a value set here, or with a fixed expectation, are
// compared.
void TestBrimholt::importCarrier() {
    QTemporaryDir dir;
    writeBrimholtFile(dir.filePath("cencr1.dat"), census("K1", " 7654321", "IMPORT TEST CARRIER",
                                                         {{3, "ST-1"},
                                                          {4, "MC0001"},
                                                          {7, "990000002"},
                                                          {8, "E"},
                                                          {11, "DBA TEST"},
                                                          {15, "1 TEST ROAD"},
                                                          {16, "TOLEDO"},
                                                          {18, "OH"},
                                                          {19, "43604"},
                                                          {20, ""},
                                                          {23, "DZ"},
                                                          {25, "555-123-4567"},
                                                          {27, "TEST@EXAMPLE.INVALID"},
                                                          {32, "0"},
                                                          {33, "1"},
                                                          {34, "0"},
                                                          {35, "1"},
                                                          {36, "0"}}) +
                                                      "\n");
    QByteArray reviews;
    // The second date cannot be read. It must leave its own column null without moving the third
    // into its place. The fourth has no column among the three checked.
    for (const char* d : {"01/02/2020", "not a date", "2022-05-06", "07/08/2023"})
        reviews += child(brimholt::ReviewLayout(), "K1", {{2, d}}) + "\n";
    writeBrimholtFile(dir.filePath("cencr5.dat"), reviews);
    // The code is written with a trailing blank and must be stored as "A".
    writeBrimholtFile(dir.filePath("cencr3.dat"),
                      child(brimholt::CarrierClassLayout(), "K1", {{2, "A "}}) + "\n");
    writeBrimholtFile(
        dir.filePath("cencr4.dat"),
        child(brimholt::HazmatLayout(), "K1", {{2, "03"}, {3, "C"}, {4, "B"}}) + "\n");
    writeBrimholtFile(dir.filePath("comtrn1.dat"), "\n");
    TBrimholtData data;
    QCOMPARE(data.LoadFromFolder(dir.path(), "x"), 0);
    Database& db = m_app->db();
    const QString key = "BRIMTEST00001";
    brimholt::ImportCarrier(db, *data.Census(0), key);
    const Params k{{"K", key}};
    const auto review = db.rows(
        "select FED_NUM, ST_NUM, NAME_, NAME_DBA, ICC, TAXID, TAXTYPE, COUNTRY, REVTYPE, "
        "S_COMPLETE, PR_REV1, PR_REV2, PR_REV3, CAROPER1, CAROPER2, CAROPER3, SHPOPER1 from "
        "REVIEW where REVKEY = :K",
        k);
    QCOMPARE(review.size(), 1);
    // The indexes follow the column order of the select above, so a column added there has to go
    // at its end or the numbers below shift.
    const QVariantList r = review.first();
    QCOMPARE(r[0].toString(), "07654321");
    QCOMPARE(r[2].toString(), "IMPORT TEST CARRIER");
    QCOMPARE(r[7].toString(), "US");
    QCOMPARE(r[8].toString(), "Z");
    QCOMPARE(r[10].toDateTime().date(), QDate(2020, 1, 2));
    QVERIFY(r[11].isNull());  // not a date
    QCOMPARE(r[12].toDateTime().date(), QDate(2022, 5, 6));
    // Flags of "1" are stored as X. toString() gives an empty string for null as well, so the
    // first two comparisons do not tell an empty column from a null one.
    QCOMPARE(QStringList({r[13].toString(), r[14].toString(), r[15].toString(), r[16].toString()}),
             QStringList({"", "", "X", "X"}));  // field 33 is CAROPER3
    const auto addresses = db.rows(
        "select KEY_ADDRESS_TYPE, STREET, STATE, COUNTRY, PHONE_MAIN, EMAIL from ADDRESSES "
        "where REVKEY = :K order by KEY_ADDRESS",
        k);
    QCOMPARE(addresses.size(), 2);  // also with blank mailing fields
    // The principal address comes first by KEY_ADDRESS, the mailing address second. The blank
    // street of the mailing address is stored as null, and its state DZ is only a country code, so
    // it shows up as the country.
    QCOMPARE(addresses[0][2].toString(), "OH");
    QCOMPARE(addresses[0][4].toString(), "555-123-4567");
    QVERIFY(addresses[1][1].isNull());
    QCOMPARE(addresses[1][3].toString(), "DZ");
    QCOMPARE(db.value("select CLASSCODE from PTACLASS where REVKEY = :K", k).toString(), "A");
    QCOMPARE(db.value("select HMCODE || HMCARRSHIP || HMPACKAGE from PTAHM where REVKEY = :K", k)
                 .toString(),
             "03CB");
}

// Runs the dialog as a user would: choose a folder, pick extracts good and bad, tick a carrier and
// press OK. The steps build on each other, since the grid and the count of message boxes carry
// over from one pick to the next.
void TestBrimholt::dialogListsAndImports() {
    QTemporaryDir dir;
    const QByteArray censusFile = census("K1", " 1111111", "DIALOG TEST ONE") + "\n" +
                                  census("K2", " 2222222", "DIALOG TEST TWO") + "\n";
    writeTestZip(dir.filePath("good.zip"), {{"CENCR1.DAT", censusFile}, {"COMTRN1.DAT", "\n"}});
    writeTestZip(dir.filePath("lower.zip"), {{"cencr1.dat", censusFile}, {"comtrn1.dat", "\n"}});
    writeTestZip(dir.filePath("nocomplaints.zip"), {{"CENCR1.DAT", censusFile}});
    // One entry's name leads out of the folder it is unpacked to. The extract must be refused and
    // must leave no file outside the work folder.
    writeTestZip(dir.filePath("escape.zip"),
                 {{"CENCR1.DAT", censusFile}, {"../COMTRN1.DAT", "\n"}, {"sub/x.dat", "\n"}});
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", dir.path());

    auto* d = new TdlgImportBrimholt(nullptr, &m_app->db());
    // The unique_ptr below owns the dialog. If closing deleted it as well, it would be deleted
    // twice, and LastReviewKey could not be read after OK.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TdlgImportBrimholt> owner(d);
    d->ShowProgress = false;
    d->UserCode = "ZZ0042";
    d->CloseOnOk = false;
    d->Prepare();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    NAMED(files, QTreeWidget, d, "lvFiles");
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(ok, QPushButton, d, "btnOk");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    // The folder chosen with "...": its extracts are listed ready to pick,
    // the folder shown with its trailing separator.
    QTimer answer;
    // The click on the browse button does not return while the file dialog is open, so the answer
    // has to come from a timer running in that dialog's event loop. It tries every 20 ms until the
    // dialog is the active modal widget.
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&answer, &dir] {
        if (auto* browse = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before accept(), so a later tick cannot answer the same dialog twice.
            answer.stop();
            browse->setDirectory(dir.path());
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(browse)->accept();  // as the Choose button does
        }
    });
    answer.start();
    QTest::mouseClick(folderEdit->browseButton(), Qt::LeftButton);
    QVERIFY(files->isEnabled());
    QCOMPARE(folderEdit->text(), dir.path() + "/");
    QStringList listed;
    // An extract is listed for its census file alone, so nocomplaints.zip and escape.zip appear
    // too, and their faults show only when they are picked.
    for (int i = 0; i < files->topLevelItemCount(); ++i) listed << files->topLevelItem(i)->text(0);
    // The census file's name is matched in any case, as the reader does.
    QCOMPARE(listed, QStringList({"escape.zip", "good.zip", "lower.zip", "nocomplaints.zip"}));
    // A click on an extract of the list, as a user chooses it.
    const auto choose = [files](const QString& name) {
        const auto items = files->findItems(name, Qt::MatchExactly);
        // A name that is not in the list gives false, which the QVERIFY around each call reports,
        // instead of taking the first item of an empty list.
        return !items.isEmpty() && Controls::clickItem(files, items.first());
    };
    const QString unreadable = "Error encountered reading Brimholt transfer file: ";

    {
        BoxAnswerer boxes;
        QVERIFY(choose("nocomplaints.zip"));
        // The message box may come after the click has returned, so the event loop runs until its
        // text has been recorded.
        QVERIFY(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }));
        // The file the extract lacks is named.
        QCOMPARE(boxes.texts,
                 QStringList{unreadable +
                             "required data file missing. The extract nocomplaints.zip has no "
                             "file \"comtrn1.dat\"."});
        QCOMPARE(grid->model()->rowCount(), 0);
        // The missing file put in, a click on the same extract reads it again.
        writeTestZip(dir.filePath("nocomplaints.zip"),
                     {{"CENCR1.DAT", censusFile}, {"COMTRN1.DAT", "\n"}});
        QVERIFY(choose("nocomplaints.zip"));
        QCOMPARE(grid->model()->rowCount(), 2);
        // Still the one text from before: the second, successful read showed no message.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(choose("escape.zip"));
        QVERIFY(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }));
        QVERIFY2(boxes.texts[1].startsWith(unreadable), qPrintable(boxes.texts[1]));
        // The parent of the work folder is where the "../" entry would have ended up.
        QVERIFY(!QFile::exists(
            QFileInfo(TdlgImportBrimholt::WorkFolder()).dir().filePath("COMTRN1.DAT")));
    }
    QVERIFY(choose("lower.zip"));
    QCOMPARE(grid->model()->rowCount(), 2);
    QVERIFY(choose("good.zip"));
    QCOMPARE(grid->model()->rowCount(), 2);
    // A click on the second carrier's tick box, then OK.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(12, grid->visualRect(grid->model()->index(1, 0)).center().y()));
    // Other tests have left rows in this table, so the count is compared with the one before OK.
    // Exactly one more shows that the carrier without a tick was not imported.
    const int reviews = m_app->db().value("select count(*) from REVIEW").toInt();
    Controls::click(ok);
    QCOMPARE(m_app->db().value("select count(*) from REVIEW").toInt(), reviews + 1);
    QCOMPARE(m_app->db()
                 .value("select NAME_ from REVIEW where REVKEY = :K", {{"K", d->LastReviewKey}})
                 .toString(),
             "DIALOG TEST TWO");
}

QTEST_MAIN(TestBrimholt)
#include "tst_brimholt.moc"
