#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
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
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportLabel.h"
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

QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "<pages>: <size of page 1>, <size of page 2>, …" in points, from pdfinfo.
QString pageSizes(const QString& pdf) {
    const QString info = runTool("pdfinfo", {"-f", "1", "-l", "999", pdf});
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
    runTool("pdftoppm",
            {"-png", "-gray", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    const QImage image(base + ".png");
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Answers the print dialogs that come up while it lives: choose (when set)
// sets one up as a user would, then it is accepted, or cancelled when
// cancel is set.
struct PrintDialogAccepter {
    QTimer timer;
    std::function<void(QDialog&)> choose;
    bool cancel = false;
    int answered = 0;
    PrintDialogAccepter() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w);
                    d && d->objectName() == QLatin1String("dlgPrint") && d->isVisible()) {
                    ++answered;
                    if (choose)
                        choose(*d);
                    const char* button = cancel ? "btnCancel" : "btnPrint";
                    if (auto* b = d->findChild<QPushButton*>(QLatin1String(button)))
                        Controls::click(b);
                }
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
    void silentServerKeepsWindowsPainting_data();
    void silentServerKeepsWindowsPainting();
    void serverClosingIsSaid_data();
    void serverClosingIsSaid();
    void printerListKeepsWindowsPainting();
    void printCommandKeepsWindowsPainting_data();
    void printCommandKeepsWindowsPainting();
    void printDialogCancelled();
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
        runTool("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", job,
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
// editor's print (on the printer's own paper, A4 here), for the job the
// print server described.
void TestPrintQueue::textToQueue() {
    QFETCH(QString, what);
    QFETCH(QString, queue);
    QFETCH(bool, taken);
    QFile::remove(m_cups.output(queue));
    const PrintJob job = jobForPrinter(queue);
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
            preview.PrintTo(job);
        } catch (const RavloError& e) {
            failure = e.message();
        }
    } else {
        TMainForm note(nullptr);
        note.Editor->document()->setPlainText("A remark to print.");
        failure = note.PrintTo(job);
    }
    if (!taken) {
        QVERIFY2(failure.startsWith("The printer \"rejects\" did not take the job: "),
                 qPrintable(failure));
        QVERIFY(!QFileInfo::exists(m_cups.output(queue)));
        return;
    }
    QCOMPARE(failure, QString());
    const QString printed = m_cups.finishedOutput(queue);
    QVERIFY2(!printed.isEmpty(), qPrintable(m_cups.log()));
    // A list on US Letter, a note on the printer's own paper.
    QCOMPARE(pageSizes(printed), what == QLatin1String("list") ? QStringLiteral("1: 612 x 792")
                                                               : QStringLiteral("1: 595 x 842"));
}

void TestPrintQueue::previewPrint_data() {
    QTest::addColumn<QString>("queue");    // the default printer
    QTest::addColumn<QString>("chosen");   // the printer chosen in the dialog; empty: as it is
    QTest::addColumn<QString>("pages");    // chosen in the dialog: "all", "current" or "from-to"
    QTest::addColumn<QString>("printed");  // the pages' sizes as printed; empty: refused
    QTest::newRow("to a queue that takes it") << "accepts"
                                              << ""
                                              << "all"
                                              << "3: 612 x 792, 612 x 792, 612 x 792";
    QTest::newRow("to a queue that rejects jobs") << "rejects"
                                                  << ""
                                                  << "all"
                                                  << "";
    QTest::newRow("pages 2 to 3") << "accepts"
                                  << ""
                                  << "2-3"
                                  << "2: 612 x 792, 612 x 792";
    QTest::newRow("the page shown") << "accepts"
                                    << ""
                                    << "current"
                                    << "1: 612 x 792";
    QTest::newRow("another printer chosen in the dialog: within its margins")
        << "accepts"
        << "margins"
        << "all"
        << "3: 612 x 792, 612 x 792, 612 x 792";
}

// The report preview's Print… on the default printer, its dialog set up as
// the row says: the pages chosen, on the paper of the report within the
// margins of the printer chosen.
void TestPrintQueue::previewPrint() {
    QFETCH(QString, queue);
    QFETCH(QString, chosen);
    QFETCH(QString, pages);
    QFETCH(QString, printed);
    QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-d", queue}));
    const QString target = chosen.isEmpty() ? queue : chosen;
    QFile::remove(m_cups.output(target));
    // Every page black from edge to edge.
    ReportDocument doc;
    doc.title = "Preview";
    doc.pageSize = QSizeF(816, 1056);
    doc.pages.resize(3);
    for (ReportPage& page : doc.pages) {
        ReportItem ink;
        ink.kind = ReportItem::Rect;
        ink.rect = QRectF(QPointF(0, 0), doc.pageSize);
        ink.brush = QBrush(Qt::black);
        page.items.push_back(ink);
    }
    ReportPreview preview(doc);
    preview.setPage(2);
    BoxAnswerer boxes;
    {
        PrintDialogAccepter accept;
        accept.choose = [&](QDialog& dialog) {
            if (!chosen.isEmpty())
                Controls::choose(dialog.findChild<QComboBox*>("cbPrinter"),
                                 dialog.findChild<QComboBox*>("cbPrinter")->findText(chosen));
            if (pages == QLatin1String("current")) {
                Controls::click(dialog.findChild<QRadioButton*>("rbCurrentPage"));
            } else if (pages != QLatin1String("all")) {
                Controls::click(dialog.findChild<QRadioButton*>("rbPageRange"));
                dialog.findChild<QSpinBox*>("seToPage")->setValue(pages.section('-', 1).toInt());
                dialog.findChild<QSpinBox*>("seFromPage")
                    ->setValue(pages.section('-', 0, 0).toInt());
            }
        };
        preview.printPages();
        QCOMPARE(accept.answered, 1);
    }
    QVERIFY(m_cups.admin("/usr/sbin/lpadmin", {"-d", "accepts"}));
    if (printed.isEmpty()) {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith("The printer \"rejects\" did not take the job: "),
                 qPrintable(boxes.texts.first()));
        QVERIFY(!QFileInfo::exists(m_cups.output(target)));
        return;
    }
    QCOMPARE(boxes.texts, QStringList());
    const QString job = m_cups.finishedOutput(target);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    QCOMPARE(pageSizes(job), printed);
    // Edge to edge where the printer can, else within its printable area.
    const QRect ink = inkOfFirstPage(job, m_s->folder());
    // (A point's leeway: the edge of the ink is smoothed into the pixel beside.)
    const QRect printable =
        QRect(0, 0, 612, 792) - kHardwareMargins.toMargins() + QMargins(1, 1, 1, 1);
    if (target == QLatin1String("margins"))
        QVERIFY2(!ink.isEmpty() && printable.contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
    else
        QCOMPARE(ink, QRect(0, 0, 612, 792));
}

// A print server in front of the test's own, on a thread of its own so that
// a GUI thread which waits on it cannot keep it: it goes when closed, when
// deleted, or after 15 s by itself (then the program was left waiting on
// it). Each client's requests are read one by one and passed on to the real
// server as behaviour says; a description of a printer is a request for its
// PPD file or an IPP Get-Printer-Attributes.
struct ServerInFront {
    enum class Behaviour {
        NeverAnswers,             // takes connections and never answers (no real server)
        StallsDescriptions,       // answers the printer list, never a description
        StallsLaterDescriptions,  // answers the list and the first description only
        DelaysDescriptions,       // answers every description after kDelay
        CutsJob,                  // closes both connections as a job's request comes
        CutsPrinterList,          // closes both connections as the list's request comes
    };
    static constexpr auto kDelay = std::chrono::milliseconds(2000);
    using Clock = std::chrono::steady_clock;

    int listener = -1;
    quint16 port = 0;
    std::atomic<int> descriptions = 0;  // the description requests that came
    std::atomic<int> taken = 0;         // requests or connections held, delayed or cut
    std::atomic<bool> closing = false, timedOut = false;
    // While it keeps the program waiting (a request held or delayed), the
    // longest time in milliseconds that paints (when set) did not change.
    std::atomic<std::atomic<int>*> paints = nullptr;
    std::atomic<qint64> longestStill = 0;
    std::thread thread;

    ServerInFront(Behaviour behaviour, int realPort) : m_behaviour(behaviour) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        // A connection that is never read takes only a little of a job.
        const int little = 4096;
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &little, sizeof little);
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
        address.sin_port = htons(quint16(realPort));
        thread = std::thread([this, address] { run(address); });
    }
    ~ServerInFront() { close(); }
    bool isListening() const { return listener >= 0; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    void close() {
        closing = true;
        if (thread.joinable())
            thread.join();
    }

private:
    // One client's connection and the real server's for it (-1 once gone).
    struct Link {
        enum class Reading { Head, HeldHead, Operation, Body };
        int client = -1, server = -1;
        Reading reading = Reading::Head;
        QByteArray head;                // the request's head, while it is held back
        QByteArray pending;             // the client's bytes not passed on yet
        qint64 bodyLeft = 0;            // of the request passed on; -1: chunked, to the end
        bool held = false;              // never answered: nothing more passes
        Clock::time_point releaseAt{};  // delayed until then
    };

    static bool sendAll(int fd, const QByteArray& bytes) {
        return send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    void hold(Link& l) {
        ++taken;
        l.held = true;
        if (l.server >= 0)
            ::close(l.server);
        l.server = -1;
    }

    void description(Link& l) {
        const int seen = ++descriptions;
        if (m_behaviour == Behaviour::StallsDescriptions ||
            (m_behaviour == Behaviour::StallsLaterDescriptions && seen > 1)) {
            hold(l);
        } else if (m_behaviour == Behaviour::DelaysDescriptions) {
            ++taken;
            l.releaseAt = Clock::now() + kDelay;
        }
    }

    // Passes the client's pending bytes on, request by request; false once
    // the link is to be cut.
    bool pass(Link& l) {
        for (;;) {
            if (l.held || Clock::now() < l.releaseAt)
                return true;
            switch (l.reading) {
                case Link::Reading::Head: {
                    const qsizetype end = l.pending.indexOf("\r\n\r\n");
                    if (end < 0)
                        return true;
                    l.head = l.pending.left(end + 4);
                    l.pending.remove(0, end + 4);
                    const QByteArray line = l.head.left(l.head.indexOf("\r\n"));
                    const QByteArray lower = l.head.toLower();
                    static const QRegularExpression length("\r\ncontent-length: *(\\d+)");
                    l.bodyLeft = length.match(QString::fromLatin1(lower)).captured(1).toLongLong();
                    if (lower.contains("\r\ntransfer-encoding: chunked"))
                        l.bodyLeft = -1;
                    if (line.startsWith("GET ") && line.split(' ').value(1).endsWith(".ppd")) {
                        description(l);
                        l.reading = Link::Reading::HeldHead;
                        continue;
                    }
                    if (!sendAll(l.server, l.head))
                        return false;
                    l.reading = line.startsWith("POST ") && l.bodyLeft != 0
                                    ? Link::Reading::Operation
                                    : Link::Reading::Body;
                    continue;
                }
                case Link::Reading::HeldHead:
                    if (!sendAll(l.server, l.head))
                        return false;
                    l.reading = Link::Reading::Body;
                    continue;
                case Link::Reading::Operation: {
                    // The head went on so that the server says to go on; the
                    // body names the operation.
                    if (l.pending.size() < 4)
                        return true;
                    l.reading = Link::Reading::Body;
                    const int operation = (uchar(l.pending[2]) << 8) | uchar(l.pending[3]);
                    if (operation == IPP_OP_GET_PRINTER_ATTRIBUTES)
                        description(l);
                    if ((operation == IPP_OP_PRINT_JOB && m_behaviour == Behaviour::CutsJob) ||
                        (operation == IPP_OP_CUPS_GET_PRINTERS &&
                         m_behaviour == Behaviour::CutsPrinterList)) {
                        ++taken;
                        return false;
                    }
                    continue;
                }
                case Link::Reading::Body: {
                    if (l.bodyLeft == 0) {
                        l.reading = Link::Reading::Head;
                        if (l.pending.isEmpty())
                            return true;
                        continue;
                    }
                    if (l.pending.isEmpty())
                        return true;
                    const qsizetype n =
                        l.bodyLeft < 0 ? l.pending.size()
                                       : qsizetype(std::min<qint64>(l.bodyLeft, l.pending.size()));
                    if (!sendAll(l.server, l.pending.left(n)))
                        return false;
                    l.pending.remove(0, n);
                    if (l.bodyLeft > 0)
                        l.bodyLeft -= n;
                    continue;
                }
            }
        }
    }

    void run(sockaddr_in real) {
        std::vector<Link> links;
        const auto end = Clock::now() + std::chrono::seconds(15);
        bool wasWaiting = false;
        int lastPaints = 0;
        Clock::time_point stillSince;
        while (!closing && !(timedOut = Clock::now() > end)) {
            // Only the links polled here are read below: a connection taken
            // after the poll waits for the next round.
            std::vector<pollfd> waiting{{listener, POLLIN, 0}};
            // A held link is not read (what the program sends stays with the
            // system), only watched for the program closing it.
            for (const Link& l : links) {
                waiting.push_back({l.client, short(l.held ? POLLRDHUP : POLLIN), 0});
                waiting.push_back({l.server, POLLIN, 0});
            }
            const size_t polled = links.size();
            poll(waiting.data(), nfds_t(waiting.size()), 20);
            for (size_t i = 0; i < polled; ++i) {
                Link& l = links[i];
                bool open = true;
                char bytes[65536];
                const short client = waiting[1 + 2 * i].revents;
                if (l.held) {
                    open = !(client & (POLLRDHUP | POLLHUP | POLLERR));  // the program gave up
                } else if (client & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = recv(l.client, bytes, sizeof bytes, 0);
                    if (n <= 0)
                        open = false;  // the program is done
                    else
                        l.pending.append(bytes, int(n));
                }
                if (open && l.server >= 0 &&
                    (waiting[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = recv(l.server, bytes, sizeof bytes, 0);
                    open = n > 0 && send(l.client, bytes, size_t(n), MSG_NOSIGNAL) == n;
                }
                if (open && l.server >= 0)
                    open = pass(l);
                if (!open) {
                    ::close(l.client);
                    if (l.server >= 0)
                        ::close(l.server);
                    l.client = l.server = -1;
                }
            }
            std::erase_if(links, [](const Link& l) { return l.client < 0; });
            if (waiting[0].revents & POLLIN) {
                Link l;
                l.client = accept(listener, nullptr, nullptr);
                if (m_behaviour == Behaviour::NeverAnswers) {
                    hold(l);
                } else {
                    l.server = socket(AF_INET, SOCK_STREAM, 0);
                    ::connect(l.server, reinterpret_cast<const sockaddr*>(&real), sizeof real);
                }
                links.push_back(std::move(l));
            }
            // Whether the windows paint while the program waits here.
            const auto now = Clock::now();
            const bool waitingHere = std::any_of(links.begin(), links.end(), [now](const Link& l) {
                return l.held || now < l.releaseAt;
            });
            if (std::atomic<int>* counted = paints.load(); counted && waitingHere) {
                if (!wasWaiting || counted->load() != lastPaints) {
                    lastPaints = counted->load();
                    stillSince = now;
                }
                longestStill = std::max<qint64>(
                    longestStill,
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - stillSince)
                        .count());
            }
            wasWaiting = waitingHere;
        }
        for (const Link& l : links) {
            ::close(l.client);
            if (l.server >= 0)
                ::close(l.server);
        }
        ::close(listener);
    }

    Behaviour m_behaviour;
};

// Watches the windows while a print command runs against server: a window
// asked to repaint every 50 ms, whose paints the server counts while it
// keeps the program waiting; the wait cursor; and the note named note: how
// long after the watch began it first showed (a picture of it is saved),
// and, with cancel, its Cancel then pressed. Should the program not end the
// wait, the server goes after 10 s.
struct WaitWatch {
    struct Painted : QWidget {
        std::atomic<int> count = 0;
        void paintEvent(QPaintEvent*) override { ++count; }
    } window;
    QTimer observer;
    QElapsedTimer clock;
    qint64 noteAfter = -1;
    bool waitCursor = false, cancelPressed = false, serverClosed = false;
    ServerInFront* watched;

    WaitWatch(ServerInFront& server, const QString& note, const QString& picture,
              bool cancel = true)
        : watched(&server) {
        window.resize(200, 100);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the watched window is not shown");
        server.paints = &window.count;
        clock.start();
        observer.setInterval(50);
        QObject::connect(&observer, &QTimer::timeout, [this, &server, note, picture, cancel] {
            window.update();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != note || !w->isVisible() || noteAfter >= 0)
                    continue;
                noteAfter = clock.elapsed();
                waitCursor = QApplication::overrideCursor() &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                Gallery::check(w, picture, QString());
                if (auto* button = w->findChild<QPushButton*>(); button && cancel) {
                    cancelPressed = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
            if (clock.elapsed() > 10000) {
                serverClosed = true;
                server.close();
                observer.stop();
            }
        });
        observer.start();
    }
    ~WaitWatch() { watched->paints = nullptr; }
    // Fails the running test unless the windows repainted within a second
    // while the server kept the program waiting and the wait ended without
    // the server going; with note, unless the note showed under the wait
    // cursor no sooner than a second after the watch began (and, with
    // cancel, its Cancel ended the wait).
    void verify(bool note, bool cancel = true) {
        observer.stop();
        QVERIFY2(!watched->timedOut && !serverClosed,
                 "the program waited for the server until it went");
        QVERIFY2(watched->longestStill < 1000,
                 qPrintable(QStringLiteral("no paint for %1 ms").arg(watched->longestStill)));
        if (note) {
            QVERIFY2(noteAfter >= 1000, qPrintable(QString::number(noteAfter)));
            QVERIFY(waitCursor);
            QCOMPARE(cancelPressed, cancel);
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

void TestPrintQueue::silentServerKeepsWindowsPainting_data() {
    QTest::addColumn<int>("noise");  // the side of a picture of noise on the page, in pixels
    QTest::addColumn<QString>("said");
    QTest::newRow("a job the system takes whole for the server")
        << 0
        << "The printer \"accepts\" may still print \"Silent\": printing was cancelled once the "
           "whole job had gone to the print server, which had not answered. Look at the "
           "printer's queue before printing again.";
    QTest::newRow("a job larger than the system takes for the server")
        << 2800 << "The printer \"accepts\" did not take the job: printing was cancelled.";
}

// The job goes to a server that takes the connection and never reads or
// answers: the windows keep painting under the wait cursor, a note offers to
// cancel, and cancelling ends the wait. Where the whole job had gone (the
// system took it for the server) the user reads that it may still print, so
// as not to print it twice; else that it was cancelled.
void TestPrintQueue::silentServerKeepsWindowsPainting() {
    QFETCH(int, noise);
    QFETCH(QString, said);
    ReportDocument doc;
    doc.title = "Silent";
    doc.pageSize = QSizeF(816, 1056);
    doc.pages.resize(1);
    if (noise > 0) {
        // Not to be compressed: several megabytes of job.
        QImage image(noise, noise, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise; ++y)
            random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), noise);
        ReportItem picture;
        picture.kind = ReportItem::Image;
        picture.rect = QRectF(0, 0, 816, 816);
        picture.image = image;
        doc.pages[0].items.push_back(picture);
    }
    PrintJob job = jobForPrinter("accepts", reportPaper(doc));
    job.title = doc.title;
    ServerInFront silent(ServerInFront::Behaviour::NeverAnswers, 0);
    QVERIFY(silent.isListening());
    cupsSetServer(qPrintable(silent.address()));
    WaitWatch watch(silent, "dlgPrintJobProgress", "print_job_note");
    QString failure;
    try {
        printReportPages(doc, job, {1});
    } catch (const RavloError& e) {
        failure = e.message();
    }
    cupsSetServer(qPrintable(m_cups.server));
    watch.verify(true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(silent.taken > 0);
    QCOMPARE(failure, said);
}

// The print server closes the connection as the printer list or the job is
// sent: what the program says names that, never a failure that "succeeded".
void TestPrintQueue::serverClosingIsSaid_data() {
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QString>("said");
    QTest::newRow("as the job is sent")
        << int(ServerInFront::Behaviour::CutsJob)
        << "The printer \"accepts\" did not take the job: the print server (127.0.0.1) closed "
           "the connection.";
    QTest::newRow("as the printer list is read")
        << int(ServerInFront::Behaviour::CutsPrinterList)
        << "Nothing was printed: the printers could not be read: the print server (127.0.0.1) "
           "closed the connection.";
}

void TestPrintQueue::serverClosingIsSaid() {
    QFETCH(int, behaviour);
    QFETCH(QString, said);
    QFile::remove(m_cups.output("accepts"));
    ServerInFront cutting(ServerInFront::Behaviour(behaviour), m_cups.port);
    QVERIFY(cutting.isListening());
    cupsSetServer(qPrintable(cutting.address()));
    QString failure;
    try {
        printTextDocument(QTextDocument("A page."), jobForPrinter("accepts"));
    } catch (const RavloError& e) {
        failure = e.message();
    }
    cupsSetServer(qPrintable(m_cups.server));
    QVERIFY(cutting.taken > 0);
    QCOMPARE(failure, said);
    QVERIFY(!QFileInfo::exists(m_cups.output("accepts")));
}

// The printer list is read from a server that takes the connection and
// never answers: the windows keep painting under the wait cursor, a note
// offers to cancel, and cancelling leaves the list empty, saying why. Read
// again from the real server, the list holds its printers, the default chosen.
void TestPrintQueue::printerListKeepsWindowsPainting() {
    ServerInFront silent(ServerInFront::Behaviour::NeverAnswers, 0);
    QVERIFY(silent.isListening());
    cupsSetServer(qPrintable(silent.address()));
    std::unique_ptr<TQelPrinterComboBox> box;
    {
        WaitWatch watch(silent, "dlgPrinterListProgress", "printer_list_note");
        box = std::make_unique<TQelPrinterComboBox>();
        cupsSetServer(qPrintable(m_cups.server));
        watch.verify(true);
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
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("dialogPrinter");  // another printer is chosen in the print dialog
    using B = ServerInFront::Behaviour;
    const QList<std::pair<const char*, B>> servers = {
        {"a server that never answers", B::NeverAnswers},
        {"a server that answers the list, never a printer's description", B::StallsDescriptions},
        {"a server that answers the check, then no printer's description",
         B::StallsLaterDescriptions},
        {"a server slow to describe a printer", B::DelaysDescriptions},
    };
    for (const char* command : {"report", "list", "note", "preview"})
        for (const auto& [server, behaviour] : servers)
            QTest::addRow("%s, %s", command, server) << command << int(behaviour) << false;
    // The printer chosen in the dialog is described once more.
    for (const char* command : {"note", "preview"})
        QTest::addRow("%s, another printer chosen, then no printer's description", command)
            << command << int(B::StallsLaterDescriptions) << true;
}

// Each print command asks the print server for its printer and that
// printer's description (its paper and margins) on a thread of its own
// before it paints anything, and hands the job over the same way: nothing
// on the GUI thread waits for the server. Whatever the server keeps waiting,
// the windows repaint within a second; after a second a note offers to
// cancel, and cancelling ends the command with a plain message and nothing
// printed or marked printed (then, asked again of the real server, the same
// command prints on the default printer). A server that is only slow is
// waited for under the note, and the command prints.
void TestPrintQueue::printCommandKeepsWindowsPainting() {
    QFETCH(QString, command);
    QFETCH(int, behaviour);
    QFETCH(bool, dialogPrinter);
    using B = ServerInFront::Behaviour;
    // The program waits for the server long enough for the note, and cancels.
    const bool cancelled =
        dialogPrinter || B(behaviour) == B::NeverAnswers || B(behaviour) == B::StallsDescriptions;
    const QString printer = dialogPrinter ? QStringLiteral("margins") : QStringLiteral("accepts");
    QFile::remove(m_cups.output(printer));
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
        PrintDialogAccepter accept;
        if (dialogPrinter)
            accept.choose = [](QDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>("cbPrinter");
                Controls::choose(printers, printers->findText("margins"));
            };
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
    ServerInFront server(B(behaviour), m_cups.port);
    QVERIFY(server.isListening());
    cupsSetServer(qPrintable(server.address()));
    QStringList said;
    bool done = false;
    {
        WaitWatch watch(server, "dlgPrinterCheckProgress", "printer_check_note", cancelled);
        done = print(said);
        cupsSetServer(qPrintable(m_cups.server));
        // A server slow to answer keeps the program waiting past the note.
        watch.verify(cancelled || B(behaviour) == B::DelaysDescriptions, cancelled);
        if (QTest::currentTestFailed())
            return;
    }
    if (!cancelled) {
        // Printed, through the server, which was asked for no description
        // after the check.
        QCOMPARE(said, QStringList());
        if (r || list)
            QVERIFY(done);
        if (B(behaviour) == B::StallsLaterDescriptions)
            QCOMPARE(server.descriptions.load(), 1);
        const QString job = m_cups.finishedOutput(printer);
        QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
        if (r)
            QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("P"));
        return;
    }
    QVERIFY(server.taken > 0);
    QVERIFY(!done);
    QCOMPARE(said, QStringList{"Nothing was printed: the printers could not be read: reading was "
                               "cancelled."});
    if (r) {
        QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("C"));
        QCOMPARE(pageCountRows(kCompliance), 0);
    }
    QVERIFY(!QFileInfo::exists(m_cups.output(printer)));
    done = print(said);
    QCOMPARE(said, QStringList());
    if (r || list)
        QVERIFY(done);
    const QString job = m_cups.finishedOutput(printer);
    QVERIFY2(!job.isEmpty(), qPrintable(m_cups.log()));
    if (r)
        QCOMPARE(status(kCompliance, "S_A"), QStringLiteral("P"));
}

// A report printed with the print dialog, which the user cancels: nothing
// is printed, and the run says so rather than passing for printed.
void TestPrintQueue::printDialogCancelled() {
    QFile::remove(m_cups.output("accepts"));
    ReportRowsCursor rows(QList<QVariantMap>{{{"NAME", "One row"}}});
    Report r;
    r.setTitle("Cancelled");
    r.setCursor(&rows);
    r.detailBand().setHeight(20);
    r.detailBand().add<ReportLabel>("Text", "A row")->setGeometry(0, 0, 200, 20);
    r.output().deviceType = "Printer";
    r.output().showPrintDialog = true;
    PrintDialogAccepter cancel;
    cancel.cancel = true;
    QString failure;
    try {
        r.print();
    } catch (const RavloError& e) {
        failure = e.message();
    }
    QCOMPARE(cancel.answered, 1);
    QCOMPARE(failure, QStringLiteral("Nothing was printed: printing was cancelled."));
    QTest::qWait(500);
    QVERIFY(!QFileInfo::exists(m_cups.output("accepts")));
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
