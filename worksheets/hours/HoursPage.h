#pragma once

#include <QStackedWidget>
#include <QWidget>

#include "worksheets/hours/HoursState.h"

// One page of the hours worksheet: it builds and owns its controls, handles
// their signals and reads the shared HoursState. The window shows the pages,
// asks canLeave() before it switches away and tells a page when it is shown.
class HoursPage : public QWidget {
    Q_OBJECT
public:
    HoursPage(HoursState& state, const char* name, QWidget* parent = nullptr)
        : QWidget(parent), m_state(state) {
        setObjectName(QLatin1String(name));
    }

    // Whether the user may leave the page; a page that refuses says why.
    virtual bool canLeave() { return true; }
    // The window leaves the page (after canLeave agreed).
    virtual void leave() {}

protected:
    // Whether the window shows this page now.
    bool isCurrent() const {
        const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
        return stack && stack->currentWidget() == this;
    }
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) const {
        return m_state.ask(icon, text, buttons);
    }

    HoursState& m_state;
    bool m_filling = false;  // the program is changing the page's controls
};
