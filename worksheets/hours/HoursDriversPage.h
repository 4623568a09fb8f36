#pragma once

#include "worksheets/hours/HoursPage.h"

// "All Drivers" (every driver of the review, where drivers are marked for
// the worksheet) or "Worksheet Drivers" (the worksheet's drivers, for
// removal). Leaving either may have changed the start page's list.
class HoursDriversPage : public HoursPage {
    Q_OBJECT
public:
    enum Kind { AllDrivers, WorksheetDrivers };
    HoursDriversPage(HoursState& state, Kind kind, QWidget* parent = nullptr);

    // Embeds the list (at opening).
    void Open();
    // Before it is shown: the worksheet's list refuses deleting the driver
    // chosen on the start page, and reads the drivers again.
    void Refresh();
    // Tells the start page to read its drivers again.
    void leave() override;

private:
    Kind m_kind;
    QWidget* m_list = nullptr;
};
