#pragma once

#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursPage.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Number Checked": per row and side the violations discovered, the number
// checked (typed) and two defaults to copy in. The typed numbers are stored
// when the page is left and before every save (HoursState::SaveAll); a
// refused one keeps the user on the page and stops the save.
class HoursCheckedPage : public HoursPage {
    Q_OBJECT
public:
    HoursCheckedPage(HoursState& state, QWidget* parent = nullptr);

    // Shows the loaded driver's counts, the defaults and the false logs by
    // type and side.
    void shown() override;
    // Stores the typed numbers; false (said why) on a refused one.
    bool canLeave() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the loaded driver's counts (and, shown, the defaults).
    void Fill();
    // Shows rows again as stored, the typed numbers dropped.
    void RestoreRows(int firstRow, int lastRow);
    // Counts the false logs of the loaded driver by type and side.
    void CountFalseLogs();
    // Stores the typed numbers into the model; false on a refused one.
    bool StoreEdits();
    void build();
    void showRows(int firstRow, int lastRow);
    void computeDefaults();
    void copyDefaults(int firstRow, int lastRow, int kind);
    void allFalseLogsClicked();
    bool readCountEdit(QLineEdit* edit, int counter);
    bool falseTip(QObject* watched, QEvent* event);

    // [row][0 Federal / 1 State], rows of falselogs::CheckedRow
    // The counter code each row showed when it was filled.
    QString m_shownCodes[falselogs::kCheckedRows];
    QLabel* edSumV[falselogs::kCheckedRows][2];
    QLineEdit* edSumC[falselogs::kCheckedRows][2];
    QToolButton* edDefault[falselogs::kCheckedRows][2][2];  // [row][side][0 period / 1 duty]
    QLabel *lblSum10hr, *lblSum15hr, *lblSum6070, *lblFalseInfo;
    QPushButton *btnSelectedHours, *btnDaysHours, *btnHoursCancel, *btnFalseLog, *btnFalseLogCancel,
        *btnSelectedPeriod, *btnDaysEntered, *btnRestore;
};
