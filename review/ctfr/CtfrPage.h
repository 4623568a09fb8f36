#pragma once

#include "platform/ui/WindowPage.h"
#include "review/ctfr/CtfrState.h"

// One page of the cargo tank facility window: it builds and owns its
// controls, handles their signals and works on the shared CtfrState.
class CtfrPage : public WindowPage {
    Q_OBJECT
public:
    CtfrPage(CtfrState& state, const char* name, QWidget* parent = nullptr)
        : WindowPage(name, parent), m_state(state) {}

protected:
    CtfrState& m_state;
};
