#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/DbTypes.h"

class Database;

// The database side of the driver lists. Keys come from imports and may be
// anything: every key is a bound parameter of its own.

// "(:prefix0, :prefix1, …)" for the values, which are added to params.
QString BoundList(const QStringList& values, const QString& prefix, Params& params);

// Sets the worksheet flag column (checked against DRDATA) to "T" for the
// review's drivers of keys, and commits retaining.
void SetWorksheetFlag(Database& db, const QString& revKey, const QStringList& keys,
                      const QString& flag);
// Deletes the "DL" notes of the review's drivers of keys and commits retaining.
void DeleteDriverNotes(Database& db, const QString& revKey, const QStringList& keys);
