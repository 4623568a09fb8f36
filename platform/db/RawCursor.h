#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/DbTypes.h"

class Database;

// The rows of a select as the engine's output messages, for a writer that
// makes its text straight from their bytes: no value becomes a QVariant, and
// each row can be fetched into a buffer of the caller's (a block of rows that
// another thread turns into text). Runs in the database's default
// transaction; engine calls (fetch, blob) stay on the thread that made it.
class RawCursor {
public:
    // Where a column's value and its null flag sit in a message.
    struct Place {
        unsigned offset = 0;
        unsigned nullOffset = 0;
        bool octets = false;  // text of character set OCTETS
    };

    // Prepares sql (a select without parameters) and opens its cursor.
    // Throws DbError with the engine's text.
    RawCursor(Database& db, const QString& sql);
    ~RawCursor();
    RawCursor(const RawCursor&) = delete;
    RawCursor& operator=(const RawCursor&) = delete;

    // The columns as Statement describes them.
    const QList<ColumnInfo>& columns() const { return m_columns; }
    const std::vector<Place>& places() const { return m_places; }
    unsigned messageLength() const { return m_length; }

    // A select of every column of one table or view ("select * from NAME")
    // is served by a request compiled for it, which the engine answers
    // without the select's copy of each row; any other select (or a table
    // whose columns the request cannot lay out as the select does) by the
    // select's own cursor. The rows and their bytes are the same either way.
    bool readsWholeTable() const;

    // The next row's message into message (messageLength() bytes, aligned as
    // malloc aligns); false after the last row.
    bool fetch(unsigned char* message);
    // The contents of the blob whose id column holds in message.
    QByteArray blob(const unsigned char* message, int column);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QList<ColumnInfo> m_columns;
    std::vector<Place> m_places;
    unsigned m_length = 0;
};
