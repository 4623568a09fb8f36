#pragma once

#include <QList>
#include <QVariant>

#include "app/forms/TbaseForm.h"
#include "app/prefs/PrefSettings.h"

class Database;
class IniFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The preferences dialog: the user's settings in "Ravlo.ini" on the pages
// General, Worksheets, Reports and Rating (Display, BRIMHOLT and Connection
// Profiles stay hidden; hidden controls still load and save their keys).
class TfrmPref : public TbaseForm {
    Q_OBJECT
public:
    // userCode decides the Part A header page (federal users have none).
    TfrmPref(QWidget* owner, Database& db, const QString& userCode);

    void LoadSettings(IniFile& ini);
    void SaveSettings(IniFile& ini);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The values the controls hold now.
    PrefSettings CurrentSettings() const;
    void btnSetDefaultClick();
    void buildWindow();
    void openLookups();
    void showSettings(const PrefSettings& s);

    Database& m_db;
    bool m_federal;
    PrefSettings m_loaded;
    IniFile* m_ini = nullptr;  // the file LoadSettings read; OK saves to it
    QString m_countryText, m_officeText, m_fieldAdministratorText;
    QList<QVariantList> m_offices;  // STATE, OFFICE, OfficeDescription
    bool m_shown = false;

    // ---- components
    QTabWidget* PageControl;
    QWidget *tsGeneral, *tsWorksheets, *tsReports, *tsRating, *tsDisplay, *tsBrimholt,
        *tsConnectionProfiles;
    QCheckBox* cbExitWarning;
    QComboBox* cbCountry;
    QComboBox* cbLocation;
    QLabel* lblEmailRecipient;
    QLineEdit* edEmailRecipient;
    QGroupBox* rgZarvoTrans;
    QRadioButton *rbHistory, *rbStatus;
    QComboBox* cbAutoStart;
    QGroupBox* gbZoltaUpload;
    QComboBox* cbWebserviceVersion;
    QCheckBox *cbSyncEnabled, *cbSyncConfirm;
    QCheckBox* cbSpanishReports;
    QTabWidget* pcAddress;
    QWidget *tsStateCustomization, *tsAddresses;
    QLineEdit *edPartAHeader, *edPartAMsg1, *edPartAMsg2, *edPartAAddr1, *edPartAAddr2,
        *edPartAAddr3;
    QGroupBox* gbOffice;
    QComboBox* cbOffice;
    QComboBox* cbFieldAdministrator;
    QLabel* lblReportLogo;
    QLineEdit* edReportLogo;
    QCheckBox *cbRateFed, *cbRateStateHM, *cbRateStateNonHM, *cbIncludeStateCA;
    QComboBox* cbFontName;
    QComboBox* cbFontSize;
    QCheckBox *cbFontBold, *cbEditBold, *cbScaleForms;
    QPushButton* btnSetDefault;
    QComboBox* cbBrimholt;
    QPushButton *btnOk, *btnCancel;
};

// Shows the preferences over owner for the settings file iniPath and the signed-in
// user's code (the main window's); OK saves them.
void ShowPreferences(QWidget* owner, const QString& iniPath, const QString& userCode);
