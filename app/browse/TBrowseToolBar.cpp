/*
 * Keeps the caption settings of a tool bar and applies them to its buttons. Both setters end in
 * applyStyle, which must also be called after buttons are added, since it sizes only those
 * present.
 */
#include "app/browse/TBrowseToolBar.h"

#include <QAction>
#include <QToolButton>

TBrowseToolBar::TBrowseToolBar(const QString& name, QWidget* parent) : QToolBar(parent) {
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    applyStyle();
}

void TBrowseToolBar::setShowCaptions(bool on) {
    m_showCaptions = on;
    applyStyle();
}

void TBrowseToolBar::setList(bool on) {
    m_list = on;
    applyStyle();
}

void TBrowseToolBar::applyStyle() {
    setToolButtonStyle(!m_showCaptions ? Qt::ToolButtonIconOnly
                       : m_list        ? Qt::ToolButtonTextBesideIcon
                                       : Qt::ToolButtonTextUnderIcon);
    for (QAction* a : actions()) {
        // Actions shown by another kind of widget, such as separators, give null here.
        auto* b = qobject_cast<QToolButton*>(widgetForAction(a));
        if (!b)
            continue;
        if (m_showCaptions) {
            // Lifts the fixed size set by the other branch; otherwise the buttons would stay small
            // when captions return.
            b->setMinimumSize(0, 0);
            b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            b->setFixedSize(28, 27);
        }
    }
    adjustSize();
}
