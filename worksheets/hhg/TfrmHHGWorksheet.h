#pragma once

#include <QPointer>

#include <functional>

#include "app/browse/TbaseRavloBrowse.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class DbGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class Query;
class TDBQuestion;
class TDBQuestions;
class TExplorerBar;
class TExplorerGroup;
class TMainForm;
class TdmHHGWks;

// The shipment list: a shipment that has a loss and damage claim is not
// deleted (the claim would lose its shipment and drop out of every list).
class TbrwHHGShipments : public TbaseRavloBrowse {
    Q_OBJECT
public:
    using TbaseRavloBrowse::TbaseRavloBrowse;

protected:
    void acDeleteExecute() override;
};

// "Household Goods Worksheet": general questions answered once per review,
// the shipments and loss and damage claims checked with a question list
// each, notes and the question maintenance. Answers with a violation key
// become the review's violations when the window closes (rule query
// qySynchRules, counted by the synchroniser).
class TfrmHHGWorksheet : public TSyncForm {
    Q_OBJECT
public:
    explicit TfrmHHGWorksheet(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);
    ~TfrmHHGWorksheet() override;

    void OpenWorksheet(const QString& revKey);
    QString RevKey() const { return m_revKey; }

    // Message boxes (tests replace them): a warning with OK, and a warning
    // with OK and Cancel that answers true for OK.
    std::function<void(const QString&)> Warn;
    std::function<bool(const QString&)> AskOkCancel;

protected:
    void WorksheetClosing() override;

private:
    void BuildWorksheet();
    // Writes the numbers checked and commits.
    void writeNumbersChecked();

    void acShipmentsExecute();
    void acShipmentQuestionsExecute();
    void acGeneralExecute();
    void acLossDamageExecute();
    void acLossDamageQuestionsExecute();
    void acNotesExecute();
    void acQuestionsAnswersExecute();
    void acEditShipmentExecute();
    void acEditLossDamageExecute();
    void runReport(const char* className, int container);

    // The category menu: choosing a caption filters the shipment questions.
    void ChooseCategory(const QString& caption);
    // The answer changed handler of a question container (claims: the loss
    // and damage container).
    void QuestionModified(TDBQuestion* panel, bool claims);
    // Removes answers of shipments that are gone (see hhg::store).
    void CleanUpAnswers();

    // The window's own data: one data module for shipments and claims, the
    // questions and answers of both containers, the note and the rule query.
    TdmHHGWks* dmHHGWks = nullptr;
    Query *qyShipments = nullptr, *qyLossDamage = nullptr;
    Query *qyShipmentQuestions, *qyLossDamageQuestions, *qyShipmentAnswers, *qyLossDamageAnswers,
        *tbNotes, *qySynchRules;
    DataSource *dsShipments, *dsLossDamage, *dsShipmentQuestions, *dsLossDamageQuestions,
        *dsShipmentAnswers, *dsLossDamageAnswers, *dsNotes;

    wks::TWorksheetFrame Frame;
    TExplorerBar* ExplorerBar;
    TExplorerGroup *grpSections, *grpTools, *grpReports, *grpSummary, *grpSystemMessage,
        *grpNavigation;
    QLabel *lblSummaryName, *lblSummaryNumber, *lblSummaryDate, *lblSystemMessage;
    QLabel* pnlTitle;
    QStackedWidget* pcWorksheet;
    QWidget *tsShipments, *tsShipmentQuestions, *tsGeneral, *tsLossDamage, *tsLossDamageQuestions,
        *tsNotes, *tsQuestionsAnswers;
    DbGrid *grdShipments, *grdLossDamage;
    TDBQuestions *DBQuestions1, *DBQuestions2;
    QCheckBox *CheckBox1, *CheckBox2;
    QToolButton* tbCategory;
    QMenu* pmCategories;
    QLineEdit *edNumShipmentsChecked, *edNumLossDmgChecked;
    // Closed (and gone) when the window closes; a close that failed after
    // that leaves the window without them, and a second close skips them.
    QPointer<TMainForm> frmNotes;
    QPointer<TbaseRavloBrowse> brwHHGGeneralQuestions, brwHHGShipments, brwHHGLossDamage,
        brwHHGQuestionsAnswers;
    QAction *acShipments, *acShipmentQuestions, *acGeneral, *acLossDamage, *acLossDamageQuestions,
        *acNotes, *acQuestionsAnswers, *acRptGeneral, *acRptShipmentsByViolation,
        *acRptViolationsByShipment, *acRptLossDamageByViolation, *acRptViolationsByLossDamage,
        *acExit, *acEditShipment, *acEditLossDamage;

    void buildWindow();
    void showPage(QWidget* page, const QString& title);
    void showSummary(bool claims);
    void updateSummary();
    void updateReportCommands();
    void openAnswers(bool claims);
    void saveAnswers(bool claims);
    bool onPage(bool claims) const;
    // Reloads a container's answers; the answer changed handler ignores the
    // panels refreshing themselves meanwhile.
    void reloadAnswers(bool claims);
    QString currentShipmentKey(bool claims) const;

    QString m_revKey;
    bool m_asked[2] = {false, false};
    bool m_built = false;
    bool m_reloading = false;
};

// Registers the worksheet as a review target.
void RegisterHHGWorksheet();
