#include "platform/ui/TExplorerGroupLabel.h"

#include <QAction>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/ThemePainting.h"

namespace {
constexpr int kGlyphLeft = 5;
constexpr int kGlyphSize = 16;
constexpr int kIndentedText = 22;
// Pictures without alpha take this pixel's colour as see-through.
constexpr QPoint kTransparentPixel(0, 15);

TExplorerGroup* groupOf(const QWidget* label) {
    return qobject_cast<TExplorerGroup*>(label->parentWidget());
}
}  // namespace

TExplorerGroupLabel::TExplorerGroupLabel(QWidget* parent) : QWidget(parent) {
    m_fontColor = palette().color(QPalette::Highlight);
    resize(75, 16);
    // The group saw this child arrive before it was a label.
    if (TExplorerGroup* group = groupOf(this))
        group->arrangeLabels();
}

void TExplorerGroupLabel::setCaption(const QString& value) {
    m_caption = value;
    update();
}

void TExplorerGroupLabel::setGlyph(const QPixmap& value) {
    m_glyph = value;
    update();
}

void TExplorerGroupLabel::setSelected(bool value) {
    if (!m_setAsSelected)
        return;
    m_selected = value;
    update();
    if (!value)
        return;
    if (TExplorerGroup* group = groupOf(this))
        if (auto* bar = qobject_cast<TExplorerBar*>(group->parentWidget()))
            bar->labelSelected(this);
}

void TExplorerGroupLabel::setForceIndent(bool value) {
    m_forceIndent = value;
    update();
}

void TExplorerGroupLabel::setAction(QAction* action) {
    m_action = action;
    if (!action)
        return;
    setCaption(action->text());
    setToolTip(action->toolTip() + QLatin1String(" (") +
               action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

void TExplorerGroupLabel::setFontColor(const QColor& value) {
    m_fontColor = value;
    update();
}

void TExplorerGroupLabel::click() {
    if (!isEnabled())
        return;
    QPointer<TExplorerGroupLabel> self(this);
    setSelected(true);
    if (m_tabSheet) {
        for (QWidget* w = m_tabSheet->parentWidget(); w; w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            if (tabs && tabs->indexOf(m_tabSheet) >= 0) {
                tabs->setCurrentWidget(m_tabSheet);
                break;
            }
        }
    } else if (m_action) {
        m_action->trigger();
    }
    if (self)
        emit clicked();
}

bool TExplorerGroupLabel::event(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().height() != resize->size().height())
            if (TExplorerGroup* group = groupOf(this))
                group->requestArrange();
    }
    return QWidget::event(event);
}

void TExplorerGroupLabel::enterEvent(QEnterEvent* event) {
    if (isEnabled()) {
        setCursor(Qt::PointingHandCursor);
        m_underlined = true;
        m_fontColor = ThemePainting::gradientActiveCaption();
        update();
    }
    QWidget::enterEvent(event);
}

void TExplorerGroupLabel::leaveEvent(QEvent* event) {
    unsetCursor();
    m_underlined = false;
    m_fontColor = palette().color(QPalette::Highlight);
    update();
    QWidget::leaveEvent(event);
}

void TExplorerGroupLabel::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TExplorerGroupLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.release(event, this))
        click();
}

int TExplorerGroupLabel::neededWidth() const {
    QFont f = font();
    f.setBold(true);
    const int textLeft = m_forceIndent || !m_glyph.isNull() ? kIndentedText : kGlyphLeft;
    return textLeft + QFontMetrics(f).horizontalAdvance(m_caption) + 2;
}

void TExplorerGroupLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With a visual style the group's background shows through.
    if (!ThemePainting::usesVisualStyle(this))
        painter.fillRect(rect(), ThemePainting::inactiveCaptionText());
    int textLeft = m_forceIndent ? kIndentedText : kGlyphLeft;
    if (!m_glyph.isNull()) {
        painter.drawPixmap(QRect(kGlyphLeft, (height() - kGlyphSize) / 2, kGlyphSize, kGlyphSize),
                           ThemePainting::transparentGlyph(m_glyph, kTransparentPixel));
        textLeft = kIndentedText;
    }
    QFont f = font();
    f.setBold(m_selected);
    f.setUnderline(m_underlined);
    painter.setFont(f);
    painter.setPen(m_fontColor);
    painter.drawText(QRect(textLeft, 0, qMax(0, width() - textLeft), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}
