#pragma once

#include "platform/ui/WindowPage.h"

class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class PartAState;
class QButtonGroup;
class QCheckBox;
class QGroupBox;

// The Misc page of Part A: the safety investigators, the people met, the
// follow-up mark, the scope and location of the review, the territory and
// revenue, the Date Report Signed (at most parta::LatestReportSignedDate of
// the state's Today) and the fiscal year's end.
class PartAMiscPage : public WindowPage {
    Q_OBJECT
public:
    PartAMiscPage(PartAState& state, QWidget* parent);

    void opened() override;
    void shown() override;

private:
    struct Tables;

    void build();
    void fill();
    void showFollowUp();
    void followUpClicked();
    void placeClicked(int index);

    PartAState& m_state;

    QGroupBox* gbSIInfo;
    DbLookupComboBox *cbSiNum, *cbAsi1, *cbAsi2;
    DbEdit *dbeSILName, *dbePerson1, *dbeTitle1, *dbePerson2, *dbeTitle2, *dbeTerr, *dbeRevenue;
    QCheckBox* cbFollowUp;
    QGroupBox* rgPlace;
    QButtonGroup* rgPlaceButtons;
    DbComboBox* cbxLocation;
    DbDateEdit *dpRevDate, *dtFiscalYearEnd;
};
