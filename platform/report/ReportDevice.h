#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutputSettings.h"

class QPrinter;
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

// Paints pages (numbers from 1) on a printer that is set up already (see
// setReportPage): pages larger than the printer's printable area are fitted
// into it. Throws RavloError when the printer cannot be opened or finished.
void printReportPages(const ReportDocument& doc, QPrinter& printer, const std::vector<int>& pages);
// Sets the printer to the report's paper and orientation, edge to edge; a
// printer that refuses that gets the same paper with its own least margins.
void setReportPage(const ReportDocument& doc, QPrinter& printer);
// Prints a text document (a list, a note); throws RavloError naming the
// printer when the printer could not be opened or failed.
void printTextDocument(const QTextDocument& doc, QPrinter& printer);
// What the user reads when printing is asked for and no printer is installed.
QString NoPrinterInstalledText();
// The printer a job goes to: name, or the default printer (else the first)
// when name is empty, as the print server says while the windows paint.
// Every print command asks this before it sets up a Qt printer object,
// which waits for the server on the GUI thread. Throws RavloError when the
// server could not be asked (the user cancelled the wait), the named printer
// is not there, or no printer is installed (noPrinter).
QString printerForJob(const QString& name, const QString& noPrinter = NoPrinterInstalledText());
// printerForJob of the default printer for a print command of window: a
// failure is said in a box titled as the window, and the name is empty.
QString askPrinterForJob(QWidget* window, const QString& noPrinter = NoPrinterInstalledText());
