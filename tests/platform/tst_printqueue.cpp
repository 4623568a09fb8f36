#include <QApplication>
#include <QComboBox>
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
#include <cerrno>

#include <QPointer>
#include <QPrintDialog>
#include <atomic>
#include <chrono>
#include <thread>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "CupsPeer.h"
#include "Gallery.h"
#include "ReportSession.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/notes/TMainForm.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/TQelPrinterComboBox.h"
#include "reports/framework/TbaseReport.h"
#include "reports/rating/TrptSafetyFitnessRating.h"
#include "reports/review/TrptPartA.h"
#include "reports/review/TrptPartBViolations.h"

// Printing to a print server of the test's own (tests/support/CupsPeer.h):
// what the print system refuses is said and nothing is marked printed; what
// it takes is the same pages as the program's own PDF, on US Letter within
// the printer's printable area; a print server that does not answer keeps
// the windows painting.
namespace {

const QString kCompliance = QStringLiteral("3E9ZZ000AA");
// A rated review whose Part B is printed: the rating explanation runs.
const QString kRated = QStringLiteral("3U4ZZ000AA");
// The printer with hardware margins: its printable area, in points from the
// paper's edges (left, top, right, bottom).
const QMarginsF kHardwareMargins(18, 36, 18, 36);

// The reports that a printed review is made of: Part A (marks S_A), Part B
// (marks S_B once Part A is printed) and the rating explanation (marks
// nothing, on a rated review whose Part B is printed). Each through the same
// printer output as the others.
struct PrintedReport {
    QString revKey;
    QString status;  // the REVIEW column marked "P" when printed, or empty
    QString ready;   // the REVIEW columns set before, for the report to run
};
const QMap<QString, PrintedReport> kPrintedReports = {
    {"TrptPartA", {kCompliance, "S_A", "S_A = 'C'"}},
    {"TrptPartBViolations", {kCompliance, "S_B", "S_A = 'P', S_B = 'C'"}},
    {"TrptSafetyFitnessRating", {kRated, "", ""}},
};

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

// Accepts the print dialogs that come up while it lives, as they are.
struct PrintDialogAccepter {
    QTimer timer;
    PrintDialogAccepter() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible())
                    d->accept();
        });
        timer.start();
    }
};

}  // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportToQueue_data();
    void reportToQueue();
    void textToQueue_data();
    void textToQueue();
    void previewPrint_data();
    void previewPrint();
    void silentServerKeepsWindowsPainting();
    void printerListKeepsWindowsPainting();
    void printCommandKeepsWindowsPainting_data();
    void printCommandKeepsWindowsPainting();
    void printerListUnderWaitCursor();
    void noPrinterInstalled();

private:
    // The report of class cls on its review, the review made ready for it.
    std::unique_ptr<TbaseReport> report(const QString& cls);
    // The program's own PDF of the report, which the printed pages must match.
    QString ownPdf(const QString& cls);
    QString status(const QString& revKey, const QString& column) {
        return m_s->db()
            .value("select " + column + " from REVIEW where REVKEY = :K", {{"K", revKey}})
            .toString();
    }
    int pageCountRows(const QString& revKey) {
        return m_s->db()
            .value("select count(*) from REPORTPAGECOUNTS where REVKEY = :K", {{"K", revKey}})
            .toInt();
    }

    CupsPeer m_cups;
    std::unique_ptr<ReportSession> m_s;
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
}

std::unique_ptr<TbaseReport> TestPrintQueue::report(const QString& cls) {
    const PrintedReport& p = kPrintedReports[cls];
    m_s->db().execute("delete from REPORTPAGECOUNTS");
    if (!p.ready.isEmpty())
        m_s->db().execute("update REVIEW set " + p.ready + " where REVKEY = :K", {{"K", p.revKey}});
    m_s->db().commitRetaining();
    m_s->messages.clear();
    std::unique_ptr<TbaseReport> r;
    if (cls == QLatin1String("TrptPartA"))
        r = m_s->make<TrptPartA>();
    else if (cls == QLatin1String("TrptPartBViolations"))
        r = m_s->make<TrptPartBViolations>();
    else
        r = m_s->make<TrptSafetyFitnessRating>();
    r->RevKey = p.revKey;
    return r;
}

QString TestPrintQueue::ownPdf(const QString& cls) {
    const QString pdf = QDir(m_s->folder()).filePath(cls + ".pdf");
    if (QFileInfo::exists(pdf))
        return pdf;
    auto own = report(cls);
    if (!ReportSession::runFromDialog(*own, own->RevKey, ReportSession::toPdfFile(pdf)))
        QTest::qFail(qPrintable(m_s->messages.join('\n')), __FILE__, __LINE__);
    return pdf;
}

void TestPrintQueue::reportToQueue_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<qint64>("room");      // the temporary folder's free bytes; -1: plenty
    QTest::addColumn<QString>("message");  // empty: printed
    QTest::addColumn<QString>("reason");   // what the message names
    const QString full = qt_error_string(ENOSPC);
    for (const char* cls : {"TrptPartA", "TrptPartBViolations", "TrptSafetyFitnessRating"}) {
        QTest::addRow("%s, a queue that takes the job", cls) << cls << "accepts" << qint64(-1) << ""
                                                             << "";
        QTest::addRow("%s, a queue that rejects jobs", cls)
            << cls << "rejects" << qint64(-1) << "The printer \"rejects\" did not take the job: "
            << "not accepting jobs";
    }
    // The job's file is written in the temporary folder before it is sent.
    for (const qint64 room : {0, 8 * 1024, 20 * 1024})
        QTest::addRow("TrptPartA, a temporary folder with %lld bytes free", room)
            << "TrptPartA"
            << "accepts" << room
            << "The job for the printer \"accepts\" could not be prepared: " << full;
    QTest::newRow("TrptPartA, a printer with hardware margins") << "TrptPartA"
                                                                << "margins" << qint64(-1) << ""
                                                                << "";
}

void TestPrintQueue::reportToQueue() {
    QFETCH(QString, cls);
    QFETCH(QString, queue);
    QFETCH(qint64, room);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    const QString own = ownPdf(cls);
    if (QTest::currentTestFailed())
        return;
    QFile::remove(m_cups.output(queue));
    const PrintedReport& p = kPrintedReports[cls];
    auto r = report(cls);
    const QString statusBefore = p.status.isEmpty() ? QString() : status(p.revKey, p.status);
    QString chosen;
    std::unique_ptr<SafeFileFault> full;
    if (room >= 0)
        full = std::make_unique<SafeFileFault>("job.pdf", room);
    const bool printed = ReportSession::runFromDialog(*r, r->RevKey, [&](QWidget& dialog) {
        auto* printer = dialog.findChild<QRadioButton*>(QStringLiteral("rbPrinter"));
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("cbPrinters"));
        if (!printer || !printers)
            return;
        Controls::click(printer);
        Controls::choose(printers, printers->findText(queue));
        chosen = printers->currentText();
    });
    QCOMPARE(chosen, queue);
    if (!message.isEmpty()) {
        // Said, and nothing marked or counted.
        QVERIFY(!printed);
        QCOMPARE(m_s->messages.size(), 1);
        QVERIFY2(m_s->messages.first().startsWith(message), qPrintable(m_s->messages.first()));
        QVERIFY2(m_s->messages.first().contains(reason), qPrintable(m_s->messages.first()));
        if (!p.status.isEmpty())
            QCOMPARE(status(p.revKey, p.status), statusBefore);
        QCOMPARE(pageCountRows(p.revKey), 0);
        QVERIFY(!QFileInfo::exists(m_cups.output(queue)));
        return;
    }
    QVERIFY2(printed, qPrintable(m_s->messages.join('\n')));
    if (!p.status.isEmpty())
        QCOMPARE(status(p.revKey, p.status), QStringLiteral("P"));
    QCOMPARE(pageCountRows(p.revKey), 1);
    const QString job = m_cups.finishedOutput(queue);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    // Page for page the program's own PDF: as many pages, each US Letter
    // (the queue's own paper is A4).
    const QString sizes = pageSizes(own);
    QVERIFY2(sizes.startsWith(QString::number(r->Layout().pageCount()) + ": 612 x 792"),
             qPrintable(sizes));
    QCOMPARE(pageSizes(job), sizes);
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
        QCOMPARE(ink, inkOfFirstPage(own, m_s->folder()));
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
    {
        const PrintDialogAccepter accept;
        preview.printPages();
    }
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

// A print server that keeps the program waiting, on a thread of its own, so
// that a GUI thread which waits on it cannot keep it: it goes when closed,
// when deleted, or after 15 s by itself (then the program was left waiting
// on it). Without forwardTo it takes connections and never answers; with
// the port of a real server it passes every request on to that server
// (printer lists, jobs) but never answers a request for a printer's
// description (PPD), as a server that stalls on the driver of a queue.
// taken: the connections or requests it left unanswered.
struct SilentServer {
    int listener = -1;
    quint16 port = 0;
    std::atomic<int> taken = 0;
    std::atomic<bool> closing = false, timedOut = false;
    std::thread thread;
    explicit SilentServer(int forwardTo = 0) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 8) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener);
            listener = -1;
            return;
        }
        port = ntohs(address.sin_port);
        thread = std::thread([this, forwardTo, address] {
            // A client's connection and the real server's for it; -1 once
            // it stalls.
            struct Pair {
                int client, server;
            };
            std::vector<Pair> pairs;
            std::vector<int> held;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!closing && !(timedOut = std::chrono::steady_clock::now() > end)) {
                std::vector<pollfd> waiting{{listener, POLLIN, 0}};
                for (const Pair& p : pairs) {
                    waiting.push_back({p.client, POLLIN, 0});
                    waiting.push_back({p.server, POLLIN, 0});
                }
                if (poll(waiting.data(), nfds_t(waiting.size()), 50) <= 0)
                    continue;
                if (waiting[0].revents & POLLIN) {
                    const int connection = accept(listener, nullptr, nullptr);
                    if (forwardTo == 0) {
                        held.push_back(connection);
                        ++taken;
                    } else {
                        const int server = socket(AF_INET, SOCK_STREAM, 0);
                        sockaddr_in real = address;
                        real.sin_port = htons(quint16(forwardTo));
                        ::connect(server, reinterpret_cast<sockaddr*>(&real), sizeof real);
                        pairs.push_back({connection, server});
                    }
                }
                std::vector<Pair> kept;
                for (size_t i = 0; i < pairs.size(); ++i) {
                    const Pair p = pairs[i];
                    bool open = true;
                    char bytes[65536];
                    if (waiting[1 + 2 * i].revents & (POLLIN | POLLHUP)) {
                        const ssize_t n = recv(p.client, bytes, sizeof bytes, 0);
                        const QByteArray request(bytes, int(std::max<ssize_t>(n, 0)));
                        if (n <= 0) {
                            open = false;
                        } else if (request.startsWith("GET ") &&
                                   request.left(request.indexOf('\n')).contains(".ppd")) {
                            held.push_back(p.client);
                            ::close(p.server);
                            ++taken;
                            continue;
                        } else {
                            open = send(p.server, bytes, size_t(n), MSG_NOSIGNAL) == n;
                        }
                    }
                    if (open && (waiting[2 + 2 * i].revents & (POLLIN | POLLHUP))) {
                        const ssize_t n = recv(p.server, bytes, sizeof bytes, 0);
                        open = n > 0 && send(p.client, bytes, size_t(n), MSG_NOSIGNAL) == n;
                    }
                    if (open) {
                        kept.push_back(p);
                    } else {
                        ::close(p.client);
                        ::close(p.server);
                    }
                }
                pairs = kept;
            }
            for (const Pair& p : pairs) {
                ::close(p.client);
                ::close(p.server);
            }
            for (int connection : held) ::close(connection);
            ::close(listener);
        });
    }
    ~SilentServer() { close(); }
    bool isListening() const { return listener >= 0; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    void close() {
        closing = true;
        if (thread.joinable())
            thread.join();
    }
};

// Watches the windows while the program waits for a silent server: after a
// second of waiting, whether a window went on painting, the wait cursor was
// up and the note named note offered to cancel (then pressed). Should the
// cancel not end the wait, the server goes after 10 s.
struct WaitWatch {
    struct Painted : QWidget {
        int count = 0;
        void paintEvent(QPaintEvent*) override { ++count; }
    } window;
    QTimer observer;
    int ticks = 0, paintedBefore = -1, paintedWhileWaiting = -1;
    bool waitCursor = false, cancelOffered = false, serverClosed = false;
    SilentServer* watched;

    WaitWatch(SilentServer& silent, const QString& note, const QString& picture)
        : watched(&silent) {
        window.resize(200, 100);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the watched window is not shown");
        observer.setInterval(50);
        QObject::connect(&observer, &QTimer::timeout, [this, &silent, note, picture] {
            ++ticks;
            window.update();
            if (ticks == 2)
                paintedBefore = window.count;
            // From a second on, once the program has reached the server (a
            // loaded machine may take longer to get there) and not before
            // the note shows.
            if (ticks >= 20 && !cancelOffered && silent.taken > 0) {
                waitCursor = QApplication::overrideCursor() &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                paintedWhileWaiting = window.count - paintedBefore;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == note && w->isVisible())
                        if (auto* cancel = w->findChild<QPushButton*>()) {
                            cancelOffered = true;
                            Gallery::check(w, picture, QString());
                            QTest::mouseClick(cancel, Qt::LeftButton);
                        }
            }
            if (ticks == 200) {
                serverClosed = true;
                silent.close();
                observer.stop();
            }
        });
        observer.start();
    }
    // Fails the running test unless the windows painted, under the wait
    // cursor, and the cancel on the note ended the wait.
    void verify() {
        observer.stop();
        QVERIFY2(!watched->timedOut, "the program waited for the server until it went");
        QVERIFY(waitCursor);
        QVERIFY2(paintedWhileWaiting > 5, qPrintable(QString::number(paintedWhileWaiting)));
        QVERIFY(cancelOffered);
        QVERIFY(!serverClosed);
        QVERIFY(!QApplication::overrideCursor());
    }
};

// The job goes to a server that takes the connection and never answers: the
// windows keep painting under the wait cursor, a note offers to cancel, and
// cancelling ends the wait with the job not printed.
void TestPrintQueue::silentServerKeepsWindowsPainting() {
    SilentServer silent;
    QVERIFY(silent.isListening());
    // The printer is set up against the real server; the job's thread reads
    // where its server is when it starts.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("accepts");
    qputenv("CUPS_SERVER", silent.address().toLatin1());
    WaitWatch watch(silent, "dlgPrintJobProgress", "print_job_note");
    QTextDocument doc("A page.");
    QString failure;
    try {
        printTextDocument(doc, printer);
    } catch (const RavloError& e) {
        failure = e.message();
    }
    qputenv("CUPS_SERVER", m_cups.server.toLatin1());
    watch.verify();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(failure, "The printer \"accepts\" did not take the job: printing was cancelled.");
}

// The printer list is read from a server that takes the connection and
// never answers: the windows keep painting under the wait cursor, a note
// offers to cancel, and cancelling leaves the list empty, saying why. Read
// again from the real server, the list holds its printers, the default chosen.
void TestPrintQueue::printerListKeepsWindowsPainting() {
    SilentServer silent;
    QVERIFY(silent.isListening());
    cupsSetServer(qPrintable(silent.address()));
    std::unique_ptr<TQelPrinterComboBox> box;
    {
        WaitWatch watch(silent, "dlgPrinterListProgress", "printer_list_note");
        box = std::make_unique<TQelPrinterComboBox>();
        cupsSetServer(qPrintable(m_cups.server));
        watch.verify();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->listFailure(),
             QStringLiteral("The printers could not be read: reading was cancelled."));
    QCOMPARE(box->placeholderText(), box->listFailure());
    TQelPrinterComboBox again;
    QCOMPARE(again.count(), 3);
    QCOMPARE(again.currentText(), QStringLiteral("accepts"));
    QCOMPARE(again.listFailure(), QString());
}

void TestPrintQueue::printCommandKeepsWindowsPainting_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("listAnswered");  // the server stalls only on a printer's PPD
    for (const char* command : {"report", "list", "note", "preview"}) {
        QTest::addRow("%s, a server that never answers", command) << command << false;
        QTest::addRow("%s, a server that stalls on the printer's PPD", command) << command << true;
    }
}

// Each print command asks the print server for its printer, and for the
// printer descriptions (PPD) Qt's printer objects ask for, before any of
// those objects (which wait on the GUI thread) is set up. A server that
// takes the connection and never answers, or one that answers the printer
// list but never a PPD: the windows keep painting
// under the wait cursor, a note offers to cancel, and cancelling ends the
// command with a plain message and nothing printed or marked printed. Asked
// again of the real server, the same command prints on the default printer.
void TestPrintQueue::printCommandKeepsWindowsPainting() {
    QFETCH(QString, command);
    QFETCH(bool, listAnswered);
    QFile::remove(m_cups.output("accepts"));
    // Each command's window, made against the real server.
    std::unique_ptr<TbaseReport> r;
    QPointer<TdlgHtmlPrint> list;
    std::unique_ptr<TMainForm> note;
    std::unique_ptr<ReportPreview> preview;
    ReportDocument doc;
    if (command == QLatin1String("report")) {
        r = report("TrptPartA");
        NAMED(printers, QComboBox, r.get(), "cbPrinters");
        QCOMPARE(printers->currentText(), QStringLiteral("accepts"));
    } else if (command == QLatin1String("list")) {
        const QString html = QDir(m_s->folder()).filePath("list.htm");
        QFile f(html);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>A list.</p></body></html>");
        f.close();
        list = new TdlgHtmlPrint(nullptr);
        list->LoadFile(html);
    } else if (command == QLatin1String("note")) {
        note = std::make_unique<TMainForm>(nullptr);
        note->Editor->document()->setPlainText("A remark to print.");
    } else {
        doc.title = "Preview";
        doc.pageSize = QSizeF(816, 1056);
        doc.pages.resize(1);
        preview = std::make_unique<ReportPreview>(doc);
    }
    // What the command said, and whether it took its course to the end.
    const auto print = [&](QStringList& said) {
        BoxAnswerer boxes;
        const PrintDialogAccepter accept;
        bool done = false;
        m_s->messages.clear();
        if (r) {
            // Printer output on the default queue, chosen and run as a user does.
            done = ReportSession::runFromDialog(*r, r->RevKey, [](QWidget& dialog) {
                auto* printer = dialog.findChild<QRadioButton*>(QStringLiteral("rbPrinter"));
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("cbPrinters"));
                if (!printer || !printers)
                    return;
                Controls::click(printer);
                Controls::choose(printers, printers->findText(QStringLiteral("accepts")));
            });
        } else if (list) {
            if (auto* ok = list->findChild<QPushButton*>(QStringLiteral("btnOk")))
                Controls::click(ok);
            done = !list || list->result() == QDialog::Accepted;
        } else if (note) {
            Controls::trigger(note.get(), "FilePrintCmd", __FILE__, __LINE__);
        } else {
            preview->printPages();
        }
        said = boxes.texts + m_s->messages;
        return done;
    };
    SilentServer silent(listAnswered ? m_cups.port : 0);
    QVERIFY(silent.isListening());
    cupsSetServer(qPrintable(silent.address()));
    QStringList said;
    bool done = false;
    {
        WaitWatch watch(silent, "dlgPrinterCheckProgress", "printer_check_note");
        done = print(said);
        cupsSetServer(qPrintable(m_cups.server));
        watch.verify();
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!done);
    QCOMPARE(said, QStringList{"Nothing was printed: the printers could not be read: reading was "
                               "cancelled."});
    if (r) {
        QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("C"));
        QCOMPARE(pageCountRows(kCompliance), 0);
    }
    QVERIFY(!QFileInfo::exists(m_cups.output("accepts")));
    done = print(said);
    QCOMPARE(said, QStringList());
    if (r || list)
        QVERIFY(done);
    const QString job = m_cups.finishedOutput("accepts");
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    if (r)
        QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("P"));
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
    // The peer looks at the cursor while the program waits for the list,
    // and goes.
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
    auto r = report("TrptPartA");
    int printers = -1;
    QVERIFY(!ReportSession::runFromDialog(*r, r->RevKey, [&](QWidget& dialog) {
        if (auto* printer = dialog.findChild<QRadioButton*>(QStringLiteral("rbPrinter")))
            Controls::click(printer);
        if (auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbPrinters")))
            printers = box->count();
    }));
    QCOMPARE(printers, 0);
    QCOMPARE(m_s->messages, QStringList{NoPrinterInstalledText()});
    QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("C"));
    QCOMPARE(pageCountRows(kCompliance), 0);
}

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
