/*
 * Prints a sample report through the output devices and reads the results back, in part with other
 * programs, so that a file counts as good when something else can open it. init() sets up a fresh
 * folder and report; a test then picks a device and file name in output(), calls print() and
 * inspects what lies in the folder. This needs pdfinfo, pdftotext, pdftoppm and python3 on the
 * search path. Failures are expected as RavloError, often with their wording compared. Further
 * tests go straight to the page list parser, the bar code modules, the preview window and the
 * painting of a page.
 */
#include <zint.h>

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QXmlStreamReader>
#include <cerrno>

#include "Gallery.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBarCode.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportPageList.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRichText.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemVariable.h"

// Output devices, the page list and the bar code.
class TestReportDevices : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and before each row of its table, but after
    // the _data function has run. Code in a _data function must therefore not count on m_dir or
    // m_report being those of the row.
    void init();
    void pdfKeepsTextAndPages();
    void richTextSplitsCleanlyInPdf();
    void devicesWriteReadableFiles_data();
    void devicesWriteReadableFiles();
    void unwritableFileNamesIt_data();
    void unwritableFileNamesIt();
    void fullDiskIsSaidSo_data();
    void fullDiskIsSaidSo();
    void printingFailuresAreSaid_data();
    void printingFailuresAreSaid();
    void unknownDeviceRefused();
    void printerPrintsPageList();
    void pageList_data();
    void pageList();
    void barCodeCheckSymbol_data();
    void barCodeCheckSymbol();
    void previewNavigates();
    void textKeepsItsColourAcrossShapes();

private:
    // 100 rows over three pages with the usual header and footer.
    void buildSample();
    std::unique_ptr<QTemporaryDir> m_dir;
    // The report is given a plain pointer to these rows. Declared before it, they are destroyed
    // after it.
    std::unique_ptr<ReportRowsCursor> m_rows;
    std::unique_ptr<Report> m_report;
};

namespace {

// A program that is missing, takes over a minute, crashes or returns an error code yields a text
// such as "<pdfinfo failed: ...>" in place of its output. The comparison in the test then fails
// and, where it prints the text, shows the cause.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened gives a marker text, not an empty string, so it cannot pass for an
// empty file.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

int pdfPages(const QString& path) {
    const QString info = run("pdfinfo", {path});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

void TestReportDevices::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    buildSample();
}

// The layout fixes the counts that the tests expect: 1008 px less a 90 px header and a 60 px
// footer leave 858, or 42 rows of 20. The 100 rows split into 42, 42 and 16, and the summary fits
// under the last, so there are 3 pages. Changing a height or the row count here changes the
// expectations of several tests.
void TestReportDevices::buildSample() {
    QList<QVariantMap> rows;
    // This name holds characters that HTML, RTF and comma-separated files treat as markup: &, <,
    // >, braces and a comma. Its miles print as 1,234.50, with a comma as well, so a device that
    // fails to escape or quote is caught by the first row.
    rows << QVariantMap{{"NAME", "O'Brien & <Sons>, {Ltd}"}, {"MILES", 1234.5}};
    for (int i = 2; i <= 100; ++i)
        rows << QVariantMap{{"NAME", QStringLiteral("Row %1").arg(i)}, {"MILES", i * 10}};
    m_rows = std::make_unique<ReportRowsCursor>(rows);
    m_report = std::make_unique<Report>();
    Report& r = *m_report;
    r.setTitle("Driver List");
    r.setCursor(m_rows.get());
    // Fixed, so that the printed date can be compared with 03/04/2026 on whatever day the tests
    // run.
    r.setPrintDateTime(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
    ReportBand& head = r.pageHeaderBand();
    head.setHeight(90);
    auto* box = head.add<ReportShape>("Box");
    box->setGeometry(0, 0, 768, 80);
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    head.add<ReportImage>("Logo")->setImage(logo);
    head.element("Logo")->setGeometry(10, 10, 60, 60);
    auto* title = head.add<ReportLabel>("ReportTitle", "Driver List Report");
    title->setGeometry(65, 20, 640, 24);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold("Arial", 12);
    bold.setBold(true);
    title->setFont(bold);
    head.add<ReportLine>("Rule", ReportLine::Bottom)->setGeometry(0, 80, 768, 10);
    ReportBand& detail = r.detailBand();
    detail.setHeight(20);
    detail.add<ReportDataText>("Name", "NAME")->setGeometry(0, 0, 300, 20);
    auto* miles = detail.add<ReportDataText>("Miles", "MILES");
    miles->setGeometry(400, 0, 150, 20);
    miles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    miles->setDisplayFormat("#,##0.00");
    ReportBand& foot = r.pageFooterBand();
    foot.setHeight(60);
    auto* date = foot.add<ReportSystemVariable>("Printed", ReportSystemVariable::PrintDate);
    date->setGeometry(0, 0, 200, 20);
    auto* page = foot.add<ReportSystemVariable>("PageDesc");
    page->setGeometry(568, 0, 200, 20);
    page->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    foot.add<ReportBarCode>("Key", "RK0001234")->setGeometry(284, 0, 200, 50);
    r.summaryBand().setHeight(80);
    r.summaryBand()
        .add<ReportMemo>("Note",
                         "Summary memo that is long enough to wrap onto a second line of text "
                         "because it keeps going well past the width of its box.")
        ->setGeometry(0, 10, 400, 20);
}

void TestReportDevices::pdfKeepsTextAndPages() {
    Report& r = *m_report;
    r.output().deviceType = "PDFFile";
    r.output().fileName = m_dir->filePath("report.pdf");
    r.print();
    QCOMPARE(r.pageCount(), 3);
    QCOMPARE(pdfPages(r.output().fileName), 3);
    QCOMPARE(run("pdfinfo", {r.output().fileName})
                 .contains(QRegularExpression("Page size:\\s+612 x 792")),
             true);

    // pdftotext ends each page with a form feed, so splitting leaves an extra empty part at the
    // end; hence at least 3 and not exactly 3.
    const QStringList pages = run("pdftotext", {"-layout", r.output().fileName, "-"}).split('\f');
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages[0].contains("Driver List Report"));
    QVERIFY(pages[0].contains("O'Brien & <Sons>, {Ltd}"));
    QVERIFY(pages[0].contains("1,234.50"));
    QVERIFY(pages[0].contains("03/04/2026"));
    QVERIFY(pages[0].contains("Page 1 of 3"));
    QVERIFY(pages[2].contains("Page 3 of 3"));
    QVERIFY(pages[2].contains("Row 100"));
    QVERIFY(pages[2].contains("keeps going well past"));

    // Landscape turns the page.
    r.setOrientation(Report::Landscape);
    r.output().fileName = m_dir->filePath("landscape.pdf");
    r.print();
    QVERIFY(run("pdfinfo", {r.output().fileName})
                .contains(QRegularExpression("Page size:\\s+792 x 612")));
    QVERIFY(run("pdftotext", {"-layout", r.output().fileName, "-"})
                .contains(QStringLiteral("Page 1 of %1").arg(r.pageCount())));

    // Pictures of the pages, to look at and to count.
    const QString prefix = m_dir->filePath("page");
    run("pdftoppm", {"-png", "-r", "60", m_dir->filePath("report.pdf"), prefix});
    QCOMPARE(QDir(m_dir->path()).entryList({"page*.png"}).size(), 3);
}

// Notes 10, 20 and so on up to 130 are each followed by one paragraph of 250 equal words, long
// enough to wrap over many lines. Counting those words in the PDF text shows whether a line was
// lost or painted twice where a page edge cut through.
void TestReportDevices::richTextSplitsCleanlyInPdf() {
    QStringList paragraphs;
    QStringList words;
    for (int i = 1; i <= 130; ++i) {
        paragraphs << QStringLiteral("Note paragraph %1 ends here.").arg(i);
        // Long paragraphs that a page edge may cut between their lines.
        if (i % 10 == 0) {
            // The closing x keeps the words apart: without it w10 would also be found inside w100
            // and the count would be too high.
            words << QStringLiteral("w%1x").arg(i);
            paragraphs << QString(words.last() + ' ').repeated(250).trimmed();
        }
    }
    Report report;
    report.detailBand().setHeight(20);
    report.detailBand()
        .add<ReportRichText>("Notes", paragraphs.join('\n'))
        ->setGeometry(0, 0, 700, 20);
    report.pageFooterBand().setHeight(20);
    report.pageFooterBand().add<ReportSystemVariable>("P")->setGeometry(0, 0, 200, 20);
    report.output().deviceType = "PDFFile";
    report.output().fileName = m_dir->filePath("notes.pdf");
    report.print();
    QVERIFY(report.pageCount() >= 2);
    QCOMPARE(pdfPages(report.output().fileName), report.pageCount());

    // Every line once, none cut in half or painted on two pages.
    const QString text = run("pdftotext", {report.output().fileName, "-"});
    for (const QString& p : paragraphs)
        if (p.startsWith("Note"))
            QVERIFY2(text.count(p + "\n") == 1, qPrintable(p));
    for (const QString& w : words) QVERIFY2(text.count(w) == 250, qPrintable(w));
    // The case that matters did happen: a paragraph continued on the next page.
    const QStringList pages = text.split('\f');
    // A word found on exactly two pages belongs to a paragraph that runs over a page edge. Without
    // this check the counts above could pass although no paragraph was split.
    QVERIFY(std::any_of(words.begin(), words.end(), [&](const QString& w) {
        return std::count_if(pages.begin(), pages.end(),
                             [&](const QString& p) { return p.contains(w); }) == 2;
    }));
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(report.pageCount())));
}

void TestReportDevices::devicesWriteReadableFiles_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("file");
    QTest::newRow("graphic") << "GraphicFile"
                             << "out.png";
    QTest::newRow("html") << "HTMLFile"
                          << "out.html";
    QTest::newRow("rtf") << "RTFFile"
                         << "out.rtf";
    QTest::newRow("text") << "TextFile"
                          << "out.txt";
    QTest::newRow("excel") << "ExcelFile"
                           << "out.xlsx";
    QTest::newRow("quattro") << "QuattroFile"
                             << "out.csv";
    QTest::newRow("lotus") << "LotusFile"
                           << "out.csv";
}

void TestReportDevices::devicesWriteReadableFiles() {
    QFETCH(QString, device);
    QFETCH(QString, file);
    Report& r = *m_report;
    r.output().deviceType = device;
    r.output().fileName = m_dir->filePath(file);
    r.print();
    QCOMPARE(r.pageCount(), 3);
    const QString path = r.output().fileName;

    // One picture per page: _1 to _3 are put before the extension, and nothing is written under
    // the plain name.
    if (device == "GraphicFile") {
        for (int p = 1; p <= 3; ++p) {
            QImage image(m_dir->filePath(QStringLiteral("out_%1.png").arg(p)));
            // Letter at 150 dpi: 8.5 * 150 by 11 * 150. Point 100,100 is then at 64 px of the
            // layout, within the logo, which covers 34 to 94 (24 margin + 10, 60 wide).
            QCOMPARE(image.size(), QSize(1275, 1650));
            QVERIFY(image.pixelColor(100, 100) != QColor(Qt::white));  // the logo
        }
        QVERIFY(!QFile::exists(path));
    } else if (device == "HTMLFile") {
        // Well-formed enough for an XML reader, texts escaped.
        QXmlStreamReader xml(readText(path));
        QStringList texts;
        int pages = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.attributes().value("class") == QLatin1String("page"))
                ++pages;
            // readElementText() reads on to the end of the element, so the check for the page
            // class comes first. It undoes the escapes, so the name must come back as it went in,
            // and it raises a reader error if a paragraph holds further tags.
            if (xml.isStartElement() && xml.name() == QLatin1String("p"))
                texts << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(pages, 3);
        QVERIFY(texts.contains("O'Brien & <Sons>, {Ltd}"));
        QVERIFY(texts.contains("Page 2 of 3"));
        QVERIFY(texts.contains("Row 100"));
    } else if (device == "RTFFile") {
        const QString rtf = readText(path);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Braces must balance, not counting those escaped with a backslash, whose next character
        // is skipped. The lowest depth catches a brace closed before it was opened: "}{" ends at 0
        // too, but dips to -1.
        int depth = 0, lowest = 0;
        for (int i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            lowest = std::min(lowest, depth);
        }
        QCOMPARE(depth, 0);
        QCOMPARE(lowest, 0);
        QCOMPARE(rtf.count("\\page"), 2);
        QVERIFY(rtf.contains("O'Brien & <Sons>, \\{Ltd\\}\\tab 1,234.50\\par"));
    } else if (device == "TextFile") {
        const QStringList pages = readText(path).split('\f');
        QCOMPARE(pages.size(), 3);
        const QStringList lines = pages[0].split('\n');
        const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            // The blank after the 2 keeps rows 20 to 29 from matching.
            return l.trimmed().startsWith("Row 2 ");
        });
        QVERIFY(row != lines.end());
        QCOMPARE(row->simplified(), QString("Row 2 20.00"));
        QVERIFY(pages[2].contains("Page 3 of 3"));
    } else if (device == "ExcelFile") {
        // The workbook is a zip of XML files. The script prints three lines: the number of rows,
        // the shared texts and the cell values, the last two joined by bars. They are cut from the
        // raw XML, so entities remain, and an apostrophe may be written either way.
        const QString cells =
            run("python3", {"-c",
                            "import sys,zipfile,re\n"
                            "z=zipfile.ZipFile(sys.argv[1])\n"
                            "s=z.read('xl/sharedStrings.xml').decode()\n"
                            "w=z.read('xl/worksheets/sheet1.xml').decode()\n"
                            "print(len(re.findall('<row ',w)))\n"
                            "print('|'.join(re.findall('<t[^>]*>([^<]*)</t>',s)))\n"
                            "print('|'.join(re.findall('<v>([^<]*)</v>',w)))\n",
                            path});
        const QStringList out = cells.split('\n');
        QVERIFY2(out.size() >= 3, qPrintable(cells));
        QVERIFY(out[0].toInt() > 100);
        QVERIFY(out[1].split('|').contains("O&apos;Brien &amp; &lt;Sons&gt;, {Ltd}") ||
                out[1].split('|').contains("O'Brien &amp; &lt;Sons&gt;, {Ltd}"));
        QVERIFY(out[1].split('|').contains("Page 3 of 3"));
    } else {
        const QStringList lines = readText(path).split("\r\n");
        // Columns follow the page: the name first, the right-aligned miles last.
        auto line = [&](const QString& start) {
            const auto it = std::find_if(lines.begin(), lines.end(),
                                         [&](const QString& l) { return l.startsWith(start); });
            return it == lines.end() ? QString() : *it;
        };
        QVERIFY(line("\"O'Brien & <Sons>, {Ltd}\",").endsWith(",\"1,234.50\""));
        QVERIFY(line("Row 100,").endsWith(",\"1,000.00\""));
        // The thousands comma in 1,000.00 adds one to row 100, and 20.00 has none. Apart from that
        // the counts must agree, so that the same column holds the miles in both rows.
        QCOMPARE(line("Row 100,").count(','), line("Row 2,").count(',') + 1);
    }
}

void TestReportDevices::unwritableFileNamesIt_data() {
    QTest::addColumn<QString>("device");
    // Built from the list of devices, so a new one is tested without a change here. The printer is
    // left out because it goes by printerFile and not by fileName.
    for (const QString& d : ReportDevice::names())
        if (d != "Screen" && d != "Printer")
            QTest::newRow(qPrintable(d)) << d;
}

void TestReportDevices::unwritableFileNamesIt() {
    QFETCH(QString, device);
    const QString path = m_dir->filePath("no such folder/out.file");
    m_report->output().deviceType = device;
    m_report->output().fileName = path;
    try {
        m_report->print();
        QFAIL("no error");
    } catch (const RavloError& e) {
        QVERIFY2(
            e.message().contains(
                "\"" +
                (device == "GraphicFile" ? m_dir->filePath("no such folder/out_1.file") : path) +
                "\""),
            qPrintable(e.message()));
    }
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

// A disk that fills while a report file is written: every file output says
// so in the system's words, as the write path does, never in a library's, and
// leaves no file. The workbook library writes its own working file (here one
// that stands on a device that is always full); the others go through the
// write path, whose fault stands in for the disk. So do a printer's "print to
// file" (the print dialog's, for a report and for a text) and the report's
// printer output to a file.
void TestReportDevices::fullDiskIsSaidSo_data() {
    QTest::addColumn<QString>("device");  // or "PrintedText": a text printed to a file
    QTest::addColumn<QString>("file");
    // The printer is included here, unlike in the table above, because the test sets printerFile
    // and so has it write a file.
    for (const QString& d : ReportDevice::names())
        if (d != "Screen")
            QTest::newRow(qPrintable(d)) << d << (d == "ExcelFile" ? "out.xlsx" : "out.file");
    QTest::newRow("report pages printed to a file") << "PrintedPages"
                                                    << "out.pdf";
    QTest::newRow("text printed to a file") << "PrintedText"
                                            << "out.pdf";
}

void TestReportDevices::fullDiskIsSaidSo() {
    QFETCH(QString, device);
    QFETCH(QString, file);
    const QString path = m_dir->filePath(file);
    m_report->output().deviceType = device;
    m_report->output().fileName = path;
    m_report->output().printerFile = path;
    m_report->output().showPrintDialog = false;
    // Declared outside the branches so that the fault object still exists when the printing
    // starts.
    std::unique_ptr<SafeFileFault> fault;
    if (device == "ExcelFile")
        QVERIFY(QFile::link("/dev/full", path + ".part"));
    else
        fault = std::make_unique<SafeFileFault>("out*", 10);
    try {
        // "PrintedPages" and "PrintedText" are not device names. For these rows print() is not
        // called, so the device type set above plays no part; they go to printReportPages() and
        // printTextDocument() directly.
        if (device.startsWith("Printed")) {
            PrintJob job;
            job.file = path;
            if (device == "PrintedText") {
                printTextDocument(QTextDocument("A note to print"), job);
            } else {
                m_report->render();
                job.paper.size = reportPaper(m_report->document());
                printReportPages(m_report->document(), job, {1});
            }
        } else {
            m_report->print();
        }
        QFAIL("written onto a full disk");
    } catch (const RavloError& e) {
        const QString named = device == "GraphicFile" ? m_dir->filePath("out_1.file") : path;
        // The whole message is compared, so a device that passes on a library's own wording fails
        // here. The graphic device names the file of its first page.
        QCOMPARE(e.message(), SafeFile::failureText(named, qt_error_string(ENOSPC)));
    }
    QVERIFY(!QFile::exists(path));
}

// Printing that fails is said, naming the printer or its file, and no printer
// installed is said as such.
void TestReportDevices::printingFailuresAreSaid_data() {
    // Each row carries the action itself. The lambdas hold copies of what they need from this
    // function and reach m_report through this when they are run, by which time init() has built
    // the report of that row.
    QTest::addColumn<std::function<void()>>("print");
    QTest::addColumn<QString>("said");
    // Uses the system's temporary folder because the m_dir of the row does not exist yet when this
    // function runs.
    const QString nowhere = QDir::tempPath() + "/no such folder/printed.pdf";
    PrintJob toNowhere;
    toNowhere.file = nowhere;
    const QString noFolder = SafeFile::failureText(nowhere, qt_error_string(ENOENT));
    QTest::newRow("report pages, printed to a folder that is not there")
        << std::function<void()>([this, toNowhere] {
               m_report->render();
               printReportPages(m_report->document(), toNowhere, {1});
           })
        << noFolder;
    QTest::newRow("text document, printed to a folder that is not there")
        << std::function<void()>([toNowhere] {
               QTextDocument doc("A list to print");
               printTextDocument(doc, toNowhere);
           })
        << noFolder;
    // On a machine with a printer this row could really print, so it is left out there.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QTest::newRow("report to the printer, no printer installed")
            << std::function<void()>([this] {
                   m_report->output().deviceType = "Printer";
                   m_report->output().showPrintDialog = false;
                   m_report->print();
               })
            << NoPrinterInstalledText();
    else
        qInfo("A printer is installed here: the row without one is not run.");
}

void TestReportDevices::printingFailuresAreSaid() {
    QFETCH(std::function<void()>, print);
    QFETCH(QString, said);
    try {
        print();
        QFAIL("no failure was said");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), said);
    }
}

void TestReportDevices::unknownDeviceRefused() {
    m_report->output().deviceType = "FaxFile";
    QVERIFY_THROWS_EXCEPTION(RavloError, m_report->print());
}

void TestReportDevices::printerPrintsPageList() {
    Report& r = *m_report;
    r.output().deviceType = "Printer";
    r.output().fileName = m_dir->filePath("not for the printer.pdf");
    r.output().printerFile = m_dir->filePath("printed.pdf");
    r.output().showPrintDialog = false;
    r.output().duplex = ReportOutputSettings::Duplex::Vertical;
    // Page 3 first and then page 2: the order given is the order printed. The pages keep their own
    // numbers and the total of the whole report, so the first one printed says "Page 3 of 3".
    r.output().pageList = "3,2-2";
    r.print();
    QCOMPARE(r.pageCount(), 3);
    QCOMPARE(pdfPages(r.output().printerFile), 2);
    QVERIFY(!QFile::exists(r.output().fileName));
    const QStringList pages =
        run("pdftotext", {"-layout", r.output().printerFile, "-"}).split('\f');
    QVERIFY(pages[0].contains("Page 3 of 3"));
    QVERIFY(pages[1].contains("Page 2 of 3"));

    // A well-formed list that lies wholly past page 3 is an error as well, not an empty print.
    r.output().pageList = "7-9";
    QVERIFY_THROWS_EXCEPTION(RavloError, r.print());
    r.output().pageList = "3-1,x";
    QVERIFY_THROWS_EXCEPTION(RavloError, r.print());
}

void TestReportDevices::pageList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("error");
    // An empty result stands for the whole report, so a bad list has to throw and must not come
    // back empty.
    QTest::newRow("empty is all") << "  " << QList<int>{} << "";
    QTest::newRow("one") << "4" << QList<int>{4} << "";
    QTest::newRow("list and range") << "1,3-5" << QList<int>{1, 3, 4, 5} << "";
    // Order is kept and a page named again is dropped: 5, then 2 and 3 from the range; the later 3
    // and 5-5 add nothing.
    QTest::newRow("blanks and repeats") << " 5 , 2-3, 3 , 5-5" << QList<int>{5, 2, 3} << "";
    QTest::newRow("backwards and junk") << "3-1,x" << QList<int>{} << "\"3-1\" runs backwards";
    QTest::newRow("junk") << "1,x" << QList<int>{} << "\"x\" is not a page number";
    QTest::newRow("empty entry") << "1,,2" << QList<int>{} << "an entry is empty";
    QTest::newRow("zero") << "0-2" << QList<int>{} << "\"0\" is not a page number";
    QTest::newRow("open range") << "2-" << QList<int>{} << "\"\" is not a page number";
    QTest::newRow("huge range") << "1-99999999" << QList<int>{} << "too long";
}

void TestReportDevices::pageList() {
    QFETCH(QString, text);
    QFETCH(QList<int>, pages);
    QFETCH(QString, error);
    try {
        const std::vector<int> got = parsePageList(text);
        QCOMPARE(QList<int>(got.begin(), got.end()), pages);
        QVERIFY(error.isEmpty());
    } catch (const RavloError& e) {
        QVERIFY2(!error.isEmpty() && e.message().contains(error) && e.message().contains(text),
                 qPrintable(e.message()));
    }
}

void TestReportDevices::barCodeCheckSymbol_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("check");
    // Code set B: value = character - 32; check = (104 + sum of position * value) mod 103.
    QTest::newRow("PJJ123C") << "PJJ123C" << 55;
    // Worked through: 104 + 33 + 68 + 39 + 68 + 90 + 528 = 930, and 930 mod 103 = 3.
    QTest::newRow("review key") << "AB-12x"
                                << (104 + 33 + 34 * 2 + 13 * 3 + 17 * 4 + 18 * 5 + 88 * 6) % 103;
    QTest::newRow("one char") << "z" << (104 + 90) % 103;
}

void TestReportDevices::barCodeCheckSymbol() {
    QFETCH(QString, data);
    QFETCH(int, check);
    // Learn the 11-module pattern of every code set B value from one-character
    // symbols: start B, the value, its check value (value + 1), stop.
    auto symbolsOf = [](const std::vector<bool>& m) {
        // Cuts the modules into groups of 11. The stop pattern is 13 long, so its last 2 are left
        // over and dropped.
        QStringList out;
        for (size_t i = 0; i + 11 <= m.size(); i += 11) {
            QString s;
            for (size_t j = i; j < i + 11; ++j) s += m[j] ? '1' : '0';
            out << s;
        }
        return out;
    };
    QHash<QString, int> valueOf;
    // Covers the 95 characters from the blank to "~". The second symbol has the character's value
    // v and the third the check value v + 1, so the table knows 0 to 95. A row whose check value
    // is above that would look up -1.
    for (int v = 0; v < 95; ++v) {
        const QStringList s = symbolsOf(ReportBarCode::modules(QString(QChar(32 + v))));
        QCOMPARE(s.size(), 4);  // start, value, check, the stop's first 11 modules
        valueOf.insert(s[1], v);
        valueOf.insert(s[2], (104 + v) % 103);
    }
    const std::vector<bool> bars = ReportBarCode::modules(data);
    // Start, check and stop add three symbols, and the stop is 2 modules longer: "z" gives 11 * 4
    // + 2 = 46.
    QCOMPARE(int(bars.size()), 11 * (data.size() + 3) + 2);
    const QStringList symbols = symbolsOf(bars);
    QCOMPARE(valueOf.value(symbols[symbols.size() - 2], -1), check);

    // The element draws those bars.
    ReportBarCode element("Key", data);
    // Two px per module give whole widths, and with the text switched off the items are bars
    // alone. Their widths added up must be twice the number of dark modules, however neighbouring
    // ones are joined.
    element.setGeometry(0, 0, bars.size() * 2.0, 40);
    element.setShowText(false);
    ReportContext ctx;
    const ElementLayout layout = element.layout(ctx);
    double ink = 0;
    for (const ReportItem& i : layout.items) ink += i.rect.width();
    QCOMPARE(ink, 2.0 * std::count(bars.begin(), bars.end(), true));

    // Laid out again (the next page) with other data, it draws the other
    // data's bars, not those it drew before.
    const QString other = data + QStringLiteral("Z");
    const std::vector<bool> otherBars = ReportBarCode::modules(other);
    element.setData(other);
    element.setGeometry(0, 0, otherBars.size() * 2.0, 40);
    ink = 0;
    for (const ReportItem& i : element.layout(ctx).items) ink += i.rect.width();
    QCOMPARE(ink, 2.0 * std::count(otherBars.begin(), otherBars.end(), true));
}

void TestReportDevices::previewNavigates() {
    const ReportDocument& doc = m_report->render();
    ReportPreview preview(doc);
    preview.resize(900, 700);
    preview.show();
    // Found by object name, so renaming these widgets breaks the lookup; a null result stops the
    // test at the check below.
    auto* next = preview.findChild<QToolButton*>("btnNext");
    auto* box = preview.findChild<QSpinBox*>("sePage");
    QVERIFY(next && box);
    QCOMPARE(preview.page(), 1);
    next->click();
    next->click();
    QCOMPARE(preview.page(), 3);
    QCOMPARE(box->value(), 3);
    QVERIFY(!next->isEnabled());
    box->setValue(2);
    QCOMPARE(preview.page(), 2);
    preview.setZoom(0.5);
    preview.fitPageWidth();
    QVERIFY(preview.zoom() > 0.5 && preview.zoom() < 1.5);
    Gallery::check(&preview, "ReportPreview-fitted", QString());
}

// A page paints its texts with the colour and font each one has, whatever
// shape or text in another colour came between two of them.
void TestReportDevices::textKeepsItsColourAcrossShapes() {
    // The page is put together by hand, without a report, so that the order of items is exact:
    // red, a blue and green box, red, black, red. A colour left over from the item before would
    // show in the second or last red text.
    ReportDocument doc;
    doc.pageSize = QSizeF(200, 100);
    doc.pages.emplace_back();
    const auto text = [](double x, QColor colour) {
        ReportItem t;
        t.kind = ReportItem::Text;
        t.text = QStringLiteral("\u2588\u2588");  // full blocks: solid ink
        t.font = QFont(QStringLiteral("DejaVu Sans"), 14);
        t.color = colour;
        t.rect = QRectF(x, 10, 40, 30);
        return t;
    };
    ReportItem box;
    box.kind = ReportItem::Rect;
    box.pen = QPen(Qt::blue, 1);
    box.brush = QBrush(Qt::green);
    box.rect = QRectF(0, 60, 200, 30);
    auto& items = doc.pages[0].items;
    items = {text(0, Qt::red), box, text(50, Qt::red), text(100, Qt::black), text(150, Qt::red)};
    const QImage page = doc.pageImage(0, 1);
    // The ink at the middle of each text's glyphs.
    const auto ink = [&page](double x) {
        // Looks first for a pixel that is not white in the text's 40 by 30 box. If there is one,
        // the colour is taken at a fixed point well inside the blocks, since pixels at their edges
        // may be blended; if there is none, white is returned and the comparison fails.
        for (int y = 10; y < 40; ++y)
            for (int dx = 0; dx < 40; ++dx) {
                const QColor c = page.pixelColor(int(x) + dx, y);
                if (c != QColor(Qt::white))
                    return page.pixelColor(int(x) + 8, 25);
            }
        return QColor(Qt::white);
    };
    QCOMPARE(ink(0), QColor(Qt::red));
    QCOMPARE(ink(50), QColor(Qt::red));
    QCOMPARE(ink(100), QColor(Qt::black));
    QCOMPARE(ink(150), QColor(Qt::red));
}

QTEST_MAIN(TestReportDevices)
#include "tst_report_devices.moc"
