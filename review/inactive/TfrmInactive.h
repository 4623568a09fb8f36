#pragma once

#include "app/forms/TbasePartForm.h"

class DbEdit;
class DbLookupComboBox;
class QButtonGroup;
class QGroupBox;
class QTabWidget;
class TMainForm;
class TfrmReviewAddresses;

// The only data part of an inactivation request: the carrier's
// identification, area of operation and reason for inactivation, its
// addresses and remarks.
class TfrmInactive : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmInactive(QWidget* owner = nullptr);
    ~TfrmInactive() override;

    void SaveData(bool reopen) override;
    bool SaveAndValidate() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void dbeNameExit();
    void dbeVadExit();
    void rgInterstateClick();
    void rgReasInactClick();
    void cbSiNumChange();
    void tsRemarksEnter();
    void tsRemarksExit();

    bool FirstShow = true;

    QTabWidget* pgcInActReq;
    QWidget *tsIdentification, *tsAddress, *tsRemarks;
    DbEdit *dbeName, *dbeDbaName, *dbeVad, *dbeSILName;
    QGroupBox* gbSIInfo;
    DbLookupComboBox* cbSiNum;
    QGroupBox *rgInterstate, *rgReasInact;
    QButtonGroup *InterstateButtons, *ReasonButtons;
    TfrmReviewAddresses* frmAddresses;
    TMainForm* frmNotes;

    QWidget* m_lastPage = nullptr;
};

// Registers the inactivation request as the review window's part
// "TfrmInactive" (from the review folder's registration).
void RegisterInactivationRequest();
