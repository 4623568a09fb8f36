#pragma once

#include <functional>

class Database;
class Dataset;

// A row a window adds on its own when it shows (a template or a default row
// for the user's typing) is committed at once: another user of the same
// database showing the same window meanwhile finds it instead of meeting an
// insert nobody committed, and two users' first saves never meet on one key.
// Appends a row to ds, lets fill set its values (beyond the dataset's
// new-record defaults), posts it and commits. When another user's row holds
// the key already (committed or not), the insert is dropped without an
// error and ds reads the stored rows again: false. Any other failure
// reaches the caller with nothing left in insert.
bool AddCommittedRow(Dataset& ds, const std::function<void(Dataset&)>& fill = {});

// Runs insert, the statements that add the rows a window needs when they are
// missing (an insert ... select ... where not exists), under a savepoint, and
// commits. When another user adds the same rows meanwhile (a key held
// already, committed or not), their rows are the ones: nothing of insert
// stays, nothing is said, and the result is false.
bool AddMissingRows(Database& db, const std::function<void()>& insert);
