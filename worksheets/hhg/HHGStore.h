#pragma once

#include <QString>

class Database;

// The household goods worksheet's statements on a review. Every value is
// bound; nothing here commits.
namespace hhg::store {

// The general answers (as InsertGeneralAnswers) of a review without any
// answer; returns the rows added.
int SeedGeneralAnswers(Database& db, const QString& revKey);
bool HasGeneralAnswer(Database& db, const QString& revKey);
// One general row per general question: ANSWER "F", HHG_TYPE "G".
void InsertGeneralAnswers(Database& db, const QString& revKey);
int ShipmentCount(Database& db, const QString& revKey);
int ClaimCount(Database& db, const QString& revKey);
// Removes the review's shipment and claim answers whose shipment is not one
// of the review's shipments (all of them when it has none). General answers
// stay.
void CleanUpAnswers(Database& db, const QString& revKey);
// Sets ANSWER "F" on the other answers of hhgType ("S" or "L") of the
// review's shipment keyShipment; the answer of exceptQuestion keeps its value.
void ResetOtherAnswers(Database& db, const QString& revKey, const QString& keyShipment,
                       const QString& hhgType, const QString& exceptQuestion);
// The claim number of the review's claim on a shipment; empty when none.
// A claim without a number gives its key.
QString ClaimOfShipment(Database& db, const QString& revKey, const QString& keyShipment);

// The rule query (parameter REVKEY): the general questions' violation keys
// and the violation keys of answer "01" of the shipment and claim questions
// answered in the review, each once.
QString RuleQuerySql();

}  // namespace hhg::store
