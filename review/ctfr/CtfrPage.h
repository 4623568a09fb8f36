#pragma once

#include <functional>

#include "app/forms/PartWindowPolicy.h"
#include "platform/ui/WindowPage.h"
#include "review/ctfr/CtfrState.h"

// One page of the cargo tank facility window: it builds and owns its
// controls, handles their signals and works on the shared CtfrState. Every
// handler runs through the part windows' error policy (handled).
class CtfrPage : public WindowPage {
    Q_OBJECT
public:
    CtfrPage(CtfrState& state, const char* name, QWidget* parent = nullptr)
        : WindowPage(name, parent), m_state(state) {}

protected:
    // Runs work as a handler of the window: a failure is a plain message
    // over the window (runOrShowError), never a System Error.
    void handled(const std::function<void()>& work) const {
        runOrShowError(m_state.window(), work);
    }

    CtfrState& m_state;
};
