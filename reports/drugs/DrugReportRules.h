#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

#include "platform/db/DbTypes.h"

// The rules of the drug and alcohol reports: which driver findings each
// section lists, and how stored values print.
namespace DrugRules {

// The driver-finding sections of the worksheet report: which findings each
// lists, by their row type. Which violation a finding stands for comes from
// DRUGWKS_FINDINGS (through DRUGWKS_FINDING_ROWS), the one list of the keys
// that the synchroniser reads too.
struct FindingSection {
    const char* query;  // qyPostCrash, qyPreEmployment, qyPositive, qySuspicion
    const char* type;   // VIOLATIONTYPE of its findings
};
const std::vector<FindingSection>& FindingSections();
// The findings of one section that hold now, one line per violation, driver
// and trip date, ordered by section; fills params with the bound type (the
// caller binds REVKEY).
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
