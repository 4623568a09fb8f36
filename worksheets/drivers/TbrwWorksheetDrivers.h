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
    // Shows the list whose button bar offers Delete, which takes the selected
    // drivers off the worksheet: the buttons of search, edit, add (unless
    // addButton) and range selection hidden, their pop-up items and keys
    // kept; the option bar without the "add to" command of this worksheet.
    void ShowForRemoval(const QString& windowName, QWidget* parent, bool addButton = false);
    // Shows the worksheet's own list, keyed by DRKEY and REVKEY, with its
    // worksheet flag column hidden and without the "add to worksheet"
    // commands: every driver shown is in the worksheet already.
    void ShowOwnDrivers(const QString& windowName, QWidget* parent, const QString& flagColumn,
                        const QString& caption);

    // Set by the hours worksheet while a driver is selected on its start page.
    bool DriverSelectedOnStartPage = false;

protected:
    void acDeleteExecute() override;

private:
    void RemoveFromWorksheet(const QString& flag);
    // The "add to" command of a worksheet flag; null for an unknown flag.
    QAction* addToAction(const QString& flag) const;
};

namespace wks {

// "Drivers": every driver of the review, embedded in page under name, with
// the interview check box; its commands become the window's too. It reads
// the drivers when its page shows (ReadWhenShown).
TbrwDrivers* EmbedAllDrivers(QWidget* window, QWidget* page, const char* name,
                             TbaseRavloBrowse::TDataModuleClass module);

}  // namespace wks
