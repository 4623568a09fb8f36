#pragma once

#include <QStringList>

#include "app/forms/TbasePartForm.h"
#include "review/parta/PartARules.h"

class DataSource;
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class DbRadioGroup;
class QButtonGroup;
class QCheckBox;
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

    // The classification codes (CLASS_TYPES keys in table order), shared by
    // every Part A window of the process.
    static QStringList& ClassCodes();

    // Handlers, public for the tests that drive them.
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
    TfrmReviewAddresses* AddressWindow() const { return m_addresses; }
    TfrmSelCargo* CargoPicker() const { return m_cargo; }
    const parta::Snapshot& Snapshot() const { return m_snapshot; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildIdentification();
    void buildMisc();
    void FormShow();
    void TakePartASnapshot();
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
    parta::Snapshot m_snapshot;
    bool m_firstShow = true;
    bool m_shown = false;
    bool m_guard = false;
};
