#pragma once

#include <QString>
#include <QVariant>

// The pure half of the worksheet violation synchroniser: what a rule must do
// to VIOLDATA, and the fixed conditions of the counting rules. Nothing here
// touches the database; TSyncForm runs the statements.

// What synchronising one rule does to the review's violations.
enum SyncAction : quint8 { saNone = 0, saInsert = 1, saUpdate = 2, saDelete = 3 };

// The four counts of a violation row, kept as decimal text: a null sum is "",
// which differs from "0".
struct SyncCounts {
    QString discovered;
    QString checked;
    QString driversInViolation;
    QString driversChecked;

    // No counting rule filled them.
    bool isEmpty() const {
        return discovered.isEmpty() && checked.isEmpty() && driversInViolation.isEmpty() &&
               driversChecked.isEmpty();
    }
    bool operator==(const SyncCounts&) const = default;
};

// exists: VIOLDATA holds the key; has: the worksheet shows the finding.
// Counts are compared as text. A rule whose new counts stay empty has no
// counting rule and is left alone whatever the tests say.
SyncAction DecideSyncAction(bool exists, bool has, const SyncCounts& stored,
                            const SyncCounts& fresh);

// The accident flag that a record-keeping key counts ("" for any other key).
// The three keys are compared exactly, all 26 characters.
QString AccidentFindingColumn(const QString& vkey);

// The hazardous materials counting category of a question's CATEGORY: "G"
// for null, empty or no row, else its first character.
QChar HmCountCategory(const QVariant& category);
