#pragma once

#include <memory>

#include "platform/db/DbTypes.h"
#include "platform/report/ReportDatasetCursor.h"
#include "reports/hours/TrptHoursReport.h"
#include "reports/review/PartLayout.h"

class QComboBox;
class QLabel;
class QListWidget;
class ReportRowsCursor;

// "Violation Summary": per violation type the violation and checked records
// and drivers from the DRDATA counters of one rule set, then per driver.
class TrptHoursOfServiceViolations : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHoursOfServiceViolations(QWidget* owner = nullptr);

    // Sets the review's null small-integer DRDATA counters to 0.
    static void ZeroNullDriverCounters(const QString& revKey);
    // The select of the summary: one part per HOS_VTYPES row whose code
    // names existing counter columns; values bound in params.
    static QString SummarySql(const QString& revKey, const QString& suffix, Params& params);

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    QRadioButton *rbFederal, *rbState;
    PartLayout::SubReport qyDetail;
};

// "Violations by Type": the day violations listed under each type.
class TrptHOSHrsViol : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSHrsViol(QWidget* owner = nullptr);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    bool HasData() override;
    void showEvent(QShowEvent* event) override;

private:
    QStringList ViolTypes;  // parallel to lbViolTypes
    void LoadTypes();
    QComboBox *cbxRptType, *cbxSF;
    QRadioButton *rbAllTypes, *rbSelectedTypes;
    QListWidget* lbViolTypes;
    QLabel* lblInfo;
    QString dataConditions(Params& params) const;
    PartLayout::SubReport qyData;
    bool m_typesLoaded = false;
};

// "Severity": per type the violations graded by how far their hours exceed
// the type's allowance, for the federal and/or the state rules.
class TrptHOSSeverity : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptHOSSeverity(QWidget* owner = nullptr);
    ~TrptHOSSeverity() override;

protected:
    void PrepareData() override;
    void ApplyOutput() override;

private:
    // The graded rows: DESCRIPTION, VTYPE, ALASKA, Fed1..Fed5, FedTotal, St1..St5, StTotal.
    QList<QVariantMap> Summary;
    QRadioButton *rbFederal, *rbState, *rbFedState;
    struct Table {
        class ReportSubReport* element = nullptr;
        std::unique_ptr<ReportRowsCursor> cursor;
    };
    void buildTable(Table& t, const QString& title, const QString& prefix, double top);
    Table m_federal, m_state;
};
