#pragma once

#include <QStringList>
#include <QVariantList>
#include <memory>

class Database;
class Transaction;

// Stores many rows into one table through one request that the engine
// compiles once and then hands row after row, as a loading tool does: a
// prepared insert run per row costs the engine about twice as much on a wide
// table. Each value is converted to its column's type as an insert converts
// it, and defaults of columns not named, triggers and checks apply as for an
// insert. A row the engine refuses throws DbError and is not stored; the rows
// before it are, in the transaction, as after inserts.
class RowStore {
public:
    // The table and columns as the database names them (from its metadata);
    // throws DbError when the table or a column is not there.
    RowStore(Database& db, const QString& table, const QStringList& columns,
             Transaction* tr = nullptr);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // One row: a value per column, in the columns' order (missing ones are null).
    void store(const QVariantList& values);
    // Ends the engine's request (the rows stay stored); the next store()
    // starts it again. Call it before the transaction's savepoint or the
    // transaction itself ends; the destructor calls it too.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
