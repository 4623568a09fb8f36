#pragma once

#include <QString>
#include <functional>
#include <optional>

class Database;
class IniFile;
class QLineEdit;

// Checks of single field values shared by the part windows, the review checks,
// the users dialog and the worksheets. Those with a message argument set it to
// the text the user reads when they fail and clear it when they pass.

// Empty or only "0"-"9"; else "<c> not allowed." naming the first other character.
bool CheckDigitsOnly(const QString& text, QString& message);

// At least minLength characters, all "0"-"9".
bool IsDigitsMinLength(int minLength, const QString& text);

// "US": at least ten digits, other characters ignored; elsewhere only digits,
// blanks, "(", ")" and "-". isEmpty tells whether there was nothing to check
// (no digit for "US", an empty text elsewhere).
bool IsValidPhoneNumber(const QString& phone, const QString& country, bool& isEmpty);

// An investigator code: "US", "XX" or a state of STATES, any third
// character, then digits only.
bool IsValidSiCode(Database& db, const QString& code);

// STATES holds state in country.
bool IsStateOfCountry(Database& db, const QString& state, const QString& country);

// Every character is a letter, a digit, a blank or one of the extra characters
// listed under iniKey in [General] of the settings file; else message names
// the (last) offending character and the field.
bool CheckAllowedChars(const QString& text, const QString& iniKey, QString& message,
                       const IniFile& ini);
// The same against "Ravlo.ini" of the program folder.
bool CheckAllowedChars(const QString& text, const QString& iniKey, QString& message);

// Whether a regulation part (the first three characters of a section) is
// known, and if so whether its sections are written without a period.
using SectionPartLookup = std::function<std::optional<bool>(const QString& part)>;

// A well formed regulation section number ("391.11(b)(2)"); else message says
// what is wrong with it.
bool CheckSectionNumber(const QString& section, QString& message, const SectionPartLookup& lookup);
// The same with the parts of SECTCHK.
bool CheckSectionNumber(Database& db, const QString& section, QString& message);

// A zip code of the country: Canadian "A9A9A9", five digits (or "12345-6789"
// where the country takes it) for the US and its territories and Mexico;
// anything elsewhere. An empty zip is valid.
bool IsValidZipCode(const QString& zip, const QString& country);

// A time of day "HH:MM" (a missing leading zero is supplied), 00:00 to 23:59.
bool IsValidTimeText(const QString& text);

// Maximum length and width in pixels of a zip-code edit for a country.
struct ZipEditSize {
    int maxLength;
    int width;
};
ZipEditSize ZipEditSizeFor(const QString& country);
void SetZipEditLength(QLineEdit* edit, const QString& country);
