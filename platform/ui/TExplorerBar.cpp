#include "platform/ui/TExplorerBar.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScopedValueRollback>

#include "platform/ui/ComponentOwner.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "platform/ui/ThemePainting.h"

TExplorerBar::TExplorerBar(QWidget* parent)
    : QWidget(parent), m_color(ThemePainting::inactiveCaption()) {
    // A side bar: fixed width, as high as the room it is given.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    resize(sizeHint());
}

QSize TExplorerBar::sizeHint() const {
    return QSize(185, 41);
}

void TExplorerBar::setPanelBorderWidth(int value) {
    m_borderWidth = value;
    arrangeGroups();
}

void TExplorerBar::setPanelGapHeight(int value) {
    m_gapHeight = value;
    arrangeGroups();
}

void TExplorerBar::setColor(const QColor& value) {
    m_color = value;
    update();
}

void TExplorerBar::labelSelected(TExplorerGroupLabel* label) {
    if (m_selectedLabel && m_selectedLabel != label)
        m_selectedLabel->setSelected(false);
    m_selectedLabel = label;
    emit changeLabel(label);
}

void TExplorerBar::arrangeGroups() {
    if (m_arranging)
        return;
    QScopedValueRollback<bool> guard(m_arranging, true);
    int y = m_gapHeight;
    for (QObject* child : children()) {
        auto* group = qobject_cast<TExplorerGroup*>(child);
        if (!group || group->isHidden())
            continue;
        group->setGeometry(m_borderWidth, y, qMax(0, width() - 2 * m_borderWidth), group->height());
        if (group->title().isEmpty())
            group->setTitle(QLatin1String("Explorer Panel ") +
                            QString::number(ComponentOwner::indexInOwner(group)));
        y += group->height() + m_gapHeight;
        // The groups below follow this height at the next pass.
        if (group->expanded() && !group->autoSize())
            group->resize(group->width(), group->expandedHeight());
    }
    update();
}

void TExplorerBar::requestArrange() {
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool TExplorerBar::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest)
        arrangeGroups();
    return QWidget::event(event);
}

void TExplorerBar::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() || event->removed())
        arrangeGroups();
}

void TExplorerBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeGroups();
}

void TExplorerBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (ThemePainting::usesVisualStyle(this)) {
        const QColor base = ThemePainting::inactiveCaption();
        ThemePainting::fillGradient(painter, rect(), base.lighter(104), base.darker(112),
                                    fdTopToBottom);
        return;
    }
    const QColor color = m_color == ThemePainting::inactiveCaptionText()
                             ? palette().color(QPalette::Button)
                             : m_color;
    painter.fillRect(rect(), color);
}
