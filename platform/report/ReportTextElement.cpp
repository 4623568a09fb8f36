#include "platform/report/ReportTextElement.h"

QString ReportTextElement::printedText(ReportContext& ctx) const {
    QString t = text(ctx);
    if (m_getText)
        m_getText(t);
    return t;
}

ElementLayout ReportTextElement::layout(ReportContext& ctx) {
    ElementLayout out;
    const QString t = printedText(ctx);
    ReportItem item;
    item.kind = ReportItem::Text;
    item.font = font();
    item.color = color();
    item.pageVariable = pageVariable();
    if (!m_wordWrap) {
        // One line in the element's box, aligned in both directions.
        item.text = QString(t).replace(QChar('\r'), QString()).replace(QChar('\n'), QChar(' '));
        item.alignment = int(m_alignment);
        item.rect = QRectF(0, 0, width(), height());
        if (m_stretch)
            item.rect.setHeight(std::max(height(), ReportText::lineHeight(font())));
        out.height = item.rect.height();
        if (!item.text.isEmpty())
            out.items.push_back(item);
        return out;
    }
    // One item per line, so that a long text may continue on the next page.
    const double lh = ReportText::lineHeight(font());
    const QStringList lines = t.isEmpty() ? QStringList() : ReportText::wrap(font(), t, width());
    item.alignment = int((m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    double y = 0;
    for (const QString& line : lines) {
        if (!m_stretch && y + lh > height() + 0.5)
            break;
        if (!line.isEmpty()) {
            item.text = line;
            item.rect = QRectF(0, y, width(), lh);
            out.items.push_back(item);
        }
        y += lh;
    }
    out.height = m_stretch ? std::max(height(), y) : height();
    return out;
}
