#pragma once

#include "worksheets/hours/HoursPage.h"

// "All Drivers" (every driver of the review, where drivers are marked for
// the worksheet) or "Worksheet Drivers" (the worksheet's drivers, for
// removal). Leaving All Drivers may have changed the start page's list.
class HoursDriversPage : public HoursPage {
    Q_OBJECT
public:
    enum Kind { AllDrivers, WorksheetDrivers };
    HoursDriversPage(HoursState& state, Kind kind, QWidget* parent = nullptr);

    // Embeds the list.
    void opened() override;
    // All Drivers: the loaded driver is saved first (not when it shows
    // already). Worksheet Drivers: the list refuses deleting the driver
    // chosen on the start page and reads the drivers again.
    bool chosen() override;
    // All Drivers: tells the start page to read its drivers again.
    void left() override;

private:
    Kind m_kind;
    QWidget* m_list = nullptr;
};
