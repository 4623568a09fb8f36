#include "app/prefs/PrefSettings.h"

#include <QList>
#include <QPair>

#include "platform/io/IniFile.h"

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kEmail = QStringLiteral("Email");
const QString kSync = QStringLiteral("Sync");
const QString kReports = QStringLiteral("Reports");
const QString kRating = QStringLiteral("Rating");
const QString kZarvo = QStringLiteral("ZARVO");

// A box ticked only by "1", with the given text for a missing key.
bool readFlag(const IniFile& ini, const QString& section, const QString& key, const QString& def) {
    return ini.readString(section, key, def) == QLatin1String("1");
}

// The Part A header keys, which belong to users who are not federal.
QList<QPair<QString, QString*>> partAKeys(PrefSettings& s) {
    return {{QStringLiteral("PartAHeader"), &s.PartAHeader},
            {QStringLiteral("PartAMsg1"), &s.PartAMsg1},
            {QStringLiteral("PartAMsg2"), &s.PartAMsg2},
            {QStringLiteral("PartAAddr1"), &s.PartAAddr1},
            {QStringLiteral("PartAAddr2"), &s.PartAAddr2},
            {QStringLiteral("PartAAddr3"), &s.PartAAddr3}};
}
}  // namespace

PrefSettings DefaultFontSettings(PrefSettings s) {
    const PrefSettings d;
    s.FontName = d.FontName;
    s.FontSize = d.FontSize;
    s.FontBold = false;
    s.EditBold = false;
    return s;
}

PrefSettings ReadPrefSettings(const IniFile& ini, bool federalUser) {
    PrefSettings s;
    s.ExitWarning = readFlag(ini, kGeneral, QStringLiteral("ExitWarning"), QStringLiteral("1"));
    // The main window fills the work area when the key is missing; the box
    // shows the same, so OK does not turn scaling off unasked.
    s.ScaleForms = readFlag(ini, kGeneral, QStringLiteral("ScaleForms"), QStringLiteral("1"));
    s.Country = ini.readString(kGeneral, QStringLiteral("Country"), QStringLiteral("US"));
    s.Location = ini.readString(kGeneral, QStringLiteral("Location"), QStringLiteral("A"));
    s.Recipient = ini.readString(kEmail, QStringLiteral("Recipient"));
    s.AutoStart = ini.readInteger(kGeneral, QStringLiteral("AutoStart"), 1);
    s.WebserviceVersion = ini.readInteger(kGeneral, QStringLiteral("WebserviceVersion"), 0);
    s.SyncEnabled = ini.readBool(kSync, QStringLiteral("Enabled"), true);
    s.SyncConfirm = ini.readBool(kSync, QStringLiteral("Confirm"), true);
    s.SpanishReports = ini.readBool(kReports, QStringLiteral("SpanishReports"), true);
    if (!federalUser)
        for (const auto& [key, value] : partAKeys(s)) *value = ini.readString(kReports, key);
    s.OfficeDescription = ini.readString(kReports, QStringLiteral("OfficeDescription"));
    s.OfficeState = ini.readString(kReports, QStringLiteral("OfficeState"));
    s.OfficeNumber = ini.readString(kReports, QStringLiteral("OfficeNumber"));
    s.ScKey = ini.readString(kReports, QStringLiteral("SC_KEY"));
    s.ReportLogo = ini.readString(kReports, QStringLiteral("ReportLogo"));
    s.RateFed = readFlag(ini, kRating, QStringLiteral("RateFed"), QStringLiteral("1"));
    s.RateStateHM = readFlag(ini, kRating, QStringLiteral("RateStateHM"), QString());
    s.RateStateNonHM = readFlag(ini, kRating, QStringLiteral("RateStateNonHM"), QString());
    s.IncludeStateCA = readFlag(ini, kRating, QStringLiteral("IncludeStateCA"), QString());
    s.ZarvoTrans = ini.readString(kZarvo, QStringLiteral("ZARVOTrans"), QStringLiteral("H")) ==
                           QLatin1String("S")
                       ? QStringLiteral("S")
                       : QStringLiteral("H");
    s.FontName = ini.readString(kGeneral, QStringLiteral("FontName"), s.FontName);
    s.FontSize = ini.readInteger(kGeneral, QStringLiteral("FontSize"), 10);
    s.FontBold = ini.readBool(kGeneral, QStringLiteral("FontBold"), false);
    s.EditBold = ini.readBool(kGeneral, QStringLiteral("EditBold"), false);
    s.BrimholtID = ini.readString(kGeneral, QStringLiteral("BrimholtID"));
    return s;
}

void WritePrefSettings(IniFile& ini, const PrefSettings& s, const PrefSaveScope& scope) {
    ini.writeBool(kGeneral, QStringLiteral("ExitWarning"), s.ExitWarning);
    ini.writeBool(kGeneral, QStringLiteral("ScaleForms"), s.ScaleForms);
    if (scope.CountryChanged)
        ini.writeString(kGeneral, QStringLiteral("Country"), s.Country);
    ini.writeString(kGeneral, QStringLiteral("Location"), s.Location);
    ini.writeString(kEmail, QStringLiteral("Recipient"), s.Recipient);
    ini.writeInteger(kGeneral, QStringLiteral("AutoStart"), s.AutoStart);
    ini.writeInteger(kGeneral, QStringLiteral("WebserviceVersion"), s.WebserviceVersion);
    ini.writeBool(kSync, QStringLiteral("Enabled"), s.SyncEnabled);
    ini.writeBool(kSync, QStringLiteral("Confirm"), s.SyncConfirm);
    ini.writeBool(kReports, QStringLiteral("SpanishReports"), s.SpanishReports);
    if (!scope.FederalUser) {
        PrefSettings copy = s;
        for (const auto& [key, value] : partAKeys(copy)) ini.writeString(kReports, key, *value);
    }
    if (scope.OfficeChanged) {
        ini.writeString(kReports, QStringLiteral("OfficeDescription"), s.OfficeDescription);
        ini.writeString(kReports, QStringLiteral("OfficeState"), s.OfficeState);
        ini.writeString(kReports, QStringLiteral("OfficeNumber"), s.OfficeNumber);
    }
    if (scope.FieldAdministratorChanged)
        ini.writeString(kReports, QStringLiteral("SC_KEY"), s.ScKey);
    ini.writeString(kReports, QStringLiteral("ReportLogo"), s.ReportLogo);
    ini.writeBool(kRating, QStringLiteral("RateFed"), s.RateFed);
    ini.writeBool(kRating, QStringLiteral("RateStateHM"), s.RateStateHM);
    ini.writeBool(kRating, QStringLiteral("RateStateNonHM"), s.RateStateNonHM);
    ini.writeBool(kRating, QStringLiteral("IncludeStateCA"), s.IncludeStateCA);
    ini.writeString(kZarvo, QStringLiteral("ZARVOTrans"), s.ZarvoTrans);
    ini.writeString(kGeneral, QStringLiteral("FontName"), s.FontName);
    ini.writeInteger(kGeneral, QStringLiteral("FontSize"), s.FontSize);
    ini.writeBool(kGeneral, QStringLiteral("FontBold"), s.FontBold);
    ini.writeBool(kGeneral, QStringLiteral("EditBold"), s.EditBold);
    ini.writeString(kGeneral, QStringLiteral("BrimholtID"), s.BrimholtID);
}
