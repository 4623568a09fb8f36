#pragma once

#include "worksheets/hours/HoursPage.h"

class DataSource;
class DbGrid;
class Query;

// "DQ Violation Dates": the trip dates of the loaded driver's driver
// qualification findings, editable in place. A date typed is stored when the
// page is left and before every save (HoursState::SaveAll), the worksheet's
// close among them; a refused one is said and keeps the user on the page.
class HoursTripDatesPage : public HoursPage {
    Q_OBJECT
public:
    HoursTripDatesPage(HoursState& state, QWidget* parent = nullptr);

    // Stores a pending edit and opens the loaded driver's dates.
    void shown() override;
    // Stores a pending edit; false (said why) when it is refused.
    bool canLeave() override;

private:
    void build();
    // Stores what was typed in the grid (its open editor's text too) and
    // commits; false (said why) when the database refuses it.
    bool StoreDates();

    Query* qyDQTripDates;
    DataSource* dsDQTripDates;
    DbGrid* wwDBGrid1;
};
