#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// Waiting for the print server without freezing the windows: what may wait
// on it runs on a thread of its own (libcups alone, no Qt object) while the
// windows go on painting, and the user may cancel it.
namespace PrintServer {

// Runs work on a thread of its own while the windows go on painting, under
// the wait cursor (work that ends within 0.15 s is waited for without
// running the event loop). The user's input waits for a moment; then a note (text
// note, window title and object name name) says what the program waits for,
// offers to cancel (work reads the flag) and keeps the other windows from
// input until work ends. In a program without windows work runs here.
void whileWindowsPaint(const QString& note, const QString& title, const QString& name,
                       const std::function<void(std::atomic<bool>& cancelled)>& work);

// One printer of the print server.
struct Printer {
    QString name;  // the queue, or "queue/instance"
    QString makeAndModel;
    QString description;
    QString location;
    int state = 0;  // as QPrinter::PrinterState
    bool remote = false;
    bool isDefault = false;
};

struct Printers {
    QList<Printer> list;
    // Why no list could be read (the user cancelled the wait, the server
    // refused the request); empty when it was read, though it may hold no
    // printer (none installed, no print server running).
    QString failure;
};

// The printers of the print server the calling thread's client uses (and
// which is the default), read over a connection of its own while the
// windows paint (whileWindowsPaint, note "dlgPrinterListProgress").
Printers readPrinters();

// The same, read before a job for printer (the default printer when empty)
// is set up: Qt's printer objects wait for the server on the GUI thread, so
// they are touched only once the server has just answered here (note
// "dlgPrinterCheckProgress"), the printer list and the printer descriptions
// (PPD) a printer object asks for when made and named: the default
// printer's and the job's.
Printers readPrintersForJob(const QString& printer);

}  // namespace PrintServer
