#pragma once

#include "platform/ui/WindowPage.h"

class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbLookupComboBox;
class DbRadioGroup;
class PartAState;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The Identification page of Part A: names and numbers, country, operation
// types, business organisation, tax id and the carrier classifications.
class PartAIdentificationPage : public WindowPage {
    Q_OBJECT
public:
    PartAIdentificationPage(PartAState& state, QWidget* parent);

    void opened() override;
    void shown() override;

private:
    struct Tables;

    void build();
    // What showing the page reads and defaults (CTOPER1, NOINSPECTION,
    // NOACCIDENT, ORG when empty).
    void fill();
    void loadOperationBoxes();
    void operationClicked(QCheckBox* box);
    void taxTypeChanged(int button);
    void countryChanged();
    void classOtherLeft();
    void showClassifications();
    void pickClassifications();
    void setIccEnabled(bool enable);
    void setMexicanStatusVisible(bool visible);

    PartAState& m_state;
    bool m_firstShow = true;
    // The window was shown once: the ICC rule may clear ICC from then on.
    bool m_opened = false;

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
};
