#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

// The worksheets' driver lists and the profile driver picklist on the
// database: every value bound, each cascade one unit of work.

// One worksheet's embedded driver list.
struct WorksheetDriverList {
    const char* windowName;     // "brwDQWorksheetDrivers"
    const char* datasetName;    // "tbDQWksDrivers"
    const char* flag;           // "DQ"
    const char* worksheetName;  // "Driver Qualification", as messages name it
};
const QList<WorksheetDriverList>& WorksheetDriverLists();
// The list of a window name (compared without regard to case); null when none.
const WorksheetDriverList* WorksheetDriverListNamed(const QString& windowName);

// Takes the review's drivers out of the worksheet of flag, clearing what the
// worksheet holds about them, and leaves them in DRDATA with the flag "F".
// Runs under one savepoint: a failure undoes all of it and reaches the caller.
void RemoveDriversFromWorksheet(Database& db, const QString& flag, const QString& revKey,
                                const QStringList& drKeys);

// The hours counters a driver's removal from the hours worksheet zeroes.
const QStringList& HoursRemovalCounters();

// A profile driver as the picklist names it.
struct ProfileDriver {
    QString source;  // "Accident" or "Inspection"
    QString key;     // KEY_DRIVER
};
// Puts the profile drivers into the worksheet of flag: a driver already taken
// from the profile (same PROFILE_SOURCE and PROFILE_KEY) only gets the flag;
// the others get a DRDATA row keyed by their profile key, or by a new key
// when that key is taken or too long; an empty flag only makes the rows.
// Returns a message for each profile
// row that could not be added (no key). One savepoint.
QStringList AddProfileDriversToWorksheet(Database& db, const QString& revKey,
                                         const QList<ProfileDriver>& drivers, const QString& flag);
// The DRKEY of each profile driver that has a DRDATA row, in order, distinct.
QStringList DriverKeysOfProfile(Database& db, const QString& revKey,
                                const QList<ProfileDriver>& drivers);
// Adds the crashes of the report numbers to the accident register, each crash
// once (a crash already there is left alone). Returns the number added.
int AddProfileCrashes(Database& db, const QString& revKey, const QStringList& reportNumbers);
