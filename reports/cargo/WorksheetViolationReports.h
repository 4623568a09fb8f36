#pragma once

#include <vector>

#include "reports/hours/TrptHoursReport.h"

// The household goods and hazardous materials worksheet reports: one report
// class, driven by a table of ten report layouts.
namespace WorksheetViolations {

enum class Layout {
    General,      // one block per violation, no groups
    ByViolation,  // items grouped by violation, with a "discovered of checked" total
    ByItem        // violations grouped by item
};

struct Column {
    const char* caption;
    const char* field;
};

struct Spec {
    const char* className;
    const char* title;
    Layout layout;
    // The statement: select list, from list, the answers taken, the joins
    // and the order; the review key condition stands between from and
    // answers.
    QString select, from, answers, joins, order;
    // The group's break field (by violation: SECTION1).
    const char* group;
    // By item: the group header's captions and fields. By violation: the
    // item columns of a line.
    std::vector<Column> columns;
    // The violation date field of a general or by-item line (none: empty).
    const char* violationDate;
    // By violation: the COMPANY_WKS_DATA column with the number of items checked.
    const char* checkedColumn;
};

// The ten report layouts.
const std::vector<Spec>& Specs();
const Spec* SpecOf(const QString& className);
// The report statement of a layout row (review key bound as :REVKEY).
QString Statement(const Spec& spec);
// " discovered of <n> checked"; n is 0 when there is no worksheet row or
// the count is null.
QString DiscoveredOf(const QVariant& checked);

}  // namespace WorksheetViolations

// A household goods or hazardous materials worksheet report, as its
// layout row describes it.
class TrptWorksheetViolations : public TrptHoursReport {
    Q_OBJECT
public:
    TrptWorksheetViolations(const WorksheetViolations::Spec& spec, QWidget* owner = nullptr);
    const WorksheetViolations::Spec& spec() const { return m_spec; }

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    void buildGeneral();
    void buildByViolation();
    void buildByItem();
    const WorksheetViolations::Spec& m_spec;
    // By violation: the number of items checked, read as the data is prepared.
    QVariant m_checked;
};

// Registers the ten reports under their class names.
void RegisterWorksheetViolationReports();
