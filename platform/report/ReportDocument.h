#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;

// Report geometry is in screen pixels: 1/96 inch.
namespace ReportUnits {
constexpr double kPerInch = 96.0;
constexpr double fromMm(double mm) {
    return mm * kPerInch / 25.4;
}
constexpr double toMm(double px) {
    return px * 25.4 / kPerInch;
}
constexpr double toPoints(double px) {
    return px * 72.0 / kPerInch;
}
}  // namespace ReportUnits

// Text whose value is only known once every page is laid out.
enum class PageVariable { None, PageNumber, PageCount, PageNofM };

// One thing drawn on a finished page; positions are relative to the page's
// top-left corner (or to a band's while it is being laid out).
struct ReportItem {
    // PageBreak: the content below starts on a new page; never drawn.
    enum Kind { Text, Line, Rect, Ellipse, RoundRect, Image, Document, PageBreak };
    Kind kind = Text;
    QRectF rect;
    // Text: one line, never wrapped again when painted.
    QString text;
    QFont font;
    QColor color = Qt::black;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    PageVariable pageVariable = PageVariable::None;
    // Line, shapes.
    QLineF line;
    QPen pen{Qt::black};
    QBrush brush{Qt::NoBrush};
    // Image, scaled into rect.
    QImage image;
    // Rich text: the slice of the document from docOffset, rect.height() tall.
    std::shared_ptr<QTextDocument> doc;
    double docOffset = 0;
    // Offsets from the top at which the item may be cut across pages, in
    // increasing order (the bottoms of the lines of a rich text).
    std::vector<double> breaks;

    void moveBy(double dx, double dy);

    ReportItem() = default;
    ReportItem(const ReportItem&) = default;
    ReportItem& operator=(const ReportItem&) = default;
    // Moves never throw (the members only pass their shared data on), so
    // that a page's items move rather than copy when its list grows.
    ReportItem(ReportItem&&) noexcept = default;
    ReportItem& operator=(ReportItem&&) noexcept = default;
};

struct ReportPage {
    std::vector<ReportItem> items;
};

// The finished pages of one run: every output device paints or walks these, so
// nothing re-reads data after rendering.
class ReportDocument {
public:
    QSizeF pageSize;  // in pixels, orientation applied
    QString title;
    std::vector<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints one page; the painter's coordinates must be page pixels (see
    // beginPage).
    void paintPage(QPainter& painter, int index) const;
    // Scales the painter so that one unit is one page pixel on its device.
    static void beginPage(QPainter& painter, double scale);
    // A picture of one page on white, scale device pixels per page pixel.
    QImage pageImage(int index, double scale) const;
    // The texts of a page, one item per line (rich text split into its lines),
    // for the devices that write text rather than pictures.
    std::vector<ReportItem> textItems(int index) const;
};

// Fonts are kept in points and measured at 96 dpi, whatever the device.
namespace ReportText {
// A font measured the same way on every device.
QFont layoutFont(const QFont& font);
// Lines of text broken to fit width; explicit line breaks are kept.
QStringList wrap(const QFont& font, const QString& text, double width);
double lineHeight(const QFont& font);
double textWidth(const QFont& font, const QString& text);
// The 96-dpi device that every measurement uses.
QPaintDevice* measureDevice();
}  // namespace ReportText
