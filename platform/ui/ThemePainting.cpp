#include "platform/ui/ThemePainting.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace ThemePainting {

QColor inactiveCaption() {
    return QColor(122, 150, 223);
}
QColor inactiveCaptionText() {
    return QColor(216, 228, 248);
}
QColor gradientActiveCaption() {
    return QColor(61, 149, 255);
}
QColor appWorkspace() {
    return QColor(128, 128, 128);
}

bool usesVisualStyle(const QWidget* widget) {
    const QStyle* style = widget->style();
    return qstrcmp(style->metaObject()->className(), "QWindowsStyle") != 0;
}

void fillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                  TFillDirection direction) {
    if (rect.isEmpty())
        return;
    const QPointF topLeft = rect.topLeft();
    const QPointF right(rect.left() + rect.width(), rect.top());
    const QPointF bottom(rect.left(), rect.top() + rect.height());
    QLinearGradient gradient;
    switch (direction) {
        case fdTopToBottom:
            gradient = QLinearGradient(topLeft, bottom);
            break;
        case fdBottomToTop:
            gradient = QLinearGradient(bottom, topLeft);
            break;
        case fdLeftToRight:
            gradient = QLinearGradient(topLeft, right);
            break;
        case fdRightToLeft:
            gradient = QLinearGradient(right, topLeft);
            break;
    }
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(rect, gradient);
}

QPixmap transparentGlyph(const QPixmap& glyph, const QPoint& keyPixel) {
    if (glyph.isNull() || glyph.hasAlphaChannel() || !glyph.rect().contains(keyPixel))
        return glyph;
    const QColor key = glyph.toImage().pixelColor(keyPixel);
    QPixmap result = glyph;
    result.setMask(glyph.createMaskFromColor(key, Qt::MaskInColor));
    return result;
}

QPoint bottomLeft(const QPixmap& glyph) {
    return QPoint(0, glyph.height() - 1);
}

}  // namespace ThemePainting
