#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/DbTypes.h"

class Database;

// The cargo tank facility review's own writes and look-ups; every value is bound.
namespace CtfrStore {

// Sets the activity columns (MFG, ASSEMBLY, REPAIR, INSPECT only) to null on
// every CTFRACT row of the review. Commits nothing.
void ClearActivityColumns(Database& db, const QString& revKey, const QStringList& columns);

// The largest key of the whole table plus 1, or 1 for an empty table; past
// the keys other programs took first (see NextKeyFunction in SharedRows.h).
int NextDceKey(Database& db, const QVariantList& taken = {});

// True when the review already has an engineering row with this design number
// (exact, case-sensitive).
bool DesignNumberExists(Database& db, const QString& revKey, const QString& designNum);

// The ADDRESSES columns of an engineer's address, and the statement that
// inserts them (a new address: its key must be free, never another's row
// taken over) or updates them by KEY_ADDRESS (":COLUMN" parameters).
const QStringList& EngineerAddressColumns();
QString EngineerAddressSql(bool isNew);
// Writes an engineer's type-7 address with EngineerAddressSql; values holds
// EngineerAddressColumns (KEY_ADDRESS required). Commits nothing.
void WriteEngineerAddress(Database& db, const Params& values, bool isNew);

// Deletes the type-7 address of the engineer (REVKEY, KEY_CTFRDCE), before the
// engineer's own row goes. Commits nothing.
void DeleteEngineerAddress(Database& db, const QString& revKey, const QVariant& dceKey);

}  // namespace CtfrStore
