#pragma once

#include "reports/hours/TrptHoursReport.h"
#include "reports/review/PartLayout.h"

class ReportRegion;

// "Violations Summary" of the drug and alcohol worksheet: the violations as
// a list of sections, or per violation with each driver's trip date and
// counts.
class TrptDrugViolationsSummary : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptDrugViolationsSummary(QWidget* owner = nullptr);
    ~TrptDrugViolationsSummary() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    QRadioButton *rbSummary, *rbDetail;
    PartLayout::SubReport qySummary, qyDetail;
};

// "Worksheet Report" of the drug and alcohol worksheet: section by section
// (program, random testing, pre-employment, post accident, positive or
// refused, reasonable suspicion), or every answer and driver finding in
// detail.
class TrptDrugAlcoholViolationSummary : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptDrugAlcoholViolationSummary(QWidget* owner = nullptr);
    ~TrptDrugAlcoholViolationSummary() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    QRadioButton *rbSummary, *rbDetail;
    struct Section {
        QString query;
        PartLayout::SubReport violations;
        ReportRegion* none = nullptr;
    };
    void buildSummary();
    void buildDetail();
    void addSection(ReportElementOwner& owner, Section& section, const QString& heading, double top,
                    bool comments, bool lineUnderNone);

    PartLayout::SubReport qyData, qyDetailData, qyAnswers, qyFindings;
    std::vector<std::unique_ptr<Section>> m_sections;
};
