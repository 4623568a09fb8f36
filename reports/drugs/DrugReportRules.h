#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

#include "platform/db/DbTypes.h"

// The rules of the drug and alcohol reports: which driver findings become
// which violation, and how stored values print.
namespace DrugRules {

// One rule of the worksheet report: findings of one type that meet the
// condition stand for the violation key. An empty key takes the finding's own
// violation key.
struct Rule {
    const char* query;      // the section's query: qyPostCrash, qyPreEmployment, ...
    const char* type;       // VIOLATIONTYPE of the findings
    const char* key;        // VIOLUS key (26 characters) or empty
    const char* condition;  // over the finding's columns (alias a)
};
const std::vector<Rule>& Rules();
// The union of the rules of one query, one "select distinct" block each,
// ordered by section; fills params with the bound keys and types (the caller
// binds REVKEY).
QString FindingSql(const QString& query, Params& params);

// "LNAME, FNAME", one blank when both are empty.
QString DriverName(const QVariantMap& row);
// The trip date of a violation line: two blanks for none and for a date in
// the year 1900 (the worksheet's "no date").
QString TripDate(const QVariant& date);
// "<d> discovered of <c> checked"; one blank when both are 0 (null counts
// as 0).
QString Total(const QVariant& discovered, const QVariant& checked);
// "No" only for "F", else "Yes" (reports missing, program not implemented).
QString YesUnlessF(const QVariant& value);
// "Yes" only for "F" (the worksheet asks whether random testing is missing).
QString YesWhenF(const QVariant& value);
// "Y" for "T", else "N".
QString Flag(const QVariant& value);

}  // namespace DrugRules
