#pragma once

#include "worksheets/hours/OnDutyReportDriverKey.h"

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
class QPlainTextEdit;
class QTableView;
class QToolButton;
class QTreeWidget;
class Query;
class TDHEntry;
class TDHFalseRec;
struct TDHFalseDoc;
class TDriverHours;
class TExplorerBar;
class TFalseHours;
class TMainForm;
class DbGrid;
class TFalseDatesModel;
class TfrmAdjPeriod;
class TfrmFalseDocDlg;
class THoursGridModel;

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

    // False, Form & Manner and DQ Violation Dates pages.
    void PrepareFalseDates();
    void FillFalsePage();
    void FillFormManner();
    void OpenTripDates();
    // Number Checked page.
    void ShowNumberChecked();
    void ComputeCheckedDefaults();
    bool ReadCountEdit(QLineEdit* edit, int counter);
    void CountFalseLogs();
    bool HasHoursViolation(const TSyncObject& rule, const QString& suffix);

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
    void dbgFalseDatesRowChanged(int row);
    void cbFalseMonthsChange();
    void rgFalseOrdClick();
    void BitBtn1Click();
    void btnOffDutyClick();
    void btnAddDocClick();
    void btnDeleteDocClick();
    void cbxNoTimeClick();
    void meTimeExit();
    void cbxFMItemClick(int tag);
    void meFMViolDaysExit();
    void CopyDefaults(int firstRow, int lastRow, int kind);
    void RestoreCheckedRows(int firstRow, int lastRow);
    void btnFalseLogClick();
    int FalseRow() const;
    void SelectFalseRow(int row);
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
    // Beside the driver list: why the page is greyed and how drivers are marked.
    QLabel* lblNoDrivers = nullptr;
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
    QComboBox* cbFalseMonths;
    QPushButton* BitBtn1;
    QTableView* dbgFalseDates;
    TFalseDatesModel* FalseDates;
    QWidget* pnlFalse;
    QTreeWidget* lvSelectedDocs;
    QPushButton *btnAddDoc, *btnDeleteDoc, *btnOffDuty;
    QCheckBox *cbxNoTime, *cbxExample, *cbxDocumentable;
    QLineEdit* meTime;
    QPlainTextEdit *memDocument, *memLog;
    // Runs the document dialog; true for OK (tests replace it).
    std::function<bool(TfrmFalseDocDlg&)> RunFalseDocDlg;
    // Form & Manner page
    QCheckBox* cbxFM[8];  // by tag 1-8
    QGroupBox* gbFMViolation;
    QDateEdit* dtpFMDate;
    QLineEdit* meFMViolDays;
    // DQ Violation Dates page
    Query* qyDQTripDates;
    DataSource* dsDQTripDates;
    DbGrid* wwDBGrid1;
    // Number Checked page: rows of falselogs::CheckedRow, [row][0 Federal / 1 State]
    QLabel* edSumV[10][2];
    QLineEdit* edSumC[10][2];
    QToolButton* edDefault[10][2][2];  // [row][side][0 selected period / 1 days on duty]
    QLabel *lblSum10hr, *lblSum15hr, *lblSum6070, *lblFalseInfo;
    QPushButton *btnSelectedHours, *btnDaysHours, *btnHoursCancel, *btnFalseLog, *btnFalseLogCancel,
        *btnSelectedPeriod, *btnDaysEntered, *btnRestore;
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
    QString FieldNameTable(const TSyncObject& rule) const override;
    void ComputeNewCounts(TSyncObject& rule) override;
    bool WorksheetHasViolation(const TSyncObject& rule) override;
    void WorksheetClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildStartPage();
    void buildHoursPage();
    void buildFalsePage();
    void buildFormMannerPage();
    void buildViolDatesPage();
    void buildNumCheckedPage();
    void showFalseRecord(int index);
    void fillDocList(int select);
    TDHFalseRec* currentFalseRecord();
    TDHFalseDoc* selectedDoc();
    bool numCheckedActive() const;
    bool falseLoaded() const { return m_falseLoaded; }
    bool falseTipEvent(QObject* watched, QEvent* event);
    QAction* addCommand(const char* name, const QString& caption, const QKeySequence& key,
                        std::function<void()> handler);
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons);
    bool saveDriver();
    bool confirmedCheckChange(QCheckBox* box, bool current, const QString& question);
    void selectDriverInBox(const QString& drKey);
    void updateDriverNote();
    void updateReportCommands();
    void validateLimitEdits();
    // The hours grid's columns at their widths for the screen, widened
    // together to fill the grid.
    void fitHoursColumns();
    QList<int> m_hoursWidths;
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
