#pragma once

#include <QString>

class Database;

// The review's addresses as the address window changes them: every value is
// bound, every change commits retaining.
namespace AddressStore {

// Appends an empty address of every type the review type requires and the
// review lacks (never type 5 for an audit of sub-type "N"), each with the
// next key of the whole table (TdmRavloFrm::NextAddressKey; a key another
// program took first meanwhile gives way to the next). Returns how many were
// added.
int AddRequiredAddresses(Database& db, const QString& revKey);
// Overwrites street to contact of the address curKey with those of copyKey
// (same review), empty values included.
void CopyAddress(Database& db, const QString& revKey, int copyKey, int curKey);
// True when the address holds anything besides its keys, type and country:
// copying over it would lose what was typed.
bool AddressHoldsData(Database& db, int keyAddress);
// Empties every column of the address but its keys, type and country.
void ResetAddress(Database& db, int keyAddress);

}  // namespace AddressStore
