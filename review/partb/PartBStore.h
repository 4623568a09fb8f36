#pragma once

#include <QString>
#include <QStringList>

class Database;

// The database side of Part B and its violation editor. Every value is bound;
// nothing here commits (the windows commit-retain after their work).
namespace partb {

// TAG of the three catalogues: "T" on the rows among the review's violations
// (federal rows by VKEY, state and custom rows by VKEY2), "F" on all others.
void RefreshListTags(Database& db, const QString& revKey);

// The group titles of the group filter after "All Violations", by title
// without regard to case.
QStringList GroupFilterTitles(Database& db);
// The choices of the editor's group lists: "No Group", then the titles by key.
QStringList GroupChoices(Database& db);
// The states of the state list ("ZZ" left out), in order.
QStringList ListStates(Database& db);

// CRITICAL of the federal-list row with this key; empty when there is none.
QString FederalCritical(Database& db, const QString& vkey);

// Rows of the review with this SOURCE and VKEY.
int ViolationCount(Database& db, const QString& revKey, const QString& source, const QString& vkey);
// The duplicate test of a chosen CFR equivalent: rows with the violation's
// SOURCE and the chosen key; typed-in and custom violations also count each
// other's rows.
bool CfrEquivalentTaken(Database& db, const QString& revKey, const QString& source,
                        const QString& vkey);

// The other form of a violation: FEDSTATE "S" turns federal through the
// federal row of its VKEY; "F" turns state through the first state row (in
// VKEY, STATE order) naming VKEY as its federal equivalent.
struct Conversion {
    bool found = false;
    QString fedState, vkey, section1, section2;
};
Conversion FindConversion(Database& db, const QString& fedState, const QString& vkey);
// The review already holds the converted form (the twin) of a violation.
bool TwinExists(Database& db, const QString& revKey, const QString& fedState, const QString& vkey,
                const QString& source);

// One violation saved to the custom list.
struct CustomEntry {
    QString fedState, vkey, vkey2;
    QString section1F, section2F, section1S, section2S;
    QString description, shortText, group1, group2;
};
// Adds or updates the custom row of the violation (key VKEY2, else VKEY) in
// one unit: a failure leaves the list as it was and throws RavloError; a key
// already held by another custom row gives "Duplicate Primary Section Number".
void SaveToCustomList(Database& db, const CustomEntry& entry);

}  // namespace partb
