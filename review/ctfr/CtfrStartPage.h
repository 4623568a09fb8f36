#pragma once

#include <QList>

#include "review/ctfr/CtfrPage.h"

class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbRadioGroup;
class QGroupBox;

// "Start": the CT number, the six facility types, the stamps, the
// manufacturing types and components and the activity grid (one row per tank
// type). The facility types decide which pages the window shows, which
// activity columns are open (a column closed is cleared on every row) and
// whether the type and component boxes are open (closed ones are unticked).
class CtfrStartPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrStartPage(CtfrState& state, QWidget* parent = nullptr);

    // Applies the facility types of the row opened.
    void opened() override;

private:
    void FaciltyTypeClick();
    // Whether the cell of the activity grid is shaded (the "Mfg" cell of a
    // tank type marked NOTMA "1").
    bool dbgActivityCalcCellColors(int row, const QString& fieldName) const;

    DbEdit *dbeCTNum, *dbeRStamp, *dbeUStamp;
    DbDateEdit* dpRevDate;
    QList<DbRadioGroup*> rgTypes;  // rgType1 … rgType6
    QGroupBox *gbMfgType, *gbCompMan;
    QList<DbCheckBox*> cbMfgTypes;  // cbMfgType1 … 4
    QList<DbCheckBox*> cbMfgComps;  // cbMfgComp1 … 6
    DbGrid* dbgActivity;
};
