#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutputSettings.h"
#include "platform/ui/PrintServer.h"

class QTextDocument;
class QWidget;

// Writes finished pages somewhere. Every failure to write is a RavloError
// naming the file or printer; nothing is reported as written that was not.
class ReportDevice {
public:
    virtual ~ReportDevice() = default;
    virtual void write(const ReportDocument& doc, const ReportOutputSettings& settings) = 0;

    // The device of that name (see ReportOutputSettings::deviceType); throws
    // RavloError for an unknown name.
    static std::unique_ptr<ReportDevice> create(const QString& name);
    static QStringList names();

    // The file of page index (from 0) of the graphic device: the name itself
    // for a one-page report, else the name with "_<page>" before its suffix.
    static QString graphicFileName(const QString& fileName, int index, int pageCount);
};

// What the user reads when printing is asked for and no printer is installed.
QString NoPrinterInstalledText();

// A job for the print server, or for a PDF file, as a print command sets it
// up: where it goes, on what paper and how. Made by jobForPrinter, which
// asks the print server while the windows paint: nothing on the GUI thread
// waits for the server (Qt's printer objects would, so none is made).
struct PrintJob {
    enum class Sides { OneSided, LongEdge, ShortEdge };
    QString printer;  // the print server's queue ("queue/instance")
    QString file;     // when set, the pages go to this PDF file instead
    QString title;    // the job's name
    // The paper and the margins the printer cannot print in, upright (none
    // for a file); a job without a paper prints on US Letter.
    PrintServer::Paper paper;
    QStringList printers;  // the print server's printers as just read
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::OneSided;
    int fromPage = 0, toPage = 0;  // the pages to print, from 1; 0: every page
};

// The paper of the report's pages, upright.
QPageSize reportPaper(const ReportDocument& doc);
// The job for printer (the default printer, else the first, when empty) on
// paper (the printer's own when none is given), as the print server has just
// said while the windows painted. Every print command asks this before it
// paints. Throws RavloError when the server could not be asked (the user
// cancelled the wait) or did not describe the printer, the named printer is
// not there, or no printer is installed (noPrinter).
PrintJob jobForPrinter(const QString& printer, const QPageSize& paper = {},
                       const QString& noPrinter = NoPrinterInstalledText());
// jobForPrinter of the default printer for a print command of window: a
// failure is said in a box titled as the window, and there is no job.
std::optional<PrintJob> askJobForPrinter(QWidget* window, const QPageSize& paper = {},
                                         const QString& noPrinter = NoPrinterInstalledText());
// Paints pages (numbers from 1) for job, on the report's paper: pages larger
// than the printer's printable area are fitted into it. Throws RavloError
// when the pages could not be written or the job was not taken.
void printReportPages(const ReportDocument& doc, const PrintJob& job,
                      const std::vector<int>& pages);
// Prints a text document (a list, a note) for job; throws RavloError naming
// the printer or file when it could not be written or was not taken.
void printTextDocument(const QTextDocument& doc, const PrintJob& job);
