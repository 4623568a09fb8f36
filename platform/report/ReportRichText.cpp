#include "platform/report/ReportRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/io/Rtf.h"
#include "platform/report/ReportCursor.h"

ElementLayout ReportRichText::layout(ReportContext& ctx) {
    QString source = m_text;
    if (!m_field.isEmpty())
        source =
            ctx.cursor && !ctx.cursor->eof() ? ctx.cursor->value(m_field).toString() : QString();
    ElementLayout out{{}, m_stretch ? 0.0 : height()};
    if (source.isEmpty()) {
        out.height = height();
        return out;
    }
    auto doc = std::make_shared<QTextDocument>();
    doc->setDefaultFont(ReportText::layoutFont(font()));
    doc->documentLayout()->setPaintDevice(ReportText::measureDevice());
    doc->setDocumentMargin(0);
    rtfToDocument(source, doc.get());
    doc->setTextWidth(width());
    const double docHeight = doc->size().height();

    ReportItem item;
    item.kind = ReportItem::Document;
    item.doc = doc;
    item.rect = QRectF(0, 0, width(), m_stretch ? docHeight : std::min(docHeight, height()));
    // Cut points: the bottom of every line.
    auto* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const double blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* tl = block.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            item.breaks.push_back(blockTop + line.y() + line.height());
        }
    }
    out.items.push_back(item);
    out.height = m_stretch ? std::max(height(), docHeight) : height();
    return out;
}
