#include "platform/ui/TTransparentPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace {
// Panels drawn into another panel's background show their last picture instead of capturing
// again, which keeps nested and neighbouring panels from recursing into each other.
int s_captureDepth = 0;
}  // namespace

TTransparentPanel::TTransparentPanel(QWidget* parent) : QWidget(parent) {
    m_color = palette().color(QPalette::Window);
    m_gradientColor = m_color;
}

void TTransparentPanel::setOpacity(int value) {
    m_opacity = qBound(0, value, 100);
    repaint();
}

void TTransparentPanel::setColor(const QColor& value) {
    m_color = value;
    update();
}

void TTransparentPanel::setGradientColor(const QColor& value) {
    m_gradientColor = value;
    update();
}

void TTransparentPanel::setGradientDirection(TFillDirection value) {
    m_direction = value;
    update();
}

void TTransparentPanel::setCaption(const QString& value) {
    m_caption = value;
    update();
}

void TTransparentPanel::setCaptionLeft(int value) {
    m_captionLeft = value;
    update();
}

void TTransparentPanel::setCaptionTop(int value) {
    m_captionTop = value;
    update();
}

void TTransparentPanel::moveEvent(QMoveEvent* event) {
    m_captureNeeded = true;
    QWidget::moveEvent(event);
}

void TTransparentPanel::resizeEvent(QResizeEvent* event) {
    m_captureNeeded = true;
    QWidget::resizeEvent(event);
}

void TTransparentPanel::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TTransparentPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.release(event, this))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void TTransparentPanel::captureBackground() {
    m_background = QImage(size(), QImage::Format_RGB32);
    m_background.fill(Qt::black);
    QWidget* parent = parentWidget();
    if (m_opacity == 0 || !parent || size().isEmpty())
        return;
    QScopedValueRollback<int> depth(s_captureDepth, s_captureDepth + 1);
    const QRect area = geometry();
    QImage image(area.right() + 1, area.bottom() + 1, QImage::Format_RGB32);
    image.fill(parent->palette().color(parent->backgroundRole()));
    const QRegion region(0, 0, image.width(), image.height());
    if (parent->isWindow()) {
        // The window's picture without this panel; it does not change while the panel stays
        // where it is.
        parent->render(&image, QPoint(), region, QWidget::DrawWindowBackground);
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == this || sibling->isWindow() || sibling->isHidden() ||
                !sibling->geometry().intersects(area))
                continue;
            sibling->render(&image, sibling->pos(), QRegion(), QWidget::DrawChildren);
        }
        m_captureNeeded = false;
    } else {
        // The parent's own painting only; taken again at every paint.
        parent->render(&image, QPoint(), region, QWidget::RenderFlags());
    }
    QPainter painter(&m_background);
    painter.drawImage(QPoint(0, 0), image, area);
}

QImage TTransparentPanel::content() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(m_color);
    QPainter painter(&image);
    ThemePainting::fillGradient(painter, image.rect(), m_color, m_gradientColor, m_direction);
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(foregroundRole()) : ThemePainting::appWorkspace());
    const QFontMetrics metrics(font());
    int x = m_captionLeft;
    int y = m_captionTop;
    if (x == 0 && y == 0) {
        x = (width() - metrics.horizontalAdvance(m_caption)) / 2;
        y = (height() - metrics.height()) / 2;
    }
    painter.drawText(x, y + metrics.ascent(), m_caption);
    return image;
}

QImage TTransparentPanel::mix(const QImage& content, const QImage& background, int opacity) {
    QImage result = content.convertToFormat(QImage::Format_RGB32);
    const QImage back = background.convertToFormat(QImage::Format_RGB32);
    const int w = qMin(result.width(), back.width());
    const int h = qMin(result.height(), back.height());
    const auto blend = [opacity](int c, int b) { return c + (b - c) * opacity / 100; };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* behind = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(blend(qRed(line[x]), qRed(behind[x])),
                           blend(qGreen(line[x]), qGreen(behind[x])),
                           blend(qBlue(line[x]), qBlue(behind[x])));
    }
    return result;
}

QImage TTransparentPanel::composed() {
    if (s_captureDepth == 0 && (m_captureNeeded || m_background.size() != size()))
        captureBackground();
    const QImage own = content();
    if (m_opacity > 0 && m_background.size() == own.size())
        return mix(own, m_background, m_opacity);
    return own;
}

void TTransparentPanel::paintEvent(QPaintEvent*) {
    const QImage picture = composed();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture);
}
