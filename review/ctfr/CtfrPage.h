#pragma once

#include "platform/ui/WindowPage.h"
#include "review/ctfr/CtfrState.h"

// One page of the cargo tank facility window: it builds and owns its
// controls, handles their signals and works on the shared CtfrState. Its help
// topic is the page's own.
class CtfrPage : public WindowPage {
    Q_OBJECT
public:
    CtfrPage(CtfrState& state, const char* name, int helpContext, QWidget* parent = nullptr)
        : WindowPage(name, parent), m_state(state) {
        setProperty("HelpContext", helpContext);
    }

protected:
    CtfrState& m_state;
};
