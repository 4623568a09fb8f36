#pragma once

#include "platform/ui/WindowPage.h"

class PartAState;

// The Address page of Part A: the review's address window, embedded, opened
// on the review when the page is made and closed (which saves it) when the
// window closes. The state names it, so that the window saves, validates
// and locates through it.
class PartAAddressPage : public WindowPage {
    Q_OBJECT
public:
    PartAAddressPage(PartAState& state, QWidget* parent);

    void closing() override;

private:
    PartAState& m_state;
};
