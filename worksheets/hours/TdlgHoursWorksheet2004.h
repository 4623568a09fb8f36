#pragma once

#include <QMessageBox>
#include <memory>

#include "worksheets/hours/HoursDays.h"
#include "worksheets/hours/TDriverInfoList.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class Query;
class TDHEntry;
class TDriverHours;
class TExplorerBar;
class TFalseHours;
class TMainForm;
class TfrmAdjPeriod;
class THoursGridModel;

// The driver whose on-duty report runs: set by the worksheet just before the
// "Hours & Viols By Date" report and cleared right after; empty otherwise.
extern QString OnDutyReportDriverKey;

// "Hours of Service Worksheet": one hours driver of the review at a time, its
// start questions and review periods, the hours grid with the day findings,
// notes, driver lists and the hours reports. The driver's data live in
// TDriverHours / TFalseHours; HoursStore loads and saves them. The rules the
// window applies are the plain functions of HoursRules.
class TdlgHoursWorksheet2004 : public TSyncForm {
    Q_OBJECT
public:
    explicit TdlgHoursWorksheet2004(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);
    ~TdlgHoursWorksheet2004() override;

    virtual void OpenWorksheet(const QString& revKey);

    // ---- fields of the worksheet
    std::unique_ptr<TDriverHours> Hours;
    std::unique_ptr<TFalseHours> FalseHours;
    QString RevKey;
    QString DrKey;
    bool StartChanged = false;
    float RoundStep = 0.25f;
    TDriverInfoList DriverList;
    TMainForm* NotesEditor = nullptr;
    QWidget* AllDrivers = nullptr;
    QWidget* WorksheetDrivers = nullptr;
    Query* CountQuery;
    bool DriverChosen = false;
    // "Today" of the driver models (tests pin it before OpenWorksheet).
    HoursClock Clock = systemHoursClock();

    // ---- operations
    bool DriverLoaded() const;
    // Stores, saves and commits; false (with the failure shown) when the
    // driver could not be saved.
    bool SaveAll();
    void FillDriverBox();
    void AddMissingDrivers();
    void FillStartPage();
    void ShowLoadError(int code);
    void RefreshDailyTable(const QString& revKey, const QString& drKey);
    void SetHelpContexts();
    void FillHoursPage();
    // row: a day index of the grid; -1 empties the panel.
    void ShowDayPanel(int row);
    void FillSums(int firstRow);
    // The number-checked warning; true when the caller may go on.
    bool NumberCheckedWarning(bool reportWording);
    // Stores the Number Checked edits into the model; false on a refused value.
    bool StoreCheckedEdits();

    // ---- handlers (the window's controls call them; tests may too)
    void cbDriversChange();
    void leaveStartPage();
    void cbx7DaysPerWeekClick();
    void rgIntraInterClick();
    void meCustomDayExit(QLineEdit* edit);
    void cbxAlaskaRulesClick();
    void rgPropertyPassengerClick();
    void clbSelPeriodsClickCheck(QListWidgetItem* item);
    void AdjustDates(int itemRow);
    void cbMonthJumpChange();
    void rgRoundHrsClick();
    void rgHoursFedStateClick();
    void meHrExit(int row);
    void cbxHrMarkClick(int row, bool ex);
    void cbxMissingLogClick();
    void dtNoRODSEndChange();
    void cbxDvirClick(int box);
    void cbxDvirMarkClick(int box, bool ex);
    void dtpMissingRangeChange();
    void lvViolListColumnClick(int column);
    int CurrentRow() const;
    void SelectRow(int row);

    // Pages and commands.
    void showPage(QWidget* page, const QString& title);
    void acStartExecute();
    void acNotesExecute();
    void runReport(int index);

    // Message boxes: icon, text, buttons; returns the button pressed (tests
    // replace it).
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&,
                                              QMessageBox::StandardButtons)>
        Message;
    // Runs the period dialog; true for OK (tests replace it).
    std::function<bool(TfrmAdjPeriod&)> RunAdjPeriod;

    // ---- controls
    TExplorerBar* ExplorerBar;
    QLabel* SectionTitlePanel;
    QStackedWidget* PageControl1;
    QWidget *tsStart, *tsHours, *tsFalse, *tsFormManner, *tsViolDates, *tsViolList, *tsNumChecked,
        *tsNotes, *tsDrivers, *tabWorksheetDrivers;
    QPushButton* btnClose;
    // Start page
    QComboBox* cbDrivers;
    QWidget *Panel6, *Panel1;
    QCheckBox *cbx7DaysPerWeek, *cbxAlaskaRules;
    QGroupBox *rgIntraInter, *rgPropertyPassenger;
    QButtonGroup *bgIntraInter, *bgPropertyPassenger;
    QLineEdit *meCustom7Day, *meCustom8Day;
    QLabel* lblRevPMsg;
    QListWidget* clbSelPeriods;
    QMenu* pmMonthProps;
    QAction* AdjustDates1;
    // Hours page
    QGroupBox *gbHoursOnDuty, *gbCurDayInfo, *gbHoursViolations, *gbDVIRViol;
    QTableView* sgHours;
    THoursGridModel* HoursModel;
    QComboBox* cbMonthJump;
    QGroupBox *rgRoundHrs, *rgHoursFedState;
    QButtonGroup *bgRoundHrs, *bgHoursFedState;
    QLabel *stHoursPropertyPassenger, *stHours7Day, *stHoursAK;
    QLabel* lblHr[3];
    QLineEdit* meHr[3];
    QCheckBox* cbxHrEx[3];
    QCheckBox* cbxHrDoc[3];
    QCheckBox *cbxMissingLog, *cbxMissingLogEx, *cbxMissingLogDoc;
    QLabel* lblNoRODSRange;
    QDateEdit* dtNoRODSEnd;
    QCheckBox* cbxDvir[5];  // cbxMissing, cbxMissing2, cbxIncomplete, cbxNoSignature, cbxNoFixed
    QCheckBox* cbxDvirEx[5];
    QCheckBox* cbxDvirDoc[5];
    QLabel* lblMissingRange;
    QDateEdit* dtpMissingRange;
    // False page
    QGroupBox* rgFalseOrd;
    QButtonGroup* bgFalseOrd;
    // Violation list (no command leads to it)
    QTreeWidget* lvViolList;
    int ViolListSort = 0;
    // Notes
    Query* tbNotes;
    DataSource* dsNotes;
    Query* qySynchRules;

    QAction *acStart, *acHours, *acFalse, *acFormManner, *acDQViolDates, *acNumChecked,
        *acWorksheetDrivers, *acNotes, *acDrivers, *acExit;
    QList<QAction*> ReportActions;

protected:
    bool WorksheetCanClose() override;
    void WorksheetClosing() override;
    void FormActivate() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildStartPage();
    void buildHoursPage();
    QAction* addCommand(const char* name, const QString& caption, const QKeySequence& key,
                        std::function<void()> handler);
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons);
    bool saveDriver();
    bool confirmedCheckChange(QCheckBox* box, bool current, const QString& question);
    void selectDriverInBox(const QString& drKey);
    void updateReportCommands();
    void enableAuditStatus(bool on);
    void validateLimitEdits();
    void hideRanges();
    void scrollToMonth();
    void readSettings();
    void writeSettings();
    TDHEntry* currentDay();
    bool currentDayInReview();

    bool m_filling = false;  // the program is changing controls
    bool m_fillingPeriods = false;
    bool m_falseLoaded = false;
    int m_loadedIndex = -1;  // box index of the loaded driver
    bool m_opened = false;
};

// Registers the worksheet as a review target.
void RegisterHoursWorksheet();
