#include "platform/report/ReportDevice.h"

#include <malloc.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"
#include "platform/report/PrintJobDialog.h"
#include "platform/report/ReportPageList.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTextGrid.h"
#include "platform/ui/PrintServer.h"

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, const QString& why) {
    throw RavloError(
        QStringLiteral("The report could not be written to \"%1\": %2").arg(fileName, why));
}

void requireFileName(const ReportOutputSettings& settings) {
    if (settings.fileName.trimmed().isEmpty())
        throw RavloError(QStringLiteral("No output file name was given for the report."));
}

// Every file goes through the program's write path: it replaces the old one
// only when whole, and a failure names the file and the system's reason.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    WriteWholeFile(fileName, bytes);
}

QPageLayout::Orientation orientationOf(const ReportDocument& doc) {
    return doc.pageSize.width() > doc.pageSize.height() ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait;
}

QPageLayout pageLayoutOf(const ReportDocument& doc) {
    QSizeF portrait = doc.pageSize;
    if (portrait.width() > portrait.height())
        portrait.transpose();
    const QPageSize size(
        QSizeF(ReportUnits::toPoints(portrait.width()), ReportUnits::toPoints(portrait.height())),
        QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, orientationOf(doc), QMarginsF(0, 0, 0, 0));
}

// Qt's PDF engine compresses each finished page through two buffers of 10 MB
// (16 MB as allocated) that it allocates and frees for that page alone. Left
// to itself the C library maps such blocks afresh and unmaps them after, or
// hands the freed top of the heap back to the system, so that every page of a
// PDF cost maps, unmaps and page faults, and each unmap stops every core the
// program's threads ran on (milliseconds a page on a machine of many cores).
// Blocks below 32 MB (the most the C library allows) come from the heap
// instead, and up to 64 MB of free heap is kept, so that one page's buffers
// serve the next. Set once, for the process.
void keepPdfPageBuffers() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

class PdfDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        keepPdfPageBuffers();
        SafeFile file(settings.fileName);
        file.setWriteBuffer();  // the PDF engine writes a few bytes at a time
        {
            QPdfWriter writer(&file);
            writer.setTitle(doc.title);
            writer.setCreator(QStringLiteral("Ravlo"));
            writer.setResolution(1200);
            writer.setPageLayout(pageLayoutOf(doc));
            QPainter painter;
            if (!painter.begin(&writer))
                cannotWrite(settings.fileName, QStringLiteral("the PDF could not be started."));
            ReportDocument::beginPage(painter, writer.resolution() / ReportUnits::kPerInch);
            for (int i = 0; i < doc.pageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                doc.paintPage(painter, i);
            }
            if (!painter.end())
                cannotWrite(settings.fileName, QStringLiteral("the PDF could not be finished."));
        }
        file.commit();
    }
};

class GraphicDevice final : public ReportDevice {
public:
    static constexpr double kDpi = 150;
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        // The pages are one step: each is written whole beside its name, and
        // they all take their names together (StepJournal), so that a stop
        // never leaves pages of two printings side by side.
        std::unique_ptr<StepJournal> journal;
        if (doc.pageCount() > 1)
            journal = std::make_unique<StepJournal>(QStringLiteral("pages"));
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QImage image = doc.pageImage(i, kDpi / ReportUnits::kPerInch);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            const QString name = graphicFileName(settings.fileName, i, doc.pageCount());
            if (!image.save(&buffer, "PNG"))
                cannotWrite(name, QStringLiteral("the picture could not be encoded."));
            if (!journal) {
                writeFile(name, bytes);
                continue;
            }
            SafeFile page(name);
            page.write(bytes);
            journal->stage(page.takeFinished(), name);
        }
        if (journal) {
            journal->decideNow();
            journal->write();
            journal->place();
            journal->rollForward();
        }
    }
};

QString htmlFont(const QFont& f) {
    return QStringLiteral("font-family:'%1';font-size:%2pt;%3%4")
        .arg(f.family().toHtmlEscaped())
        .arg(f.pointSizeF())
        .arg(f.bold() ? QStringLiteral("font-weight:bold;") : QString())
        .arg(f.italic() ? QStringLiteral("font-style:italic;") : QString());
}

class HtmlDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        QString html;
        QTextStream out(&html);
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>"
            << doc.title.toHtmlEscaped()
            << "</title>\n<style>div.page{position:relative;overflow:hidden;background:#fff;"
               "margin:8px auto;border:1px solid #999}div.page *{position:absolute;white-space:pre;"
               "margin:0}</style></head>\n<body style=\"background:#ddd\">\n";
        auto px = [](double v) { return QString::number(v, 'f', 1) + QStringLiteral("px"); };
        for (int p = 0; p < doc.pageCount(); ++p) {
            out << "<div class=\"page\" style=\"width:" << px(doc.pageSize.width())
                << ";height:" << px(doc.pageSize.height()) << "\">\n";
            for (const ReportItem& item : doc.pages[size_t(p)].items) {
                const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                        .arg(px(item.rect.left()), px(item.rect.top()),
                                             px(item.rect.width()), px(item.rect.height()));
                switch (item.kind) {
                    case ReportItem::Line: {
                        const QRectF r = QRectF(item.line.p1(), item.line.p2()).normalized();
                        const bool horizontal = r.height() < r.width();
                        out << "<div style=\"left:" << px(r.left()) << ";top:" << px(r.top())
                            << ";width:" << px(horizontal ? r.width() : 0)
                            << ";height:" << px(horizontal ? 0 : r.height()) << ";border-"
                            << (horizontal ? "top" : "left") << ":" << px(item.pen.widthF())
                            << " solid " << item.pen.color().name() << "\"></div>\n";
                        break;
                    }
                    case ReportItem::Rect:
                    case ReportItem::Ellipse:
                    case ReportItem::RoundRect: {
                        out << "<div style=\"" << box << "box-sizing:border-box;";
                        if (item.pen.style() != Qt::NoPen)
                            out << "border:" << px(item.pen.widthF()) << " solid "
                                << item.pen.color().name() << ";";
                        if (item.brush.style() != Qt::NoBrush)
                            out << "background:" << item.brush.color().name() << ";";
                        if (item.kind == ReportItem::Ellipse)
                            out << "border-radius:50%;";
                        else if (item.kind == ReportItem::RoundRect)
                            out << "border-radius:8px;";
                        out << "\"></div>\n";
                        break;
                    }
                    case ReportItem::Image: {
                        QByteArray png;
                        QBuffer buffer(&png);
                        buffer.open(QIODevice::WriteOnly);
                        item.image.save(&buffer, "PNG");
                        out << "<img style=\"" << box << "\" alt=\"\" src=\"data:image/png;base64,"
                            << QString::fromLatin1(png.toBase64()) << "\"/>\n";
                        break;
                    }
                    case ReportItem::Text:
                    case ReportItem::Document:
                    case ReportItem::PageBreak:
                        break;
                }
            }
            for (const ReportItem& item : doc.textItems(p)) {
                const int a = item.alignment;
                const char* align = (a & Qt::AlignRight)     ? "right"
                                    : (a & Qt::AlignHCenter) ? "center"
                                                             : "left";
                out << "<p style=\"left:" << px(item.rect.left()) << ";top:" << px(item.rect.top())
                    << ";width:" << px(item.rect.width()) << ";text-align:" << align << ";"
                    << htmlFont(item.font) << "color:" << item.color.name() << "\">"
                    << item.text.toHtmlEscaped() << "</p>\n";
            }
            out << "</div>\n";
        }
        out << "</body></html>\n";
        out.flush();
        writeFile(settings.fileName, html.toUtf8());
    }
};

QString rtfEscape(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == QChar('\\') || c == QChar('{') || c == QChar('}'))
            out += QChar('\\') + QString(c);
        else if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
    }
    return out;
}

class RtfDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        const ReportTextGrid grid(doc);
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n");
        QSizeF portrait = doc.pageSize;
        rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl360\\margr360\\margt360\\margb360%3\n")
                   .arg(qRound(doc.pageSize.width() * 15))
                   .arg(qRound(doc.pageSize.height() * 15))
                   .arg(portrait.width() > portrait.height() ? QStringLiteral("\\landscape")
                                                             : QString());
        int page = 0;
        for (const ReportTextGrid::Row& row : grid.rows()) {
            for (; page < row.page; ++page) rtf += QStringLiteral("\\page\n");
            // Each text at a tab stop where it stood on the page (1 px = 15 twips).
            rtf += QStringLiteral("\\pard\\plain\\f0\\fs18");
            for (size_t i = 1; i < row.cells.size(); ++i)
                rtf += QStringLiteral("\\tx%1").arg(qMax(0, qRound((row.cells[i].left - 24) * 15)));
            rtf += QChar(' ');
            for (size_t i = 0; i < row.cells.size(); ++i) {
                if (i > 0)
                    rtf += QStringLiteral("\\tab ");
                rtf += rtfEscape(row.cells[i].text);
            }
            rtf += QStringLiteral("\\par\n");
        }
        rtf += QStringLiteral("}\n");
        writeFile(settings.fileName, rtf.toLatin1());
    }
};

class TextDevice final : public ReportDevice {
public:
    static constexpr double kColumnWidth = 7.0;  // pixels per character
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        const ReportTextGrid grid(doc);
        QString text;
        int page = 0;
        for (const ReportTextGrid::Row& row : grid.rows()) {
            for (; page < row.page; ++page) text += QChar('\f');
            QString line;
            for (const ReportTextGrid::Cell& cell : row.cells) {
                const int column = qMax(0, qRound(cell.left / kColumnWidth));
                if (!line.isEmpty())
                    line += QChar(' ');
                if (line.size() < column)
                    line += QString(column - line.size(), QChar(' '));
                line += cell.text;
            }
            text += line + QChar('\n');
        }
        writeFile(settings.fileName, text.toUtf8());
    }
};

QString csvField(const QString& text) {
    if (!text.contains(QRegularExpression(QStringLiteral("[\",\\r\\n]"))))
        return text;
    return QChar('"') + QString(text).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

// Quattro and Lotus files have no library here; both devices write the
// laid-out texts as comma-separated rows, which every spreadsheet reads.
class CsvDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        const ReportTextGrid grid(doc);
        QString csv;
        for (const ReportTextGrid::Row& row : grid.rows()) {
            QStringList fields;
            for (const QString& t : grid.rowTexts(row)) fields << csvField(t);
            csv += fields.join(QChar(',')) + QStringLiteral("\r\n");
        }
        writeFile(settings.fileName, csv.toUtf8());
    }
};

// The workbook's errors that come from writing its files, not from its contents.
bool writesFiles(lxw_error rc) {
    switch (rc) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return true;
        default:
            return false;
    }
}

class ExcelDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        requireFileName(settings);
        const ReportTextGrid grid(doc);
        // The workbook is written in full to a temporary file first, so a
        // failure leaves an older file as it was.
        const QString temp = settings.fileName + QStringLiteral(".part");
        const QByteArray path = QFile::encodeName(temp);
        lxw_workbook* book = workbook_new(path.constData());
        if (!book)
            cannotWrite(settings.fileName, QStringLiteral("the workbook could not be created."));
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        static const QRegularExpression number(
            QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
        std::vector<int> widths(size_t(grid.columnCount()), 8);
        lxw_row_t r = 0;
        for (const ReportTextGrid::Row& row : grid.rows()) {
            const QStringList texts = grid.rowTexts(row);
            for (int c = 0; c < texts.size(); ++c) {
                const QString& t = texts[c];
                if (t.isEmpty())
                    continue;
                if (number.match(t).hasMatch())
                    worksheet_write_number(sheet, r, lxw_col_t(c), t.toDouble(), nullptr);
                else
                    worksheet_write_string(sheet, r, lxw_col_t(c), t.toUtf8().constData(), nullptr);
                widths[size_t(c)] = std::max(widths[size_t(c)], std::min(int(t.size()) + 1, 80));
            }
            ++r;
        }
        for (size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        errno = 0;
        const lxw_error rc = workbook_close(book);
        const int systemError = errno;
        if (rc != LXW_NO_ERROR) {
            QFile::remove(temp);
            // The library names its zip step ("ZIP_ERRNO"); the user is told
            // what the system said, as every other output does.
            if (writesFiles(rc) && systemError != 0)
                throw RavloError(
                    SafeFile::failureText(settings.fileName, qt_error_string(systemError)));
            cannotWrite(settings.fileName, QString::fromUtf8(lxw_strerror(rc)));
        }
        QFile part(temp);
        const bool read = part.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? part.readAll() : QByteArray();
        const QString readError = part.errorString();
        part.close();
        QFile::remove(temp);
        if (!read)
            cannotWrite(settings.fileName, readError);
        writeFile(settings.fileName, bytes);
    }
};

class PrinterDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings& settings) override {
        std::vector<int> pages = parsePageList(settings.pageList);
        if (!pages.empty()) {
            std::erase_if(pages, [&](int p) { return p > doc.pageCount(); });
            if (pages.empty())
                throw RavloError(
                    QStringLiteral("The page list \"%1\" names no page of this report (it has %2).")
                        .arg(settings.pageList)
                        .arg(doc.pageCount()));
        } else {
            for (int p = 1; p <= doc.pageCount(); ++p) pages.push_back(p);
        }
        const QPageSize paper = reportPaper(doc);
        PrintJob job;
        if (!settings.printerFile.isEmpty()) {
            job.file = settings.printerFile;
            job.paper.size = paper;
        } else {
            job = jobForPrinter(settings.printerName, paper);
        }
        job.title = doc.title;
        job.copies = std::max(1, settings.copies);
        switch (settings.duplex) {
            case ReportOutputSettings::Duplex::None:
                job.sides = PrintJob::Sides::OneSided;
                break;
            case ReportOutputSettings::Duplex::Horizontal:
                job.sides = PrintJob::Sides::ShortEdge;
                break;
            case ReportOutputSettings::Duplex::Vertical:
                job.sides = PrintJob::Sides::LongEdge;
                break;
        }
        if (settings.showPrintDialog && settings.printerFile.isEmpty()) {
            // A print the user called off is no print: nothing may be marked
            // printed.
            if (!PrintJobDialog::ask(QApplication::activeWindow(), job, paper, doc.pageCount()))
                throw RavloError(QStringLiteral("Nothing was printed: printing was cancelled."));
            if (job.fromPage > 0)
                std::erase_if(pages, [&](int p) { return p < job.fromPage || p > job.toPage; });
        }
        printReportPages(doc, job, pages);
    }
};

class ScreenDevice final : public ReportDevice {
public:
    void write(const ReportDocument& doc, const ReportOutputSettings&) override {
        ReportPreview preview(doc);
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
    }
};

}  // namespace

namespace {

QString jobShown(const PrintJob& job) {
    return job.file.isEmpty() ? job.printer : job.file;
}

// The job's paper as a page of orientation; the printer's margins turn with
// the sheet.
QPageLayout layoutOf(const PrintJob& job, QPageLayout::Orientation orientation) {
    const QPageSize size = job.paper.size.isValid() ? job.paper.size : QPageSize(QPageSize::Letter);
    QMarginsF margins = job.paper.margins;
    if (orientation == QPageLayout::Landscape)
        margins = QMarginsF(margins.bottom(), margins.left(), margins.top(), margins.right());
    QPageLayout layout(size, orientation, margins, QPageLayout::Point);
    return layout;
}

// A PDF of layout, painted with paint and written whole to file through the
// program's write path: a file cut short (a full disk) is never left under
// its name, and the failure names the file and the system's reason.
void writePdfOf(const PrintJob& job, const QPageLayout& layout, const QString& file,
                SafeFile::Sync sync, const std::function<void(QPdfWriter&)>& paint) {
    SafeFile out(file, sync);
    out.setWriteBuffer();  // the PDF engine writes a few bytes at a time
    keepPdfPageBuffers();
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(job.title);
        pdf.setCreator(QStringLiteral("Ravlo"));
        pdf.setResolution(1200);
        pdf.setPageLayout(layout);
        if (job.fromPage > 0) {
            QPageRanges ranges;
            ranges.addRange(job.fromPage, std::max(job.fromPage, job.toPage));
            pdf.setPageRanges(ranges);
        }
        paint(pdf);
    }
    out.commit();
}

// Paints with paint on layout for job. A job for a file gets the pages as
// that PDF file. A job for the print server gets them as a PDF file of the
// same paper, margins and page range, which is then handed to its queue
// with libcups off the GUI thread, and a queue that refuses it is said. Both
// files are written whole or not at all: a job cut short is never sent.
void printThrough(const PrintJob& job, const QPageLayout& layout,
                  const std::function<void(QPdfWriter&)>& paint) {
    if (!job.file.isEmpty()) {
        writePdfOf(job, layout, job.file, SafeFile::Sync::Durable, paint);
        return;
    }
    const QString queue = job.printer;
    if (queue.isEmpty())
        throw RavloError(NoPrinterInstalledText());
    const auto notPrepared = [&queue](const QString& why) {
        return RavloError(QStringLiteral("The job for the printer \"%1\" could not be prepared: %2")
                              .arg(queue, why));
    };
    QTemporaryDir folder;
    if (!folder.isValid())
        throw notPrepared(folder.errorString());
    const QString file = folder.filePath(QStringLiteral("job.pdf"));
    try {
        writePdfOf(job, layout, file, SafeFile::Sync::Scratch, paint);
    } catch (const RavloError& e) {
        throw notPrepared(e.message());
    }
    if (QFileInfo(file).size() <= 0)
        throw notPrepared(QStringLiteral("no page was painted."));
    PrintServer::JobOptions options;
    options.copies = std::max(1, job.copies);
    options.collate = job.collate;
    switch (job.sides) {
        case PrintJob::Sides::OneSided:
            options.sides = "one-sided";
            break;
        case PrintJob::Sides::LongEdge:
            options.sides = "two-sided-long-edge";
            break;
        case PrintJob::Sides::ShortEdge:
            options.sides = "two-sided-short-edge";
            break;
    }
    options.paper = layout.pageSize();
    const QString title = job.title.isEmpty() ? QStringLiteral("Ravlo") : job.title;
    const PrintServer::JobAnswer answer = PrintServer::sendJob(queue, file, title, options);
    // Said so that the user does not print it twice.
    if (answer.mayPrint)
        throw RavloError(
            QStringLiteral("The printer \"%1\" may still print \"%2\": printing was cancelled "
                           "once the whole job had gone to the print server, which had not "
                           "answered. Look at the printer's queue before printing again.")
                .arg(queue, title));
    if (answer.job == 0)
        throw RavloError(QStringLiteral("The printer \"%1\" did not take the job: %2")
                             .arg(queue, answer.reason));
}

void paintReportPages(const ReportDocument& doc, QPdfWriter& target, const QString& where,
                      const std::vector<int>& pages) {
    QPainter painter;
    if (!painter.begin(&target))
        throw RavloError(QStringLiteral("The printer \"%1\" could not be opened.").arg(where));
    // Pages are laid out edge to edge; a printer that keeps margins gets them
    // whole inside its printable area, made smaller where they must be.
    const double perUnit = target.resolution() / ReportUnits::kPerInch;
    double fit = 1;
    if (!target.pageLayout().margins().isNull() && doc.pageSize.width() > 0 &&
        doc.pageSize.height() > 0) {
        // The paint rectangle is the whole sheet (full page): the printable
        // area is the sheet within the margins.
        const QPageLayout layout = target.pageLayout();
        const QRectF area =
            QRectF(layout.fullRectPixels(target.resolution()))
                .marginsRemoved(QMarginsF(layout.marginsPixels(target.resolution())));
        fit = std::min({1.0, area.width() / (doc.pageSize.width() * perUnit),
                        area.height() / (doc.pageSize.height() * perUnit)});
        painter.translate(area.topLeft());
    }
    ReportDocument::beginPage(painter, perUnit * fit);
    bool first = true;
    for (int p : pages) {
        if (p < 1 || p > doc.pageCount())
            continue;
        if (!first && !target.newPage())
            throw RavloError(
                QStringLiteral("The printer \"%1\" stopped after page %2.").arg(where).arg(p - 1));
        doc.paintPage(painter, p - 1);
        first = false;
    }
    if (!painter.end())
        throw RavloError(
            QStringLiteral("The printer \"%1\" could not finish the report.").arg(where));
}

}  // namespace

QString NoPrinterInstalledText() {
    return QStringLiteral(
        "No printer is installed. Install a printer, or choose the screen or a file as the "
        "output.");
}

QPageSize reportPaper(const ReportDocument& doc) {
    return pageLayoutOf(doc).pageSize();
}

PrintJob jobForPrinter(const QString& printer, const QPageSize& paper, const QString& noPrinter) {
    const PrintServer::JobPrinter read = PrintServer::readPrinterForJob(printer, paper);
    if (!read.printers.failure.isEmpty())
        throw RavloError(QStringLiteral("Nothing was printed: the printers could not be read: ") +
                         read.printers.failure);
    if (read.name.isEmpty()) {
        if (!printer.isEmpty())
            throw RavloError(QStringLiteral("The printer \"%1\" is not available.").arg(printer));
        throw RavloError(noPrinter);
    }
    if (!read.descriptionFailure.isEmpty())
        throw RavloError(
            QStringLiteral("Nothing was printed: the print server did not describe the printer "
                           "\"%1\": %2")
                .arg(read.name, read.descriptionFailure));
    PrintJob job;
    job.printer = read.name;
    job.paper = read.paper;
    for (const PrintServer::Printer& p : read.printers.list) job.printers.append(p.name);
    return job;
}

std::optional<PrintJob> askJobForPrinter(QWidget* window, const QPageSize& paper,
                                         const QString& noPrinter) {
    try {
        return jobForPrinter(QString(), paper, noPrinter);
    } catch (const RavloError& e) {
        QMessageBox::warning(window, window->windowTitle(), e.message());
        return std::nullopt;
    }
}

void printTextDocument(const QTextDocument& doc, const PrintJob& job) {
    if (jobShown(job).isEmpty())
        throw RavloError(NoPrinterInstalledText());
    // Qt's text printing says nothing of a failure: a file that the pages
    // could not be written to is said by the write path when it is finished.
    printThrough(job, layoutOf(job, QPageLayout::Portrait),
                 [&](QPdfWriter& target) { doc.print(&target); });
}

void printReportPages(const ReportDocument& doc, const PrintJob& job,
                      const std::vector<int>& pages) {
    const QString where = jobShown(job);
    if (where.isEmpty())
        throw RavloError(NoPrinterInstalledText());
    // The whole sheet is painted on; the pages keep within the margins.
    QPageLayout layout = layoutOf(job, orientationOf(doc));
    layout.setMode(QPageLayout::FullPageMode);
    printThrough(job, layout,
                 [&](QPdfWriter& target) { paintReportPages(doc, target, where, pages); });
}

QStringList ReportDevice::names() {
    return {QStringLiteral("Screen"),      QStringLiteral("Printer"),
            QStringLiteral("PDFFile"),     QStringLiteral("GraphicFile"),
            QStringLiteral("HTMLFile"),    QStringLiteral("RTFFile"),
            QStringLiteral("TextFile"),    QStringLiteral("ExcelFile"),
            QStringLiteral("QuattroFile"), QStringLiteral("LotusFile")};
}

std::unique_ptr<ReportDevice> ReportDevice::create(const QString& name) {
    if (name == QLatin1String("Screen"))
        return std::make_unique<ScreenDevice>();
    if (name == QLatin1String("Printer"))
        return std::make_unique<PrinterDevice>();
    if (name == QLatin1String("PDFFile"))
        return std::make_unique<PdfDevice>();
    if (name == QLatin1String("GraphicFile"))
        return std::make_unique<GraphicDevice>();
    if (name == QLatin1String("HTMLFile"))
        return std::make_unique<HtmlDevice>();
    if (name == QLatin1String("RTFFile"))
        return std::make_unique<RtfDevice>();
    if (name == QLatin1String("TextFile"))
        return std::make_unique<TextDevice>();
    if (name == QLatin1String("ExcelFile"))
        return std::make_unique<ExcelDevice>();
    if (name == QLatin1String("QuattroFile") || name == QLatin1String("LotusFile"))
        return std::make_unique<CsvDevice>();
    throw RavloError(QStringLiteral("There is no report output device named \"%1\".").arg(name));
}

QString ReportDevice::graphicFileName(const QString& fileName, int index, int pageCount) {
    if (pageCount <= 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = fileName;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral("_%1").arg(index + 1) +
           (suffix.isEmpty() ? QString() : QChar('.') + suffix);
}
