#pragma once

#include <QColor>
#include <QPixmap>

class QPainter;
class QRect;
class QWidget;

// Direction of a two-colour gradient; the first colour sits at the named start edge.
enum TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

namespace ThemePainting {

// System colours that the widget palette has no role for (the familiar blue scheme).
QColor inactiveCaption();
QColor inactiveCaptionText();
QColor gradientActiveCaption();
QColor appWorkspace();

// True when the widget's style is a visual style; the plain classic style draws with flat
// system colours instead.
bool usesVisualStyle(const QWidget* widget);

// Fills rect with a linear gradient from `from` to `to`.
void fillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                  TFillDirection direction);

// A glyph whose pixels of the colour found at `keyPixel` are see-through; pictures that carry
// their own alpha channel are returned unchanged. A key pixel outside the picture means none.
QPixmap transparentGlyph(const QPixmap& glyph, const QPoint& keyPixel);

// The bottom-left pixel: the usual transparent colour of a picture without alpha.
QPoint bottomLeft(const QPixmap& glyph);

}  // namespace ThemePainting
