#pragma once

#include <QString>
#include <QVariant>

// How a column's values arrive from the database.
enum class ColumnType {
    Text,      // CHAR and VARCHAR (QString)
    Integer,   // SMALLINT and INTEGER without scale (int)
    BigInt,    // 64-bit integers without scale (qlonglong)
    Float,     // FLOAT, DOUBLE PRECISION and scaled integers (NUMERIC in dialect 1) (double)
    DateTime,  // TIMESTAMP, which is what DATE means in dialect 1 (QDateTime)
    Date,      // dialect-3 DATE (QDate)
    Time,      // TIME (QTime)
    Memo,      // text BLOB (QString)
    Blob,      // binary BLOB (QByteArray)
    Boolean,   // BOOLEAN (bool)
    Unknown
};

struct ColumnInfo {
    QString name;      // the name in the select list (alias when given)
    QString field;     // the underlying column, when there is one
    QString relation;  // the underlying table, when there is one
    ColumnType type = ColumnType::Unknown;
    int sqlType = 0;  // Firebird's own type code, without the null bit
    int subType = 0;
    int length = 0;      // bytes in the message
    int charLength = 0;  // characters, for text columns
    int scale = 0;
    bool nullable = true;
};

using Params = QVariantMap;
