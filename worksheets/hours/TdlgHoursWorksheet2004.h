#pragma once

#include "worksheets/hours/OnDutyReportDriverKey.h"

#include <QHash>
#include <QList>

#include "worksheets/sync/TSyncForm.h"

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class PageNavigator;
class Query;
class TExplorerBar;
class HoursState;

// "Hours of Service Worksheet": one hours driver of the review at a time, its
// start questions and review periods, the hours grid with the day findings,
// notes, driver lists and the hours reports. Each page is a class of its own
// (HoursStartPage, HoursGridPage, ...) deriving HoursPage that owns its
// controls; what they share is HoursState. The window declares its pages as
// one table of page commands, which its PageNavigator takes and runs over
// the pages' steps; the window keeps the reports, opening and closing, and
// the synchronisation's counts; it never calls a page of its own kind.
namespace falselogs {
struct HosRuleColumns;
}

class TdlgHoursWorksheet2004 : public TSyncForm {
    Q_OBJECT
public:
    explicit TdlgHoursWorksheet2004(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);
    ~TdlgHoursWorksheet2004() override;

    virtual void OpenWorksheet(const QString& revKey);
    // Stores the pages' pending edits (Number Checked), saves the driver and
    // commits; false (with the failure shown) when a number is refused or
    // the driver could not be saved.
    bool SaveAll();
    // What the pages share: the loaded driver's data, the review and choices;
    // the worksheet's message boxes, dialogs and "today" (tests replace them
    // there).
    HoursState& state() { return *m_state; }
    // Loads the rules a close synchronises with: those HOS_VIOLATIONS gives
    // for the review, with their stored counts and counters, the review's
    // drivers read once.
    void LoadClosingRules();

protected:
    bool WorksheetCanClose() override;
    QString FieldNameTable(const TSyncObject& rule) const override;
    void ComputeNewCounts(TSyncObject& rule) override;
    QList<TableCount> CountTableExpressions(const QString& table) override;
    QString CountTableGroup(const QString& table) const override;
    bool WorksheetHasViolation(const TSyncObject& rule) override;
    void WorksheetClosing() override;

private:
    void buildWindow();
    void runReport(int index);
    void updateTitle();
    void updateReportCommands();
    // Reads the rounding and the False page's order into the state.
    void readSettings();
    void writeSettings();
    bool hasHoursViolation(const TSyncObject& rule, const falselogs::HosRuleColumns& columns);
    // Discovered, drivers in violation, drivers checked and the hours
    // drivers' discovered of the rule's counters.
    QStringList counters(const TSyncObject& rule, const falselogs::HosRuleColumns& columns);
    QStringList driverCounts(const QList<TableCount>& counts, const QString& revKey,
                             bool keptFirst);
    static QList<TableCount> counterExpressions(const falselogs::HosRuleColumns& columns);
    bool m_rulesLoadedToClose = false;
    // Each rule's counters as the close read them with the rules, taken once
    // (a close decides a rule from its counts and then from whether the
    // review has its violation); emptied as the rules are read again.
    QHash<const TSyncObject*, QStringList> m_closeCounters;
    // While LoadClosingRules reads the stored counts.
    bool m_buildingRules = false;

    HoursState* m_state;
    TExplorerBar* ExplorerBar;
    QLabel* SectionTitlePanel;
    QStackedWidget* PageControl1;
    // Every command of the explorer bar runs through it: only once the page
    // shown agrees to be left, so that no command fills, saves or prints
    // past a page's refusal (the page has said why; the user stays on it).
    PageNavigator* m_navigator;
    QPushButton* btnClose;
    QAction* acExit;
    QList<QAction*> m_reportActions;
    bool m_opened = false;
};

// Registers the worksheet as a review target.
void RegisterHoursWorksheet();
