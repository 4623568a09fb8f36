#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/DbTypes.h"

class Database;
class Query;

// The cargo tank facility review's own writes and look-ups; every value is bound.
namespace CtfrStore {

// Gives q insert, update and delete statements over every column of table
// (checked against the metadata); update and delete find the row by the old
// values of keys.
void MakeEditable(Query& q, Database& db, const QString& table, const QStringList& keys);

// Sets the activity columns (MFG, ASSEMBLY, REPAIR, INSPECT only) to null on
// every CTFRACT row of the review. Commits nothing.
void ClearActivityColumns(Database& db, const QString& revKey, const QStringList& columns);

// The largest key of the whole table plus 1, or 1 for an empty table.
int NextDceKey(Database& db);

// True when the review already has an engineering row with this design number
// (exact, case-sensitive).
bool DesignNumberExists(Database& db, const QString& revKey, const QString& designNum);

// The ADDRESSES columns of an engineer's address, and the statement that
// inserts or updates them by KEY_ADDRESS (":COLUMN" parameters).
const QStringList& EngineerAddressColumns();
QString EngineerAddressSql();
// Writes an engineer's type-7 address with EngineerAddressSql; values holds
// EngineerAddressColumns (KEY_ADDRESS required). Commits nothing.
void WriteEngineerAddress(Database& db, const Params& values);

// Deletes the engineers (REVKEY, KEY_CTFRDCE) and their type-7 addresses
// under one savepoint: all or nothing. Commits nothing.
struct EngineerKey {
    QString revKey;
    QVariant dceKey;
};
void DeleteEngineers(Database& db, const QList<EngineerKey>& keys);

}  // namespace CtfrStore
