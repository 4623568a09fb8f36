#pragma once

#include <QString>

class IniFile;

// The user's settings that the preferences dialog edits, as read from and
// written to "Ravlo.ini". The dialog is a thin view over this record.
struct PrefSettings {
    // [General]
    bool ExitWarning = true;
    bool ScaleForms = true;
    QString Country = QStringLiteral("US");
    QString Location = QStringLiteral("A");
    int AutoStart = 1;
    int WebserviceVersion = 0;
    QString FontName = QStringLiteral("MS Sans serif");
    int FontSize = 10;
    bool FontBold = false;
    bool EditBold = false;
    QString BrimholtID;
    // [Email]
    QString Recipient;
    // [Sync]
    bool SyncEnabled = true;
    bool SyncConfirm = true;
    // [Reports]
    bool SpanishReports = true;
    QString PartAHeader, PartAMsg1, PartAMsg2;
    QString PartAAddr1, PartAAddr2, PartAAddr3;
    QString OfficeDescription, OfficeState, OfficeNumber;
    QString ScKey;
    QString ReportLogo;
    // [Rating]
    bool RateFed = true;
    bool RateStateHM = false;
    bool RateStateNonHM = false;
    bool IncludeStateCA = false;
    // [ZARVO]
    QString ZarvoTrans = QStringLiteral("H");
};

// The font and scaling settings in force: the main window reads them when it
// is made, and saving the preferences rewrites them.
extern bool ScaleForms;
extern QString FontName;
extern int FontSize;
extern bool FontBold;
extern bool BoldEdit;

// What the user changed among the look-ups whose keys are written only when
// touched, and whether the Part A header keys belong to this user.
struct PrefSaveScope {
    bool CountryChanged = false;
    bool OfficeChanged = false;
    bool FieldAdministratorChanged = false;
    bool FederalUser = false;
};

// The smallest and largest font size offered.
constexpr int kPrefMinFontSize = 8;
constexpr int kPrefMaxFontSize = 12;
// The font settings of "Set to Default".
PrefSettings DefaultFontSettings(PrefSettings s);

// Reads every key; a federal user's Part A header keys are not read.
PrefSettings ReadPrefSettings(const IniFile& ini, bool federalUser);
// Writes the keys as the dialog's OK does; Booleans as "1" or "0".
void WritePrefSettings(IniFile& ini, const PrefSettings& s, const PrefSaveScope& scope);
