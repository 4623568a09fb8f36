#pragma once

#include <functional>

#include "reports/hours/TrptHoursReport.h"

class QListWidget;
class QGroupBox;
class QLabel;
class ReportRegion;

// "Violations by Driver" of the driver qualification worksheet.
class TrptDQViolationsByDriver : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptDQViolationsByDriver(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    QRadioButton *rbFederal, *rbState;
};

// "Violations by Section #": the worksheet's violations per section with the
// number of drivers checked.
class TrptDQViolationsByViolation : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptDQViolationsByViolation(QWidget* owner = nullptr);
    bool CheckPrerequisites(const QString& revKey) override;
    std::function<void(const QString& text)> ShowInformation;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    QRadioButton *rbFederal, *rbState;
    int m_drivers = 0;
    QVariant m_notApplicable;
};

// "Driver Listing": the review's drivers, a summary line or a detail block each.
class TrptDriverList : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptDriverList(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    // The driver keys parallel to lbDrivers.
    QStringList DriverKeys;
    void LoadDriverList();
    QRadioButton *rbSummary, *rbDetail, *rbAllDrivers, *rbSelectDriver;
    QGroupBox* GroupBox2;
    QListWidget* lbDrivers;
    ReportRegion *rgSummary, *rgDetail;
    QList<ReportLabel*> m_headings;
};

// "All Notes" (or, under the caption "Print Selected Notes", the tagged
// notes): each note's description and its rich text.
class TrptListAllNotes : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptListAllNotes(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
};
