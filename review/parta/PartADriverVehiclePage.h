#pragma once

#include <QMap>

#include "platform/ui/WindowPage.h"

class DbEdit;
class DbGrid;
class PartAState;
class QCheckBox;
class QLabel;
class QPushButton;

// The Driver/Vehicle page of Part A: the fleet miles, the driver counts and
// their totals, the vehicle grid over the state's vehicle data with its
// footer of totals, and the power units used in the U.S.
class PartADriverVehiclePage : public WindowPage {
    Q_OBJECT
public:
    PartADriverVehiclePage(PartAState& state, QWidget* parent);

    void shown() override;
    void closing() override;

private:
    struct Tables;

    void build();
    void fill();
    void placeFooters();
    // The footer text of the vehicle grid under a field's column.
    QString vehicleFooter(const QString& field) const;
    void updateDriverTotals();
    void driverCountLeft(DbEdit* sender);
    void vehicleColumnLeft();
    void updateVehicleTotals();
    void addVehicleTypes();
    void removeVehicleType();
    void powerUnitsOnlyClicked();

    PartAState& m_state;
    QMap<QString, QLabel*> m_footers;

    DbEdit *dbeTotFleet, *dbeDrfLocl, *dbeDrfOver, *dbeDrslocl, *dbeDrsOver, *dbeDrLease, *dbeCDL;
    DbEdit *dbePowerUnit, *dbePctPowerUnit;
    QLabel *lblDrLocal, *lblDrBeyond, *lblDrInter, *lblDrIntra, *lblDrTot, *lblRegDr, *lblTotDr,
        *lblTotDrCaption;
    QCheckBox* cbPowerUnit100;
    DbGrid* gdVehicleData;
    QPushButton *SpeedButton1, *SpeedButton2;
};
