#pragma once

#include <QString>

#include "worksheets/sync/SyncDecision.h"

// One worksheet violation rule of the open review, with the counts that
// VIOLDATA holds for it (stored, read when the rules were loaded) and the
// counts the worksheet shows now (new, computed by the synchronisation).
class TSyncObject {
public:
    QString VKey;
    QString RevKey;
    QString WorksheetTable;
    QString WorksheetFieldName;
    QString WorksheetFieldValue;
    QString CountTableName;
    QString CountViolDscFld;
    QString CountViolChkFld;
    quint8 Action = saNone;
    bool VKeyInWorksheet = false;
    QString StoredDiscovered, StoredChecked, StoredDriversInViolation, StoredDriversChecked;
    QString NewDiscovered, NewChecked, NewDriversInViolation, NewDriversChecked;
    // Why the rule is left alone (a table or column the database does not
    // know); empty for a rule that runs.
    QString Refusal;

    SyncCounts stored() const {
        return {StoredDiscovered, StoredChecked, StoredDriversInViolation, StoredDriversChecked};
    }
    SyncCounts fresh() const {
        return {NewDiscovered, NewChecked, NewDriversInViolation, NewDriversChecked};
    }
    void setFresh(const SyncCounts& c) {
        NewDiscovered = c.discovered;
        NewChecked = c.checked;
        NewDriversInViolation = c.driversInViolation;
        NewDriversChecked = c.driversChecked;
    }
};
