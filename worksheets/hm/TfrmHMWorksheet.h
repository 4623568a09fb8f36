#pragma once

#include <QPointer>

#include <functional>

#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class QAction;
class QLabel;
class QLineEdit;
class QStackedWidget;
class Query;
class TExplorerBar;
class TExplorerGroup;
class TMainForm;
class TbaseRavloBrowse;

// "Hazardous Materials Worksheet": the general program questions answered
// once per review, the shipping papers and training records checked (each
// tied to an HM employee, with their questions), the worksheet's employees
// and notes. Answers "T" become the review's violations when the window
// closes (rule query qySynchRules, counted by the synchroniser).
class TfrmHMWorksheet : public TSyncForm {
    Q_OBJECT
public:
    explicit TfrmHMWorksheet(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);

    void OpenWorksheet(const QString& revKey);
    QString RevKey() const { return m_revKey; }

    // A warning with OK (tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    void WorksheetClosing() override;

private:
    void BuildWorksheet();
    // Writes the numbers checked and commits.
    void writeNumbersChecked();

    void acGeneralExecute();
    void acShippingPapersExecute();
    void acTrainingExecute();
    void acWorksheetDriversExecute();
    void acAllDriversExecute();
    void acNotesExecute();
    // The guarded Add and Edit of the shipping paper (papers) and training
    // lists: refused while the list's number checked is below 1.
    void GuardedAdd(bool papers);
    void GuardedEdit(bool papers);

    Query *qyHMDrData, *qyHMLookup, *tbNotes, *qySynchRules;
    DataSource* dsNotes;
    wks::TWorksheetFrame Frame;
    TExplorerBar* ExplorerBar;
    TExplorerGroup *grpSections, *grpTools, *grpReports, *grpSystemMessage, *grpNavigation;
    QLabel *pnlTitle, *lblSystemMessage;
    QStackedWidget* pcWorksheet;
    QWidget *tsGeneral, *tsShippingPapers, *tsTraining, *tsWorksheetDrivers, *tsAllDrivers,
        *tsNotes;
    QLineEdit *edNumShippingPapersChecked, *edNumTrainingRecordsChecked;
    // Closed (and gone) when the window closes; a close that failed after
    // that leaves the window without them, and a second close skips them.
    QPointer<TMainForm> frmNotes;
    QPointer<TbaseRavloBrowse> brwHMGeneral, brwHMWorksheetDrivers, brwShippingPapers, brwTraining,
        brwHMDriverList;
    QAction *acGeneral, *acShippingPapers, *acTraining, *acWorksheetDrivers, *acNotes,
        *acAllDrivers, *acRptGeneralViolations, *acRptShippingPapersByViolation,
        *acRptViolationsByShippingPaper, *acRptTrainingByViolation, *acRptViolationsByTraining,
        *acExit;

    void buildWindow();
    void reloadEmployees();
    bool employeeSection(bool papers);
    void updateReportCommands();
    void guardList(TbaseRavloBrowse* list, bool papers);

    QString m_revKey;
    bool m_built = false;
};

// Registers the worksheet as a review target.
void RegisterHMWorksheet();
