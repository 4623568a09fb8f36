#include "platform/ui/PrintServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/WaitCursor.h"

namespace PrintServer {

namespace {

// Asked by libcups whenever the server has kept it waiting a second: go on
// waiting unless the user cancelled.
int keepWaiting(http_t*, void* cancelled) {
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 0 : 1;
}

QString destOption(const cups_dest_t& dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

}  // namespace

void whileWindowsPaint(const QString& note, const QString& title, const QString& name,
                       const std::function<void(std::atomic<bool>&)>& work) {
    std::atomic<bool> cancelled = false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        work(cancelled);
        return;
    }
    const WaitCursor wait;
    std::atomic<bool> done = false;
    std::mutex lock;
    std::condition_variable finished;
    QEventLoop loop;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    std::thread worker([&] {
        work(cancelled);
        {
            const std::lock_guard<std::mutex> held(lock);
            done = true;
        }
        finished.notify_all();
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    {
        // A server that answers at once is waited for without the event
        // loop, so that nothing else pending runs in the middle of the
        // caller (a window being built, say).
        std::unique_lock<std::mutex> held(lock);
        finished.wait_for(held, std::chrono::milliseconds(150), [&done] { return done.load(); });
    }
    later.start(250);
    if (!done && loop.exec(QEventLoop::ExcludeUserInputEvents) == 1 && !done) {
        QProgressDialog progress(note, QStringLiteral("Cancel"), 0, 0,
                                 QApplication::activeWindow());
        progress.setObjectName(name);
        progress.setWindowTitle(title);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(0);
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
            cancelled = true;
            progress.setLabelText(QStringLiteral("Cancelling..."));
        });
        progress.show();
        if (!done)
            loop.exec();
    }
    worker.join();
}

namespace {

// The queue of a printer's name ("queue/instance" names the queue's own
// options).
QByteArray queueOf(const QString& printer) {
    return printer.section(QLatin1Char('/'), 0, 0).toUtf8();
}

// Asks the server over http for the printer description (PPD) of each queue,
// read and dropped: Qt's printer object asks for that of the default
// printer when it is made and for that of its queue when named, on the GUI
// thread. Asked here first, a server that answers the printer list but keeps
// these waiting keeps only this thread waiting, and the user may cancel.
void askDescriptions(http_t* http, const QList<QByteArray>& queues) {
    for (const QByteArray& queue : queues) {
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0)
            return;
        // A queue without one (a class, a driverless queue) answers that at once.
        cupsGetFd(http, ("/printers/" + queue + ".ppd").constData(), sink);
        ::close(sink);
    }
}

// The printers, read as readPrinters says; the note names what the user
// waits for in words from what (given the server's address). With a job in
// view (forJob), the descriptions Qt's printer object will ask for are asked
// first: those of the default printer and of jobPrinter (the default when
// empty, else the first).
Printers readWhileWindowsPaint(const std::function<QString(const QString&)>& what,
                               const QString& title, const QString& name, bool forJob = false,
                               const QString& jobPrinter = {}) {
    // Where the calling thread's client looks (a test or the user's setting
    // may have changed it for this thread only).
    const QByteArray server = cupsServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    Printers out;
    whileWindowsPaint(
        what(QString::fromUtf8(server)), title, name, [&](std::atomic<bool>& cancelled) {
            http_t* http = httpConnect2(server.constData(), port, nullptr, AF_UNSPEC, encryption, 1,
                                        30000, nullptr);
            // No print server running is no printer installed, as the
            // print system's own list says.
            if (!http)
                return;
            httpSetTimeout(http, 1.0, keepWaiting, &cancelled);
            cups_dest_t* dests = nullptr;
            const int count = cupsGetDests2(http, &dests);
            if (cancelled)
                out.failure = QStringLiteral("reading was cancelled.");
            else if (count == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
                     cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
                out.failure = QString::fromUtf8(cupsLastErrorString());
            for (int i = 0; i < count && out.failure.isEmpty(); ++i) {
                const cups_dest_t& d = dests[i];
                Printer p;
                p.name = QString::fromUtf8(d.name);
                if (d.instance)
                    p.name += QLatin1Char('/') + QString::fromUtf8(d.instance);
                p.makeAndModel = destOption(d, "printer-make-and-model");
                p.description = destOption(d, "printer-info");
                p.location = destOption(d, "printer-location");
                // As Qt names a queue's state: idle, printing, stopped.
                const int state = destOption(d, "printer-state").toInt();
                p.state = state == IPP_PSTATE_PROCESSING ? 1 : state == IPP_PSTATE_STOPPED ? 3 : 0;
                p.remote = destOption(d, "printer-type").toUInt() & CUPS_PRINTER_REMOTE;
                p.isDefault = d.is_default;
                out.list.append(p);
            }
            cupsFreeDests(count, dests);
            if (forJob && out.failure.isEmpty() && !out.list.isEmpty()) {
                QList<QByteArray> queues;
                const auto ask = [&queues](const QString& printer) {
                    if (!printer.isEmpty() && !queues.contains(queueOf(printer)))
                        queues.append(queueOf(printer));
                };
                QString defaultPrinter;
                for (const Printer& p : std::as_const(out.list))
                    if (p.isDefault)
                        defaultPrinter = p.name;
                ask(defaultPrinter);
                ask(!jobPrinter.isEmpty()       ? jobPrinter
                    : !defaultPrinter.isEmpty() ? defaultPrinter
                                                : out.list.first().name);
                askDescriptions(http, queues);
                if (cancelled)
                    out.failure = QStringLiteral("reading was cancelled.");
            }
            httpClose(http);
        });
    return out;
}

}  // namespace

Printers readPrinters() {
    return readWhileWindowsPaint(
        [](const QString& server) {
            return QStringLiteral("Reading the printers of the print server (%1)...").arg(server);
        },
        QStringLiteral("Printers"), QStringLiteral("dlgPrinterListProgress"));
}

Printers readPrintersForJob(const QString& printer) {
    return readWhileWindowsPaint(
        [&printer](const QString& server) {
            return printer.isEmpty()
                       ? QStringLiteral("Asking the print server (%1) for the default printer...")
                             .arg(server)
                       : QStringLiteral("Asking the print server (%1) for the printer \"%2\"...")
                             .arg(server, printer);
        },
        QStringLiteral("Printing"), QStringLiteral("dlgPrinterCheckProgress"), true, printer);
}

}  // namespace PrintServer
