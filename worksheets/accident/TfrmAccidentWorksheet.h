#pragma once

#include <QPointer>

#include <functional>

#include "app/browse/TbaseRavloBrowse.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/sync/TSyncForm.h"

class DataSource;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class Query;
class TExplorerBar;
class TExplorerGroup;
class TMainForm;

// "Accident Worksheet": the review's accident register (with the number of
// accidents checked and whether the carrier keeps no register at all), the
// worksheet's drivers, their post-accident tests, all drivers of the review
// and the worksheet's note. Closing stores the header values, lets the
// synchroniser turn the register's findings into violations and says when the
// review's accident count differs from the register.
class TfrmAccidentWorksheet : public TSyncForm {
    Q_OBJECT
public:
    explicit TfrmAccidentWorksheet(QWidget* owner, bool asMdiChild = true, Database* db = nullptr);

    void OpenWorksheet(const QString& revKey);
    QString RevKey() const { return m_revKey; }

    // The record dialog of the post-accident list; until one is installed the
    // list edits with the plain record dialog.
    static TbaseRavloBrowse::TRecordDialogClass PostAccidentDialog;

    // A warning with OK (tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    void WorksheetClosing() override;
    // The header values, which the rules read, committed with the violations.
    bool WritesWithViolations() const override { return m_built && !m_revKey.isEmpty(); }
    void WriteWithViolations() override;
    // The synchroniser's close, then the review's accident count compared
    // with the register.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWorksheet();
    void acAccidentExecute();
    void acWorksheetDriversExecute();
    void acPostAccidentsExecute();
    void acAllDriversExecute();
    void acNotesExecute();
    void acAccidentReportExecute();

    Query *tbNotes, *qySynchRules;
    DataSource* dsNotes;
    wks::TWorksheetFrame Frame;
    TExplorerBar* ExplorerBar;
    QLabel* pnlTitle;
    QStackedWidget* pcWorksheet;
    TExplorerGroup *grpSections, *grpTools, *grpReports, *grpNavigation;
    QWidget *tsAccidents, *tsWorksheetDrivers, *tsPostAccidents, *tsAllDrivers, *tsNotes;
    QLineEdit* edNumAccidentsChecked;
    QCheckBox* cbNoRegister;
    // Closed (and gone) when the window closes; a close that failed after
    // that leaves the window without them, and a second close skips them.
    QPointer<TMainForm> frmNotes;
    QPointer<TbaseRavloBrowse> brwAccidents, brwACCWorksheetDrivers, brwPostAccident,
        brwDrugDriverList;
    QAction *acAccident, *acWorksheetDrivers, *acPostAccidents, *acAllDrivers, *acNotes,
        *acAccidentReport, *acExit;

    void buildWindow();
    void updateReportCommand();
    void compareAccidentCounts();
    // Writes the header values (the number checked, no register); writeHeader
    // commits them too.
    void storeHeader();
    void writeHeader();

    QString m_revKey;
    bool m_built = false;
};

// Registers the worksheet as a review target.
void RegisterAccidentWorksheet();
