#pragma once

#include "worksheets/hours/HoursPage.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

// "Form & Manner": the eight missing or incorrect items of the driver's
// logs, an example date and the days in violation.
class HoursFormMannerPage : public HoursPage {
    Q_OBJECT
public:
    HoursFormMannerPage(HoursState& state, QWidget* parent = nullptr);

    // The example date starts at today.
    void opened() override;
    // Shows the loaded driver's finding.
    void shown() override;

private:
    void Fill();
    void build();
    void itemClicked(int tag);
    void daysLeft();

    QCheckBox* cbxFM[8];  // by tag 1-8
    QGroupBox* gbFMViolation;
    QDateEdit* dtpFMDate;
    QLineEdit* meFMViolDays;
};
