#include "platform/report/ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace ReportText {

namespace {
QImage imageAt(const QSize& size, double dpi) {
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}
}  // namespace

QPaintDevice* measureDevice() {
    // 96 dpi exactly, so that a pixel of the layout is a pixel of the report.
    static QImage device = imageAt(QSize(1, 1), ReportUnits::kPerInch);
    return &device;
}

QFont layoutFont(const QFont& font) {
    // Hinting would make widths depend on the device; the PDF has none.
    QFont f(font, measureDevice());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double lineHeight(const QFont& font) {
    return QFontMetricsF(layoutFont(font), measureDevice()).lineSpacing();
}

double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(layoutFont(font), measureDevice()).horizontalAdvance(text);
}

QStringList wrap(const QFont& font, const QString& text, double width) {
    QStringList lines;
    const QFont f = layoutFont(font);
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QChar('\r'), QChar('\n'));
    for (const QString& paragraph : normalized.split(QChar('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, f, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1.0, width));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace ReportText

void ReportItem::moveBy(double dx, double dy) {
    rect.translate(dx, dy);
    line.translate(dx, dy);
}

void ReportDocument::beginPage(QPainter& painter, double scale) {
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

// Paints the part of a rich text that belongs to this page. Paragraphs wholly
// inside are drawn by the document's layout; of a paragraph cut by the page
// edge only the lines on this page are drawn, so that no line is written
// twice into a PDF (clipped text still counts as text there).
void paintDocumentSlice(QPainter& painter, const ReportItem& item) {
    const double top = item.docOffset;
    const double bottom = item.docOffset + item.rect.height();
    painter.save();
    painter.translate(item.rect.left(), item.rect.top() - top);
    painter.setClipRect(QRectF(0, top, item.rect.width(), item.rect.height()));
    auto* layout = item.doc->documentLayout();
    double wholeTop = bottom, wholeBottom = top;
    for (QTextBlock block = item.doc->begin(); block.isValid(); block = block.next()) {
        const QRectF br = layout->blockBoundingRect(block);
        if (br.bottom() <= top + 0.5 || br.top() >= bottom - 0.5)
            continue;
        if (br.top() >= top - 0.5 && br.bottom() <= bottom + 0.5) {
            wholeTop = std::min(wholeTop, br.top());
            wholeBottom = std::max(wholeBottom, br.bottom());
            continue;
        }
        const QTextLayout* tl = block.layout();
        painter.setPen(block.charFormat().foreground().color());
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double y = br.top() + line.y();
            if (y >= top - 0.5 && y + line.height() <= bottom + 0.5)
                line.draw(&painter, br.topLeft());
        }
    }
    if (wholeTop < wholeBottom) {
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, wholeTop + 0.5, item.rect.width(), wholeBottom - wholeTop - 1);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
    }
    painter.restore();
}

}  // namespace

QImage ReportDocument::pageImage(int index, double scale) const {
    QImage image = ReportText::imageAt(
        QSize(qRound(pageSize.width() * scale), qRound(pageSize.height() * scale)),
        ReportUnits::kPerInch * scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    beginPage(painter, scale);
    paintPage(painter, index);
    return image;
}

void ReportDocument::paintPage(QPainter& painter, int index) const {
    if (index < 0 || index >= pageCount())
        return;
    // Fonts are in points; the painter is scaled to page pixels, so the point
    // size is brought back to what a 96-dpi device would show.
    const double fontFactor = ReportUnits::kPerInch / painter.device()->logicalDpiY();
    // Most texts of a page share a few fonts and one colour: each font is made
    // once, and the painter is told of a font or pen only when it changes
    // (each change costs the PDF engine a state update).
    QFont source, f;
    bool made = false;
    bool fontSet = false;
    bool textPenSet = false;
    QColor textColor;
    for (const ReportItem& item : pages[size_t(index)].items) {
        switch (item.kind) {
            case ReportItem::Text: {
                if (!made || item.font != source) {
                    source = item.font;
                    f = item.font;
                    f.setHintingPreference(QFont::PreferNoHinting);
                    f.setPointSizeF(item.font.pointSizeF() * fontFactor);
                    made = true;
                    fontSet = false;
                }
                if (!fontSet) {
                    painter.setFont(f);
                    fontSet = true;
                }
                if (!textPenSet || item.color != textColor) {
                    painter.setPen(item.color);
                    textColor = item.color;
                    textPenSet = true;
                }
                painter.drawText(item.rect, item.alignment | Qt::TextSingleLine | Qt::TextDontClip,
                                 item.text);
                break;
            }
            case ReportItem::Line:
                painter.setPen(item.pen);
                textPenSet = false;
                painter.drawLine(item.line);
                break;
            case ReportItem::Rect:
            case ReportItem::Ellipse:
            case ReportItem::RoundRect:
                painter.setPen(item.pen);
                textPenSet = false;
                painter.setBrush(item.brush);
                if (item.kind == ReportItem::Rect)
                    painter.drawRect(item.rect);
                else if (item.kind == ReportItem::Ellipse)
                    painter.drawEllipse(item.rect);
                else
                    painter.drawRoundedRect(item.rect, 8, 8);
                painter.setBrush(Qt::NoBrush);
                break;
            case ReportItem::Image:
                if (!item.image.isNull())
                    painter.drawImage(item.rect, item.image);
                break;
            case ReportItem::Document:
                if (item.doc)
                    paintDocumentSlice(painter, item);
                // The slice sets its own pens and fonts.
                textPenSet = false;
                fontSet = false;
                break;
            case ReportItem::PageBreak:
                break;
        }
    }
}

std::vector<ReportItem> ReportDocument::textItems(int index) const {
    std::vector<ReportItem> out;
    if (index < 0 || index >= pageCount())
        return out;
    for (const ReportItem& item : pages[size_t(index)].items) {
        if (item.kind == ReportItem::Text) {
            if (!item.text.isEmpty())
                out.push_back(item);
            continue;
        }
        if (item.kind != ReportItem::Document || !item.doc)
            continue;
        // One text item per line of the slice shown on this page.
        auto* layout = item.doc->documentLayout();
        for (QTextBlock block = item.doc->begin(); block.isValid(); block = block.next()) {
            const QRectF blockRect = layout->blockBoundingRect(block);
            QTextLayout* tl = block.layout();
            for (int i = 0; tl && i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const double y = blockRect.top() + line.y();
                if (y < item.docOffset - 0.5 ||
                    y + line.height() > item.docOffset + item.rect.height() + 0.5)
                    continue;
                ReportItem t;
                t.kind = ReportItem::Text;
                t.text = block.text().mid(line.textStart(), line.textLength()).trimmed();
                if (t.text.isEmpty())
                    continue;
                t.font = block.charFormat().font();
                t.rect = QRectF(item.rect.left() + blockRect.left() + line.x(),
                                item.rect.top() + y - item.docOffset, line.naturalTextWidth(),
                                line.height());
                out.push_back(t);
            }
        }
    }
    return out;
}
