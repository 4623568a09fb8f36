#include "platform/ui/ViewFocusMark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

namespace {

// The current cell is drawn with the focus mark when it is in sight.
bool currentShows(const QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    return current.isValid() && view->visualRect(current).intersects(view->viewport()->rect());
}

class Marker : public QObject {
public:
    explicit Marker(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_painting || event->type() != QEvent::Paint || watched != m_view->viewport() ||
            !m_view->hasFocus() || currentShows(m_view))
            return false;
        // The view paints first; the frame goes over what it drew.
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        ViewFocusMark::paint(m_view);
        return true;
    }

private:
    QAbstractItemView* m_view;
    bool m_painting = false;
};

}  // namespace

namespace ViewFocusMark {

void paint(QAbstractItemView* view) {
    if (!view->hasFocus() || currentShows(view))
        return;
    QWidget* viewport = view->viewport();
    QPainter painter(viewport);
    QStyleOptionFocusRect option;
    option.initFrom(viewport);
    option.rect = viewport->rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = viewport->palette().color(QPalette::Base);
    // Drawn as after a Tab: a style may keep the mark for the keyboard's focus.
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, view);
}

void paintCell(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(option);
    frame.rect = option.rect.adjusted(0, 0, -1, -1);
    frame.state |= QStyle::State_KeyboardFocusChange;
    frame.backgroundColor = option.palette.color(QPalette::Base);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
}

void install(QAbstractItemView* view) {
    view->viewport()->installEventFilter(new Marker(view));
}

}  // namespace ViewFocusMark
