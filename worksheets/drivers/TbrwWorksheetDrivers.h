#pragma once

#include "review/drivers/TbrwDrivers.h"

// "Worksheet Drivers": the drivers of one worksheet, embedded in that
// worksheet under the name that tells which (see WorksheetDriverLists()).
// Delete takes the selected drivers out of the worksheet only, clearing the
// worksheet's data about them; they stay in the review.
class TbrwWorksheetDrivers : public TbrwDrivers {
    Q_OBJECT
public:
    explicit TbrwWorksheetDrivers(QWidget* owner = nullptr, bool asMdiChild = false,
                                  bool useMaximized = false);

    // Names the list after its worksheet and shows it embedded in parent
    // with the worksheet's dataset of a TdmDrgWks of its own.
    void ShowForWorksheet(const QString& windowName, QWidget* parent);

    void acDeleteExecute() override;
    void RemoveFromWorksheet(const QString& flag);

    // Set by the hours worksheet while a driver is selected on its start page.
    bool DriverSelectedOnStartPage = false;
};
