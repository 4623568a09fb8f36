#pragma once

#include <QPointer>

#include <functional>

#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class DbRadioGroup;
class QAction;
class QGroupBox;
class QLabel;
class QStackedWidget;
class Query;
class RecordNote;
class TExplorerBar;
class TExplorerGroup;
class TbaseRavloBrowse;
class TbaseRavloDialog;
class TdlgTestingCalculator;

// "Drug & Alcohol Worksheet": the carrier's controlled-substance and alcohol
// testing programme: programme and random questions with their counts, the
// findings per driver (pre-employment, reasonable suspicion, post-accident,
// positive or refused tests), the random testing calculator and a note. On
// close the calculator row of the random driver is written and the findings
// become the review's violations (rules from DRUGWKS_RULES).
class TdlgDrugWorksheet : public TSyncForm {
    Q_OBJECT
public:
    explicit TdlgDrugWorksheet(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);

    void OpenWorksheet(const QString& revKey);
    QString RevKey() const { return m_revKey; }

    // Writes the random driver's calculator row (type "C") from the
    // calculator's "Status" row; commits retaining. A step of closing, kept
    // callable: writing it twice keeps one row.
    void ComputeCalculatorRow();

    // A warning with OK (tests replace it; the calculator uses it too).
    std::function<void(const QString&)> Warn;

protected:
    void WorksheetClosing() override;
    bool HasFurtherActions() override;
    void WriteFurtherActions() override;
    bool WritesFurtherActions() const override { return true; }

private:
    void BuildWorksheet();

    // The side bar's sections.
    void acProgramExecute();
    void acRandomExecute();
    void acCalculatorExecute();
    void acPreEmploymentExecute();
    void acSuspicionExecute();
    void acPostAccidentExecute();
    void acPositiveRefusedExecute();
    void acWorksheetDriversExecute();
    void acNotesExecute();
    void acAllDriversExecute();
    void acViolationsSummaryExecute();
    void acWorksheetReportExecute();

    // Deletes the findings of drivers who left the worksheet; commits retaining.
    void RemoveFindingsOfDriversWhoLeft();

    Query *qyDrivers, *tbDrugData, *qyRules;
    DataSource *dsDrivers, *dsDrugData;
    RecordNote* Note;
    TdlgTestingCalculator* Calculator = nullptr;

    wks::TWorksheetFrame Frame;
    TExplorerBar* ExplorerBar;
    TExplorerGroup *grpSections, *grpTools, *grpReports, *grpSystemMessage, *grpNavigation;
    QLabel *pnlTitle, *lblSystemMessage;
    QStackedWidget* pcWorksheet;
    QWidget *tsProgram, *tsRandom, *tsCalculator, *tsPreEmployment, *tsSuspicion, *tsPostAccident,
        *tsPositiveRefused, *tsWorksheetDrivers, *tsAllDrivers, *tsNotes;
    QWidget *pnlCompany, *pnlCalculator;
    DbCheckBox *cbProgram, *cbQuarterlyReports, *cbRandom;
    QGroupBox *gbSpecimens, *gbProgramQuestions, *gbRandomQuestions, *gbCalculator, *gbDriver;
    DbEdit *edTotalPositive, *edMarijuana, *edCocaine, *edOpiates, *edPhencyclidine,
        *edAmphetamines;
    DbRadioGroup *rgTestingDoneBy, *rgSelectionPeriod, *rgThirdPartyAdmin;
    DbLookupComboBox* lcbRandomDriver;
    DbDateEdit* dtRandomTripDate;
    // Closed (and gone) when the window closes; a close that failed after
    // that leaves the window without them, and a second close skips them.
    QPointer<TbaseRavloBrowse> brwDrugDriverList, brwPositiveRefused, brwPostAccident, brwSuspicion,
        brwPreEmployment, brwProgramQuestions, brwRandomQuestions, brwDrugWorksheetDrivers;
    QAction *acProgram, *acRandom, *acCalculator, *acPreEmployment, *acSuspicion, *acPostAccident,
        *acPositiveRefused, *acWorksheetDrivers, *acNotes, *acAllDrivers, *acViolationsSummary,
        *acWorksheetReport, *acExit;

    void buildWindow();
    void buildCompanyPage();
    void buildRandomPage();
    void buildCalculatorPage();
    void openDataRow();
    void embedLists();
    TbaseRavloBrowse* embedFindingList(QWidget* page, const char* name, const QString& caption,
                                       const char* dataset,
                                       std::function<TbaseRavloDialog*(QWidget*)> dialog,
                                       const QStringList& checkBoxes, bool hideTestType = false);
    TbaseRavloBrowse* embedQuestionList(QWidget* parent, const char* name, const QString& caption,
                                        const char* dataset, bool readWhenShown = false);
    // Commit retaining, the drivers read again, the programme questions and
    // the system message as the drivers allow.
    void sectionChanged();
    void updateDriverState();
    void findingSection(TbaseRavloBrowse* list, QWidget* page, const QString& title,
                        const char* type);
    static void refreshDriverLists(TbaseRavloBrowse* list);
    void updateReportCommands();
    void postEdits();

    // Field reactions of the DRUGWKS_DATA row.
    void programChanged();
    void randomChanged();
    void testingDoneByChanged();
    void selectionPeriodChanged();
    void totalPositiveChanged();

    QString m_revKey;
    bool m_built = false;
    int m_maxPositive = -1;  // the substances' largest value; -1 none
};

// Registers the worksheet as a review target.
void RegisterDrugWorksheet();
