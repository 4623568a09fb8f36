#include "platform/ui/TExplorerGroup.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScopedValueRollback>

#include "platform/ui/ComponentOwner.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "platform/ui/TGroupTitleBar.h"
#include "platform/ui/ThemePainting.h"

namespace {
constexpr int kLabelMargin = 5;
constexpr int kLabelGap = 2;
// The plain look's side lines start below the rounded-looking head.
constexpr int kSideLineTop = 21;

TExplorerBar* barOf(const QWidget* group) {
    return qobject_cast<TExplorerBar*>(group->parentWidget());
}
}  // namespace

TExplorerGroup::TExplorerGroup(QWidget* parent)
    : QWidget(parent), m_color(ThemePainting::inactiveCaptionText()) {
    resize(185, 80);
    m_titleBar = new TGroupTitleBar(this);
    ComponentOwner::markAsInternal(m_titleBar);
    arrangeBar();
    // The bar saw this child arrive before it was a group.
    if (TExplorerBar* bar = barOf(this))
        bar->arrangeGroups();
}

QString TExplorerGroup::title() const {
    return m_titleBar->caption();
}

void TExplorerGroup::setTitle(const QString& value) {
    m_titleBar->setCaption(value);
}

void TExplorerGroup::setExpanded(bool value) {
    const bool wasExpanded = m_expanded;
    m_expanded = value;
    m_titleBar->setExpanded(value);
    if (value) {
        resize(width(), m_expandedHeight);
    } else {
        // Only an expanded group has a height worth returning to.
        if (wasExpanded)
            m_expandedHeight = height();
        resize(width(), m_titleBar->height());
    }
    arrangeLabels();
    if (TExplorerBar* bar = barOf(this)) {
        bar->arrangeGroups();
        bar->update();
    }
}

void TExplorerGroup::setAutoSize(bool value) {
    m_autoSize = value;
    arrangeLabels();
}

void TExplorerGroup::setSpecial(bool value) {
    m_special = value;
    m_titleBar->setSpecial(value);
    update();
}

void TExplorerGroup::setGlyph(const QPixmap& value) {
    m_glyph = value;
    m_titleBar->setGlyph(value);
}

void TExplorerGroup::setImages(const QList<QPixmap>& images) {
    m_images = images;
    applyImage();
}

void TExplorerGroup::setImageIndex(int value) {
    m_imageIndex = value;
    applyImage();
}

void TExplorerGroup::applyImage() {
    if (m_imageIndex >= 0 && m_imageIndex < m_images.size())
        setGlyph(m_images.at(m_imageIndex));
}

void TExplorerGroup::setColor(const QColor& value) {
    m_color = value;
    update();
}

void TExplorerGroup::arrangeBar() {
    m_titleBar->setGeometry(0, 0, width(), m_titleBar->height());
}

void TExplorerGroup::arrangeLabels() {
    if (m_arranging)
        return;
    QScopedValueRollback<bool> guard(m_arranging, true);
    int y = m_titleBar->height() + kLabelMargin;
    for (QObject* child : children()) {
        auto* label = qobject_cast<TExplorerGroupLabel*>(child);
        if (!label)
            continue;
        label->setGeometry(kLabelMargin, y, qMax(0, width() - 2 * kLabelMargin), label->height());
        y += label->height() + kLabelGap;
    }
    if (m_autoSize && m_expanded)
        resize(width(), y + 3);
}

void TExplorerGroup::requestArrange() {
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool TExplorerGroup::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LayoutRequest:
            arrangeLabels();
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (TExplorerBar* bar = barOf(this))
                bar->requestArrange();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void TExplorerGroup::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (m_titleBar && (event->added() || event->removed()))
        arrangeLabels();
}

void TExplorerGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeBar();
    arrangeLabels();
    if (TExplorerBar* bar = barOf(this))
        bar->requestArrange();
}

void TExplorerGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    if (ThemePainting::usesVisualStyle(this)) {
        const QRect body(0, m_titleBar->height() - 1, r.width(),
                         r.height() - m_titleBar->height() + 1);
        const QColor fill =
            m_special ? QColor(239, 243, 255) : ThemePainting::inactiveCaptionText();
        painter.fillRect(body, fill);
        painter.setPen(palette().color(QPalette::Base));
        painter.drawRect(body.adjusted(0, 0, -1, -1));
        return;
    }
    painter.fillRect(r, m_color);
    painter.setPen(m_titleBar->color());
    painter.drawLine(0, kSideLineTop, 0, r.bottom());
    painter.drawLine(0, r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.bottom(), r.right(), kSideLineTop);
}
