#pragma once

#include "worksheets/hours/HoursPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class TDHEntry;
class THoursGridModel;

// "Hours": the hours grid of the loaded driver (THoursGridModel) and the
// panel of the current day: its side, hours findings, No RODS and DVIR
// findings with their ranges. Ctrl alone moves between the grid and the panel.
class HoursGridPage : public HoursPage {
    Q_OBJECT
public:
    HoursGridPage(HoursState& state, QWidget* parent = nullptr);

    // Shows the state's new models and rounding; sizes the grid's columns
    // for the screen the window is on.
    void opened() override;
    // Brings the month's first day to the top and the focus to the grid.
    void shown() override;
    // Moves the grid off the Restart column, onto the day's Duty, so that the
    // counts read elsewhere see the day as the grid shows it.
    void left() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the loaded driver from the first day of the review period.
    void Fill();
    void build();
    void buildDayPanel();
    int currentRow() const;
    void selectRow(int row);
    TDHEntry* currentDay();
    void hideRanges();
    void fitColumns();
    void scrollToMonth();
    void monthJumped();
    void showDayPanel(int row);
    void roundingClicked();
    void fedStateClicked();
    void excessLeft(int row);
    void markClicked(int row, bool ex);
    void missingLogClicked();
    void noRodsEndChanged();
    void dvirClicked(int box);
    void dvirMarkClicked(int box, bool ex);
    void missingRangeChanged();

    QList<int> m_widths;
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
};
