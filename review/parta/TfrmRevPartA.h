#pragma once

#include <QDate>
#include <QStringList>
#include <functional>

#include "app/forms/TbasePartForm.h"
#include "review/parta/PartARules.h"

class DataSource;
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class DbRadioGroup;
class QAbstractScrollArea;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class DbGrid;
class QTableWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Query;
class TfrmReviewAddresses;
class TfrmSelCargo;

// Part A of a review: the carrier's identification sheet, one page control
// with the pages Identification, Address, Cargo/HM, Driver/Vehicle,
// Performance and Misc over the open review's REVIEW row and child tables.
class TfrmRevPartA : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmRevPartA(QWidget* owner = nullptr);
    ~TfrmRevPartA() override;

    QObject* FindPartComponent(const QString& name) override;
    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;
    void SaveData(bool reopen) override;

    // Today, as the date rules of the window read it when they check a date
    // (tests move it).
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The tables of bound controls the pages are built from.
    struct Tables;
    struct PageTables;

    // The classification codes (CLASS_TYPES keys in table order), shared by
    // every Part A window of the process.
    static QStringList& ClassCodes();

    // Handlers of the controls.
    void tsIdentificationShow();
    void tsMiscShow();
    void cbxInterNHMCClick(QCheckBox* sender);
    void bgTaxTypeChange(int button);
    void cboCountryChange();
    void edClassOtherExit();
    void rgPlaceClick(int index);
    void cbFollowUpClick();
    void cbAsi1Exit(QWidget* sender);
    void memClassClick();
    void Button1Click();
    void ShowClassifications();

    // Cargo/HM
    void tsCargoHMShow();
    void memCargoClick();
    void edCargoOtherExit();
    void cbMoreThan15Change(int item);
    void cbPlacardChange(int item);
    void sgHMMouseDown();
    void rgPermitClick(int button);
    void BtnPermitClick();
    void ShowCargo();
    bool AddPassengersForLimo();
    void FillHmGrid();
    void ShowPlacardQuestion();
    // Driver/Vehicle
    void tsDriverVehicleShow();
    void dbeDrfLoclExit(DbEdit* sender);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void gdVehicleDataColExit();
    void cbPowerUnit100Click();
    void UpdateDriverTotals();
    void UpdateVehicleTotals();
    // Performance
    void tsPerformanceShow();
    void dbeOOSiteChange();
    void dbeInspSiteExit();
    void dbeAccidentExit();
    void UpdateOosTotals();
    void UpdateAccidentRate();
    // The footer text of the vehicle grid under a field's column.
    QString VehicleFooter(const QString& field) const;

    QTabWidget* pgcPartA;
    QWidget *tsIdentification, *tsAddress, *tsCargoHM, *tsDriverVehicle, *tsPerformance, *tsMisc;
    // Identification
    DbEdit *dbeName, *dbeDBAName, *dbeVAD, *dbeStNum, *dbeCTNum, *dbeAppl, *dbeTaxid, *dbeICC;
    QLabel *lblNAVRONum, *lblStNum, *LblCTNum, *lblAppl, *Label20, *lblTaxID, *lblOthClass, *lblICC;
    QPushButton* Button1;
    DbLookupComboBox* cboCountry;
    DbRadioGroup* rgOP;
    QCheckBox *cbxInterNHMC, *cbxInterHMC, *cbxInterHMS, *cbxIntraNHMC, *cbxIntraHMC, *cbxIntraHMS;
    DbCheckBox* cbxCTOp;
    DbComboBox* cbOrg;
    QGroupBox* bgTaxType;
    QButtonGroup* bgTaxTypeButtons;
    QGroupBox* gbClass;
    QPlainTextEdit* memClass;
    QLineEdit* edClassOther;
    // Cargo/HM
    QGroupBox *gbSelCargoCat, *gbSelHM;
    QPlainTextEdit* memCargo;
    QLabel *lblOthCargo, *LMoreThan15, *lblNotHM, *lblPlacard, *lblPermit;
    QLineEdit* edCargoOther;
    QComboBox *cbMoreThan15, *cbPlacard;
    QTableWidget* sgHM;
    QGroupBox* rgPermit;
    QButtonGroup* rgPermitButtons;
    QPushButton* BtnPermit;
    // Driver/Vehicle
    DbEdit *dbeTotFleet, *dbeDrfLocl, *dbeDrfOver, *dbeDrslocl, *dbeDrsOver, *dbeDrLease, *dbeCDL;
    DbEdit *dbePowerUnit, *dbePctPowerUnit;
    QLabel *lblDrLocal, *lblDrBeyond, *lblDrInter, *lblDrIntra, *lblDrTot, *lblRegDr, *lblTotDr,
        *lblTotDrCaption;
    QCheckBox* cbPowerUnit100;
    Query* tbVehicleData;
    DataSource* dsVehicleData;
    DbGrid* gdVehicleData;
    QPushButton *SpeedButton1, *SpeedButton2;
    // Performance
    DbEdit *dbeOOSite, *dbeOOSZOLTA, *dbeInspSite, *dbeInspZolta, *dbeAccident;
    DbCheckBox *cbxNoInspections, *cbxNoAccidents;
    QLabel *lblOOSTot, *lblInspTot, *lblOOSPct, *lblCrashTxt, *lblCrashRatio, *Label3, *lblUSOnly;
    QPushButton* btnSampSize;
    // Misc
    QGroupBox* gbSIInfo;
    DbLookupComboBox *cbSiNum, *cbAsi1, *cbAsi2;
    DbEdit *dbeSILName, *dbePerson1, *dbeTitle1, *dbePerson2, *dbeTitle2, *dbeTerr, *dbeRevenue;
    QCheckBox* cbFollowUp;
    QGroupBox* rgPlace;
    QButtonGroup* rgPlaceButtons;
    DbComboBox* cbxLocation;
    DbDateEdit *dpRevDate, *dtFiscalYearEnd;

    Query* qyCountries;
    DataSource* dsCountries;

    void buildIdentification();
    void buildMisc();
    void buildCargoHM();
    void buildDriverVehicle();
    void buildPerformance();
    void placeVehicleFooters();
    // Opens a list's picker on a click and on Enter or Space while the list
    // has the focus (classifications, cargo, HM), so that Part A can be
    // finished without a mouse.
    void opensPicker(QAbstractScrollArea* list, void (TfrmRevPartA::*open)());
    void setAnswer(QComboBox* box, const QString& stored);
    void writeReviewMark(const QString& column, const QString& value);
    void FormShow();
    void TakePartASnapshot();
    void FillShowDefaults();
    // Runs write, a write of the program's own; the snapshot takes what it
    // changed, so that it does not count as an edit at the next save.
    void KeepProgramWrites(const std::function<void()>& write);
    void DetectPartAChanges();
    void LoadClassCodes();
    void DefaultCountry();
    void ShowFollowUp();
    void ApplyHelpContexts(const QString& revType);
    void SetIccEnabled(bool enable);
    void SetMexicanStatusVisible(bool visible);
    void loadOperationBoxes();
    QString reviewText(const QString& column) const;
    QString currentCountry() const;
    bool holdsClass(const QString& code) const;
    QString columnOf(QCheckBox* box) const;

    TfrmReviewAddresses* m_addresses = nullptr;
    TfrmSelCargo* m_cargo = nullptr;
    bool m_destroying = false;
    parta::Snapshot m_snapshot;
    bool m_firstShow = true;
    bool m_shown = false;
    bool m_guard = false;
    QMap<QString, QLabel*> m_footers;
};
