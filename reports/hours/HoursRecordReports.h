#pragma once

#include <QDate>
#include <array>

#include "platform/report/ReportDatasetCursor.h"
#include "reports/hours/HoursReportRules.h"
#include "reports/hours/TrptHoursReport.h"
#include "reports/review/PartLayout.h"

class QComboBox;
class ReportRegion;

// "Form & Manner Violations": the driver days whose record of duty status
// lacks required items, with the items named.
class TrptHOSFormAndManner : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSFormAndManner(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
};

// "False RODS Violations": the days checked for false logs, one line or
// several per day, with federal and state totals.
class TrptHOSFalsifications : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSFalsifications(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    HoursRules::FalseLogCounts FalseLogCounts;
    QRadioButton *rbOneLine, *rbMultiLines, *rbFederal, *rbState, *rbBoth;
    QComboBox* cbInclude;
    QString conditions() const;
    PartLayout::SubReport qyReportOneLine, qyReportMulti;
    ReportLabel* lbTotals[8];
};

// "DVIR Violations Report": the vehicle inspection report violations in five
// sections and the federal and state totals of the DRDATA counters.
class TrptHOSDVIRViolation : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSDVIRViolation(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    HoursRules::DvirCounts DvirCounts;
    // The day the 90-day mark is counted from: the review date, so that
    // reprinting an old review keeps its marks (today for a review without one).
    QDate ReviewDate;
    struct Section {
        PartLayout::SubReport sub;
        ReportLabel* none = nullptr;
        QString kind;
    };
    std::array<Section, 5> m_sections;
    ReportLabel* m_totals[2][5][4];
};
