#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Field.h"
#include "platform/io/RavloError.h"

class DataSource;

// Raised when an event handler chose to abort an operation after it told the
// user why (a post-error handler answering Abort). Shows nothing.
class OperationAborted : public RavloError {
public:
    OperationAborted() : RavloError(QStringLiteral("Operation aborted.")) {}
};

// A stable mark of one row; survives inserts, deletes and filtering.
using Bookmark = qint64;

// Rows held in memory with a current row, fields and the states inactive,
// browse, edit and insert. Subclasses fetch the rows (Table, Query) or keep
// them (MemTable) and write posted rows where they belong.
//
// Events are callbacks that run in this order:
//   open:   beforeOpen, afterOpen, afterScroll (when there are rows)
//   close:  beforeClose, afterClose
//   insert: beforeInsert, beforeScroll, onNewRecord, afterInsert, afterScroll
//   edit:   beforeEdit, afterEdit
//   post:   beforePost, (onPostError on failure), afterPost
//   cancel: beforeCancel, afterCancel
//   delete: beforeDelete, beforeScroll, (onDeleteError on failure), afterDelete, afterScroll
//   move:   beforeScroll, afterScroll
// A callback may throw to stop the operation. Moving to another row, refreshing
// and inserting first post a modified edit (and drop an unmodified one).
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class ErrorAction { Fail, Abort, Retry };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using Event = std::function<void(Dataset&)>;
    using ErrorEvent = std::function<ErrorAction(Dataset&, const RavloError&)>;
    using FilterPredicate = std::function<bool(Dataset&)>;

    // Registers with db's dataset registry when db is given.
    explicit Dataset(Database* db, QObject* parent = nullptr);
    ~Dataset() override;

    Database* database() const { return m_db; }

    // ---- life cycle
    void open();
    // Opens with the fields of the rows and none of the rows (a list on a
    // page not shown yet, which reads them when it is shown). Its first
    // refresh, or a close and open, reads them.
    void openWithoutRows();
    void close();
    void setActive(bool on) { on ? open() : close(); }
    bool isActive() const { return m_state != State::Inactive; }
    // Fetches the rows again and stays on the same row when it is still there.
    void refresh();
    // Reads the current row again where it is stored (a table finds it by its
    // primary key); the other rows stay as fetched. A row that is gone leaves
    // the dataset. A dataset that cannot read one row reads them all.
    void refreshRecord();
    // After the database attached again (a lost connection): the rows are
    // read again and a pending edit or insert goes on with what was typed;
    // its write still compares with the values read before the loss.
    void reloadKeepingEdit();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // ---- fields (data fields in column order, then calculated fields, until
    // moveField changes the order; a reopen keeps it)
    const QList<Field*>& fields() const { return m_fields; }
    int fieldCount() const { return m_fields.size(); }
    Field* field(int index) const { return m_fields.value(index); }
    Field* findField(const QString& name) const;  // null when absent
    // Changes whenever a field is made, dropped or moved, never to a value
    // that any dataset had before: what was looked up by name under one
    // value still holds while it lasts.
    quint64 fieldsStamp() const { return m_fieldsStamp; }
    Field* fieldByName(const QString& name) const;  // throws when absent
    // Moves a field to another place of fields(), as a grid's column move
    // does; the values of the rows stay where they are (Field::index()).
    void moveField(int from, int to);
    Field* operator[](const QString& name) const { return fieldByName(name); }
    // A field whose value onCalcFields computes for every row. Kept across
    // close and open; add before opening.
    Field* addCalculatedField(const QString& name, ColumnType type, int size = 0);
    // A field showing resultField of the row of lookupDataset whose
    // lookupKeyFields equal this row's keyFields (names separated by ';').
    // Read-only; computed with the calculated fields.
    Field* addLookupField(const QString& name, ColumnType type, int size, Dataset* lookupDataset,
                          const QString& keyFields, const QString& lookupKeyFields,
                          const QString& resultField);
    QVariant value(const QString& fieldName) const { return fieldByName(fieldName)->value(); }
    void setValue(const QString& fieldName, const QVariant& v) {
        fieldByName(fieldName)->setValue(v);
    }

    // ---- navigation over the rows that pass the filters
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return rowCount() == 0; }
    int recordCount() const { return m_view.size(); }
    int recNo() const { return m_cur + 1; }  // 1-based; 0 without rows
    void setRecNo(int recNo);
    Bookmark bookmark() const;  // -1 without a current row
    bool isBookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);  // throws when the row is gone
    // Fields separated by ';'. Moves to the first matching row and returns
    // true, or stays and returns false.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {}) {
        return locate(field, QVariantList{value}, options);
    }
    // The values of resultFields of the first row matching keyFields, without
    // moving; empty when no row matches.
    QVariantList lookup(const QString& keyFields, const QVariantList& keyValues,
                        const QString& resultFields);

    // ---- editing
    void edit();
    void insert();  // a new row before the current one
    void append();  // a new row at the end
    void post();
    void cancel();
    void remove();                                  // deletes the current row
    void appendRecord(const QVariantList& values);  // values in field order, null skipped
    bool isModified() const { return m_modified; }
    // The fields the pending edit changed, in slot order (empty in browse state).
    QList<Field*> changedFields() const;
    // A lost connection took along the posts of this dataset that the
    // database had not committed yet (a step cut off by the loss): each goes
    // back into the pending edit of its row, with the values read before it
    // as the ones its write compares with, so that it is written when the
    // database answers, as typing never posted is. True when every one went
    // back; a posted insert, or a post to a row other than the one being
    // edited, stays out (uncommittedPostFields names it).
    bool takeBackPosts();
    // The fields changed by posts that the database has not committed and
    // that could not go back into an edit.
    QList<Field*> uncommittedPostFields() const;
    // Posts a modified edit, drops an unmodified one.
    void checkBrowseMode();
    // Asks bound controls to write what the user typed into their fields.
    void updateRecord();
    bool canModify() const { return !m_readOnly && defaultCanModify(); }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

    // ---- filters (applied on open and whenever they change)
    // Rows whose fields equal the given values (text compared case-insensitively
    // when asked).
    void setFilterValues(const QVariantMap& fieldValues, bool caseInsensitive = false);
    // Rows for which the predicate is true; it reads the row through the fields.
    void setFilter(FilterPredicate predicate);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    QVariantMap filterValues() const { return m_filterValues; }
    bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }
    FilterPredicate filter() const { return m_filter; }
    void clearFilter();

    // ---- bound controls
    // Counted: controls hear nothing until every disable has its enable, then
    // they refresh once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // ---- master-detail: the rows follow the master's current row. For a query
    // the detail names are parameters (by default those named like master
    // fields); for a table and a memory table they are columns. Names are
    // separated by ';'.
    void setMasterSource(DataSource* master, const QString& masterFields,
                         const QString& detailFields = {});
    DataSource* masterSource() const;

    // ---- parameters (queries); kept across a reconnect by the registry
    virtual QStringList paramNames() const { return {}; }
    virtual QVariant param(const QString& name) const;
    virtual void setParam(const QString& name, const QVariant& value);
    Params params() const;
    void setParams(const Params& params);

    // ---- rows for grids. Row r counts the row being inserted, which sits at
    // insertRow() while the state is insert.
    int rowCount() const { return m_view.size() + (m_state == State::Insert ? 1 : 0); }
    int currentRow() const { return m_cur; }
    int insertRow() const { return m_state == State::Insert ? m_cur : -1; }
    QVariant valueAt(int row, const Field* field) const;
    QString textAt(int row, const Field* field);
    // Makes row r current (posting a pending edit of another row first).
    void moveToRow(int row);

    // ---- events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, onNewRecord, afterInsert;
    Event beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll, beforeRefresh, afterRefresh;
    Event onCalcFields;
    ErrorEvent onPostError, onDeleteError;

    // What bound controls hear (through DataSource).
    enum class Notice {
        DataChanged,
        StateChanged,
        Scrolled,
        RecordChanged,
        RowAboutToBeInserted,
        RowInserted,
        RowAboutToBeRemoved,
        RowRemoved
    };

protected:
    struct Record {
        QVariantList values;
        Bookmark id;
    };

    // Fetches the rows. Columns become the data fields; each row holds one value
    // per column.
    virtual void fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) = 0;
    // The columns fetch would give, without the rows (the default fetches
    // them and drops them).
    virtual void fetchColumns(QList<ColumnInfo>& columns) {
        QList<QVariantList> rows;
        fetch(columns, rows);
    }
    // Writes a posted row. changed[i] tells whether data field i was assigned.
    // May replace values with the row as stored (forced refresh).
    virtual void writeRow(bool inserting, const QVariantList& oldValues, QVariantList& values,
                          const QList<bool>& changed) = 0;
    virtual void deleteRow(const QVariantList& values) = 0;
    virtual bool defaultCanModify() const { return true; }
    // Refuses an insert before it starts (a query without an insert statement).
    virtual void checkCanInsert() const {}
    // Key fields by which refresh finds the current row again.
    virtual QStringList keyFieldNames() const { return {}; }
    // Runs after close() dropped the state; a memory table keeps its rows here.
    virtual void rowsClosing(QList<Record>& records) { Q_UNUSED(records); }
    // Master values changed while open: the default reopens.
    virtual void masterChanged();
    // Detail names are fields (set on new rows) rather than parameters.
    virtual bool detailNamesAreFields() const { return false; }
    // The view keeps only the master's rows (rows are not fetched per master).
    virtual bool filtersByMaster() const { return false; }
    // Rebuilds the visible rows after a filter changed, staying on the same row.
    void applyFilters();
    // The filters changed while open: the default rebuilds the visible rows.
    virtual void filterChanged() { applyFilters(); }
    // Fetches the rows again, staying on the same row (refresh without its
    // events).
    void reread();
    // The stored row of current (the data values of the current row): false
    // when this dataset cannot read a single row; values stays empty when the
    // row is gone.
    virtual bool fetchRecord(const QVariantList& current, QVariantList& values) {
        Q_UNUSED(current);
        Q_UNUSED(values);
        return false;
    }
    // What a posted write is named when a lost connection takes it along.
    virtual QString writeTarget() const { return displayName(); }
    // Thrown by writeRow or deleteRow when the user chose to read the stored
    // row again over a conflicting change: the edit or delete is dropped and
    // the row shows what is stored (values), or leaves when it is gone.
    // With all, every row is read again (a table without a primary key
    // cannot read its one row).
    struct RowReloaded {
        bool gone = false;
        QVariantList values;
        bool all = false;
    };
    // The bookmark the next row to be fetched or posted takes: rows fetched
    // by one fetch take it and the ones after it, in their order.
    Bookmark nextBookmark() const { return m_nextId; }
    // Master detail names and the master's current values (null without a row).
    QStringList detailNames() const { return m_detailNames; }
    QVariantList masterValues() const { return m_masterValues; }
    // Data fields come first; calculated and lookup fields follow them.
    int dataFieldCount() const { return m_dataFieldCount; }
    // The field whose values sit at index i of a row (whatever the order shown).
    Field* slotField(int i) const { return m_slots.value(i); }
    [[noreturn]] void fail(const QString& message) const;
    QString displayName() const;
    // Every stored row's data values, in storage order.
    QList<QVariantList> storedRows() const;
    // Makes the data fields match the columns, keeping field objects by name.
    void buildFields(const QList<ColumnInfo>& columns);

private:
    friend class Field;
    friend class DataSource;
    void attach(DataSource* ds);
    void detach(DataSource* ds);
    void notify(Notice n, Field* f = nullptr, int row = -1);
    void checkActive() const;
    void calculate(QVariantList& values);
    bool passes(int recordIndex);
    void rebuildView();
    const QVariantList* activeValues() const;
    const QVariantList* rowValues(int row) const;
    void storeFieldValue(Field* f, const QVariant& v);
    void dropRow(int pos);                          // from memory only
    void replaceRow(int pos, QVariantList values);  // data values, as stored
    void dropEdit();                                // back to browse, nothing written
    void scrollTo(int pos, bool first, bool last);
    void beginInsert(int pos);
    int viewPosOf(Bookmark b) const;
    void doOpen(bool keepPosition);
    void readMaster();  // the master moved or changed
    QVariantList currentMasterValues() const;
    bool matches(const QVariantList& values, const QList<Field*>& fields,
                 const QVariantList& wanted, LocateOptions options) const;

    QPointer<Database> m_db;     // a dataset may outlive its database at shutdown
    bool m_withoutRows = false;  // openWithoutRows is opening
    State m_state = State::Inactive;
    QList<Field*> m_fields;  // in the order shown
    QList<Field*> m_slots;   // in the order of the values of a row
    quint64 m_fieldsStamp = 0;
    void fieldsChanged();
    int m_dataFieldCount = 0;
    QList<Record> m_records;
    QList<int> m_view;  // record index of each visible row
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    Bookmark m_nextId = 1;
    // edit and insert
    QVariantList m_buffer;
    QVariantList m_old;
    QList<bool> m_changed;
    // Posts the default transaction has not committed yet (cleared when it
    // commits or rolls back).
    struct UncommittedPost {
        QVariantList old;     // the data values read before it
        QVariantList posted;  // the data values it wrote
        QList<bool> changed;
        bool inserted = false;
    };
    QList<UncommittedPost> m_uncommitted;
    void notePost(bool inserted, const QVariantList& old, const QVariantList& posted,
                  const QList<bool>& changed);
    QVariantList m_nullRow;  // a new row's values, shared by every insert
    bool m_modified = false;
    int m_curBeforeInsert = -1;
    // calculation and filtering look at a row through the fields
    const QVariantList* m_peek = nullptr;
    QVariantList* m_calcTarget = nullptr;
    bool m_readOnly = false;
    // filters
    bool m_filtered = false;
    QVariantMap m_filterValues;
    bool m_filterCaseInsensitive = false;
    FilterPredicate m_filter;
    // controls
    QList<DataSource*> m_sources;
    int m_disabled = 0;
    bool m_pendingNotice = false;
    // master-detail
    QPointer<DataSource> m_master;
    QStringList m_masterNames;
    QStringList m_detailNames;
    QVariantList m_masterValues;
    bool m_masterKnown = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)
