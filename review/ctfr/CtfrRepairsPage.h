#pragma once

#include "review/ctfr/CtfrPage.h"

// "Repairs": whether the facility welds on tanks, its quality control
// procedures and the tests performed after repairs (the R/P detail row).
class CtfrRepairsPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrRepairsPage(CtfrState& state, QWidget* parent = nullptr);
};
