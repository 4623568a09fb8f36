#pragma once

#include "app/browse/TbaseRavloBrowse.h"
#include "review/drivers/ZarvoHandOff.h"
#include "worksheets/drivers/WorksheetDriverStore.h"

class DataSource;
class DbGrid;
class Query;
class TCheckMarkDelegate;

// "Profile Driver Picklist": the drivers of the carrier profile imported into
// the review (PROFILE_DRIVERS), each with its report's vehicles under an
// expanded row. The selected drivers go into a worksheet (their DRDATA rows
// are made as needed), their crashes into the accident register, or to the
// driver licence program.
class TbrwWorksheetPicklist : public TbaseRavloBrowse {
    Q_OBJECT
public:
    explicit TbrwWorksheetPicklist(QWidget* owner = nullptr, bool asMdiChild = true,
                                   bool useMaximized = true);

    // Message boxes and the program start of the hand-off (tests replace them).
    std::function<void(const QString& text, bool warning)> Inform;
    std::function<bool(const QString& text)> Confirm;
    ZarvoStarter StartProgram;

protected:
    void InitBrowse() override;
    // The vehicles follow the list's viewport: it takes its new size only
    // after the window's (a maximized window lays the list out later).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reopens the vehicles of the current row's report.
    void LoadVehicles();
    // Shows or hides the current row's vehicles under it.
    void SetVehiclesExpanded(bool on);
    bool VehiclesExpanded() const;
    // The row whose vehicles are open under it, or -1.
    int ExpandedRow() const;

    void AddSelectedToWorksheet(const QString& flag);
    void acAddToAccExecute();
    void acZarvoExecute();
    // The selected rows as profile drivers.
    QList<ProfileDriver> SelectedProfileDrivers();

    Query* qyVehicles;
    DataSource* dsVehicles;
    DbGrid* wwDBGrid2;
    TCheckMarkDelegate* CheckMarks;
    QAction *acZarvo, *acAddToDQ, *acAddToDrug, *acAddToHOS, *acAddToAcc, *acAddToMnt, *acAddToHm;

    QAction* optionAction(const char* name, const QString& caption, const QString& hint,
                          std::function<void()> handler);
    bool requireSelection();
    void placeVehicles();
    void titleClicked(const QString& fieldName);
    int m_expandedRow = -1;
};

// Registers the picklist as the review window's "TbrwWorksheetPicklist" target.
void RegisterWorksheetPicklist();
