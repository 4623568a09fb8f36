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

    // Lets the store hand the engine up to rows rows in one message (as many
    // as fit in a message of a few dozen kilobytes), which spares the engine
    // the cost of a call for every row. A row is then stored when its
    // message goes: at the store() that fills the message, or at finish(),
    // and a refused row throws there, with the rows of its message before it
    // stored or not. For callers that give up everything stored on a refusal
    // (a savepoint rolled back); rows not sent are dropped with the store.
    // Set before the first row, it also leaves out of the request the
    // columns that have had no value yet and have no default (they stay
    // null, as the assignment of a null leaves them), which reads the
    // table's defaults from the database (throws DbError when it cannot).
    void setRowsPerSend(unsigned rows);
    // One row: a value per column, in the columns' order (missing ones are null).
    void store(const QVariantList& values);
    // Sends the rows gathered and ends the engine's request (the rows stay
    // stored); the next store() starts it again. Call it before the
    // transaction's savepoint or the transaction itself ends; the destructor
    // ends the request too, but drops rows gathered and not sent.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
