#pragma once

#include <QString>
#include <functional>

class Database;
class TCensusData;

// Turning one census record of a Brimholt extract into a new review: the
// rules without a database, and the import itself.
namespace brimholt {

// The carrier number of REVIEW.FED_NUM: characters 2 to 8 of the census
// carrier number, trimmed, with "0" in front up to 8 characters; empty when
// there are none.
QString FedNumber(const QString& carrierNumber);

// A state and the country found for it.
struct StateCountry {
    QString state;
    QString country;
};
// Looks a state code up: the STATES country of the code, else the
// ISO_COUNTRIES code whose ZOLTA_VALUE it is (empty when neither).
struct CountryLookup {
    std::function<QString(const QString& state)> ofState;
    std::function<QString(const QString& zoltaValue)> ofZoltaValue;
};
// The principal address: a code found only as a country gives that country
// and no state; a state outside the US, CA and MX is not kept.
StateCountry PrincipalState(const QString& state, const CountryLookup& lookup);
// The mailing address: the state is kept whenever a country was found.
StateCountry MailingState(const QString& state, const CountryLookup& lookup);
// The lookups on the database's STATES and ISO_COUNTRIES.
CountryLookup DatabaseLookup(Database& db);

// Makes the review of one census record under key: REVIEW, its principal
// and mailing addresses and its classification, cargo and hazardous-material
// rows, all under one savepoint, committed retaining. Throws on failure and
// leaves nothing of that carrier.
void ImportCarrier(Database& db, const TCensusData& census, const QString& key);

}  // namespace brimholt
