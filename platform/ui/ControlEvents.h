#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/ui/FieldLink.h"

// What one control does when the focus enters or leaves it, the pointer leaves it, a
// mouse button is pressed on it or a key is pressed in it, attached to that
// control alone: a window wires each control's behaviour where it builds the
// control instead of sorting the events of all its controls in one filter.
//
// The watcher belongs to the window (owner) and watches the control; the
// window removes its watchers (stopAll) before it takes itself apart, so that
// no behaviour runs on a half-destroyed window while focus leaves its
// controls. Focus and pointer moves a message box caused, and the focus going
// into a menu or another window (FieldLink::staysInControl), run nothing: a
// refusal told where a field is left must not leave the field again, and a
// command chosen from a menu is no leaving of the control. Behaviours run in
// the control's own filter order: a watcher attached after the control was
// bound runs before the binding writes the field.
class ControlEvents : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using KeyTest = std::function<bool(const QKeyEvent&)>;
    using EventTest = std::function<bool(const QEvent&)>;

    // The owner's watcher of control, made on first use.
    static ControlEvents& on(QObject* owner, QWidget* control) {
        for (ControlEvents* e : owner->findChildren<ControlEvents*>(Qt::FindDirectChildrenOnly))
            if (e->m_control == control)
                return *e;
        return *new ControlEvents(owner, control);
    }

    // Removes every watcher the owner holds.
    static void stopAll(QObject* owner) {
        for (ControlEvents* e : owner->findChildren<ControlEvents*>(Qt::FindDirectChildrenOnly))
            delete e;
    }

    // Runs when the control takes the focus; the control still sees the event.
    ControlEvents& focusIn(Action run) {
        m_focusIn = std::move(run);
        return *this;
    }
    // Runs when the control loses the focus; the control still sees the event.
    ControlEvents& focusOut(Action run) {
        m_focusOut = std::move(run);
        return *this;
    }
    // Runs when the pointer leaves the control; the control still sees the event.
    ControlEvents& leave(Action run) {
        m_leave = std::move(run);
        return *this;
    }
    // Events for which `which` holds run nothing (for example the focus moves
    // of the control's own drop-down list).
    ControlEvents& skipping(EventTest which) {
        m_skip = std::move(which);
        return *this;
    }
    // Runs on a mouse button's press, which the control then does not see.
    ControlEvents& press(Action run) {
        m_press = std::move(run);
        return *this;
    }
    // Runs on a key press that `which` accepts, which the control then does not see.
    ControlEvents& key(KeyTest which, Action run) {
        m_keyTest = std::move(which);
        m_key = std::move(run);
        return *this;
    }
    // Runs on every other key press; the control still sees the key.
    ControlEvents& typed(Action run) {
        m_typed = std::move(run);
        return *this;
    }
    // Runs when the pointer enters the control; the control still sees the event.
    ControlEvents& enter(Action run) {
        m_enter = std::move(run);
        return *this;
    }
    // Runs on the left mouse button's release, which the control then does not
    // see (a label that acts as a link); other buttons reach the control.
    ControlEvents& release(Action run) {
        m_release = std::move(run);
        return *this;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_control || FieldLink::staysInControl(event, m_control) ||
            (m_skip && m_skip(*event)))
            return false;
        std::optional<FieldLink::LeaveScope> leaving;
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Leave)
            leaving.emplace(event);
        switch (event->type()) {
            case QEvent::FocusIn:
                if (m_focusIn)
                    m_focusIn();
                return false;
            case QEvent::FocusOut:
                if (m_focusOut)
                    m_focusOut();
                return false;
            case QEvent::Leave:
                if (m_leave)
                    m_leave();
                return false;
            case QEvent::MouseButtonPress:
                if (!m_press)
                    return false;
                m_press();
                return true;
            case QEvent::KeyPress:
                if (m_key && m_keyTest(*static_cast<const QKeyEvent*>(event))) {
                    m_key();
                    return true;
                }
                if (m_typed)
                    m_typed();
                return false;
            case QEvent::Enter:
                if (m_enter)
                    m_enter();
                return false;
            case QEvent::MouseButtonRelease:
                if (!m_release ||
                    static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton)
                    return false;
                m_release();
                return true;
            default:
                return false;
        }
    }

private:
    ControlEvents(QObject* owner, QWidget* control) : QObject(owner), m_control(control) {
        control->installEventFilter(this);
    }

    QPointer<QWidget> m_control;
    Action m_focusIn, m_focusOut, m_leave, m_press, m_key, m_typed;
    KeyTest m_keyTest;
    EventTest m_skip;
    Action m_enter, m_release;
};
