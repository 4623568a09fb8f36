/*
 * Checks free helper functions for text, rounding, files, PDF merging, version texts, cached ini
 * reads and window placement against fixed expected values. A slot with a _data partner runs once
 * for each row the partner adds and fetches its columns by name; the other slots hold their cases
 * inline. The class has no fields, and slots that touch the disk make their own QTemporaryDir,
 * which is removed when the slot returns. mergePdf relies on two local functions: makePdf draws
 * the input pages and pdfText reads the merged result back through the external pdftotext program.
 */
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Edition.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "platform/io/IniFile.h"
#include "platform/io/RavloError.h"

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void text();
    void splitText_data();
    void splitText();
    void compareRounded_data();
    void compareRounded();
    void roundToStep_data();
    void roundToStep();
    void files();
    void scramble();
    void mergePdf();
    void versionTexts();
    void cachedIni();
    void windowFitsWorkArea_data();
    void windowFitsWorkArea();
};

void TestHelpers::text() {
    QCOMPARE(RightChars("ABC", 5), QString("ABC"));
    QCOMPARE(RightChars("ABCDE", 2), QString("DE"));
    QCOMPARE(ZeroPad3(7), QString("007"));
    // Three is the least width, not a limit: 1234 keeps its four digits, just as PadLeft below
    // returns a text longer than the width uncut.
    QCOMPARE(ZeroPad3(1234), QString("1234"));
    QCOMPARE(PadRight("ab", '*', 4), QString("ab**"));
    QCOMPARE(PadLeft("abcde", '*', 4), QString("abcde"));
    QCOMPARE(RemoveChars("(555) 123-4567", "() -"), QString("5551234567"));
    // Empty text counts as numeric here but not as all digits below, so the two checks cannot be
    // swapped for a blank field.
    QVERIFY(IsNumericText(""));
    QVERIFY(IsNumericText("1.5"));
    QVERIFY(!IsNumericText("1,5"));
    QVERIFY(!IsAllDigits(""));
    QVERIFY(IsAllDigits("0123"));
    // The entries are looked for inside the text, and the index is the entry's place in the list:
    // "395" is entry 1. No match gives -1.
    QCOMPARE(IndexOfContained("part 395 hours", {"391", "395"}), 1);
    QCOMPARE(IndexOfString({"a", "b"}, "c"), -1);
}

void TestHelpers::splitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("skip empty") << "a;;b" << false << QStringList{"a", "b"};
    QTest::newRow("keep empty") << "a;;b" << true << QStringList{"a", "", "b"};
    QTest::newRow("trailing skip") << "a;" << false << QStringList{"a"};
    QTest::newRow("trailing keep") << "a;" << true << QStringList{"a", ""};
}

void TestHelpers::splitText() {
    QFETCH(QString, text);
    QFETCH(bool, keepEmpty);
    QFETCH(QStringList, pieces);
    QStringList got;
    SplitText(text, got, ";", keepEmpty);
    QCOMPARE(got, pieces);
}

void TestHelpers::compareRounded_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("result");
    // In binary 0.29 * 100 is just under 29, so cutting it to whole hundredths would give 28 and
    // call the two equal.
    QTest::newRow("binary fraction") << 0.29 << 0.28 << 1;
    QTest::newRow("rounds equal") << 4.35 << 4.349 << 0;
    QTest::newRow("greater") << 1.24 << 1.23 << 1;
    // Compared as texts, 10.5 would come before 2.
    QTest::newRow("whole parts") << 2.0 << 10.5 << -1;
    QTest::newRow("same") << 11.0 << 11.0 << 0;
    // Rounding gives 1.23 and 1.24, hence -1; cutting off the digits would give 1.23 twice.
    QTest::newRow("rounds apart") << 1.234 << 1.239 << -1;
}

void TestHelpers::compareRounded() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, result);
    QCOMPARE(CompareRounded(2, a, b), result);
    // Swapping the operands must flip the sign; for equal values -0 is still 0, so those rows hold
    // too.
    QCOMPARE(CompareRounded(2, b, a), -result);
}

void TestHelpers::roundToStep_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("result");
    // Mode -1 goes down, 0 to the nearest and 1 up. 1.3 / 0.25 is 5.2 steps, so down gives 5 steps
    // (1.25) and up gives 6 (1.5).
    QTest::newRow("down") << -1 << 1.3 << 0.25 << 1.25;
    QTest::newRow("nearest") << 0 << 1.3 << 0.25 << 1.25;
    QTest::newRow("up") << 1 << 1.3 << 0.25 << 1.5;
    // Exactly 5.5 steps: the half goes to 6 steps, 1.5.
    QTest::newRow("nearest half") << 0 << 1.375 << 0.25 << 1.5;
    QTest::newRow("exact up") << 1 << 1.5 << 0.25 << 1.5;
    // A step of zero has nothing to round to and cannot be divided by; the value comes back
    // unchanged.
    QTest::newRow("step zero") << 1 << 1.3 << 0.0 << 1.3;
}

void TestHelpers::roundToStep() {
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, result);
    QCOMPARE(RoundToStep(mode, value, step), result);
}

void TestHelpers::files() {
    QTemporaryDir dir;
    QCOMPARE(AddBackslash("", false), QString());
    // Despite the name, the result has forward slashes and ends in one. With false the folder need
    // not exist; with true a missing one gives an empty text, as the next check shows.
    QCOMPARE(AddBackslash("C:\\Data", false), QString("C:/Data/"));
    QCOMPARE(AddBackslash(dir.filePath("missing"), true), QString());
    QCOMPARE(AddBackslash(dir.path(), true), dir.path() + "/");
    QVERIFY(DatabaseFolderExists("server:/data/x.gdb"));
    QVERIFY(!DatabaseFolderExists(dir.filePath("missing/x.gdb")));
    // The folder decides, not the database file: x.gdb does not exist here.
    QVERIFY(DatabaseFolderExists(dir.filePath("x.gdb")));
    // Created out of order, so the sorted list below is the work of ListFiles; c.txt is there for
    // the mask to leave out.
    for (const char* n : {"b.sql", "a.sql", "c.txt"}) {
        QFile f(dir.filePath(n));
        f.open(QIODevice::WriteOnly);
    }
    QStringList list;
    ListFiles(&list, dir.path() + "/", "*.sql");
    QCOMPARE(list, QStringList({dir.filePath("a.sql"), dir.filePath("b.sql")}));
    DeleteFiles(dir.path() + "/", "*.sql");
    // The same list is passed again and must end with c.txt alone, so ListFiles replaces what the
    // list held. The folder is accepted without its closing slash too.
    ListFiles(&list, dir.path(), "*");
    QCOMPARE(list, QStringList{dir.filePath("c.txt")});
    QVERIFY(IsValidFileName("backup1"));
    QVERIFY(!IsValidFileName("a/b"));
}

void TestHelpers::scramble() {
    const QString s = "Secret 1";
    QVERIFY(ScrambleText(s, 0x5a) != s);
    QCOMPARE(UnscrambleText(ScrambleText(s, 0x5a), 0x5a), s);
}

static QString makePdf(const QString& path, const QString& text, int pages) {
    QPdfWriter w(path);
    QPainter p(&w);
    for (int i = 0; i < pages; ++i) {
        // The writer starts with a page of its own, so a new one is begun from the second page on.
        if (i)
            w.newPage();
        p.drawText(200, 200, QString("%1 page %2").arg(text).arg(i + 1));
    }
    // The painter is destroyed before the writer, as it was declared after it, so the file is
    // finished by the time the caller gets the path.
    return path;
}

static QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {path, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestHelpers::mergePdf() {
    QTemporaryDir dir;
    const QString a = makePdf(dir.filePath("a.pdf"), "First", 2);
    const QString b = makePdf(dir.filePath("b.pdf"), "Second", 1);
    MergePdfFiles({a, b}, dir.path(), "R1_combo_001");
    const QString text = pdfText(dir.filePath("R1_combo_001.pdf"));
    QVERIFY2(text.indexOf("First page 2") < text.indexOf("Second page 1") &&
                 text.contains("First page 1"),
             qPrintable(text));
    // pdftotext ends each page with a form feed: two pages from a and one from b.
    QCOMPARE(text.count('\f'), 3);
    // One report still gives its combined file.
    MergePdfFiles({b}, dir.path(), "R1_combo_002");
    QVERIFY(pdfText(dir.filePath("R1_combo_002.pdf")).contains("Second page 1"));
    // A file that is not a PDF is named in the error.
    QFile bad(dir.filePath("bad.pdf"));
    bad.open(QIODevice::WriteOnly);
    bad.write("not a pdf");
    bad.close();
    try {
        MergePdfFiles({a, bad.fileName()}, dir.path(), "x");
        QFAIL("merged a broken file");
    } catch (const RavloError& e) {
        QVERIFY(e.message().contains("bad.pdf"));
    }
}

void TestHelpers::versionTexts() {
    const VersionTexts v = BuildVersionStrings("6.2.0.41", QString(), true);
    QCOMPARE(v.VersionNumber, QString("6.2.0"));
    QCOMPARE(v.BuildText, QString(" build 41"));
    QCOMPARE(v.FullVersionNumber, QString("6.2.0.41"));
    QCOMPARE(v.ShortVersionText, QString("Ravlo 6.2.0.41"));
    // Compared up to the dash; what follows it is left open.
    QVERIFY(v.VersionText.startsWith("version 6.2.0 build 41 PUBLIC - "));
    QVERIFY(v.AppVersionText.startsWith("RAVLO v. 6.2.0 build 41 PUBLIC - "));
    // The agency edition's texts carry no " PUBLIC".
    const VersionTexts agency = BuildVersionStrings("6.2.0.41", QString(), false);
    QVERIFY(agency.VersionText.startsWith("version 6.2.0 build 41 - "));
    QVERIFY(agency.AppVersionText.startsWith("RAVLO v. 6.2.0 build 41 - "));
    QVERIFY(!agency.AppVersionText.contains("PUBLIC"));
    QCOMPARE(agency.ShortVersionText, v.ShortVersionText);
    // The program's own texts follow the edition it runs as.
    for (bool publicEdition : kEditions) {
        const EditionScope edition(publicEdition);
        QCOMPARE(Versions().AppVersionText.contains(" PUBLIC - "), publicEdition);
        QCOMPARE(Versions().VersionText.contains(" PUBLIC - "), publicEdition);
    }
}

void TestHelpers::cachedIni() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Ravlo.ini");
    IniFile(path).writeString("Rating", "IncludeStateCA", "1");
    QVERIFY(CachedIniReadBool(path, "Rating", "IncludeStateCA", false));
    // RateFed was never written, so the caller's default must come back, tried with both values.
    QVERIFY(!CachedIniReadBool(path, "Rating", "RateFed", false));
    QVERIFY(CachedIniReadBool(path, "Rating", "RateFed", true));
    // Closed while the folder still exists; dir removes it at the end of the slot.
    CloseCachedIni();
}

void TestHelpers::windowFitsWorkArea_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("no frame") << QRect(0, 0, 1024, 768) << QMargins();
    QTest::newRow("title bar and borders") << QRect(0, 0, 1366, 728) << QMargins(1, 30, 1, 1);
    QTest::newRow("panel above the work area") << QRect(0, 27, 1920, 1053) << QMargins(2, 28, 2, 2);
    // Leaves 1215 - 802 = 413 pixels beside the small window, which cannot be halved evenly; hence
    // the tolerance of 1 in the centring check.
    QTest::newRow("odd sizes, panel at the left")
        << QRect(65, 0, 1215, 799) << QMargins(1, 29, 1, 1);
}

void TestHelpers::windowFitsWorkArea() {
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    // Filling: the frame around the client rectangle is the work area.
    const QRect client = ClientRectFilling(area, frame);
    QCOMPARE(client.marginsAdded(frame), area);
    // Centring a smaller window keeps its whole frame inside the area.
    const QSize small = QSize(800, 600).grownBy(frame);
    const QRect placed(CenteredFramePos(area, small), small);
    QVERIFY2(area.contains(placed), qPrintable(QString("%1,%2 %3x%4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
    // QRect::right() is left + width - 1 for both rectangles, so the one cancels out of the
    // difference.
    QVERIFY(std::abs((placed.left() - area.left()) - (area.right() - placed.right())) <= 1);
    // A frame that fills the area stays where it is.
    QCOMPARE(CenteredFramePos(area, area.size()), area.topLeft());
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
