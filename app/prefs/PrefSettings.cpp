/*
 * Moves the preferences between the ini file and a PrefSettings record. ReadPrefSettings fills a
 * record, taking the default for a missing key from the shared table where that table lists the
 * key. WritePrefSettings stores a record in one writeTogether call and leaves out the keys that
 * PrefSaveScope rules out. Both reach the Part A keys through partAKeys, so the key names and
 * fields cannot drift apart. The font and scaling globals defined here are not touched by either
 * function; the caller sets them after a write.
 */
#include "app/prefs/PrefSettings.h"

#include <QList>
#include <QPair>

#include "app/prefs/SettingDefaults.h"
#include "platform/io/IniFile.h"

// Starting values. TfrmPref::SaveSettings assigns all five once the file is written; BoldEdit
// takes its value from the record's EditBold.
bool ScaleForms = true;
QString FontName = QStringLiteral("MS Sans Serif");
int FontSize = 10;
bool FontBold = false;
bool BoldEdit = false;

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kEmail = QStringLiteral("Email");
const QString kSync = QStringLiteral("Sync");
const QString kReports = QStringLiteral("Reports");
const QString kRating = QStringLiteral("Rating");
const QString kZarvo = QStringLiteral("ZARVO");

// The Part A header keys, which belong to users who are not federal.
QList<QPair<QString, QString*>> partAKeys(PrefSettings& s) {
    // Pairs each ini key with the address of its field, so one loop can read or write all six. The
    // pointers lead into the caller's record, so the list must not outlive it.
    return {{QStringLiteral("PartAHeader"), &s.PartAHeader},
            {QStringLiteral("PartAMsg1"), &s.PartAMsg1},
            {QStringLiteral("PartAMsg2"), &s.PartAMsg2},
            {QStringLiteral("PartAAddr1"), &s.PartAAddr1},
            {QStringLiteral("PartAAddr2"), &s.PartAAddr2},
            {QStringLiteral("PartAAddr3"), &s.PartAAddr3}};
}
}  // namespace

// Works on its own copy and resets four fields, so a record with size 12 and bold comes back with
// size 10 and not bold, while the rest, ScaleForms included, passes through unchanged.
PrefSettings DefaultFontSettings(PrefSettings s) {
    const PrefSettings d;
    s.FontName = d.FontName;
    s.FontSize = d.FontSize;
    s.FontBold = false;
    s.EditBold = false;
    return s;
}

PrefSettings ReadPrefSettings(const IniFile& ini, bool federalUser) {
    // Every default comes from the one table the rest of the program reads
    // with, so that the dialog shows the settings in force.
    const auto text = [&ini](const QString& section, const char* key) {
        return ReadSetting(ini, section, QLatin1String(key));
    };
    const auto flag = [&ini](const QString& section, const char* key) {
        return ReadSettingFlag(ini, section, QLatin1String(key));
    };
    // The table holds text, so the default is converted here: FontSize has "10" and gives 10. A
    // key the table lacks would give an empty text and so 0.
    const auto number = [&ini](const QString& section, const char* key) {
        return ini.readInteger(section, QLatin1String(key),
                               DefaultSetting(section, QLatin1String(key)).toInt());
    };
    PrefSettings s;
    s.ExitWarning = flag(kGeneral, "ExitWarning");
    s.ScaleForms = flag(kGeneral, "ScaleForms");
    s.Country = text(kGeneral, "Country");
    s.Location = text(kGeneral, "Location");
    // The default table has no entry for this key, so it is read directly; the same holds for the
    // office, logo and BrimholtID keys below.
    s.Recipient = ini.readString(kEmail, QStringLiteral("Recipient"));
    s.AutoStart = number(kGeneral, "AutoStart");
    s.WebserviceVersion = number(kGeneral, "WebserviceVersion");
    s.SyncEnabled = flag(kSync, "Enabled");
    s.SyncConfirm = flag(kSync, "Confirm");
    s.SpanishReports = flag(kReports, "SpanishReports");
    // For a federal user these six fields stay empty, and WritePrefSettings must then be told
    // FederalUser, or it would write the empty texts over the stored ones.
    if (!federalUser)
        for (const auto& [key, value] : partAKeys(s)) *value = ini.readString(kReports, key);
    s.OfficeDescription = ini.readString(kReports, QStringLiteral("OfficeDescription"));
    s.OfficeState = ini.readString(kReports, QStringLiteral("OfficeState"));
    s.OfficeNumber = ini.readString(kReports, QStringLiteral("OfficeNumber"));
    s.ScKey = ini.readString(kReports, QStringLiteral("SC_KEY"));
    s.ReportLogo = ini.readString(kReports, QStringLiteral("ReportLogo"));
    s.RateFed = flag(kRating, "RateFed");
    s.RateStateHM = flag(kRating, "RateStateHM");
    s.RateStateNonHM = flag(kRating, "RateStateNonHM");
    s.IncludeStateCA = flag(kRating, "IncludeStateCA");
    // Only an exact "S" counts as "S"; any other text, a lower-case "s" included, becomes "H", so
    // the record holds one of two values.
    s.ZarvoTrans = text(kZarvo, "ZARVOTrans") == QLatin1String("S") ? QStringLiteral("S")
                                                                    : QStringLiteral("H");
    s.FontName = text(kGeneral, "FontName");
    s.FontSize = number(kGeneral, "FontSize");
    s.FontBold = flag(kGeneral, "FontBold");
    s.EditBold = flag(kGeneral, "EditBold");
    s.BrimholtID = ini.readString(kGeneral, QStringLiteral("BrimholtID"));
    return s;
}

void WritePrefSettings(IniFile& ini, const PrefSettings& s, const PrefSaveScope& scope) {
    // One change of the file: a stop part way never leaves some of the
    // settings saved and the rest not.
    ini.writeTogether([&] {
        ini.writeBool(kGeneral, QStringLiteral("ExitWarning"), s.ExitWarning);
        ini.writeBool(kGeneral, QStringLiteral("ScaleForms"), s.ScaleForms);
        // The record can hold a country the dialog merely fell back on, so writing it without this
        // flag would replace a stored code that the user never touched.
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
            // partAKeys needs a record it may change, and s is const, so the pointers are taken
            // into a copy. The copy lives until the loop ends.
            PrefSettings copy = s;
            for (const auto& [key, value] : partAKeys(copy)) ini.writeString(kReports, key, *value);
        }
        // The three office keys describe one office and are written as a set, so that a new
        // description never stands beside an old state or number.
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
    });
}
