#include "platform/ui/TThemedButton.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionToolButton>

#include "platform/ui/ComponentOwner.h"
#include "platform/ui/TThemedPanel.h"
#include "platform/ui/ThemePainting.h"

namespace {
// Glyph and caption sit centred as one block, this far apart.
constexpr int kSpacing = 4;

// Set while a button unchecks the rest of its group: the buttons it unchecks need not look
// for further checked buttons themselves, which with two of them checked never ends.
bool s_uncheckingGroup = false;

void drawFrame(QPainter& painter, const QRect& r, int width, const QColor& color) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}
}  // namespace

TThemedButton::TThemedButton(QWidget* parent) : QWidget(parent) {
    resize(75, 25);
    // The panel saw this child arrive before it was a button.
    if (TThemedPanel* p = panel())
        p->arrangeButtons();
}

TThemedButton::~TThemedButton() = default;

TThemedPanel* TThemedButton::panel() const {
    return qobject_cast<TThemedPanel*>(parentWidget());
}

void TThemedButton::setChecked(bool value) {
    TThemedPanel* p = panel();
    if (m_member && p && !s_uncheckingGroup) {
        QScopedValueRollback<bool> guard(s_uncheckingGroup, true);
        const auto others =
            ComponentOwner::componentsOfType<TThemedButton>(ComponentOwner::ownerOf(this));
        for (TThemedButton* other : others)
            if (other != this && other->m_checked && other->m_groupIndex == m_groupIndex)
                other->setChecked(false);
    }
    m_checked = value;
    if (p)
        p->setSelected(this);
    update();
}

void TThemedButton::setButtonLayout(TButtonLayout value) {
    m_layout = value;
    update();
}

void TThemedButton::setGlyph(const QPixmap& value) {
    m_glyph = value;
    update();
}

void TThemedButton::setCaption(const QString& value) {
    m_caption = value;
    update();
}

void TThemedButton::setAction(QAction* action) {
    disconnect(m_actionConnection);
    m_action = action;
    if (!action)
        return;
    setCaption(action->text());
    setToolTip(action->toolTip());
    m_actionConnection = connect(this, &TThemedButton::clicked, action, &QAction::trigger);
}

void TThemedButton::setImages(const QList<QPixmap>& images) {
    m_images = images;
    setImageIndex(m_imageIndex);
}

void TThemedButton::setImageIndex(int value) {
    m_imageIndex = value;
    m_imageGlyph = value >= 0 && value < m_images.size() ? m_images.at(value) : QPixmap();
    update();
}

void TThemedButton::setThemed(bool value) {
    m_themed = value;
    update();
}

QPixmap TThemedButton::effectiveGlyph() const {
    return m_imageIndex >= 0 && !m_images.isEmpty() ? m_imageGlyph : m_glyph;
}

void TThemedButton::click() {
    QPointer<TThemedButton> self(this);
    bool allow = true;
    TThemedPanel* p = panel();
    if (m_member && p && p->onChange())
        p->onChange()(p, p->selected(), this, allow);
    if (!self)
        return;
    if (allow)
        setChecked(!m_checked);
    emit clicked();
}

QSize TThemedButton::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    const QSize glyph = effectiveGlyph().deviceIndependentSize().toSize();
    const int spacing = text.width() > 0 && glyph.width() > 0 ? kSpacing : 0;
    QSize block;
    if (m_layout == blGlyphLeft || m_layout == blGlyphRight)
        block = QSize(glyph.width() + spacing + text.width(), qMax(glyph.height(), text.height()));
    else
        block = QSize(qMax(glyph.width(), text.width()), glyph.height() + spacing + text.height());
    return block + QSize(12, 8);
}

bool TThemedButton::event(QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (TThemedPanel* p = panel())
            p->arrangeButtons();
    }
    return QWidget::event(event);
}

void TThemedButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    setCursor(Qt::PointingHandCursor);
    update();
    QWidget::enterEvent(event);
}

void TThemedButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QWidget::leaveEvent(event);
}

void TThemedButton::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TThemedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.release(event, this))
        click();
}

void TThemedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    if (!m_themed || !ThemePainting::usesVisualStyle(this)) {
        paintPlain(painter);
        paintContent(painter, rect());
        return;
    }
    // The tool bar look: nothing behind a button that is neither hot nor checked, so the
    // parent's background shows through.
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.state |= QStyle::State_AutoRaise;
    if (m_hot)
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (m_checked)
        option.state |= QStyle::State_On;
    if (m_hot || m_checked)
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    paintContent(painter, rect().adjusted(frame, frame, -frame, -frame));
}

void TThemedButton::paintPlain(QPainter& painter) {
    const QRect r = rect();
    const QPalette& pal = palette();
    painter.fillRect(r, pal.color(QPalette::Midlight));
    if (m_checked) {
        painter.fillRect(r, pal.color(QPalette::Base));
        drawFrame(painter, r, m_hot ? 2 : 1, ThemePainting::inactiveCaption());
    } else if (m_hot) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), pal.color(QPalette::Light));
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), pal.color(QPalette::Light));
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), pal.color(QPalette::Dark));
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), pal.color(QPalette::Dark));
    }
}

void TThemedButton::paintContent(QPainter& painter, const QRect& client) {
    const QPixmap glyph = ThemePainting::transparentGlyph(
        effectiveGlyph(), ThemePainting::bottomLeft(effectiveGlyph()));
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
    const QSize textSize =
        m_caption.isEmpty() ? QSize() : painter.fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    TButtonLayout layout = m_layout;
    if (layoutDirection() == Qt::RightToLeft) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }
    const int spacing = textSize.width() == 0 || glyphSize.width() == 0 ? 0 : kSpacing;
    QPoint glyphPos, textPos;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    if (horizontal) {
        glyphPos.setY((client.height() - glyphSize.height() + 1) / 2);
        textPos.setY((client.height() - textSize.height() + 1) / 2);
        const int margin = (client.width() - (glyphSize.width() + spacing + textSize.width())) / 2;
        if (layout == blGlyphLeft) {
            glyphPos.setX(margin);
            textPos.setX(margin + glyphSize.width() + spacing);
        } else {
            glyphPos.setX(client.width() - margin - glyphSize.width());
            textPos.setX(glyphPos.x() - spacing - textSize.width());
        }
    } else {
        glyphPos.setX((client.width() - glyphSize.width() + 1) / 2);
        textPos.setX((client.width() - textSize.width() + 1) / 2);
        const int margin =
            (client.height() - (glyphSize.height() + spacing + textSize.height())) / 2;
        if (layout == blGlyphTop) {
            glyphPos.setY(margin);
            textPos.setY(margin + glyphSize.height() + spacing);
        } else {
            glyphPos.setY(client.height() - margin - glyphSize.height());
            textPos.setY(glyphPos.y() - spacing - textSize.height());
        }
    }
    if (!glyph.isNull())
        painter.drawPixmap(client.topLeft() + glyphPos, glyph);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QRect(client.topLeft() + textPos, textSize),
                         Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }
}
