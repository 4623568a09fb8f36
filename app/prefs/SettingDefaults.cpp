/*
 * Holds the default values of the ini keys and reads settings with them. The three readers look up
 * the default through DefaultSetting and pass it to the ini reader, which uses it when the key
 * gives no value. Defaults are kept as text and converted to a switch at the time of reading.
 */
#include "app/prefs/SettingDefaults.h"

#include "app/data/RavloHelpers.h"
#include "platform/io/IniFile.h"

// The table is built on the first call and shared by reference from then on.
const QList<SettingDefault>& SettingDefaults() {
    static const QList<SettingDefault> table = {
        {"General", "ExitWarning", "1"},
        {"General", "ScaleForms", "1"},
        {"General", "Country", "US"},
        {"General", "Location", "A"},
        {"General", "AutoStart", "1"},
        {"General", "WebserviceVersion", "0"},
        {"General", "FontName", "MS Sans serif"},
        {"General", "FontSize", "10"},
        {"General", "FontBold", "0"},
        {"General", "EditBold", "0"},
        {"General", "BoldEdit", "0"},
        {"General", "SupportPhone", "1-800-555-0142"},
        {"General", "SupportEmail", "ravlo.support@qorda.example"},
        {"General", "MobileAuditApplication", "Qorda Mobile Audit"},
        {"Sync", "Enabled", "1"},
        {"Sync", "Confirm", "1"},
        {"Reports", "SpanishReports", "1"},
        {"Rating", "RateFed", "1"},
        {"Rating", "RateStateHM", "0"},
        {"Rating", "RateStateNonHM", "0"},
        {"Rating", "IncludeStateCA", "0"},
        {"ZARVO", "ZARVOTrans", "H"},
    };
    return table;
}

// Searches from the top, ignoring case in both names, so "general" and "fontsize" find "10".
QString DefaultSetting(const QString& section, const QString& key) {
    for (const SettingDefault& d : SettingDefaults())
        if (section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.value);
    return {};
}

QString ReadSetting(const IniFile& ini, const QString& section, const QString& key) {
    return ini.readString(section, key, DefaultSetting(section, key));
}

// The text becomes a number first: "1" gives on, "0" gives off, and the empty text of an unlisted
// key converts to 0, so it is off too.
bool ReadSettingFlag(const IniFile& ini, const QString& section, const QString& key) {
    return ini.readBool(section, key, DefaultSetting(section, key).toInt() != 0);
}

bool CachedSettingFlag(const QString& fileName, const QString& section, const QString& key) {
    return CachedIniReadBool(fileName, section, key, DefaultSetting(section, key).toInt() != 0);
}
