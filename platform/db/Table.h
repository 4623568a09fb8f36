#pragma once

#include <QHash>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/WriteConflict.h"

class RowStore;

// The rows of one database table. The table and its ordering columns are
// checked against the database's metadata before they reach SQL text.
//
// Filtered to values of its key columns (setFilterValues on columns that
// belong to an index of the table, compared case-sensitively, then
// setFiltered(true)), the table fetches only the rows that hold them: the
// values become a WHERE with bound parameters. Changing such a filter while
// open reads the rows again; other filters work on the rows in memory.
//
// Posts address the row by its primary key (or, without one, by every
// column's old value), write only the assigned columns as bound parameters and
// read the stored row back (values set by triggers and defaults show at once).
// An update also requires the columns it writes to hold what this dataset
// read, and a delete the whole row; when another attachment changed them the
// user chooses through WriteConflicts::handler() (platform/db/WriteConflict.h).
class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Database& db, const QString& tableName = {}, QObject* parent = nullptr);

    QString tableName() const { return m_table; }
    void setTableName(const QString& name);
    // Ordering: column names separated by ';'.
    QString indexFieldNames() const { return m_indexFields; }
    void setIndexFieldNames(const QString& names);
    // Ordering by the columns of a named index.
    void setIndexName(const QString& indexName);
    QStringList primaryKey() const { return m_key; }

    // For as long as it lives, rows inserted into the table go through
    // statements prepared once for the load (one per set of assigned columns)
    // in the default transaction, and are not read back: defaults and values
    // set by triggers show after the next refresh. Loads of whole tables use it.
    class BulkLoad {
    public:
        explicit BulkLoad(Table& table);
        ~BulkLoad();
        BulkLoad(const BulkLoad&) = delete;
        BulkLoad& operator=(const BulkLoad&) = delete;

    private:
        Table& m_table;
    };

protected:
    void fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) override;
    void filterChanged() override;
    bool fetchRecord(const QVariantList& current, QVariantList& values) override;
    QString writeTarget() const override { return m_table; }
    void writeRow(bool inserting, const QVariantList& oldValues, QVariantList& values,
                  const QList<bool>& changed) override;
    void deleteRow(const QVariantList& values) override;
    QStringList keyFieldNames() const override { return m_key; }
    bool detailNamesAreFields() const override { return true; }

private:
    // The row as addressed by a write: its primary key, or (without one) its
    // database key when known and every column but the memos as read.
    void requireKey(const QVariantList& values, QString* where, Params* params,
                    const QByteArray& rowId = {}) const;
    // Without a primary key: the columns the row as read is compared on.
    QList<int> rowAsReadColumns() const;
    // Without a primary key: the current row's database key (empty when not known).
    QByteArray currentRowId() const;
    // The row as found again after a write matched nothing: by its primary
    // key, or by its database key alone.
    void foundAgain(const QVariantList& values, const QByteArray& rowId, QString* where,
                    Params* params) const;
    void readBack(QVariantList& values);
    // The filter's values on key columns, by column: what the select fetches.
    QVariantMap keyFilter();
    // A condition that column c still holds value (null, blob and timestamp
    // aware), its value bound as param.
    QString stillHolds(int c, const QString& param) const;
    // After an update or delete that matched no row: the stored row at where
    // (empty when gone), and whether the last change was this connection's own.
    QVariantList storedRow(const QString& where, const Params& params, bool* ownChange);
    WriteConflictChoice ask(bool deleting, bool gone, const QVariantList& read,
                            const QVariantList& stored, const QList<int>& compared);
    void insertWhole(QVariantList& values);  // every non-null value
    void bulkInsert(const QVariantList& values, const QList<bool>& changed);
    void reopenIfActive();

    Database& m_database;
    QString m_table;
    QString m_indexFields;
    QStringList m_key;
    QStringList m_columns;        // as fetched, in field order
    QVariantMap m_fetchedFilter;  // the key filter of the last fetch
    // Without a primary key: each row's database key, by bookmark.
    QHash<Bookmark, QByteArray> m_rowIds;
    bool m_keepsRowIds = false;  // a table (not a view) without a primary key
    int m_bulk = 0;
    // While a bulk load runs: one prepared insert per set of assigned columns.
    struct BulkInsert {
        std::shared_ptr<RowStore> store;       // the columns through one engine request
        std::shared_ptr<Statement> statement;  // or, without any, DEFAULT VALUES
        QList<int> columns;
        QVariantList row;  // reused for each row's values
    };
    QHash<QByteArray, BulkInsert> m_inserts;
};
