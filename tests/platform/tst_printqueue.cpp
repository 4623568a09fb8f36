#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <QPrintDialog>
#include <atomic>
#include <thread>

#include "BoxAnswerer.h"
#include "CupsPeer.h"
#include "Gallery.h"
#include "ReportSession.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/notes/TMainForm.h"
#include "platform/io/RavloError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/TQelPrinterComboBox.h"
#include "reports/framework/TbaseReport.h"
#include "reports/review/TrptPartA.h"

// Printing to a print server of the test's own (tests/support/CupsPeer.h):
// what the print system refuses is said and nothing is marked printed; what
// it takes is the same pages as the program's own PDF, on US Letter within
// the printer's printable area; a print server that does not answer keeps
// the windows painting.
namespace {

const QString kCompliance = QStringLiteral("3E9ZZ000AA");
// The printer with hardware margins: its printable area, in points from the
// paper's edges (left, top, right, bottom).
const QMarginsF kHardwareMargins(18, 36, 18, 36);

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "<pages>: <size of page 1>, <size of page 2>, …" in points, from pdfinfo.
QString pageSizes(const QString& pdf) {
    const QString info = run("pdfinfo", {"-f", "1", "-l", "999", pdf});
    const QRegularExpression pages("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption);
    QStringList sizes;
    QRegularExpressionMatchIterator it =
        QRegularExpression("^Page\\s+\\d+ size:\\s+([\\d.]+ x [\\d.]+)",
                           QRegularExpression::MultilineOption)
            .globalMatch(info);
    while (it.hasNext()) sizes << it.next().captured(1);
    return pages.match(info).captured(1) + ": " + sizes.join(", ");
}

// The ink of the first page at 72 dots per inch: the box in points around
// every dark pixel.
QRect inkOfFirstPage(const QString& pdf, const QString& folder) {
    const QString base = QDir(folder).filePath("ink");
    run("pdftoppm", {"-png", "-gray", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    const QImage image(base + ".png");
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void partAToQueue_data();
    void partAToQueue();
    void textToQueue_data();
    void textToQueue();
    void previewPrint_data();
    void previewPrint();
    void silentServerKeepsWindowsPainting();
    void printerListUnderWaitCursor();
    void noPrinterInstalled();

private:
    std::unique_ptr<TrptPartA> partAFor(const QString& queue);
    QString status() {
        return m_s->db()
            .value("select S_A from REVIEW where REVKEY = :K", {{"K", kCompliance}})
            .toString();
    }
    int pageCountRows() {
        return m_s->db()
            .value("select count(*) from REPORTPAGECOUNTS where REVKEY = :K", {{"K", kCompliance}})
            .toInt();
    }
    void reset() {
        m_s->db().execute("update REVIEW set S_A = 'C' where REVKEY = :K", {{"K", kCompliance}});
        m_s->db().execute("delete from REPORTPAGECOUNTS");
        m_s->db().commitRetaining();
        m_s->messages.clear();
    }

    CupsPeer m_cups;
    std::unique_ptr<ReportSession> m_s;
    QString m_ownPdf;
};

void TestPrintQueue::initTestCase() {
    // The server is started before anything asks for printers: the print
    // system's client reads where its server is once.
    if (const QString why = m_cups.start(); !why.isEmpty())
        QSKIP(qPrintable("No print server of the test's own: " + why));
    QVERIFY2(m_cups.addQueue("accepts"), qPrintable(m_cups.log()));
    QVERIFY2(m_cups.addQueue("rejects"), qPrintable(m_cups.log()));
    QVERIFY2(m_cups.addQueue("margins", kHardwareMargins), qPrintable(m_cups.log()));
    QVERIFY(m_cups.admin("/usr/sbin/cupsreject", {"rejects"}));
    QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-d", "accepts"}));
    QTRY_COMPARE(QPrinterInfo::availablePrinterNames().size(), 3);
    m_s = std::make_unique<ReportSession>();
    // The program's own PDF of Part A, which the printed pages must match.
    reset();
    auto own = m_s->make<TrptPartA>();
    own->RevKey = kCompliance;
    own->rbFile->setChecked(true);
    own->cbFileType->setCurrentIndex(0);
    m_ownPdf = QDir(m_s->folder()).filePath("own.pdf");
    own->edFilename->setText(m_ownPdf);
    QVERIFY2(own->RunReport(), qPrintable(m_s->messages.join('\n')));
    QVERIFY(QFileInfo::exists(m_ownPdf));
}

std::unique_ptr<TrptPartA> TestPrintQueue::partAFor(const QString& queue) {
    auto r = m_s->make<TrptPartA>();
    r->RevKey = kCompliance;
    r->rbPrinter->setChecked(true);
    r->cbPrinters->setCurrentIndex(r->cbPrinters->findText(queue));
    r->Report->output().showPrintDialog = false;
    return r;
}

void TestPrintQueue::partAToQueue_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("message");  // empty: printed
    QTest::newRow("a queue that takes the job") << "accepts"
                                                << "";
    QTest::newRow("a queue that rejects jobs") << "rejects"
                                               << "The printer \"rejects\" did not take the job: ";
    QTest::newRow("a printer with hardware margins") << "margins"
                                                     << "";
}

void TestPrintQueue::partAToQueue() {
    QFETCH(QString, queue);
    QFETCH(QString, message);
    reset();
    QFile::remove(m_cups.output(queue));
    auto r = partAFor(queue);
    QCOMPARE(r->cbPrinters->currentText(), queue);
    const bool printed = r->RunReport();
    if (!message.isEmpty()) {
        // Said, and nothing marked or counted.
        QVERIFY(!printed);
        QCOMPARE(m_s->messages.size(), 1);
        QVERIFY2(m_s->messages.first().startsWith(message), qPrintable(m_s->messages.first()));
        QVERIFY2(m_s->messages.first().contains("not accepting jobs"),
                 qPrintable(m_s->messages.first()));
        QCOMPARE(status(), QStringLiteral("C"));
        QCOMPARE(pageCountRows(), 0);
        QVERIFY(!QFileInfo::exists(m_cups.output(queue)));
        return;
    }
    QVERIFY2(printed, qPrintable(m_s->messages.join('\n')));
    QCOMPARE(status(), QStringLiteral("P"));
    QCOMPARE(pageCountRows(), 1);
    const QString job = m_cups.finishedOutput(queue);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    // Page for page the program's own PDF: as many pages, each US Letter
    // (the queue's own paper is A4).
    const QString own = pageSizes(m_ownPdf);
    QVERIFY2(own.startsWith(QString::number(r->Report->pageCount()) + ": 612 x 792"),
             qPrintable(own));
    QCOMPARE(pageSizes(job), own);
    const QRect ink = inkOfFirstPage(job, m_s->folder());
    QVERIFY(!ink.isEmpty());
    if (queue == QLatin1String("margins")) {
        run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", job,
                         Gallery::picturePath("printed_within_margins")});
        // Every mark within the printable area.
        const QRect area = QRect(0, 0, 612, 792) - kHardwareMargins.toMargins();
        QVERIFY2(area.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                    .arg(ink.x())
                                                    .arg(ink.y())
                                                    .arg(ink.width())
                                                    .arg(ink.height())));
    } else {
        // Edge to edge, as the own PDF.
        QCOMPARE(ink, inkOfFirstPage(m_ownPdf, m_s->folder()));
    }
}

void TestPrintQueue::textToQueue_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("taken");
    for (const char* what : {"list", "note"}) {
        QTest::addRow("%s to a queue that takes it", what) << what << "accepts" << true;
        QTest::addRow("%s to a queue that rejects jobs", what) << what << "rejects" << false;
    }
}

// A list's Print (on US Letter whatever the printer's paper) and the notes
// editor's print.
void TestPrintQueue::textToQueue() {
    QFETCH(QString, what);
    QFETCH(QString, queue);
    QFETCH(bool, taken);
    QFile::remove(m_cups.output(queue));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    QString failure;
    if (what == QLatin1String("list")) {
        const QString html = QDir(m_s->folder()).filePath("list.htm");
        QFile f(html);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "<html><body><table><tr><th>NAME</th></tr><tr><td>O'BRIEN</td></tr>"
            "</table></body></html>");
        f.close();
        TdlgHtmlPrint preview(nullptr);
        preview.LoadFile(html);
        try {
            preview.PrintTo(printer);
        } catch (const RavloError& e) {
            failure = e.message();
        }
    } else {
        TMainForm note(nullptr);
        note.Editor->document()->setPlainText("A remark to print.");
        failure = note.PrintTo(printer);
    }
    if (!taken) {
        QVERIFY2(failure.startsWith("The printer \"rejects\" did not take the job: "),
                 qPrintable(failure));
        QVERIFY(!QFileInfo::exists(m_cups.output(queue)));
        return;
    }
    QCOMPARE(failure, QString());
    const QString job = m_cups.finishedOutput(queue);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    if (what == QLatin1String("list"))
        QCOMPARE(pageSizes(job), QStringLiteral("1: 612 x 792"));
    else
        QVERIFY2(pageSizes(job).startsWith("1: "), qPrintable(pageSizes(job)));
}

void TestPrintQueue::previewPrint_data() {
    QTest::addColumn<QString>("queue");  // the default printer
    QTest::addColumn<bool>("taken");
    QTest::newRow("to a queue that takes it") << "accepts" << true;
    QTest::newRow("to a queue that rejects jobs") << "rejects" << false;
}

// The report preview's Print… on the default printer, its dialog accepted.
void TestPrintQueue::previewPrint() {
    QFETCH(QString, queue);
    QFETCH(bool, taken);
    QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-d", queue}));
    QFile::remove(m_cups.output(queue));
    ReportDocument doc;
    doc.title = "Preview";
    doc.pageSize = QSizeF(816, 1056);
    doc.pages.resize(2);
    ReportPreview preview(doc);
    BoxAnswerer boxes;
    QTimer accept;
    accept.setInterval(20);
    connect(&accept, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible())
                d->accept();
    });
    accept.start();
    preview.printPages();
    accept.stop();
    QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-d", "accepts"}));
    if (!taken) {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith("The printer \"rejects\" did not take the job: "),
                 qPrintable(boxes.texts.first()));
        QVERIFY(!QFileInfo::exists(m_cups.output(queue)));
        return;
    }
    QCOMPARE(boxes.texts, QStringList());
    const QString job = m_cups.finishedOutput(queue);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    QCOMPARE(pageSizes(job), QStringLiteral("2: 612 x 792, 612 x 792"));
}

// The job goes to a server that takes the connection and never answers: the
// windows keep painting under the wait cursor, a note offers to cancel, and
// cancelling ends the wait with the job not printed.
void TestPrintQueue::silentServerKeepsWindowsPainting() {
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) held << s;
    });
    // The printer is set up against the real server; the job's thread reads
    // where its server is when it starts.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("accepts");
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()).toLatin1());

    struct Painted : QWidget {
        int count = 0;
        void paintEvent(QPaintEvent*) override { ++count; }
    } window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int paintedBefore = -1, paintedWhileWaiting = -1;
    bool waitCursor = false, cancelOffered = false, serverClosed = false;
    QTimer observer;
    observer.setInterval(50);
    int ticks = 0;
    connect(&observer, &QTimer::timeout, [&] {
        ++ticks;
        window.update();
        if (ticks == 2)
            paintedBefore = window.count;
        if (ticks == 20 && !held.isEmpty()) {
            waitCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            paintedWhileWaiting = window.count - paintedBefore;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "dlgPrintJobProgress" && w->isVisible())
                    if (auto* cancel = w->findChild<QPushButton*>()) {
                        cancelOffered = true;
                        w->grab().save(Gallery::picturePath("print_job_note.png"));
                        QTest::mouseClick(cancel, Qt::LeftButton);
                    }
        }
        // Should the cancel not end the wait, the server goes.
        if (ticks == 200) {
            serverClosed = true;
            silent.close();
            qDeleteAll(held);
            held.clear();
            observer.stop();
        }
    });
    observer.start();
    QTextDocument doc("A page.");
    QString failure;
    try {
        printTextDocument(doc, printer);
    } catch (const RavloError& e) {
        failure = e.message();
    }
    observer.stop();
    qputenv("CUPS_SERVER", m_cups.server.toLatin1());
    QVERIFY(waitCursor);
    QVERIFY2(paintedWhileWaiting > 5, qPrintable(QString::number(paintedWhileWaiting)));
    QVERIFY(cancelOffered);
    QVERIFY(!serverClosed);
    QCOMPARE(failure, "The printer \"accepts\" did not take the job: printing was cancelled.");
    QVERIFY(!QApplication::overrideCursor());
}

// The printer list is read from a print server that takes the connection
// and answers nothing until it goes: the wait cursor shows meanwhile.
void TestPrintQueue::printerListUnderWaitCursor() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(listener, 8) == 0);
    QVERIFY(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    // The list is read on the GUI thread, which waits meanwhile; the peer
    // looks at the cursor then, and goes.
    std::atomic<int> shape = -1;
    std::thread peer([&] {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, 10000) == 1) {
            const int connection = accept(listener, nullptr, nullptr);
            QThread::msleep(300);
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shape = cursor ? int(cursor->shape()) : -2;
            close(connection);
        }
        close(listener);
    });
    cupsSetServer(qPrintable(QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port))));
    {
        TQelPrinterComboBox box;
        QCOMPARE(box.count(), 0);
    }
    peer.join();
    cupsSetServer(qPrintable(m_cups.server));
    QCOMPARE(shape.load(), int(Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
    QTRY_COMPARE(QPrinterInfo::availablePrinterNames().size(), 3);
}

// Last, as it removes every queue.
void TestPrintQueue::noPrinterInstalled() {
    for (const char* queue : {"accepts", "rejects", "margins"})
        QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-x", queue}));
    QTRY_VERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    reset();
    auto r = partAFor("accepts");
    QCOMPARE(r->cbPrinters->count(), 0);
    QVERIFY(!r->RunReport());
    QCOMPARE(m_s->messages, QStringList{NoPrinterInstalledText()});
    QCOMPARE(status(), QStringLiteral("C"));
    QCOMPARE(pageCountRows(), 0);
}

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
