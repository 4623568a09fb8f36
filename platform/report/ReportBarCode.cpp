#include "platform/report/ReportBarCode.h"

#include <zint.h>

#include "platform/io/RavloError.h"

std::vector<bool> ReportBarCode::modules(const QString& data) {
    std::vector<bool> out;
    if (data.isEmpty())
        return out;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw RavloError(QStringLiteral("The bar code could not be created."));
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    if (rc >= ZINT_ERROR)
        throw RavloError(QStringLiteral("The bar code cannot hold \"%1\": %2")
                             .arg(data, QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
        symbol->width <= 0)
        throw RavloError(QStringLiteral("The bar code of \"%1\" could not be drawn.").arg(data));
    // The vector output gives the dark bars as rectangles; turn them back into
    // modules so that any size can be drawn sharply.
    out.assign(size_t(symbol->width), false);
    const double unit = double(symbol->vector->width) / symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const int from = qRound(r->x / unit);
        const int count = qRound(r->width / unit);
        for (int i = from; i < from + count && i < symbol->width; ++i)
            if (i >= 0)
                out[size_t(i)] = true;
    }
    return out;
}

ElementLayout ReportBarCode::layout(ReportContext&) {
    ElementLayout out{{}, height()};
    if (m_data != m_encodedData) {
        m_encoded = modules(m_data);
        m_encodedData = m_data;
    }
    const std::vector<bool>& bars = m_encoded;
    if (bars.empty())
        return out;
    double barHeight = height();
    if (m_showText) {
        ReportItem text;
        text.kind = ReportItem::Text;
        text.text = m_data;
        text.font = font();
        text.color = color();
        text.alignment = Qt::AlignHCenter | Qt::AlignBottom;
        const double lh = ReportText::lineHeight(font());
        barHeight = std::max(1.0, height() - lh);
        text.rect = QRectF(0, barHeight, width(), lh);
        out.items.push_back(std::move(text));
    }
    const double module = width() / double(bars.size());
    for (size_t i = 0; i < bars.size();) {
        if (!bars[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < bars.size() && bars[end]) ++end;
        ReportItem bar;
        bar.kind = ReportItem::Rect;
        bar.pen = QPen(Qt::NoPen);
        bar.brush = QBrush(color());
        bar.rect = QRectF(i * module, 0, (end - i) * module, barHeight);
        out.items.push_back(std::move(bar));
        i = end;
    }
    return out;
}
