#pragma once

#include "platform/ui/WindowPage.h"

class DbCheckBox;
class DbEdit;
class PartAState;
class QLabel;
class QPushButton;

// The Performance page of Part A: the out-of-service and inspection counts
// with their totals and percentage, the accidents and the accident rate, and
// the No Inspections / No Accidents boxes.
class PartAPerformancePage : public WindowPage {
    Q_OBJECT
public:
    PartAPerformancePage(PartAState& state, QWidget* parent);

    void shown() override;

private:
    struct Tables;

    void build();
    void fill();
    void updateOosTotals();
    void inspectedLeft();
    void accidentsLeft();
    void updateAccidentRate();

    PartAState& m_state;

    DbEdit *dbeOOSite, *dbeOOSZOLTA, *dbeInspSite, *dbeInspZolta, *dbeAccident;
    DbCheckBox *cbxNoInspections, *cbxNoAccidents;
    QLabel *lblOOSTot, *lblInspTot, *lblOOSPct, *lblCrashTxt, *lblCrashRatio, *Label3, *lblUSOnly;
    QPushButton* btnSampSize;
};
