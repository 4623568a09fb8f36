/*
 * Keeps fetched rows in memory, with a cursor, an edit buffer, filters, calculated fields and
 * master-detail links. Rows lie in m_records, m_view lists the indexes of those that pass the
 * filters, and m_cur is a position in m_view. An edit or insert works on m_buffer and reaches
 * m_records only after post() has written it through writeRow(). Moves, re-reads and filter
 * changes go through checkBrowseMode() first, which posts or drops a pending edit and may
 * therefore throw. Posts not yet committed are remembered, so that after a lost connection
 * takeBackPosts() can turn them into an edit again. Changes reach the attached DataSource objects
 * through notify(), which holds them back while controls are disabled.
 */
#include "platform/db/Dataset.h"

#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <optional>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/WriteConflict.h"

namespace {

// The datasets whose fetch is running.
QSet<const Dataset*>& fetchingNow() {
    // One set serves the whole process: doOpen() enters a dataset around its fetch, and
    // reloadKeepingEdit() skips the datasets it finds here.
    static QSet<const Dataset*> set;
    return set;
}

// Splits a list such as " ID ; ;NAME" into "ID" and "NAME": parts that are empty, or hold nothing
// but blanks, are dropped.
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// Restores a member when the scope ends, also on exceptions.
template <typename T>
class Restore {
public:
    // Saves the old value before overwriting it, so nested uses on one member unwind in turn, as
    // when a lookup is calculated while a row is already peeked at.
    Restore(T& ref, T value) : m_ref(ref), m_old(ref) { m_ref = value; }
    ~Restore() { m_ref = m_old; }

private:
    T& m_ref;
    T m_old;
};

}  // namespace

// A dataset may live without a database; then it is not registered, and post() and remove() skip
// the reconnect and the notes of uncommitted work.
Dataset::Dataset(Database* db, QObject* parent) : QObject(parent), m_db(db) {
    fieldsChanged();
    if (m_db)
        DatasetRegistry::of(*m_db).add(this);
}

// Unhooks the dataset from the registry, its master and its sources, which would otherwise keep a
// pointer to it. The sources themselves are not deleted. Fields are deleted through m_slots;
// m_fields holds the same pointers in another order.
Dataset::~Dataset() {
    if (m_db)
        DatasetRegistry::of(*m_db).remove(this);
    if (m_master)
        m_master->removeDetail(this);
    for (DataSource* s : std::as_const(m_sources)) s->m_dataset = nullptr;
    qDeleteAll(m_slots);
}

QString Dataset::displayName() const {
    return objectName().isEmpty() ? QStringLiteral("Dataset") : objectName();
}

// Does not return. Callers such as fieldByName() rely on that and go on without a check of their
// own.
void Dataset::fail(const QString& message) const {
    throw RavloError(message);
}

void Dataset::checkActive() const {
    if (m_state == State::Inactive)
        fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset.")
                 .arg(displayName()));
}

// ------------------------------------------------------------------ life cycle

void Dataset::open() {
    // Opening an open dataset does nothing and runs no handler.
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    doOpen(false);
    if (afterOpen)
        afterOpen(*this);
    // afterScroll announces a current row, so an empty result does not run it.
    if (!isEmpty() && afterScroll)
        afterScroll(*this);
}

// Opens with the columns known but no rows: doOpen() sees the flag and calls fetchColumns()
// instead of fetch(). The guard resets the flag also when opening throws, so the next open reads
// rows again.
void Dataset::openWithoutRows() {
    if (isActive())
        return;
    m_withoutRows = true;
    const auto back = qScopeGuard([this] { m_withoutRows = false; });
    open();
}

// Reads the rows and rebuilds fields, records and view, without running the open handlers. With
// keepPosition the cursor returns to the row with the same key, else to the same position. Rows
// are replaced only after the fetch has succeeded, so a fetch that throws leaves the old ones in
// place.
void Dataset::doOpen(bool keepPosition) {
    // Positions are taken before the rows are replaced.
    QVariantList keyValues;
    QList<Field*> keyFields;
    const int oldCur = m_cur;
    if (keepPosition && m_cur >= 0) {
        for (const QString& k : keyFieldNames())
            if (Field* f = findField(k))
                keyFields.append(f), keyValues.append(f->value());
    }
    // Noted before the rows are read, because rebuildView() below may filter the new rows by these
    // values, and readMaster() compares with them to decide whether to read again.
    if (m_master) {
        m_masterValues = currentMasterValues();
        m_masterKnown = true;
    }
    QList<ColumnInfo> columns;
    QList<QVariantList> rows;
    {
        // A fetch that meets a lost connection attaches again, and the
        // reconnect reads the open datasets again: this one's rows are the
        // fetch's own, once it is tried again.
        fetchingNow().insert(this);
        // Removed also when the fetch throws; a dataset left in the set would be skipped by each
        // later reloadKeepingEdit().
        const auto done = qScopeGuard([this] { fetchingNow().remove(this); });
        if (m_withoutRows)
            fetchColumns(columns);
        else
            fetch(columns, rows);
    }
    buildFields(columns);
    m_records.clear();
    m_records.reserve(rows.size());
    const int slotCount = m_slots.size();
    const bool calc = slotCount > m_dataFieldCount;
    for (QVariantList& r : rows) {
        // Fetched rows hold data columns only; the extra places are for the calculated fields,
        // which calculate() expects to exist.
        if (slotCount != m_dataFieldCount)
            r.resize(slotCount);
        if (calc)
            calculate(r);
        // Ids continue across reads instead of starting again, so a bookmark taken before a
        // re-read matches none of the new rows.
        m_records.append(Record{std::move(r), m_nextId++});
    }
    m_state = State::Browse;
    m_modified = false;
    rebuildView();
    m_cur = m_view.isEmpty() ? -1 : 0;
    if (keepPosition && !m_view.isEmpty()) {
        bool found = false;
        if (!keyFields.isEmpty()) {
            for (int i = 0; i < m_view.size() && !found; ++i)
                if (matches(m_records[m_view[i]].values, keyFields, keyValues, {}))
                    m_cur = i, found = true;
        }
        // Without a row of the same key the cursor stays at its old position or moves to the last
        // row: from position 7 with 5 rows left it goes to 4.
        if (!found && oldCur >= 0)
            m_cur = std::min<int>(oldCur, m_view.size() - 1);
    }
    // The first row counts as bof at once, but eof is set here only for an empty view, so a loop
    // that tests eof before next() visits a single row too.
    m_bof = m_cur <= 0;
    m_eof = m_view.isEmpty();
    notify(Notice::StateChanged);
    notify(Notice::DataChanged);
}

void Dataset::buildFields(const QList<ColumnInfo>& columns) {
    // Field objects live as long as the dataset whenever a column of the same
    // name comes back, so their settings and the pointers held by windows stay.
    QList<Field*> data;
    QList<Field*> calc;
    // Calculated fields are set apart first, so that a fetched column is matched with data fields
    // only.
    for (Field* f : std::as_const(m_slots)) (f->m_calculated ? calc : data).append(f);
    QList<Field*> out;
    for (const ColumnInfo& c : columns) {
        Field* f = nullptr;
        // A matched field is taken out of the list. A second column with the same name then gets a
        // field of its own instead of sharing the first one's.
        for (int i = 0; i < data.size(); ++i) {
            if (data[i]->m_name.compare(c.name, Qt::CaseInsensitive) == 0) {
                f = data.takeAt(i);
                break;
            }
        }
        const int size = (c.type == ColumnType::Text) ? c.charLength : 0;
        if (!f) {
            f = new Field(this, c.name, c.type, size);
        } else {
            f->m_type = c.type;
            f->m_size = size;
        }
        f->m_originTable = c.relation.trimmed().toUpper();
        f->m_originColumn = c.field.trimmed().toUpper();
        f->m_column = c;
        out.append(f);
    }
    // What remains are fields whose column did not come back. Pointers to them end here.
    qDeleteAll(data);
    m_dataFieldCount = out.size();
    // Calculated fields follow the data fields, so a slot below m_dataFieldCount is a fetched
    // column. Code throughout cuts rows with mid(0, m_dataFieldCount) on the strength of this
    // order.
    out.append(calc);
    for (int i = 0; i < out.size(); ++i) out[i]->m_index = out[i]->m_slot = i;
    // Fields moved by the user keep their order; new ones follow in column order.
    QList<Field*> shown;
    // m_fields may still hold fields deleted above. Only addresses are compared here, and no new
    // field can have such an address, since the new ones were allocated before the deletion.
    for (Field* f : std::as_const(m_fields))
        if (out.contains(f))
            shown.append(f);
    for (Field* f : std::as_const(out))
        if (!shown.contains(f))
            shown.append(f);
    m_slots = out;
    m_fields = shown;
    fieldsChanged();
}

// One counter serves all datasets, so a stamp belongs to one field list of one dataset and to no
// other.
void Dataset::fieldsChanged() {
    static std::atomic<quint64> stamps{0};
    m_fieldsStamp = ++stamps;
}

// A lookup field is a calculated field that calculate() fills itself: keyFields are read from this
// dataset's row and searched for in lookupKeyFields of the other one. The rules of
// addCalculatedField() hold, so the dataset must be closed and the name new.
Field* Dataset::addLookupField(const QString& name, ColumnType type, int size,
                               Dataset* lookupDataset, const QString& keyFields,
                               const QString& lookupKeyFields, const QString& resultField) {
    Field* f = addCalculatedField(name, type, size);
    f->m_lookup = std::make_unique<Field::Lookup>(
        Field::Lookup{lookupDataset, keyFields, lookupKeyFields, resultField});
    return f;
}

// Gives the records in storage order, including those a filter hides, without calculated values.
// An edit under way is not in them.
QList<QVariantList> Dataset::storedRows() const {
    QList<QVariantList> out;
    out.reserve(m_records.size());
    for (const Record& r : m_records) out.append(r.values.mid(0, m_dataFieldCount));
    return out;
}

// Allowed only while closed, because open rows are already sized to the present slots. The field
// goes to the end of m_slots and leaves m_dataFieldCount alone, which is what marks its slot as
// calculated.
Field* Dataset::addCalculatedField(const QString& name, ColumnType type, int size) {
    if (isActive())
        fail(QStringLiteral("%1: Calculated fields are added before the dataset is opened.")
                 .arg(displayName()));
    if (findField(name))
        fail(QStringLiteral("%1: Duplicate field name '%2'.").arg(displayName(), name));
    auto* f = new Field(this, name, type, size);
    f->m_calculated = true;
    f->m_index = f->m_slot = m_slots.size();
    m_slots.append(f);
    m_fields.append(f);
    fieldsChanged();
    return f;
}

void Dataset::close() {
    if (!isActive())
        return;
    // Runs while the rows and a pending edit are still there; this is where a handler can still
    // post the edit.
    if (beforeClose)
        beforeClose(*this);
    // Pending edits are dropped: callers that keep them post first.
    m_state = State::Inactive;
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    // Called before the records are cleared, with the state already Inactive.
    rowsClosing(m_records);
    m_records.clear();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    notify(Notice::StateChanged);
    notify(Notice::DataChanged);
    if (afterClose)
        afterClose(*this);
}

// Settles a pending edit, then reads the rows again, keeping the cursor on the same key. It runs
// the refresh handlers but not afterScroll; reread() does the reverse.
void Dataset::refresh() {
    checkActive();
    checkBrowseMode();
    if (beforeRefresh)
        beforeRefresh(*this);
    doOpen(true);
    if (afterRefresh)
        afterRefresh(*this);
}

void Dataset::reread() {
    checkActive();
    checkBrowseMode();
    doOpen(true);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::refreshRecord() {
    checkActive();
    checkBrowseMode();
    if (m_cur < 0 || m_cur >= m_view.size())
        return;
    // fetchRecord() has three outcomes: false means the row could not be read by itself, so
    // everything is read again; true with no values means the row is gone; true with values
    // replaces the row.
    QVariantList values;
    if (!fetchRecord(m_records[m_view[m_cur]].values.mid(0, m_dataFieldCount), values)) {
        refresh();
        return;
    }
    if (values.isEmpty()) {
        dropRow(m_cur);
        if (afterScroll)
            afterScroll(*this);
        return;
    }
    replaceRow(m_cur, values);
}

// Takes a row out of memory without touching the database. View entries above the removed record
// move down by one: with m_view {0,2,3} and pos 1, record 2 goes and the view becomes {0,2}.
void Dataset::dropRow(int pos) {
    const int recIndex = m_view[pos];
    notify(Notice::RowAboutToBeRemoved, nullptr, pos);
    m_records.removeAt(recIndex);
    m_view.removeAt(pos);
    for (int& v : m_view)
        if (v > recIndex)
            --v;
    notify(Notice::RowRemoved, nullptr, pos);
    // Compared before the cursor is pulled back. Dropping the last of three rows (pos 2, two left)
    // sets eof although the cursor then stands on row 1.
    m_eof = pos >= m_view.size();
    m_cur = m_view.isEmpty() ? -1 : std::min<int>(pos, m_view.size() - 1);
    m_bof = m_cur <= 0 && m_view.isEmpty();
    notify(Notice::Scrolled);
}

// Takes data columns only; the resize adds the calculated places before calculate() fills them.
void Dataset::replaceRow(int pos, QVariantList values) {
    values.resize(m_slots.size());
    calculate(values);
    m_records[m_view[pos]].values = std::move(values);
    notify(Notice::RecordChanged);
}

// Ends an edit without handlers and without moving the cursor. The caller must bring the row
// itself up to date afterwards, as post() does.
void Dataset::dropEdit() {
    m_buffer = QVariantList();
    m_old = QVariantList();
    m_modified = false;
    m_state = State::Browse;
    notify(Notice::StateChanged);
}

void Dataset::reloadKeepingEdit() {
    // Posts the lost transaction took along that did not go back into an
    // edit were named by the reconnect; the rows now read are what is stored.
    m_uncommitted.clear();
    if (!isActive() || fetchingNow().contains(this))
        return;
    if (!isEditing()) {
        doOpen(true);
        return;
    }
    // Copies, because doOpen() replaces the rows and resets the state, the cursor and m_modified.
    const State state = m_state;
    const QVariantList old = m_old;
    const QVariantList buffer = m_buffer;
    const QList<bool> changed = m_changed;
    const bool modified = m_modified;
    const int pos = m_cur;
    // The edited row is found again by its key as it was read.
    QList<Field*> keyFields;
    QVariantList keyValues;
    if (state == State::Edit) {
        QStringList keys = keyFieldNames();
        // Without a key the row is recognised by its data columns taken together.
        if (keys.isEmpty())
            for (int i = 0; i < m_dataFieldCount; ++i) keys.append(m_slots[i]->name());
        for (const QString& k : keys)
            if (Field* f = findField(k); f && !f->isCalculated())
                keyFields.append(f), keyValues.append(old.value(f->m_slot));
    }
    m_state = State::Browse;
    // Holds back the notices of doOpen(), so that no source sees the rows without the edit between
    // the two steps.
    disableControls();
    try {
        doOpen(false);
    } catch (...) {
        // A fetch that throws has changed neither the rows nor the buffer, so setting the state
        // back is enough to restore the edit.
        m_state = state;
        enableControls();
        throw;
    }
    if (state == State::Edit) {
        int found = -1;
        // Compares with the values as read, not with the buffer, where the user may have typed
        // over the key.
        for (int i = 0; i < m_view.size() && found < 0; ++i)
            if (matches(m_records[m_view[i]].values, keyFields, keyValues, {}))
                found = i;
        if (found < 0) {
            // Gone meanwhile: the row stays as read, and its write meets the
            // change.
            m_records.append(Record{old, m_nextId++});
            m_view.append(m_records.size() - 1);
            found = m_view.size() - 1;
        }
        m_cur = found;
    } else {
        // A row being inserted has no record to find. It keeps its position, which may be one past
        // the last row, hence the clamp to size() and not size() - 1.
        m_curBeforeInsert = m_view.isEmpty() ? -1 : 0;
        m_cur = std::clamp(pos, 0, int(m_view.size()));
    }
    m_old = old;
    m_buffer = buffer;
    m_changed = changed;
    m_modified = modified;
    m_state = state;
    m_bof = m_eof = false;
    enableControls();
    notify(Notice::StateChanged);
    notify(Notice::DataChanged);
}

// --------------------------------------------------------------------- fields

Field* Dataset::findField(const QString& name) const {
    // Blanks around the name and its case do not matter. The result is null when there is no such
    // field; fieldByName() throws instead.
    const QString n = name.trimmed();
    for (Field* f : m_fields)
        if (f->m_name.compare(n, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// Changes the display order only. Slots and stored rows stay as they are, and positions out of
// range are ignored.
void Dataset::moveField(int from, int to) {
    if (from < 0 || to < 0 || from >= m_fields.size() || to >= m_fields.size() || from == to)
        return;
    m_fields.move(from, to);
    fieldsChanged();
}

Field* Dataset::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f)
        fail(QStringLiteral("%1: Field '%2' not found.").arg(displayName(), name));
    return f;
}

// Decides which row the fields read: first a row peeked at (calculation, filter, textAt), then the
// edit buffer, then the current record. The peek must come first, or a filter tested during an
// edit would see the buffer instead of its row. Null means there is no row.
const QVariantList* Dataset::activeValues() const {
    if (m_peek)
        return m_peek;
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    if (m_cur >= 0 && m_cur < m_view.size())
        return &m_records[m_view[m_cur]].values;
    return nullptr;
}

void Dataset::storeFieldValue(Field* f, const QVariant& v) {
    // While calculate() runs, a value goes straight into the row being computed, without
    // validation, notices or edit mode. Data fields are refused then, so a calculation cannot
    // alter what is stored.
    if (m_calcTarget) {
        if (!f->m_calculated)
            fail(
                QStringLiteral("Field '%1' cannot be changed while calculated fields are computed.")
                    .arg(f->m_name));
        (*m_calcTarget)[f->m_slot] = v;
        return;
    }
    if (!isEditing()) {
        // Checked first so that a closed dataset gets its own message, not the one about edit
        // mode.
        checkActive();
        fail(QStringLiteral(
                 "%1: Field '%2' cannot be changed: the dataset is not in edit or insert mode.")
                 .arg(displayName(), f->m_name));
    }
    if (f->m_readOnly || f->m_calculated)
        fail(QStringLiteral("Field '%1' cannot be modified.").arg(f->m_name));
    // Runs before the buffer changes: a handler that throws leaves the old value standing.
    if (f->onValidate)
        f->onValidate(*f, v);
    // Setting a value marks the column as changed even when it equals the old one.
    m_buffer[f->m_slot] = v;
    m_changed[f->m_slot] = true;
    m_modified = true;
    // Done before onChange, so that its handler reads calculated fields that fit the new value.
    if (m_slots.size() > m_dataFieldCount)
        calculate(m_buffer);
    if (f->onChange)
        f->onChange(*f);
    notify(Notice::RecordChanged, f);
}

// Fills the calculated part of one row. values must already have a place for each slot. Lookups
// come first, in slot order, and onCalcFields last, so the handler can use what the lookups found.
void Dataset::calculate(QVariantList& values) {
    if (m_slots.size() == m_dataFieldCount)
        return;
    // A field that neither a lookup nor the handler sets is null, instead of keeping its earlier
    // result.
    for (int i = m_dataFieldCount; i < values.size(); ++i) values[i] = QVariant();
    // These two turn reads and writes of fields to this row, whichever row is current. They are
    // put back when the method ends, also on an exception.
    Restore<const QVariantList*> peek(m_peek, &values);
    Restore<QVariantList*> target(m_calcTarget, &values);
    for (int i = m_dataFieldCount; i < m_slots.size(); ++i) {
        const Field* f = m_slots[i];
        if (!f->m_lookup)
            continue;
        Dataset* other = f->m_lookup->dataset;
        // With the other dataset missing or closed, the field stays null and no error is raised.
        if (!other || !other->isActive())
            continue;
        QVariantList keys;
        for (const QString& k : splitNames(f->m_lookup->keyFields))
            keys.append(fieldByName(k)->value());
        const QVariantList found =
            other->lookup(f->m_lookup->lookupKeyFields, keys, f->m_lookup->resultField);
        // When no row matches, the list is empty and value(0) gives a null.
        values[f->m_slot] = found.value(0);
    }
    if (onCalcFields)
        onCalcFields(*this);
}

// ----------------------------------------------------------------- navigation

void Dataset::scrollTo(int pos, bool toFirst, bool toLast) {
    // The common path of the cursor moves. A pending edit that cannot be posted throws here,
    // before the cursor has moved.
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    const int old = m_cur;
    if (m_view.isEmpty()) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        m_cur = std::clamp(pos, 0, int(m_view.size()) - 1);
        m_bof = toFirst;
        m_eof = toLast;
    }
    // Sources hear of a move only when the position changed, while afterScroll runs in either
    // case.
    if (m_cur != old)
        notify(Notice::Scrolled);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::first() {
    scrollTo(0, true, m_view.isEmpty());
}

void Dataset::last() {
    scrollTo(m_view.size() - 1, m_view.isEmpty(), true);
}

void Dataset::next() {
    moveBy(1);
}

void Dataset::prior() {
    moveBy(-1);
}

// Returns how far the cursor really moved. With 10 rows and m_cur 7, moveBy(5) stops at 9, sets
// eof and returns 2. Landing exactly on the last row does not set eof; only a step beyond it does,
// so a walk with next() until eof visits the last row.
int Dataset::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    // Read after checkBrowseMode(), since dropping an insert moves the cursor.
    const int old = m_cur;
    const int target = m_cur + distance;
    const int n = m_view.size();
    if (distance > 0 && target >= n)
        scrollTo(n - 1, n == 0, true);
    else if (distance < 0 && target < 0)
        scrollTo(0, true, n == 0);
    else
        scrollTo(target, false, false);
    return m_cur - old;
}

// recNo counts from 1 and m_cur from 0. Asking for the current row does nothing, except during an
// edit, which scrollTo() then posts or drops.
void Dataset::setRecNo(int recNo) {
    checkActive();
    if (recNo == m_cur + 1 && !isEditing())
        return;
    scrollTo(recNo - 1, false, false);
}

// Gives -1 during an insert: the new row has no record yet, and m_cur points at the row that will
// follow it.
Bookmark Dataset::bookmark() const {
    if (m_cur < 0 || m_cur >= m_view.size() || m_state == State::Insert)
        return -1;
    return m_records[m_view[m_cur]].id;
}

// Searches the view only, so the bookmark of a row hidden by a filter counts as not found, though
// its record exists.
int Dataset::viewPosOf(Bookmark b) const {
    if (b < 0)
        return -1;
    for (int i = 0; i < m_view.size(); ++i)
        if (m_records[m_view[i]].id == b)
            return i;
    return -1;
}

bool Dataset::isBookmarkValid(Bookmark b) const {
    return viewPosOf(b) >= 0;
}

void Dataset::gotoBookmark(Bookmark b) {
    checkActive();
    checkBrowseMode();
    // Looked up after the pending edit is settled, because posting a new row shifts the positions
    // behind it.
    const int pos = viewPosOf(b);
    if (pos < 0)
        fail(QStringLiteral("%1: Record not found.").arg(displayName()));
    scrollTo(pos, false, false);
}

// Compares the given fields with the wanted values by index. Null equals null and nothing else,
// and a missing wanted value counts as null. With no fields at all, each row matches.
bool Dataset::matches(const QVariantList& values, const QList<Field*>& fields,
                      const QVariantList& wanted, LocateOptions options) const {
    for (int i = 0; i < fields.size(); ++i) {
        const Field* f = fields[i];
        const QVariant have = values.value(f->m_slot);
        const QVariant want = wanted.value(i);
        if (have.isNull() || want.isNull()) {
            if (have.isNull() != want.isNull())
                return false;
            continue;
        }
        // PartialKey and CaseInsensitive make other types compare as text too: a number shown as
        // "1234" matches a wanted "12" under PartialKey.
        const bool text = f->m_type == ColumnType::Text || f->m_type == ColumnType::Memo ||
                          options.testFlag(PartialKey) || options.testFlag(CaseInsensitive);
        if (text) {
            const QString h = f->toText(have);
            const QString w =
                want.typeId() == QMetaType::QString ? want.toString() : f->toText(want);
            const Qt::CaseSensitivity cs =
                options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (options.testFlag(PartialKey) ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                return false;
        } else {
            QVariant w;
            // Brings the wanted value to the field's type, so that the text "5" can match a
            // number. A value that cannot be converted is no match rather than an error.
            try {
                w = f->converted(want);
            } catch (const RavloError&) {
                return false;
            }
            if (QVariant::compare(have, w) != QPartialOrdering::Equivalent)
                return false;
        }
    }
    return true;
}

// Searches from the top, not from the current row, and stops at the first match. Without one the
// cursor stays, but a pending edit has been posted or dropped by then.
bool Dataset::locate(const QString& fields, const QVariantList& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    QList<Field*> fl;
    for (const QString& n : splitNames(fields)) fl.append(fieldByName(n));
    for (int i = 0; i < m_view.size(); ++i) {
        if (matches(m_records[m_view[i]].values, fl, values, options)) {
            scrollTo(i, false, false);
            return true;
        }
    }
    return false;
}

// Like locate(), but leaves the cursor and a pending edit alone, which is why calculate() can call
// it. It reads stored rows, not the edit buffer, and gives an empty list when nothing matches.
QVariantList Dataset::lookup(const QString& keyFields, const QVariantList& keyValues,
                             const QString& resultFields) {
    checkActive();
    QList<Field*> fl;
    for (const QString& n : splitNames(keyFields)) fl.append(fieldByName(n));
    QList<Field*> rl;
    for (const QString& n : splitNames(resultFields)) rl.append(fieldByName(n));
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariantList& v = m_records[m_view[i]].values;
        if (matches(v, fl, keyValues, {})) {
            QVariantList out;
            for (Field* f : rl) out.append(v.value(f->m_slot));
            return out;
        }
    }
    return {};
}

// -------------------------------------------------------------------- editing

QList<Field*> Dataset::changedFields() const {
    QList<Field*> out;
    // The flags outlive the edit, so they mean something only while one is open.
    if (!isEditing())
        return out;
    for (int i = 0; i < m_changed.size() && i < m_slots.size(); ++i)
        if (m_changed.at(i) && m_slots.at(i))
            out.append(m_slots.at(i));
    return out;
}

// Every step that needs a settled row passes here. A modified edit is posted, and an untouched one
// is dropped, including a new row that holds only defaults. If the post throws, the caller's step
// does not happen.
void Dataset::checkBrowseMode() {
    if (!isEditing())
        return;
    // Comes before the test, because a value that a source hands over sets m_modified.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::updateRecord() {
    // A copy, so that a source which attaches or detaches meanwhile does not disturb the loop;
    // notify() does the same.
    const auto sources = m_sources;
    for (DataSource* s : sources) s->flush();
}

void Dataset::edit() {
    checkActive();
    if (isEditing())
        return;
    // With no row to edit, an insert begins instead.
    if (isEmpty()) {
        insert();
        return;
    }
    if (!canModify())
        fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(displayName()));
    if (beforeEdit)
        beforeEdit(*this);
    // The row as read. writeRow() gets it next to the new values, and reloadKeepingEdit() finds
    // the row again by it.
    m_old = m_records[m_view[m_cur]].values;
    m_buffer = m_old;
    m_changed = QList<bool>(m_buffer.size(), false);
    m_modified = false;
    m_state = State::Edit;
    notify(Notice::StateChanged);
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::insert() {
    checkActive();
    checkBrowseMode();
    // An empty dataset has m_cur -1, and the new row then goes to position 0.
    beginInsert(std::max(m_cur, 0));
}

void Dataset::append() {
    checkActive();
    checkBrowseMode();
    beginInsert(m_view.size());
}

// Opens a new row at view position pos. It exists only in m_buffer until post() adds the record;
// meanwhile rowValues() shifts the rows from pos on down by one.
void Dataset::beginInsert(int pos) {
    if (!canModify())
        fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(displayName()));
    checkCanInsert();
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    notify(Notice::RowAboutToBeInserted, nullptr, pos);
    m_curBeforeInsert = m_cur;
    // A new row starts all null. The null row is shared (the edit buffer takes
    // a copy of its own on the first value) and the change flags keep their
    // storage, so that loads of many rows allocate little per row.
    if (m_nullRow.size() != m_slots.size())
        m_nullRow = QVariantList(m_slots.size());
    m_old = m_nullRow;
    m_buffer = m_nullRow;
    m_changed.fill(false, m_buffer.size());
    m_state = State::Insert;
    m_cur = pos;
    m_bof = m_eof = false;
    notify(Notice::RowInserted, nullptr, pos);
    notify(Notice::StateChanged);
    try {
        // A detail row belongs to the master's row; the values a new-record
        // handler sets are defaults and alone do not make the row worth posting.
        if (m_master && detailNamesAreFields()) {
            for (int i = 0; i < m_detailNames.size(); ++i) {
                if (Field* f = findField(m_detailNames[i])) {
                    // Written straight to the buffer, so read-only settings and validation do not
                    // apply. The changed flag makes the value part of what writeRow() is told to
                    // store.
                    m_buffer[f->m_slot] = m_masterValues.value(i);
                    m_changed[f->m_slot] = true;
                }
            }
        }
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // Takes the half-made row away again and returns the cursor to where it was.
        cancel();
        throw;
    }
    // The changed flags stay, so the defaults are written if the row is posted; without further
    // input checkBrowseMode() drops the row.
    m_modified = false;
    if (m_slots.size() > m_dataFieldCount)
        calculate(m_buffer);
    notify(Notice::RecordChanged);
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Checks the edit, writes it through writeRow() until that succeeds or the error is final, and
// only then updates the rows in memory. A failed post leaves the dataset in edit or insert mode
// with its values.
void Dataset::post() {
    checkActive();
    updateRecord();
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    for (int i = 0; i < m_dataFieldCount; ++i) {
        Field* f = m_slots[i];
        if (f->m_required && m_buffer.value(i).isNull())
            fail(QStringLiteral("Field '%1' must have a value.").arg(f->displayLabel()));
    }
    const bool inserting = m_state == State::Insert;
    QVariantList values = m_buffer.mid(0, m_dataFieldCount);
    // One reconnect is tried per post. A second loss is handled like any other error.
    bool recovered = false;
    QElapsedTimer lockWait;
    // The edit stays as the user left it whatever the handler decides.
    const auto decide = [this](const RavloError& e) {
        // Without a handler the error is passed on. Abort leaves the post by another exception,
        // and Retry runs the loop again.
        const ErrorAction a = onPostError ? onPostError(*this, e) : ErrorAction::Fail;
        if (a == ErrorAction::Abort)
            throw OperationAborted();
        return a == ErrorAction::Retry;
    };
    for (;;) {
        try {
            // Lives just as long as writeRow(), so that its writes count as a dataset's post,
            // which can be taken back as an edit.
            std::optional<Database::PostScope> posting;
            if (m_db)
                posting.emplace(*m_db);
            writeRow(inserting, m_old.mid(0, m_dataFieldCount), values,
                     m_changed.mid(0, m_dataFieldCount));
            break;
        } catch (const RowReloaded& r) {
            // The user took the stored row over this edit.
            dropEdit();
            // The edit was dropped first; otherwise checkBrowseMode() in reread() would post it
            // again. afterPost does not run on this path.
            if (r.all)
                reread();
            else if (r.gone)
                dropRow(m_cur);
            else
                replaceRow(m_cur, r.values);
            return;
        } catch (const DbError& e) {
            // A connection that came back takes the edit as it stands.
            if (!recovered && m_db && m_db->recoverConnection(e) && isEditing()) {
                recovered = true;
                // Taken from the buffer again, as after each failure below: a handler may have
                // corrected a field before asking for a retry.
                values = m_buffer.mid(0, m_dataFieldCount);
                continue;
            }
            if (e.isLockConflict()) {
                // Another user's step holds the row until it ends: waited for.
                if (WriteConflicts::waitForLock(lockWait)) {
                    values = m_buffer.mid(0, m_dataFieldCount);
                    continue;
                }
                // Keeps the engine's codes and changes only the words, so callers can still tell a
                // lock conflict.
                const DbError locked(
                    m_db ? WriteConflicts::lockWords(*m_db, e) : WriteConflicts::lockMessage(),
                    e.code(), e.sqlCode());
                if (!decide(locked))
                    throw locked;
            } else if (!decide(e)) {
                throw;
            }
            values = m_buffer.mid(0, m_dataFieldCount);
        } catch (const RavloError& e) {
            // Errors of the program's own that did not come from the database; these get neither a
            // reconnect nor a wait.
            if (!decide(e))
                throw;
            values = m_buffer.mid(0, m_dataFieldCount);
        }
    }
    if (m_db) {
        // Must run before m_old and m_changed are given up below.
        notePost(inserting, m_old.mid(0, m_dataFieldCount), values.mid(0, m_dataFieldCount),
                 m_changed.mid(0, m_dataFieldCount));
        const Database::PostScope posted(*m_db);
        m_db->noteUncommittedWork(writeTarget());
    }
    // The written values hold data columns only; the calculated ones are added before the row is
    // stored.
    if (m_slots.size() > m_dataFieldCount || values.size() != m_slots.size()) {
        values.resize(m_slots.size());
        for (int i = m_dataFieldCount; i < m_slots.size(); ++i) values[i] = m_buffer.value(i);
        calculate(values);
    }
    if (inserting) {
        // The new row takes its place before the row that follows it in the view.
        const int recIndex = m_cur < m_view.size() ? m_view[m_cur] : m_records.size();
        m_records.insert(recIndex, Record{values, m_nextId++});
        // Appending at the end (the common case of imports) moves no other row.
        if (recIndex < m_records.size() - 1)
            for (int& v : m_view)
                if (v >= recIndex)
                    ++v;
        // With m_view {0,2,5} and m_cur 1, the record goes in at 2, the entries from 2 on become 3
        // and 6, and the view is {0,2,3,6}. The filter is not asked, so a new row stays visible
        // until the view is rebuilt.
        m_view.insert(m_cur, recIndex);
    } else {
        m_records[m_view[m_cur]].values = values;
    }
    // Released rather than cleared: the stored row may share their storage.
    m_buffer = QVariantList();
    m_old = QVariantList();
    m_modified = false;
    m_state = State::Browse;
    notify(Notice::StateChanged);
    notify(Notice::RecordChanged);
    if (afterPost)
        afterPost(*this);
}

// Remembers a written row for takeBackPosts(): what it held before, what was written and which
// columns changed. The connection is made for the first post of a transaction, since workEnded
// empties the list.
void Dataset::notePost(bool inserted, const QVariantList& old, const QVariantList& posted,
                       const QList<bool>& changed) {
    // Kept until the default transaction ends its work: a commit makes it
    // stored, a rollback takes it away on purpose.
    if (m_uncommitted.isEmpty())
        connect(
            m_db, &Database::workEnded, this, [this] { m_uncommitted.clear(); },
            Qt::SingleShotConnection);
    // An insert never goes back into an edit: its values are not kept twice.
    if (inserted)
        m_uncommitted.append({{}, {}, changed, true});
    else
        m_uncommitted.append({old, posted, changed, false});
}

// After a lost connection, turns noted posts of the current row back into an open edit. Returns
// true when none is left over; posts of other rows and inserts stay noted and make it false.
bool Dataset::takeBackPosts() {
    if (m_uncommitted.isEmpty())
        return true;
    QList<UncommittedPost> kept;
    // A column several posts changed compares with what was read before the first.
    QList<bool> taken;
    bool changedAny = false;
    QStringList keys = keyFieldNames();
    if (keys.isEmpty())
        for (int i = 0; i < m_dataFieldCount; ++i) keys.append(m_slots[i]->name());
    QList<int> keySlots;
    for (const QString& k : keys)
        if (const Field* f = findField(k); f && !f->isCalculated() && f->m_slot < m_dataFieldCount)
            keySlots.append(f->m_slot);
    // Compares key columns, or the data columns together when there is no key.
    const auto sameRow = [&](const QVariantList& a, const QVariantList& b) {
        for (int i : keySlots)
            if (a.value(i) != b.value(i))
                return false;
        return true;
    };
    for (const UncommittedPost& p : std::as_const(m_uncommitted)) {
        // Only the current row can hold an edit; an insert has no row to go back to.
        if (p.inserted || m_state == State::Insert || m_cur < 0 || m_cur >= m_view.size() ||
            !sameRow(m_records[m_view[m_cur]].values, p.posted)) {
            kept.append(p);
            continue;
        }
        QVariantList& row = m_records[m_view[m_cur]].values;
        // The buffer is copied before the stored row is set back below, so it keeps the posted
        // values. An edit already open keeps its own buffer.
        if (m_state != State::Edit) {
            m_old = row;
            m_buffer = row;
            m_changed = QList<bool>(m_buffer.size(), false);
            m_state = State::Edit;
        }
        if (taken.isEmpty())
            taken = QList<bool>(m_dataFieldCount, false);
        for (int i = 0; i < m_dataFieldCount && i < p.changed.size(); ++i) {
            if (!p.changed[i] || taken[i])
                continue;
            // The first post of a column decides. If a price of 10 was posted as 12 and then as
            // 15, the first entry sets the row and m_old to 10, the second is skipped, and the
            // buffer keeps 15.
            taken[i] = true;
            // The row is what is stored again (the post went with the
            // transaction); the edit keeps the value written, or typed since.
            row[i] = p.old.value(i);
            m_old[i] = p.old.value(i);
            m_changed[i] = true;
        }
        m_modified = true;
        changedAny = true;
    }
    m_uncommitted = kept;
    if (changedAny) {
        // The stored row has its old data back, so its calculated fields must follow.
        calculate(m_records[m_view[m_cur]].values);
        notify(Notice::StateChanged);
        notify(Notice::RecordChanged);
    }
    return kept.isEmpty();
}

QList<Field*> Dataset::uncommittedPostFields() const {
    QList<Field*> out;
    for (const UncommittedPost& p : m_uncommitted)
        for (int i = 0; i < m_dataFieldCount && i < p.changed.size(); ++i)
            if (p.changed[i] && !out.contains(m_slots[i]))
                out.append(m_slots[i]);
    return out;
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const bool inserting = m_state == State::Insert;
    const int pos = m_cur;
    // Sent while the state is still Insert, when the row can still be read; RowRemoved follows
    // once it is gone.
    if (inserting)
        notify(Notice::RowAboutToBeRemoved, nullptr, pos);
    m_state = State::Browse;
    m_buffer = QVariantList();
    m_old = QVariantList();
    m_modified = false;
    if (inserting) {
        notify(Notice::RowRemoved, nullptr, pos);
        // Back to the row that was current before the insert. If there was none but rows exist,
        // the clamp turns -1 into 0.
        m_cur = m_view.isEmpty() ? -1 : std::clamp(m_curBeforeInsert, 0, int(m_view.size()) - 1);
        m_bof = m_cur <= 0;
        m_eof = m_view.isEmpty();
        notify(Notice::Scrolled);
    }
    notify(Notice::StateChanged);
    notify(Notice::RecordChanged);
    if (afterCancel)
        afterCancel(*this);
}

// Deletes the current row in the database first and in memory afterwards. During an insert there
// is nothing stored yet, so the new row is just cancelled.
void Dataset::remove() {
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        fail(QStringLiteral("%1: Cannot perform this operation on an empty dataset.")
                 .arg(displayName()));
    if (!canModify())
        fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(displayName()));
    if (m_state == State::Edit) {
        // The row goes; its unposted changes go with it.
        m_state = State::Browse;
        m_buffer.clear();
        m_old.clear();
        m_modified = false;
        notify(Notice::StateChanged);
    }
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    const auto decide = [this](const RavloError& e) {
        const ErrorAction a = onDeleteError ? onDeleteError(*this, e) : ErrorAction::Fail;
        if (a == ErrorAction::Abort)
            throw OperationAborted();
        return a == ErrorAction::Retry;
    };
    bool recovered = false;
    QElapsedTimer lockWait;
    for (;;) {
        try {
            // Gets the stored row's data columns, taken anew in each round, since a reconnect may
            // have read the rows again.
            deleteRow(m_records[m_view[m_cur]].values.mid(0, m_dataFieldCount));
            break;
        } catch (const RowReloaded& r) {
            // The user kept the row as another user changed it.
            if (r.all)
                reread();
            else if (r.gone)
                dropRow(m_cur);
            else
                replaceRow(m_cur, r.values);
            return;
        } catch (const DbError& e) {
            // The reconnect may have left no rows, in which case there is nothing to delete and
            // the error is treated like the others.
            if (!recovered && m_db && m_db->recoverConnection(e) && m_cur >= 0) {
                recovered = true;
                continue;
            }
            if (e.isLockConflict()) {
                if (WriteConflicts::waitForLock(lockWait))
                    continue;
                const DbError locked(
                    m_db ? WriteConflicts::lockWords(*m_db, e) : WriteConflicts::lockMessage(),
                    e.code(), e.sqlCode());
                if (!decide(locked))
                    throw locked;
            } else if (!decide(e)) {
                throw;
            }
        } catch (const RavloError& e) {
            if (!decide(e))
                throw;
        }
    }
    // Noted without a PostScope, unlike a post: a deleted row cannot go back into an edit.
    if (m_db)
        m_db->noteUncommittedWork(writeTarget());
    // The row that followed becomes current; after the last row, eof ends a walk.
    dropRow(m_cur);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Values go by column order, not display order; those beyond the data columns are ignored. Nulls
// are skipped, so that defaults and the master's values stay. A failure drops the new row before
// the error goes on.
void Dataset::appendRecord(const QVariantList& values) {
    append();
    try {
        for (int i = 0; i < values.size() && i < m_dataFieldCount; ++i)
            if (!values[i].isNull())
                m_slots[i]->setValue(values[i]);
        post();
    } catch (...) {
        if (isEditing())
            cancel();
        throw;
    }
}

// -------------------------------------------------------------------- filters

bool Dataset::passes(int recordIndex) {
    const QVariantList& v = m_records[recordIndex].values;
    // Applies whether or not filtering is switched on. The extra null test is needed because
    // matches() takes two nulls as equal, while a master without a value must show no detail rows.
    if (m_master && filtersByMaster()) {
        for (int i = 0; i < m_detailNames.size(); ++i) {
            Field* f = fieldByName(m_detailNames[i]);
            if (!matches(v, {f}, {m_masterValues.value(i)}, {}) || m_masterValues.value(i).isNull())
                return false;
        }
    }
    if (!m_filtered)
        return true;
    // All the filter values must match in full; PartialKey is not used here.
    for (auto it = m_filterValues.begin(); it != m_filterValues.end(); ++it) {
        Field* f = fieldByName(it.key());
        if (!matches(v, {f}, {it.value()},
                     m_filterCaseInsensitive ? CaseInsensitive : LocateOptions{}))
            return false;
    }
    if (m_filter) {
        // Lets the predicate read the tested row through the fields, without moving the cursor.
        Restore<const QVariantList*> peek(m_peek, &v);
        if (!m_filter(*this))
            return false;
    }
    return true;
}

// Keeps the order of the records. m_cur is not adjusted, so callers must set it before it is used
// again.
void Dataset::rebuildView() {
    m_view.clear();
    m_view.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i)
        if (passes(i))
            m_view.append(i);
}

// While filtering is off, the values are only kept for when it is switched on.
void Dataset::setFilterValues(const QVariantMap& fieldValues, bool caseInsensitive) {
    m_filterValues = fieldValues;
    m_filterCaseInsensitive = caseInsensitive;
    if (isActive() && m_filtered)
        setFiltered(true);
}

void Dataset::setFilter(FilterPredicate predicate) {
    m_filter = std::move(predicate);
    if (isActive() && m_filtered)
        setFiltered(true);
}

void Dataset::clearFilter() {
    m_filterValues.clear();
    m_filter = nullptr;
    setFiltered(false);
}

void Dataset::setFiltered(bool on) {
    if (!isActive()) {
        m_filtered = on;
        return;
    }
    m_filtered = on;
    filterChanged();
}

void Dataset::applyFilters() {
    checkBrowseMode();
    // Taken after the edit is settled, since an insert has no bookmark. If the filter now hides
    // the row, viewPosOf() gives -1 and the cursor goes to the first row.
    const Bookmark b = bookmark();
    rebuildView();
    const int pos = viewPosOf(b);
    m_cur = m_view.isEmpty() ? -1 : std::max(pos, 0);
    m_bof = m_cur <= 0;
    m_eof = m_view.isEmpty();
    notify(Notice::DataChanged);
    if (afterScroll)
        afterScroll(*this);
}

// ------------------------------------------------------------------- controls

void Dataset::attach(DataSource* ds) {
    if (!m_sources.contains(ds))
        m_sources.append(ds);
}

void Dataset::detach(DataSource* ds) {
    m_sources.removeAll(ds);
}

void Dataset::notify(Notice n, Field* f, int row) {
    if (m_disabled > 0) {
        // The notices are not queued. enableControls() makes up for them with one StateChanged and
        // one DataChanged, which is why one flag is enough.
        m_pendingNotice = true;
        return;
    }
    const auto sources = m_sources;
    for (DataSource* s : sources) s->deliver(n, f, row);
}

// Calls are counted, so each needs its own enableControls(), also when an exception is passed on.
void Dataset::disableControls() {
    ++m_disabled;
}

void Dataset::enableControls() {
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0 && m_pendingNotice) {
        m_pendingNotice = false;
        notify(Notice::StateChanged);
        notify(Notice::DataChanged);
    }
}

// -------------------------------------------------------------- master-detail

void Dataset::setMasterSource(DataSource* master, const QString& masterFields,
                              const QString& detailFields) {
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    m_masterNames = splitNames(masterFields);
    if (m_masterNames.isEmpty() && master) {
        // Parameters named like fields of the master.
        Dataset* md = master->dataset();
        // While the master's fields are not known yet, the parameter names are taken as they are.
        for (const QString& p : paramNames())
            if (!md || md->fields().isEmpty() || md->findField(p))
                m_masterNames.append(p);
    }
    m_detailNames = detailFields.trimmed().isEmpty() ? m_masterNames : splitNames(detailFields);
    if (m_masterNames.size() != m_detailNames.size())
        fail(QStringLiteral("%1: Master and detail fields do not pair up.").arg(displayName()));
    // Forces readMaster() to read again, even if the new master happens to give the same values.
    m_masterKnown = false;
    if (m_master)
        m_master->addDetail(this);
    if (isActive())
        readMaster();
}

DataSource* Dataset::masterSource() const {
    return m_master;
}

// Gives one value per master name, so that it pairs by index with m_detailNames. They are null
// when the master is closed, empty or inserting a row that is not stored yet.
QVariantList Dataset::currentMasterValues() const {
    QVariantList values;
    Dataset* md = m_master ? m_master->dataset() : nullptr;
    for (const QString& n : std::as_const(m_masterNames)) {
        Field* f = (md && md->isActive() && !md->isEmpty()) ? md->findField(n) : nullptr;
        values.append(f && md->m_state != State::Insert ? f->value() : QVariant());
    }
    return values;
}

void Dataset::readMaster() {
    const QVariantList values = currentMasterValues();
    // Moving between master rows with equal link values does not read the details again.
    if (m_masterKnown && values == m_masterValues)
        return;
    m_masterValues = values;
    m_masterKnown = true;
    if (isActive())
        masterChanged();
}

// Settles the detail's own edit, then closes and opens it, which runs those handlers. The controls
// are held so that sources see one change rather than an empty dataset in between.
void Dataset::masterChanged() {
    checkBrowseMode();
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// ----------------------------------------------------------------- parameters

QVariant Dataset::param(const QString& name) const {
    // This implementation has no parameters: reading one gives null, setting one is an error.
    Q_UNUSED(name);
    return {};
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    Q_UNUSED(value);
    fail(QStringLiteral("%1: Parameter '%2' not found.").arg(displayName(), name));
}

Params Dataset::params() const {
    Params out;
    for (const QString& n : paramNames()) out.insert(n, param(n));
    return out;
}

// Stops at the first parameter that is refused; those before it have already been passed on.
void Dataset::setParams(const Params& params) {
    for (auto it = params.begin(); it != params.end(); ++it) setParam(it.key(), it.value());
}

// ----------------------------------------------------------------------- rows

const QVariantList* Dataset::rowValues(int row) const {
    // Maps a displayed row to its values. During an insert at position 2, row 1 is view entry 1,
    // row 2 the buffer and row 3 view entry 2. The pointer holds only until the rows or the buffer
    // change.
    if (m_state == State::Insert) {
        if (row == m_cur)
            return &m_buffer;
        if (row > m_cur)
            --row;
    } else if (m_state == State::Edit && row == m_cur) {
        return &m_buffer;
    }
    if (row < 0 || row >= m_view.size())
        return nullptr;
    return &m_records[m_view[row]].values;
}

QVariant Dataset::valueAt(int row, const Field* field) const {
    const QVariantList* v = rowValues(row);
    return (v && field) ? v->value(field->m_slot) : QVariant();
}

QString Dataset::textAt(int row, const Field* field) {
    const QVariantList* v = rowValues(row);
    if (!v || !field)
        return {};
    // Makes the field format the asked row instead of the current one.
    Restore<const QVariantList*> peek(m_peek, v);
    return field->text();
}

void Dataset::moveToRow(int row) {
    checkActive();
    if (row == m_cur)
        return;
    if (m_state == State::Insert) {
        // Remember the target before the new row is posted or dropped.
        const QVariantList* v = rowValues(row);
        Bookmark target = -1;
        // Finds the record by the address of its values. The new row's buffer is no record, so it
        // gives no target.
        if (v)
            for (const Record& r : std::as_const(m_records))
                if (&r.values == v)
                    target = r.id;
        // Whether the new row is posted or dropped decides how the positions shift, so the move
        // below goes by id and not by row number.
        checkBrowseMode();
        if (target >= 0)
            gotoBookmark(target);
        return;
    }
    setRecNo(row + 1);
}
