/*
 * Checks RTF conversion in both directions: RTF read into plain text and into a QTextDocument, and
 * documents written as RTF and read back. A slot whose name ends in _data fills a table of rows,
 * and Qt Test runs the slot of the same name without that ending once per row. Reading tests
 * compare the text with an expected string, while writing tests pass a document through roundTrip
 * and compare what returns with what went in. The two fixture tests and the fuzz test take their
 * input from the rtf folder of the test data. The helpers stop the whole run when a fixture, block
 * or fragment is absent, so callers use their results unchecked.
 */
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include "TestDb.h"
#include "platform/io/Rtf.h"
#include "platform/io/RtfReader.h"

namespace {

// Latin-1 turns each byte into the character with the same value, so no byte is lost or merged
// before the reader sees it. The helper returns a value, so it can't use QVERIFY, which leaves by
// a plain return; qFatal ends the run instead.
QString readFixture(const QString& name) {
    QFile f(testDataPath(QStringLiteral("rtf/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return QString::fromLatin1(f.readAll());
}

// Block numbers start at 0. An invalid block would give default formats and a null list, and a
// check could then pass or fail for the wrong reason, so the run stops here.
QTextBlock blockAt(const QTextDocument& doc, int number) {
    const QTextBlock b = doc.findBlockByNumber(number);
    if (!b.isValid())
        qFatal("no block %d", number);
    return b;
}

// The character format of the first fragment of the document that contains text.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A fragment is a run of text with one character format. The searched text must lie within
        // a single fragment: a string that crosses a format change is not found and ends the run.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    qFatal("no fragment with %s", qPrintable(text));
}

// Writes doc as RTF and reads that into out, which callers pass in freshly made. The RTF is
// returned so that tests can look at the markup itself or print it when a check fails.
QString roundTrip(const QTextDocument& doc, QTextDocument* out) {
    const QString rtf = documentToRtf(doc);
    rtfToDocument(rtf, out);
    return rtf;
}

}  // namespace

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void detectsRtf_data();
    void detectsRtf();
    void plainTextStaysPlain();
    void readsText_data();
    void readsText();
    void characterFormatRoundTrips_data();
    void characterFormatRoundTrips();
    void paragraphFormatRoundTrips_data();
    void paragraphFormatRoundTrips();
    void listsRoundTrip();
    void writesPortableAscii();
    void readsRichEditControlOutput();
    void readsWordProcessorOutput();
    void readsFileBytesInCodePage();
    void malformedInputKeepsText_data();
    void malformedInputKeepsText();
    void fuzzFindingsRoundTrip();
};

// The marker has to be the very first thing in the text, so one leading space makes it plain. The
// version digit isn't needed: a header cut off after the word rtf still counts.
void TestRtf::detectsRtf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf") << "{\\rtf1\\ansi hi}" << true;
    QTest::newRow("truncated header") << "{\\rtf" << true;
    QTest::newRow("plain") << "Driver log missing" << false;
    QTest::newRow("leading space") << " {\\rtf1 x}" << false;
    QTest::newRow("other group") << "{\\pict}" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRtf::detectsRtf() {
    QFETCH(QString, text);
    QFETCH(bool, rtf);
    QCOMPARE(isRtfText(text), rtf);
}

// Text without the RTF marker passes through untouched, even where it holds braces and backslashes
// that would be markup in RTF.
void TestRtf::plainTextStaysPlain() {
    const QString memo = QStringLiteral("Line one\r\n{\\b not rtf}\r\nCafé");
    QCOMPARE(rtfToPlainText(memo), memo);
    QTextDocument doc;
    rtfToDocument(memo, &doc);
    // Two CRLF pairs give three blocks: a pair is one break, not two.
    QCOMPARE(doc.blockCount(), 3);
    QCOMPARE(blockAt(doc, 1).text(), QStringLiteral("{\\b not rtf}"));
    QCOMPARE(blockAt(doc, 2).text(), QStringLiteral("Café"));
}

// Paragraph ends and line breaks both appear as CRLF in the expected text. Backslashes are doubled
// for C++, so the reader sees half of them.
void TestRtf::readsText_data() {
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    // The last \par ends paragraph b and doesn't open an empty one after it, so this row and the
    // next expect the same text.
    QTest::newRow("paragraphs joined by crlf") << "{\\rtf1 a\\par b\\par}"
                                               << "a\r\nb";
    QTest::newRow("text after last par") << "{\\rtf1 a\\par b}"
                                         << "a\r\nb";
    QTest::newRow("empty paragraph kept") << "{\\rtf1 a\\par\\par b\\par}"
                                          << "a\r\n\r\nb";
    QTest::newRow("empty document") << "{\\rtf1\\ansi }"
                                    << "";
    QTest::newRow("line break and tab") << "{\\rtf1 a\\tab b\\line c}"
                                        << "a\tb\r\nc";
    // Raw line ends in RTF source only wrap the source; breaks in the text need \par or \line.
    QTest::newRow("source line ends ignored") << "{\\rtf1 a\r\nb\n}"
                                              << "ab";
    // The C++ literal holds a backslash followed by a real newline, which RTF treats as \par.
    QTest::newRow("backslash newline is par") << "{\\rtf1 a\\\nb}"
                                              << "a\r\nb";
    // One space after a control word belongs to the word. Of the two spaces after \b0 the first is
    // eaten and the second is text.
    QTest::newRow("delimiter space eaten") << "{\\rtf1 \\b a\\b0  b}"
                                           << "a b";
    // \~ gives a no-break space, \_ a no-break hyphen, and \- an optional hyphen that leaves
    // nothing in the text.
    QTest::newRow("escaped symbols")
        << "{\\rtf1 a\\{b\\}c\\\\d\\~e\\_f\\-g}" << QString::fromUtf8("a{b}c\\d\u00A0e\u2011fg");
    QTest::newRow("named characters")
        << "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}"
        << QString::fromUtf8("\u2014\u2013\u2018\u2019\u201C\u201D\u2022");
    QTest::newRow("cp1252 hex") << "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80\\'93}"
                                << QString::fromUtf8("café €\u201C");
    QTest::newRow("cp1251 document")
        << "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}" << QString::fromUtf8("При");
    // The same byte, e9, is read three times. Font 0 has no charset and falls back to the
    // document's code page, giving é; font 1 has charset 204 and gives й; closing the group brings
    // back font 0 and é.
    QTest::newRow("font charset wins")
        << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
           "\\f0\\'e9{\\f1\\'e9}\\'e9}"
        << QString::fromUtf8("éйé");
    QTest::newRow("mac roman") << "{\\rtf1\\mac \\'8e}" << QString::fromUtf8("é");
    // The second byte of a pair may be written as an ordinary character. 96 followed by an escaped
    // brace (7B) is 本, and 83 followed by a plain e (65) is テ, so a lead byte must be held until
    // the next character is known, even when that character looks like markup.
    QTest::newRow("double byte, trail written plainly")
        << "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 "
           "\\'93\\'fa\\'96\\{\\'83e}"
        << QString::fromUtf8("日本テ");
    QTest::newRow("unicode skips fallback")
        << "{\\rtf1\\uc1 A\\u8364?B}" << QString::fromUtf8("A€B");
    // A hex escape counts as one skipped character, so both are dropped and x remains.
    QTest::newRow("uc2 skips two bytes")
        << "{\\rtf1\\uc2\\u26085\\'93\\'fax}" << QString::fromUtf8("日x");
    QTest::newRow("uc0 skips nothing") << "{\\rtf1\\uc0\\u233 x}" << QString::fromUtf8("éx");
    QTest::newRow("uc scoped by group")
        << "{\\rtf1{\\uc0\\u233 x}\\u233 y}" << QString::fromUtf8("éxé");
    // Values above 32767 are written as negatives. Adding 65536 gives D83D and DE80, a surrogate
    // pair that has to be joined into one character.
    QTest::newRow("negative unicode pair")
        << "{\\rtf1 \\u-10179?\\u-8576?}" << QString::fromUtf8("🚀");
    // \* marks a destination that a reader may ignore if it doesn't know it; the nested group goes
    // with it.
    QTest::newRow("unknown destination") << "{\\rtf1 a{\\*\\foo secret{\\b x}}b}"
                                         << "ab";
    // Without \* just the unknown word and its number are dropped, and the text after it stays.
    QTest::newRow("unknown word") << "{\\rtf1 a\\foo b\\bar12 c}"
                                  << "abc";
    QTest::newRow("skipped destinations")
        << "{\\rtf1{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}{\\pict\\wmetafile8 0102}"
           "{\\header h\\par}{\\footnote f}a}"
        << "a";
    // \bin3 takes the next three characters as raw data, here a closing brace, an opening brace
    // and x. Counting those braces as groups would end the destination too early.
    QTest::newRow("binary data skipped") << "{\\rtf1 a{\\*\\blob\\bin3 }{x}b}"
                                         << "ab";
    QTest::newRow("binary data in text") << "{\\rtf1 a\\bin3 }{xb}"
                                         << "ab";
    // A cell end becomes a tab, except for the last cell of a row, where the row end gives the
    // line break alone.
    QTest::newRow("table cells and rows")
        << "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row C\\par}"
        << "A\tB\r\nC";
    QTest::newRow("field result")
        << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} t}"
        << "link t";
    // Hiding ends either with the group or with \v0, and the row uses both.
    QTest::newRow("hidden text") << "{\\rtf1 a{\\v b}c\\v d\\v0 e}"
                                 << "ace";
    QTest::newRow("bullet text without list kept") << "{\\rtf1 {\\pntext 1)\\tab}item\\par}"
                                                   << "1)\titem";
    // Here a \pn group follows the bullet text and makes the paragraph a list item. The list
    // supplies its own marker, so keeping the text would show the bullet twice. The row above has
    // no such group and keeps it.
    QTest::newRow("bullet text of a list dropped")
        << "{\\rtf1 {\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}item\\par}"
        << "item";
    QTest::newRow("upr keeps unicode part") << "{\\rtf1 {\\upr{ansi}{\\*\\ud{wide}}}}"
                                            << "wide";
    QTest::newRow("text after document ignored") << "{\\rtf1 a}b"
                                                 << "a";
}

// Both ways of reading must agree on the same expected text.
void TestRtf::readsText() {
    QFETCH(QString, rtf);
    QFETCH(QString, plain);
    QCOMPARE(rtfToPlainText(rtf), plain);
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    // toPlainText would turn no-break spaces into ordinary ones and hide a wrong character. The
    // raw text keeps them, along with separate marks for paragraph and line ends, which are mapped
    // to CRLF here.
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    QCOMPARE(text, plain);
}

void TestRtf::characterFormatRoundTrips_data() {
    QTest::addColumn<QTextCharFormat>("format");
    // The format starts empty, so its property map holds just what the row sets. The test loops
    // over that map to know what to compare.
    const auto row = [](const char* name, auto set) {
        QTextCharFormat f;
        set(f);
        QTest::newRow(name) << f;
    };
    row("bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    row("italic", [](QTextCharFormat& f) { f.setFontItalic(true); });
    row("underline", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    row("strike-out", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    row("font name",
        [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Courier New")}); });
    // Braces in a font name have to be escaped in the font table, or they would open and close
    // groups there.
    row("font name with braces",
        [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Odd {Font}")}); });
    row("font size", [](QTextCharFormat& f) { f.setFontPointSize(14); });
    // RTF counts font sizes in half points, so 10.5 is stored as 21 and survives.
    row("half point size", [](QTextCharFormat& f) { f.setFontPointSize(10.5); });
    row("colour", [](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 30)); });
    row("highlight", [](QTextCharFormat& f) { f.setBackground(QColor(Qt::yellow)); });
    row("superscript",
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    row("subscript",
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    row("everything", [](QTextCharFormat& f) {
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontFamilies({QStringLiteral("Times New Roman")});
        f.setFontPointSize(20);
        f.setForeground(QColor(Qt::blue));
    });
}

// Puts the styled word between two unstyled ones, so a format that is lost, starts too early or
// isn't switched off is noticed.
void TestRtf::characterFormatRoundTrips() {
    QFETCH(QTextCharFormat, format);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before "));
    c.insertText(QStringLiteral("styled"), format);
    // The empty format is passed explicitly, since insertText without one would continue in the
    // format of the styled word.
    c.insertText(QStringLiteral(" after"), QTextCharFormat());
    QTextDocument back;
    const QString rtf = roundTrip(doc, &back);
    QCOMPARE(back.toPlainText(), QStringLiteral("before styled after"));
    const QTextCharFormat styled = formatOf(back, QStringLiteral("styled"));
    const QTextCharFormat plain = formatOf(back, QStringLiteral("before"));
    const QTextCharFormat after = formatOf(back, QStringLiteral("after"));
    const QMap<int, QVariant> props = format.properties();
    // Compares just the properties the row set, as the text read back may carry others. The
    // neighbours must not have the same values, so a new row needs a value that unstyled text
    // doesn't come back with.
    for (auto it = props.begin(); it != props.end(); ++it) {
        QCOMPARE(styled.property(it.key()), it.value());
        QVERIFY2(plain.property(it.key()) != it.value(), qPrintable(rtf));
        QVERIFY2(after.property(it.key()) != it.value(), qPrintable(rtf));
    }
}

void TestRtf::paragraphFormatRoundTrips_data() {
    QTest::addColumn<QTextBlockFormat>("format");
    const auto row = [](const char* name, auto set) {
        QTextBlockFormat f;
        set(f);
        QTest::newRow(name) << f;
    };
    row("centre", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignHCenter); });
    row("right", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignRight); });
    row("justify", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignJustify); });
    row("left indent", [](QTextBlockFormat& f) { f.setLeftMargin(48); });
    row("right indent", [](QTextBlockFormat& f) { f.setRightMargin(30); });
    row("first line indent", [](QTextBlockFormat& f) { f.setTextIndent(24); });
    // A negative first line indent counts from the left margin: the first line starts at 48 - 24 =
    // 24 and the others at 48.
    row("hanging indent", [](QTextBlockFormat& f) {
        f.setLeftMargin(48);
        f.setTextIndent(-24);
    });
    row("space before and after", [](QTextBlockFormat& f) {
        f.setTopMargin(10);
        f.setBottomMargin(12);
    });
    // The tabs form one property, so position, type and order all have to come back for it to
    // compare equal.
    row("tab stops", [](QTextBlockFormat& f) {
        f.setTabPositions({QTextOption::Tab(100, QTextOption::LeftTab),
                           QTextOption::Tab(200, QTextOption::RightTab),
                           QTextOption::Tab(300, QTextOption::CenterTab)});
    });
}

// Same scheme as for characters: one formatted paragraph between two default ones, which must not
// pick up its properties.
void TestRtf::paragraphFormatRoundTrips() {
    QFETCH(QTextBlockFormat, format);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("first"));
    c.insertBlock(format);
    c.insertText(QStringLiteral("formatted"));
    // insertBlock without an argument would copy the format of the current block to the last
    // paragraph.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("last"));
    QTextDocument back;
    const QString rtf = roundTrip(doc, &back);
    // Also shows that the writer and reader together add no empty paragraph at the end.
    QCOMPARE(back.blockCount(), 3);
    const QTextBlockFormat read = blockAt(back, 1).blockFormat();
    const QMap<int, QVariant> props = format.properties();
    for (auto it = props.begin(); it != props.end(); ++it) {
        QCOMPARE(read.property(it.key()), it.value());
        QVERIFY2(blockAt(back, 0).blockFormat().property(it.key()) != it.value(), qPrintable(rtf));
        QVERIFY2(blockAt(back, 2).blockFormat().property(it.key()) != it.value(), qPrintable(rtf));
    }
}

// Builds seven blocks: 0 intro, 1 and 2 bulleted, 3 between, 4 and 5 numbered, 6 end. The block
// numbers used below follow from this order.
void TestRtf::listsRoundTrip() {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("intro"));
    c.insertBlock();
    // createList turns the current block into the first item, and the plain insertBlock after it
    // carries the list on to the next.
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    // List membership is part of the block format, so a default format is what takes this block
    // out of the list.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("between"));
    c.insertBlock();
    c.createList(QTextListFormat::ListDecimal);
    c.insertText(QStringLiteral("first"));
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("end"));

    QTextDocument back;
    const QString rtf = roundTrip(doc, &back);
    // The second numbered item carries its number twice: as ready text for readers that don't know
    // the list group, and as the start value inside that group.
    QVERIFY(rtf.contains(QStringLiteral(
        "{\\pntext\\f0 2.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pndec")));
    // The markers don't show up in the plain text, because the bullet text of a list is dropped on
    // reading.
    QCOMPARE(rtfToPlainText(rtf),
             QStringLiteral("intro\r\none\r\ntwo\r\nbetween\r\nfirst\r\nsecond\r\nend"));
    QCOMPARE(back.blockCount(), 7);
    const QTextList* bullets = blockAt(back, 1).textList();
    const QTextList* numbers = blockAt(back, 4).textList();
    QVERIFY(bullets && numbers);
    // Compares pointers: the two items must belong to one list object, not to two lists that look
    // alike. Otherwise the second would be numbered 1 again.
    QCOMPARE(blockAt(back, 2).textList(), bullets);
    QCOMPARE(blockAt(back, 5).textList(), numbers);
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(numbers->itemText(blockAt(back, 5)), QStringLiteral("2."));
    for (int i : {0, 3, 6}) QVERIFY(!blockAt(back, i).textList());
    // The text starts where it started, and a second trip changes nothing.
    const auto textStart = [](const QTextDocument& d, int n) {
        const QTextBlock b = blockAt(d, n);
        const double list = b.textList() ? b.textList()->format().indent() * d.indentWidth() : 0;
        return b.blockFormat().leftMargin() + list;
    };
    QCOMPARE(textStart(back, 1), textStart(doc, 1));
    QTextDocument again;
    // Writes the document that was read back and expects exactly the same RTF, so repeated loading
    // and saving doesn't drift.
    QCOMPARE(roundTrip(back, &again), rtf);
}

// The sample mixes characters within code page 1252, characters outside it, one beyond 16 bits,
// markup characters, a tab and a line break.
void TestRtf::writesPortableAscii() {
    const QString text = QString::fromUtf8("Café € 日本 🚀 a\\b{c}\td") + QChar::LineSeparator +
                         QStringLiteral("next");
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    QTextDocument back;
    const QString rtf = roundTrip(doc, &back);
    QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0")));
    QVERIFY(rtf.contains(QStringLiteral("{\\fonttbl{\\f0\\fnil\\fcharset0 ")));
    QVERIFY(rtf.contains(QStringLiteral("\\viewkind4\\uc1")));
    QVERIFY(rtf.contains(QStringLiteral("Caf\\'e9 \\'80 \\u26085?\\u26412? \\u-10179?\\u-8576?")));
    // With nothing above 7F in the output, it reads the same whatever code page a program assumes
    // for raw bytes.
    for (const QChar ch : rtf) QVERIFY2(ch.unicode() < 0x80, qPrintable(rtf));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(rtfToPlainText(rtf),
             QString(text).replace(QChar::LineSeparator, QStringLiteral("\r\n")));
}

void TestRtf::readsRichEditControlOutput() {
    const QString rtf = readFixture(QStringLiteral("richedit.rtf"));
    QCOMPARE(rtfToPlainText(rtf),
             QString::fromUtf8("Plain bold italic under gone\r\nCentered red\r\nHanging\ttext\r\n"
                               "First item\r\nSecond item\r\nCafé € line\r\nbreak"));
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    // The text has seven lines but six blocks, since the break within the last paragraph is a line
    // break.
    QCOMPARE(doc.blockCount(), 6);
    QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, "italic").fontItalic());
    QVERIFY(formatOf(doc, "under").fontUnderline());
    QVERIFY(formatOf(doc, "gone").fontStrikeOut());
    QCOMPARE(formatOf(doc, "Plain").fontFamilies().toStringList(), QStringList{"MS Sans Serif"});
    QCOMPARE(formatOf(doc, "Plain").fontPointSize(), 8.0);
    // Text that isn't bold must lack the property altogether, not hold a normal weight.
    QVERIFY(!formatOf(doc, "Plain").hasProperty(QTextFormat::FontWeight));
    const QTextCharFormat red = formatOf(doc, "Centered");
    QCOMPARE(red.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(red.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    QCOMPARE(red.fontPointSize(), 12.0);
    QCOMPARE(blockAt(doc, 1).blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlockFormat hanging = blockAt(doc, 2).blockFormat();
    QCOMPARE(hanging.leftMargin(), 48.0);
    QCOMPARE(hanging.textIndent(), -24.0);
    // value(0) returns a default tab when there are none, so an empty list fails the comparison
    // instead of reading out of range.
    QCOMPARE(hanging.tabPositions().value(0).position, 48.0);
    QVERIFY(blockAt(doc, 3).textList());
    QCOMPARE(blockAt(doc, 3).textList(), blockAt(doc, 4).textList());
    QCOMPARE(blockAt(doc, 3).textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(blockAt(doc, 3).blockFormat().leftMargin(), 48.0);
    QVERIFY(!blockAt(doc, 5).textList());
    QCOMPARE(formatOf(doc, "Caf").background().color(), QColor(0, 0, 255));
    // The highlight has to end before this word, leaving no background property behind.
    QVERIFY(!formatOf(doc, "line").hasProperty(QTextFormat::BackgroundBrush));
    // What we write of it reads back the same.
    QCOMPARE(rtfToPlainText(documentToRtf(doc)), rtfToPlainText(rtf));
}

void TestRtf::readsWordProcessorOutput() {
    const QString rtf = readFixture(QStringLiteral("wordprocessor.rtf"));
    QCOMPARE(rtfToPlainText(rtf),
             QString::fromUtf8("Heading\r\nBrakes checked\r\nLights working\r\nFirst step\r\n"
                               "Second step\r\nSee the web site and Привет.\r\nPrice € 5 end\r\n"
                               "Unicode version"));
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    QCOMPARE(formatOf(doc, "Heading").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, "Heading").fontFamilies().toStringList(), QStringList{"Verdana"});
    QCOMPARE(formatOf(doc, "Heading").fontPointSize(), 10.0);
    const QTextList* bullets = blockAt(doc, 1).textList();
    QVERIFY(bullets);
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(blockAt(doc, 2).textList(), bullets);
    const QTextList* numbers = blockAt(doc, 3).textList();
    // The numbered list follows the bullets directly, so a change of list has to split them
    // without a plain paragraph in between.
    QVERIFY(numbers && numbers != bullets);
    QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(blockAt(doc, 4).textList(), numbers);
    QVERIFY(!blockAt(doc, 5).textList());
    // Adjacent lists of the same kind stay apart.
    QTextDocument two;
    // There is no list table here, so the \ls number alone tells the lists apart: a is in list 1,
    // b and c share list 2.
    rtfToDocument(QStringLiteral("{\\rtf1\\ls1 a\\par\\ls2 b\\par\\ls2 c\\par}"), &two);
    QVERIFY(blockAt(two, 0).textList() != blockAt(two, 1).textList());
    QCOMPARE(blockAt(two, 1).textList(), blockAt(two, 2).textList());
    QCOMPARE(formatOf(doc, "Lights").foreground().color(), QColor(0, 128, 0));
    // Colour set for the word before must not run on. The property has to be absent, not set to
    // black.
    QVERIFY(!formatOf(doc, " working").hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(formatOf(doc, "the web site").fontUnderline());
    QCOMPARE(formatOf(doc, QString::fromUtf8("Привет")).fontFamilies().toStringList(),
             QStringList{"Times New Roman Cyr"});
}

void TestRtf::readsFileBytesInCodePage() {
    // A file's own bytes above 0x7F are in its code page.
    const QByteArray file("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8 \\'e2}");
    QCOMPARE(RtfReader(file).toPlainText(), QString::fromUtf8("При в"));
    // Text from a memo is already Unicode.
    QCOMPARE(rtfToPlainText(QString::fromUtf8("{\\rtf1\\ansi\\ansicpg1251 Жук}")),
             QString::fromUtf8("Жук"));
}

// Damaged input is never rejected: the text that can still be made out is expected, and the broken
// part leaves nothing behind.
void TestRtf::malformedInputKeepsText_data() {
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    QTest::newRow("unclosed groups") << "{\\rtf1 a{\\b b{\\i c"
                                     << "abc";
    // The first closing brace ends the document, so the extra braces and the b are ignored.
    QTest::newRow("extra closing braces") << "{\\rtf1 a}}}b"
                                          << "a";
    QTest::newRow("truncated control word") << "{\\rtf1 a\\"
                                            << "a";
    QTest::newRow("truncated hex") << "{\\rtf1 a\\'4"
                                   << "a";
    // Five characters should be skipped but the input ends first. The é itself must still be kept.
    QTest::newRow("truncated unicode skip") << "{\\rtf1 a\\uc5\\u233" << QString::fromUtf8("aé");
    // The count runs past the end of the input, so the rest is taken as data.
    QTest::newRow("truncated binary") << "{\\rtf1 a\\bin99999 xyz"
                                      << "a";
    // A negative count skips nothing, and reading goes on with b.
    QTest::newRow("negative binary") << "{\\rtf1 a\\bin-5 b}"
                                     << "ab";
    QTest::newRow("huge numbers")
        << "{\\rtf1\\uc1\\fs99999999999999999999 a\\li-99999999999 b\\u99999999999?"
           "\\cf123456789 c\\f-7 d\\ls99999999999 e\\par}"
        << "abcde";
    QTest::newRow("long control word") << "{\\rtf1 a\\" + QString(5000, u'x') + " b}"
                                       << "ab";
    QTest::newRow("nesting within limit")
        << "{\\rtf1 " + QString(300, u'{') + "x" + QString(300, u'}') + "y}"
        << "xy";
    // Groups beyond the depth limit still have to be counted. If they weren't, their closing
    // braces would close real groups and end the document before y.
    QTest::newRow("nesting beyond limit keeps text")
        << "{\\rtf1 a" + QString(100000, u'{') + "x" + QString(100000, u'}') + "y}"
        << "axy";
    QTest::newRow("beyond limit: text, breaks and characters kept")
        << "{\\rtf1 a" + QString(500, u'{') + "{\\b x\\tab\\u233?\\'e9\\par z}" +
               QString(500, u'}') + "y}"
        << QString::fromUtf8("ax\té\u00e9\r\nzy");
    // Destinations must be skipped at this depth too, or their contents would turn up as text.
    QTest::newRow("beyond limit: destinations still skipped")
        << "{\\rtf1 a" + QString(500, u'{') + "{\\*\\foo hidden{deeper}}{\\fonttbl x;}b" +
               QString(500, u'}') + "c}"
        << "abc";
    QTest::newRow("destination never closed") << "{\\rtf1 a{\\*\\foo b{\\c"
                                              << "a";
    QTest::newRow("star without destination") << "{\\rtf1 a\\*b}"
                                              << "ab";
    // Half of a surrogate pair isn't a character, so it becomes the replacement character U+FFFD.
    QTest::newRow("lone surrogate") << "{\\rtf1 \\u-10179?x}" << QString::fromUtf8("\uFFFDx");
    // These are U+FDD0 and U+FFFC, which QTextDocument uses internally to mark frames and embedded
    // objects. As text they would confuse its structure, so they are dropped.
    QTest::newRow("frame and object marks") << "{\\rtf1 a\\u-560?\\u-4?\\u65532?b}"
                                            << "ab";
    QTest::newRow("control characters") << "{\\rtf1 a\\u0 \\u7 \x01 b}"
                                        << "a b";
    QTest::newRow("colour table without entries") << "{\\rtf1{\\colortbl}\\cf3 a}"
                                                  << "a";
    // Font 0 has no closing semicolon, and the next \f has to do. The names must not leak into the
    // text.
    QTest::newRow("font table without semicolons")
        << "{\\rtf1{\\fonttbl\\f0 Arial\\f1 Times}\\f1 a}"
        << "a";
    QTest::newRow("list override without table") << "{\\rtf1\\ls7\\ilvl99 a\\par}"
                                                 << "a";
}

// Besides the expected text, checks that whatever document came out of the damaged input can be
// written and read again without changing its text.
void TestRtf::malformedInputKeepsText() {
    QFETCH(QString, rtf);
    QFETCH(QString, plain);
    QCOMPARE(rtfToPlainText(rtf), plain);
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    QTextDocument again;
    roundTrip(doc, &again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
}

void TestRtf::fuzzFindingsRoundTrip() {
    // Inputs the fuzzer found; what the writer makes of them reads back the same.
    const QDir dir(testDataPath(QStringLiteral("rtf")));
    const QStringList files = dir.entryList({QStringLiteral("fuzz-*.rtf")}, QDir::Files);
    // Without this, a missing folder or a wrong name pattern would let the test pass with nothing
    // checked.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The result isn't compared; the call runs the byte input path over the file, which has to
        // get through it without crashing. The lines below take the text path.
        RtfReader(bytes).toPlainText();
        const QString text = QString::fromUtf8(bytes);
        QTextDocument doc;
        rtfToDocument(text, &doc);
        QCOMPARE(rtfToPlainText(documentToRtf(doc)), rtfToPlainText(text));
    }
}

// Supplies main and creates the application object before the tests run. The moc file is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
