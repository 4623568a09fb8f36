#pragma once

#include <QStringList>

#include "platform/db/DbTypes.h"
#include "reports/hours/TrptHoursReport.h"

class QListWidget;

// "On Duty Hours and Violations": each driver's days with their on-duty
// hours, rolling 7- and 8-day totals and the day's violations, printed from
// the work table HRSONDUTY, which every run rebuilds.
class TrptHOSOnDutyViolations : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSOnDutyViolations(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void showEvent(QShowEvent* event) override;

private:
    // The review's drivers, parallel to lbDrivers.
    QStringList DriverKeys;
    // Fills the driver list, or takes the worksheet's driver alone
    // (OnDutyReportDriverKey); runs when the dialog shows.
    void LoadDrivers();
    // The single driver of a run started from the hours worksheet.
    QString SingleDriverKey;
    QRadioButton *rbAllDrivers, *rbSelectDriver;
    QListWidget* lbDrivers;
    void BuildOnDutyTable(const QString& driverCondition, const Params& driverParams);
    bool m_driversLoaded = false;
};
