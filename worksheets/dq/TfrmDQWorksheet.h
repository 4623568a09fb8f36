#pragma once

#include <QPointer>

#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class DbGrid;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class Query;
class TDBQuestion;
class TDBQuestions;
class TExplorerBar;
class TExplorerGroup;
class TMainForm;
class TbaseRavloBrowse;
class TbrwDrivers;
class TbrwWorksheetDrivers;

// "Driver Qualification Worksheet": for every driver of the review in the
// worksheet, the qualification questions and their answers. Violation
// answers become the review's violations when the window closes (rule query
// qySyncViols, counted by the synchroniser).
class TfrmDQWorksheet : public TSyncForm {
    Q_OBJECT
public:
    explicit TfrmDQWorksheet(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);
    ~TfrmDQWorksheet() override;

    void OpenWorksheet(const QString& revKey);
    QString RevKey() const { return m_revKey; }

    // Shows a warning with an OK button (tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    void WorksheetClosing() override;

private:
    void BuildWorksheet();

    // Side bar and driver list commands.
    void acWorksheetDriversExecute();
    void acQuestionsExecute();
    void acNotesExecute();
    void acQuestionsAnswersExecute();
    void acAllDriversExecute();
    void acViolationsByDriverExecute();
    void acDriversByViolationExecute();
    void acMarkExecute(bool mark);
    void acEditDriverExecute();
    void acDQDriversExecute();

    // The categories of the current driver's type offered by the drop-down
    // ("All" first); chooses one of them and filters the panels.
    QStringList CategoryItems() const;
    void ChooseCategory(const QString& caption);
    void ApplyDriverCategories();
    // The trip date checks of a panel whose answer changed.
    void CheckTripDate(TDBQuestion* panel);

    Query *qyDrivers, *qyAllDrivers, *qyDQWorksheet_Questions, *qyDQWorksheet_Answers, *tbNotes,
        *qySyncViols;
    DataSource *dsDrivers, *dsAllDrivers, *dsQuestions, *dsAnswers, *dsNotes;

    wks::TWorksheetFrame Frame;
    TExplorerBar* ExplorerBar;
    TExplorerGroup *grpSections, *grpTools, *grpReports, *grpSystemMessage, *grpNavigation,
        *grpDriverSummary;
    QLabel *lblSummaryName, *lblSummaryHire, *lblSummaryType, *lblSummaryBirth;
    QLabel* pnlTitle;
    QStackedWidget* pcWorksheet;
    QWidget *tsWorksheetDrivers, *tsQuestions, *tsDrivers, *tsNotes, *tsQuestionsAnswers,
        *tsDQDrivers;
    DbGrid* grdQuestionDrivers;
    TDBQuestions* dbQuestions;
    QToolButton* cbCategory;
    QMenu* mnuCategory;
    QCheckBox* cbKeepExpanded;
    // Closed (and gone) when the window closes; a close that failed after
    // that leaves the window without them, and a second close skips them.
    QPointer<TMainForm> frmNotes;
    QPointer<TbaseRavloBrowse> brwQuestionsAnswers;
    // The review's drivers (Drivers page) and the worksheet's own (Worksheet
    // Drivers page).
    QPointer<TbrwDrivers> frmDriverList;
    QPointer<TbrwWorksheetDrivers> brwWorksheetDrivers;
    QAction *acWorksheetDrivers, *acQuestions, *acNotes, *acQuestionsAnswers, *acAllDrivers,
        *acViolationsByDriver, *acDriversByViolation, *acExit, *acMark, *acUnmark, *acEditDriver,
        *acDQDrivers;

    void buildWindow();
    QWidget* addPage(const char* name);
    void showPage(QWidget* page, const QString& title, bool summary);
    void saveAnswers();
    void openAnswers();
    // The review's drivers of the worksheet, read when first needed.
    Query& drivers();
    void updateSummary();
    void updateReportCommands();
    void setCategoryItems(const QStringList& categories);
    bool onQuestions() const;

    QString m_revKey;
    QString m_category = QStringLiteral("All");
    bool m_built = false;
};

// Registers the worksheet as a review target.
void RegisterDQWorksheet();
