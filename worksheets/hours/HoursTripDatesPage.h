#pragma once

#include "worksheets/hours/HoursPage.h"

class DataSource;
class DbGrid;
class Query;

// "DQ Violation Dates": the trip dates of the loaded driver's driver
// qualification findings, editable in place.
class HoursTripDatesPage : public HoursPage {
    Q_OBJECT
public:
    HoursTripDatesPage(HoursState& state, QWidget* parent = nullptr);

    // Posts a pending edit and opens the loaded driver's dates.
    void shown() override;

private:
    void build();

    Query* qyDQTripDates;
    DataSource* dsDQTripDates;
    DbGrid* wwDBGrid1;
};
