#include "platform/ui/PrintServer.h"

#include <cups/cups.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/WaitCursor.h"

namespace PrintServer {

namespace {

// How long the user waits, under the wait cursor, before the note offers
// to cancel.
constexpr auto kNoteAfter = std::chrono::milliseconds(1000);
// A server that answers within this is waited for without the event loop.
constexpr auto kAnswerAtOnce = std::chrono::milliseconds(150);

// Asked by libcups whenever the server has kept it waiting a second: go on
// waiting unless the user cancelled.
int keepWaiting(http_t*, void* cancelled) {
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 0 : 1;
}

QString destOption(const cups_dest_t& dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

const QString kCancelled = QStringLiteral("reading was cancelled.");

// The print server the calling thread's client uses (a test or the user's
// setting may have set it for that thread alone), taken over by the thread
// that waits on it: libcups keeps it per thread, and looks a printer up
// through a connection of its own unless that connection goes where the
// thread's setting says.
struct Server {
    QByteArray host = cupsServer();
    int port = ippPort();
    http_encryption_t encryption = cupsEncryption();

    QString shown() const { return QString::fromUtf8(host); }
    // Makes the calling thread's client use this server, and connects to it
    // over a connection of its own that gives up when cancelled is set
    // (libcups asks each second it waits). Null when it cannot be reached.
    http_t* connect(std::atomic<bool>& cancelled) const {
        const bool socketFile = host.startsWith('/');
        cupsSetServer(socketFile ? host.constData()
                                 : (host + ':' + QByteArray::number(port)).constData());
        cupsSetEncryption(encryption);
        http_t* http =
            httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, encryption, 1, 30000, nullptr);
        if (http)
            httpSetTimeout(http, 1.0, keepWaiting, &cancelled);
        return http;
    }
    // Why the last request over http was refused or got no answer, read on
    // the thread that made it (libcups keeps the server's reason per
    // thread). A server that closed the connection leaves libcups no error
    // to name ("Success"), so that is said in words.
    QString failure(http_t* http) const {
        if (httpGetStatus(http) == HTTP_STATUS_ERROR) {
            const int error = httpError(http);
            if (error == 0 || error == EPIPE || error == ECONNRESET)
                return QStringLiteral("the print server (%1) closed the connection.").arg(shown());
            return qt_error_string(error);
        }
        const QString said = QString::fromUtf8(cupsLastErrorString());
        return said.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : said;
    }
};

// The print server's printers, each in the order and with the options the
// server gave; freed with the object.
struct Dests {
    cups_dest_t* list = nullptr;
    int count = 0;
    Dests() = default;
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    ~Dests() { cupsFreeDests(count, list); }
};

// Reads the printers over http into out (or why not into out.failure).
void readList(const Server& server, http_t* http, std::atomic<bool>& cancelled, Dests& dests,
              Printers& out) {
    dests.count = cupsGetDests2(http, &dests.list);
    if (cancelled)
        out.failure = kCancelled;
    else if (dests.count == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
             cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        out.failure = server.failure(http);
    if (!out.failure.isEmpty())
        return;
    for (int i = 0; i < dests.count; ++i) {
        const cups_dest_t& d = dests.list[i];
        Printer p;
        p.name = QString::fromUtf8(d.name);
        if (d.instance)
            p.name += QLatin1Char('/') + QString::fromUtf8(d.instance);
        p.makeAndModel = destOption(d, "printer-make-and-model");
        p.description = destOption(d, "printer-info");
        p.location = destOption(d, "printer-location");
        // As the windows name a queue's state: idle, printing, stopped.
        const int state = destOption(d, "printer-state").toInt();
        p.state = state == IPP_PSTATE_PROCESSING ? 1 : state == IPP_PSTATE_STOPPED ? 3 : 0;
        p.remote = destOption(d, "printer-type").toUInt() & CUPS_PRINTER_REMOTE;
        p.isDefault = d.is_default;
        out.list.append(p);
    }
}

// Runs read with a connection to the calling thread's print server, on a
// thread of its own while the windows paint (note: what the user waits for,
// in words from the server's name). No server running is no connection
// (http null), as the print system's own list says no printer is installed.
void withServer(const std::function<QString(const QString&)>& note, const QString& title,
                const QString& name,
                const std::function<void(const Server&, http_t*, std::atomic<bool>&)>& read) {
    const Server server;
    whileWindowsPaint(note(server.shown()), title, name, [&](std::atomic<bool>& cancelled) {
        http_t* http = server.connect(cancelled);
        read(server, http, cancelled);
        httpClose(http);
    });
}

constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// The paper of dest as its description (info) says: asked with the
// printer's margins for it, else (not asked, or a paper the printer does
// not list) the printer's own paper's.
Paper paperOf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const QPageSize& asked) {
    cups_size_t size{};
    bool found = false;
    if (asked.isValid()) {
        const QSizeF mm = asked.size(QPageSize::Millimeter);
        found = cupsGetDestMediaBySize(http, dest, info, int(std::lround(mm.width() * 100)),
                                       int(std::lround(mm.height() * 100)),
                                       CUPS_MEDIA_FLAGS_DEFAULT, &size);
    }
    if (!found) {
        ipp_attribute_t* own = cupsFindDestDefault(http, dest, info, CUPS_MEDIA);
        const char* media = own ? ippGetString(own, 0, nullptr) : nullptr;
        found = media &&
                cupsGetDestMediaByName(http, dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    }
    Paper paper;
    paper.size = asked;
    if (!found) {
        if (!paper.size.isValid())
            paper.size = QPageSize(QPageSize::Letter);
        return paper;
    }
    if (!paper.size.isValid())
        paper.size = QPageSize(QSizeF(size.width / 100.0, size.length / 100.0),
                               QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    paper.margins = QMarginsF(size.left, size.top, size.right, size.bottom) * kPointsPerHundredthMm;
    return paper;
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
        finished.wait_for(held, kAnswerAtOnce, [&done] { return done.load(); });
    }
    later.start(std::chrono::duration_cast<std::chrono::milliseconds>(kNoteAfter - kAnswerAtOnce));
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

Printers readPrinters() {
    Printers out;
    withServer(
        [](const QString& server) {
            return QStringLiteral("Reading the printers of the print server (%1)...").arg(server);
        },
        QStringLiteral("Printers"), QStringLiteral("dlgPrinterListProgress"),
        [&](const Server& server, http_t* http, std::atomic<bool>& cancelled) {
            Dests dests;
            if (http)
                readList(server, http, cancelled, dests, out);
        });
    return out;
}

JobPrinter readPrinterForJob(const QString& printer, const QPageSize& paper) {
    JobPrinter out;
    withServer(
        [&printer](const QString& server) {
            return printer.isEmpty()
                       ? QStringLiteral("Asking the print server (%1) for the default printer...")
                             .arg(server)
                       : QStringLiteral("Asking the print server (%1) for the printer \"%2\"...")
                             .arg(server, printer);
        },
        QStringLiteral("Printing"), QStringLiteral("dlgPrinterCheckProgress"),
        [&](const Server& server, http_t* http, std::atomic<bool>& cancelled) {
            Dests dests;
            if (!http)
                return;
            readList(server, http, cancelled, dests, out.printers);
            if (!out.printers.failure.isEmpty())
                return;
            int chosen = -1;
            for (int i = 0; i < out.printers.list.size(); ++i) {
                const Printer& p = out.printers.list.at(i);
                if (printer.isEmpty() ? p.isDefault : p.name == printer)
                    chosen = i;
            }
            if (chosen < 0 && printer.isEmpty() && !out.printers.list.isEmpty())
                chosen = 0;
            if (chosen < 0)
                return;
            out.name = out.printers.list.at(chosen).name;
            // The printer's papers and their margins, asked of the server
            // here: Qt's printer objects would ask for them on the GUI thread.
            cups_dinfo_t* info = cupsCopyDestInfo(http, &dests.list[chosen]);
            if (cancelled) {
                out.printers.failure = kCancelled;
            } else if (!info) {
                out.descriptionFailure = server.failure(http);
            } else {
                out.paper = paperOf(http, &dests.list[chosen], info, paper);
            }
            cupsFreeDestInfo(info);
        });
    return out;
}

namespace {

// What became of one Print-Job request.
struct Sent {
    int job = 0;         // the job's number, 0 when refused or not answered
    bool whole = false;  // the whole file went to the server before the wait ended
    bool notFound = false;
    QString reason;  // why there is no job (unless the user cancelled)
};

// Sends request with the file that follows it and reads the answer, as
// libcups's cupsDoFileRequest does (once more when the server asks to sign
// in or to encrypt), but knowing whether the whole file went.
Sent sendWithFile(const Server& server, http_t* http, ipp_t* request, const char* resource,
                  QFile& file) {
    Sent sent;
    ipp_t* response = nullptr;
    http_status_t status = HTTP_STATUS_ERROR;
    const size_t length = ippLength(request) + size_t(file.size());
    for (int attempt = 0; attempt < 3 && !response; ++attempt) {
        sent.whole = false;
        status = cupsSendRequest(http, request, resource, length);
        if (status == HTTP_STATUS_CONTINUE && ippGetState(request) == IPP_STATE_DATA) {
            file.seek(0);
            char buffer[32768];
            qint64 n = 0;
            while ((n = file.read(buffer, sizeof buffer)) > 0 &&
                   (status = cupsWriteRequestData(http, buffer, size_t(n))) ==
                       HTTP_STATUS_CONTINUE) {
            }
            sent.whole = n == 0 && status == HTTP_STATUS_CONTINUE;
        }
        if (status <= HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) {
            response = cupsGetResponse(http, resource);
            status = httpGetStatus(http);
        }
        if (httpGetState(http) != HTTP_STATE_WAITING)
            httpFlush(http);
        if (status != HTTP_STATUS_UNAUTHORIZED && status != HTTP_STATUS_UPGRADE_REQUIRED)
            break;
    }
    if (response) {
        if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
            if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
                sent.job = ippGetInteger(id, 0);
        if (sent.job == 0) {
            sent.notFound = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
            sent.reason = server.failure(http);
        }
        ippDelete(response);
    } else if (status == HTTP_STATUS_ERROR) {
        sent.reason = server.failure(http);
    } else {
        sent.notFound = status == HTTP_STATUS_NOT_FOUND;
        sent.reason = QString::fromUtf8(httpStatus(status));
    }
    return sent;
}

// Sends one Print-Job request for file to the queue at resource
// ("/printers/<name>" or "/classes/<name>") over http alone (libcups's own
// helpers look the queue up over a second connection that the user could not
// cancel).
Sent printJobRequest(const Server& server, http_t* http, const QByteArray& resource, QFile& file,
                     const QByteArray& title, const JobOptions& options) {
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                    resource.constData());
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_PDF);
    cups_option_t* list = nullptr;
    int count = 0;
    const int copies = std::max(1, options.copies);
    count = cupsAddOption(CUPS_COPIES, QByteArray::number(copies).constData(), count, &list);
    if (copies > 1)
        count = cupsAddOption("collate", options.collate ? "true" : "false", count, &list);
    if (!options.sides.isEmpty())
        count = cupsAddOption(CUPS_SIDES, options.sides.constData(), count, &list);
    if (options.paper.isValid()) {
        // The print system's name of the paper, held upright.
        const QSizeF mm = options.paper.size(QPageSize::Millimeter);
        const pwg_media_t* media = pwgMediaForSize(int(std::lround(mm.width() * 100)),
                                                   int(std::lround(mm.height() * 100)));
        if (media && media->pwg)
            count = cupsAddOption(CUPS_MEDIA, media->pwg, count, &list);
    }
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
    const Sent sent = sendWithFile(server, http, request, resource.constData(), file);
    ippDelete(request);
    return sent;
}

}  // namespace

JobAnswer sendJob(const QString& queue, const QString& file, const QString& title,
                  const JobOptions& options) {
    // "name/instance" names a queue with options of its own; the job goes to
    // the queue.
    const QByteArray queueName = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray titleText = title.toUtf8();
    const Server server;
    JobAnswer answer;
    whileWindowsPaint(
        QStringLiteral("Sending \"%1\" to the printer \"%2\"...").arg(title, queue),
        QStringLiteral("Printing"), QStringLiteral("dlgPrintJobProgress"),
        [&](std::atomic<bool>& cancelled) {
            QFile job(file);
            if (!job.open(QIODevice::ReadOnly)) {
                answer.reason = job.errorString();
                return;
            }
            http_t* http = server.connect(cancelled);
            if (!http) {
                answer.reason = QStringLiteral("the print server (%1) cannot be reached: %2")
                                    .arg(server.shown(), qt_error_string(errno));
                return;
            }
            Sent sent =
                printJobRequest(server, http, "/printers/" + queueName, job, titleText, options);
            if (sent.job == 0 && sent.notFound && !cancelled)
                sent =
                    printJobRequest(server, http, "/classes/" + queueName, job, titleText, options);
            httpClose(http);
            answer.job = sent.job;
            if (answer.job != 0)
                return;
            answer.reason = cancelled ? QStringLiteral("printing was cancelled.") : sent.reason;
            // The server may have the whole job and not have said so yet.
            answer.mayPrint = cancelled && sent.whole;
        });
    return answer;
}

}  // namespace PrintServer
