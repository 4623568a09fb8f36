#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <atomic>
#include <functional>

// Waiting for the print server without freezing the windows: everything that
// may wait on it (the printer list, a printer's description, the job) runs on
// a thread of its own (libcups alone, no Qt object) while the windows go on
// painting, and the user may cancel it.
namespace PrintServer {

// Runs work on a thread of its own while the windows go on painting, under
// the wait cursor (work that ends within 0.15 s is waited for without
// running the event loop). The user's input waits for a second; then a note
// (text note, window title and object name name) says what the program waits
// for, offers to cancel (work reads the flag) and keeps the other windows
// from input until work ends. In a program without windows work runs here.
void whileWindowsPaint(const QString& note, const QString& title, const QString& name,
                       const std::function<void(std::atomic<bool>& cancelled)>& work);

// One printer of the print server.
struct Printer {
    QString name;  // the queue, or "queue/instance"
    QString makeAndModel;
    QString description;
    QString location;
    int state = 0;  // idle 0, printing 1, stopped 3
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

// A paper of a printer: its size and the margins the printer cannot print
// in, in points from the edges of the sheet held upright.
struct Paper {
    QPageSize size;
    QMarginsF margins;
};

// The printer a job goes to, as the print server has just described it.
struct JobPrinter {
    // The printers, or why they could not be read ("reading was cancelled."
    // wherever the user cancelled).
    Printers printers;
    // The printer chosen: the one named, else the default, else the first;
    // empty when the one named is not listed or none is.
    QString name;
    // Why the server did not describe that printer (it refused).
    QString descriptionFailure;
    // The paper asked for with that printer's margins for it (those of the
    // printer's own paper where it has no such paper); with none asked, the
    // printer's own paper.
    Paper paper;
};

// Before a job for printer (the default printer when empty) is painted:
// the printer list and that printer's description (its papers and margins),
// read while the windows paint (note "dlgPrinterCheckProgress").
JobPrinter readPrinterForJob(const QString& printer, const QPageSize& paper = {});

// How a job is printed.
struct JobOptions {
    int copies = 1;
    bool collate = true;
    QByteArray sides = "one-sided";  // the print system's word
    QPageSize paper;                 // named to the printer when the print system knows it
};

// What the print server answered to a job: its number, or 0 and the reason.
struct JobAnswer {
    int job = 0;
    QString reason;
    // No answer came once the whole job had gone to the server (the user
    // cancelled the wait): the server may still print it.
    bool mayPrint = false;
};

// Hands the finished PDF file to queue ("queue/instance" sends it to the
// queue) while the windows paint (note "dlgPrintJobProgress").
JobAnswer sendJob(const QString& queue, const QString& file, const QString& title,
                  const JobOptions& options);

}  // namespace PrintServer
