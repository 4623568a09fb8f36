#pragma once

#include "reports/ctfr/CtfrReportRules.h"
#include "reports/hours/TrptHoursReport.h"
#include "reports/review/PartLayout.h"

class ReportMemo;
class ReportRegion;

// "Engineering Analysis" of a cargo tank facility review.
class TrptCTFREngrAnalysis : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptCTFREngrAnalysis(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
};

// "Personnel": registered and authorized inspectors, other personnel and
// design certifying engineers, one list after the other.
class TrptCTFRPersonnel : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptCTFRPersonnel(QWidget* owner = nullptr);
    ~TrptCTFRPersonnel() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    bool HasData() override;

private:
    Query *qyReportAI, *qyReportOP, *qyReportDCE;
    std::vector<PartLayout::SubReport> m_lists;
};

// "Worksheet": activities and registration, inspections and tests with the
// procedures left out, repairs and manufacture/assembly findings.
class TrptCTFRWorkSheet : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptCTFRWorkSheet(QWidget* owner = nullptr);
    ~TrptCTFRWorkSheet() override;
    const Ctfr::CtfrWorksheetState& State() const { return m_state; }

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    Query *qyReportInsp, *qyReportCTFRDTL, *qyReportTestProc, *qyReportRepair, *qyReportManufacture;
    PartLayout::SubReport qyReportManType;
    void fill();
    Ctfr::CtfrWorksheetState m_state;
    struct Parts;
    std::unique_ptr<Parts> m;
};
