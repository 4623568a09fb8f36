#pragma once

#include "app/forms/TbasePartForm.h"

class DataSource;
class DbEdit;
class DbGrid;
class DbLookupComboBox;
class QAction;
class QGroupBox;
class Query;

// The review's addresses: a list by address type beside the fields of the
// current one. Embedded by Part A and by the inactivation request.
class TfrmReviewAddresses : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmReviewAddresses(QWidget* owner = nullptr);
    ~TfrmReviewAddresses() override;

    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;
    void SaveData(bool reopen) override;
    // Opens the review's addresses, adding the ones its type requires.
    virtual void OpenAddresses(const QString& revKey, bool compactLayout = false);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Query *qyAddresses, *qyAddressTypes, *qyStates, *qyCountries;
    DataSource *dsAddresses, *dsStates, *dsCountries;
    DbGrid* grdAddressList;
    DbEdit *dbeStreet, *dbeCity, *dbeZipCode, *dbeColonia, *dbePhone, *dbeTollFree, *dbeFax,
        *dbeEMail, *dbeName;
    DbLookupComboBox *cbState, *lcCountry;
    QAction *acCopyAddress, *acDeleteAddress;
    // One column of the layout: the contact group keeps the address group's width.
    QGroupBox *gbAddress, *gbContact;

    void acCopyAddressExecute();
    void acDeleteAddressExecute();
    void lcCountryEnter();
    void lcCountryExit();
    void qyAddressesAfterScroll();
    void followCountry(const QString& country);
    void dbeControlExit();
    void postAndCommit();

    QString m_revKey, m_revType, m_revType2;
    int m_lastNewKey = 0;
    QString m_country;
    bool m_countryEntered = false;
    bool m_opened = false;
};

// Chooses one of the review's other addresses (or, without a review key, an
// address type). Returns the key chosen, or -1 when cancelled.
class TdlgAddressTypes {
public:
    static int Execute(const QString& revKey, int currentAddressKey, QWidget* owner = nullptr);
};
