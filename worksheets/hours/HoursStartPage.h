#pragma once

#include "worksheets/hours/HoursPage.h"
#include "worksheets/hours/TDriverInfoList.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;

// "Start": the driver list and, for the chosen driver, the start questions
// and the review periods. Choosing a driver saves the one loaded and loads
// the new one through HoursState. Its command reads the drivers marked for
// the worksheet since and is refused while a State limit is out of bounds.
class HoursStartPage : public HoursPage {
    Q_OBJECT
public:
    HoursStartPage(HoursState& state, QWidget* parent = nullptr);

    // Fills the driver list of the review.
    void opened() override;
    // Adds the drivers marked since; false (the first limit out of bounds
    // focused) while a State limit is out of bounds.
    bool chosen() override;
    // Shows the loaded driver's answers and periods.
    void shown() override;
    // Days without a side take the driver's; changed answers are announced.
    void left() override;

private:
    // Fills the driver list of the review, the loaded driver chosen again.
    void FillDriverBox();
    // Adds drivers marked for the worksheet since the list was filled.
    void AddMissingDrivers();
    // Shows the loaded driver's answers and periods.
    void Fill();
    // Whether the State limits are within bounds; the first that is not
    // gets the focus.
    bool LimitsValid();
    void build();
    void driverChanged();
    void selectDriverInBox(const QString& drKey);
    void updateDriverNote();
    void validateLimitEdits();
    void customDayLeft(QLineEdit* edit);
    bool confirmedCheckChange(QCheckBox* box, bool current, const QString& question);
    void sevenDaysClicked();
    void intraInterClicked();
    void alaskaClicked();
    void propertyPassengerClicked();
    void periodChecked(QListWidgetItem* item);
    void adjustDates(int itemRow);

    TDriverInfoList m_drivers;
    bool m_fillingPeriods = false;
    QComboBox* cbDrivers;
    QLabel* lblNoDrivers;
    QWidget *Panel6, *Panel1;
    QCheckBox *cbx7DaysPerWeek, *cbxAlaskaRules;
    QGroupBox *rgIntraInter, *rgPropertyPassenger;
    QButtonGroup *bgIntraInter, *bgPropertyPassenger;
    QLineEdit *meCustom7Day, *meCustom8Day;
    QLabel* lblRevPMsg;
    QListWidget* clbSelPeriods;
    QMenu* pmMonthProps;
    QAction* AdjustDates1;
};
