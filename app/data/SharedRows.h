#pragma once

#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/db/DbTypes.h"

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

// Keys taken as the next number over a table or a review (the largest stored
// number + 1): two programs adding rows at the same moment read the same
// largest number and take the same key. The one that writes second meets
// the primary or a unique key on its key column (committed or held by a
// step not yet ended): it takes the next number and writes again, without
// a word. A key violation on any other column is no such race and reaches
// the caller as it came.

// The next key to try: taken holds the keys other programs took first
// during this write (empty on the first try), so that a generator reading
// the largest stored key never offers one of them again (another's row
// not yet committed is not seen).
using NextKeyFunction = std::function<QVariant(const QVariantList& taken)>;

// The largest stored number + 1 that sql yields (its one column: the
// largest number, or null when there is none: then first), and past every
// number taken.
int NextNumber(Database& db, const QString& sql, const Params& params, const QVariantList& taken,
               int first = 1);
// keys with the keys taken added, for a generator that picks the next key
// from the keys in use.
QStringList KeysWithTaken(QStringList keys, const QVariantList& taken);

// Runs insert (the statements that write a new row with key, and rows that
// carry it) under a savepoint with the key next gives, again with the next
// one while another program took it first. Returns the key written.
QVariant InsertWithNextKey(Database& db, const QString& keyColumn, const NextKeyFunction& next,
                           const std::function<void(const QVariant& key)>& insert);

// The same for a dataset whose new rows take their key from next when they
// are made (onNewRecord; or set by the program afterwards, and this
// installed again then): a post of a new row whose key another program took
// first sets the field keyColumn to the next key, tells alsoSet (which moves
// what carries the key from the one taken to the new one: the parent row
// that refers to the new row, rows made for it beforehand) and posts again.
// A key the user typed over the one given is the user's own to correct: its
// violation comes as it came. Installs the dataset's post-error and
// after-insert handlers (keeping those it finds); installed again for the
// same dataset and column it takes the new functions and the key the new row
// holds now as the one given.
void RenumberTakenKeys(
    Dataset& ds, const QString& keyColumn, const NextKeyFunction& next,
    const std::function<void(const QVariant& taken, const QVariant& key)>& alsoSet = {});
