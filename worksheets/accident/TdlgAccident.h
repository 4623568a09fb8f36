#pragma once

#include <QVariantMap>
#include <functional>

#include "worksheets/common/TdlgWorksheetRecord.h"

class DataSource;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class QGroupBox;
class QPushButton;
class Query;
class TdlgDrivers;

// "Accident": one row of the accident register with its driver (chosen from
// the worksheet's accident drivers, cleared, or added as a new driver of the
// review), the accident's facts, its two findings and other marks, and the
// accident's note ("AC", SOURCE2 = KEY_ACCIDENT) on the Notes page. Every check
// box stores "T" or "F".
class TdlgAccident : public TdlgWorksheetRecord {
    Q_OBJECT
public:
    explicit TdlgAccident(QWidget* owner = nullptr);

    // "Select": the chosen accident driver, empty when none was chosen (tests
    // replace the selection dialog).
    std::function<QVariantMap()> PickDriver;
    // Runs the prepared driver dialog and returns its result (tests replace it).
    std::function<int(TdlgDrivers*)> RunDriverDialog;

protected:
    void FormShow() override;
    bool ValidateRecord() override;

private:
    QGroupBox *gbDriver, *gbAccident, *gbViolations, *gbOther;
    DbEdit *edFirstName, *edLicenseNumber, *edLastName;
    DbDateEdit* dtBirthDate;
    QPushButton *btnSelect, *btnClear, *btnAddDriver;
    DbCheckBox* cbDriverCited;
    DbEdit *edReportNumber, *edLocation, *edCity;
    DbDateEdit *dtReportDate, *dtAccidentDate;
    DbLookupComboBox* lcbState;
    DbEdit *edNumFatalities, *edNumInjured, *edNumTowed;
    DbCheckBox *cbIntrastate, *cbHMIncident, *cbNotRecordedInRegister, *cbNotSentToState,
        *cbNotOnProfile, *cbNonPreventable, *cbRecommendedForRemoval;
    Query* qyStates;
    DataSource* dsStates;

    // The record's driver: DRKEY and the shown names, licence number and
    // birth date (keys DRKEY, FNAME, LNAME, CDLNUM, DOB).
    void SetDriver(const QVariantMap& driver);
    void ClearDriver();
    // "Add": a new driver of the review through the driver dialog; the
    // accident takes it on OK.
    void AddDriver();

    // Null flags become "F" and null numbers 0.
    void SetDefaults();

    QVariantMap pickFromList();
    void addAnother();
};
