#pragma once

#include <array>
#include <functional>

#include "reports/auditstatus/AuditStatusRules.h"
#include "reports/framework/TdlgBaseReport.h"

class QCheckBox;
class QDateEdit;
class QListWidget;
class QStackedWidget;

// "Safety Audit Status": every safety audit of the database with its type,
// location, result and status, filtered and sorted as the user chooses, with
// totals per category. It belongs to no review; the main window's command
// opens it.
class TrptSaftyAuditStatus : public TdlgBaseReport {
    Q_OBJECT
public:
    explicit TrptSaftyAuditStatus(QWidget* owner = nullptr);
    ~TrptSaftyAuditStatus() override;

    // The counts of the last run (-1 for an entry not checked).
    AuditStatus::Totals AuditStatusTotals{};

    // The file dialog of the folder button ("New File Name"); returns the
    // chosen name, empty when cancelled. A test may replace it.
    std::function<QString(const QString& current)> ChooseFileName;

protected:
    void PrepareData() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SelectFolder() override;
    // Tells why nothing can be listed (a category with nothing checked);
    // false when the choice is sound.
    bool RefuseRun() override;
    void showEvent(QShowEvent* event) override;

private:
    // "Filter Options".
    QWidget* tabFilter;
    QListWidget *clbType, *clbLocation, *clbResult, *clbStatus;
    // "Options".
    QCheckBox* cbDateRange;
    QDateEdit *dpFrom, *dpTo;
    QRadioButton *rbRevDate, *rbCarrier, *rbNvrNum, *rbStatus;
    QCheckBox* cbRecent;

    // The choices of the dialog as they stand.
    AuditStatus::Filter CurrentFilter() const;
    // The check list of a category.
    QListWidget* CheckList(AuditStatus::Category c) const;
    void CountAuditTotals();
    void buildFilterPage();
    void buildOptionsPage();
    void buildBands();
    void FormShow();
    // Counts the totals and fills the header texts as each printing starts,
    // also for the runs that skip ApplyOutput (PDF file, preview, print).
    void fillHeader();
    void cbDateRangeClick();

    QStackedWidget* m_rangeCover;
    AuditStatus::Filter m_filter;  // of the current run
    ReportLabel *lbDates, *lbTypeFilter, *lbLocationFilter, *lbResultFilter, *lbStatusFilter;
    // Headings and line texts of the four columns that follow the sort.
    std::array<ReportLabel*, 4> m_headings{}, m_cells{};
    ReportLabel *edResult, *edUploadDate, *edType, *edLocation;
};
