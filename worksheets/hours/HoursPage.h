#pragma once

#include <QMessageBox>

#include "platform/ui/WindowPage.h"
#include "worksheets/hours/HoursState.h"

// One page of the hours worksheet: it builds and owns its controls, handles
// their signals and reads and changes the shared HoursState. The window's
// PageNavigator drives it through WindowPage's steps (opened, shown,
// chosen, canLeave, left, closing); the window never calls a page of its own
// kind.
class HoursPage : public WindowPage {
    Q_OBJECT
public:
    HoursPage(HoursState& state, const char* name, QWidget* parent = nullptr)
        : WindowPage(name, parent), m_state(state) {}

protected:
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) const {
        return m_state.ask(icon, text, buttons);
    }

    HoursState& m_state;
    bool m_filling = false;  // the program is changing the page's controls
};
