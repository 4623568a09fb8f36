#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

#include "platform/db/DbTypes.h"
#include "reports/hours/TrptHoursReport.h"

class QListWidget;

// "On Duty Hours and Violations": each driver's days with their on-duty
// hours, rolling 7- and 8-day totals and the day's violations, printed from
// the work table HRSONDUTY, which every run leaves holding the printed rows
// alone.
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
    // The chosen drivers' days in order (DRKEY, CKDAY, SF, ONDUTY, RESET,
    // the false-log kind, the form-and-manner total).
    QList<QVariantList> DayRows(const QString& driverCondition, const Params& driverParams);
    // The rows HRSONDUTY holds for those days: a value for each of its
    // columns, in the table's order.
    QList<QVariantList> OnDutyRows(const QList<QVariantList>& days);
    // Leaves HRSONDUTY holding those rows and no other, writing only the rows
    // that differ from what it holds.
    void StoreOnDutyRows(const QList<QVariantList>& rows);
    bool m_driversLoaded = false;
};
