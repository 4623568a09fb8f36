#include "platform/ui/TGroupTitleBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionToolButton>

#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/ThemePainting.h"

namespace {
constexpr int kHeight = 25;
constexpr int kPictureSize = 15;

// The plain look's collapse (expanded) or expand (collapsed) picture: a round button with a
// double chevron, on magenta that stays see-through.
QPixmap collapsePicture(bool expanded) {
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::magenta);
    {
        QPainter p(&pixmap);
        p.setPen(QColor(153, 166, 195));
        p.setBrush(Qt::white);
        p.drawEllipse(0, 0, kPictureSize - 1, kPictureSize - 1);
        p.setPen(QColor(33, 93, 198));
        for (int row = 0; row < 2; ++row) {
            const int tip = expanded ? 4 + row * 4 : 6 + row * 4;
            const int dir = expanded ? 1 : -1;
            for (int i = 0; i < 3; ++i) {
                p.drawPoint(7 - i, tip + dir * i);
                p.drawPoint(7 + i, tip + dir * i);
                p.drawPoint(7 - i, tip + dir * i + dir);
                p.drawPoint(7 + i, tip + dir * i + dir);
            }
        }
    }
    pixmap.setMask(pixmap.createMaskFromColor(Qt::magenta, Qt::MaskInColor));
    return pixmap;
}
}  // namespace

TGroupTitleBar::TGroupTitleBar(QWidget* parent) : QWidget(parent) {
    m_color = palette().color(QPalette::Base);
    resize(parent ? parent->width() : 185, kHeight);
}

void TGroupTitleBar::setCaption(const QString& value) {
    m_caption = value;
    update();
}

void TGroupTitleBar::setExpanded(bool value) {
    m_expanded = value;
    update();
}

void TGroupTitleBar::setSpecial(bool value) {
    m_special = value;
    update();
}

void TGroupTitleBar::setGlyph(const QPixmap& value) {
    m_glyph = value;
    update();
}

void TGroupTitleBar::setColor(const QColor& value) {
    m_color = value;
    update();
}

QColor TGroupTitleBar::textColor() const {
    if (m_hot)
        return ThemePainting::gradientActiveCaption();
    return palette().color(m_special ? QPalette::HighlightedText : QPalette::Highlight);
}

void TGroupTitleBar::toggle() {
    m_expanded = !m_expanded;
    if (auto* group = qobject_cast<TExplorerGroup*>(parentWidget()))
        group->setExpanded(m_expanded);
    update();
}

void TGroupTitleBar::enterEvent(QEnterEvent* event) {
    setCursor(Qt::PointingHandCursor);
    m_hot = true;
    update();
    QWidget::enterEvent(event);
}

void TGroupTitleBar::leaveEvent(QEvent* event) {
    unsetCursor();
    m_hot = false;
    update();
    QWidget::leaveEvent(event);
}

void TGroupTitleBar::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TGroupTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.release(event, this))
        toggle();
}

void TGroupTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QRect square(w - h, 0, h, h);
    const QPalette& pal = palette();
    if (ThemePainting::usesVisualStyle(this)) {
        // Head with rounded upper corners.
        QPainterPath head;
        head.addRoundedRect(QRectF(0, 0, w, h + 4), 4, 4);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(head);
        if (m_special)
            ThemePainting::fillGradient(painter, rect(), pal.color(QPalette::Highlight).darker(125),
                                        pal.color(QPalette::Highlight), fdLeftToRight);
        else
            ThemePainting::fillGradient(painter, rect(), pal.color(QPalette::Base),
                                        ThemePainting::inactiveCaptionText().darker(104),
                                        fdLeftToRight);
        painter.restore();
        // The collapse or expand button, always shown hot.
        QStyleOptionToolButton button;
        button.initFrom(this);
        button.rect = square.adjusted(4, 4, -4, -4);
        button.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver |
                       QStyle::State_AutoRaise;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &painter, this);
        QStyleOption arrow = button;
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(
            m_expanded ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
            &painter, this);
    } else {
        painter.fillRect(rect(), m_special ? pal.color(QPalette::Highlight) : m_color);
        if (!m_special)
            ThemePainting::fillGradient(painter, QRect(w / 2, 0, w - w / 2, h), m_color,
                                        ThemePainting::inactiveCaptionText(), fdLeftToRight);
        painter.drawPixmap(square.left() + 5, (h - kPictureSize) / 2, collapsePicture(m_expanded));
    }

    int textLeft = 10;
    if (!m_glyph.isNull()) {
        painter.drawPixmap(
            QRect(2, 2, h - 4, h - 4),
            ThemePainting::transparentGlyph(m_glyph, ThemePainting::bottomLeft(m_glyph)));
        textLeft = h + 8;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(textColor());
    painter.drawText(QRect(textLeft, 0, qMax(0, square.left() - textLeft), h),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}
