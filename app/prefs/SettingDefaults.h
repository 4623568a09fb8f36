#pragma once

#include <QList>
#include <QString>

class IniFile;

// The value a missing key of "Ravlo.ini" stands for. One table serves the
// preferences dialog and every part of the program that reads the key, so
// that what the dialog shows is what is in force; the shipped "Ravlo.ini"
// carries the same values.
struct SettingDefault {
    const char* section;
    const char* key;
    const char* value;
};

const QList<SettingDefault>& SettingDefaults();

// [General] "WebServiceTimeout" and "WebServiceTimeout2": how long, in ms, a
// web service call waits without any data from the server, when the key is
// missing or not above 0.
constexpr int kWebServiceTimeoutMs = 400000;
// The default of a key; empty for a key the table does not list.
QString DefaultSetting(const QString& section, const QString& key);
// The key's text, or its default when the file lacks the key.
QString ReadSetting(const IniFile& ini, const QString& section, const QString& key);
// A switch: a whole number other than 0 is on; a missing key or one that is
// no number takes its default.
bool ReadSettingFlag(const IniFile& ini, const QString& section, const QString& key);
// The same through the kept-open reader of a settings file (see CachedIniReadBool).
bool CachedSettingFlag(const QString& fileName, const QString& section, const QString& key);
