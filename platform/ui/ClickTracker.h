#pragma once

#include <QMouseEvent>
#include <QWidget>

// Turns a left-button press and its release inside the widget into one click, as buttons do.
class ClickTracker {
public:
    void press(const QMouseEvent* event) {
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
    }
    // True when the release completes a click.
    bool release(const QMouseEvent* event, const QWidget* widget) {
        if (event->button() != Qt::LeftButton)
            return false;
        const bool clicked = m_pressed && widget->rect().contains(event->position().toPoint());
        m_pressed = false;
        return clicked;
    }

private:
    bool m_pressed = false;
};
