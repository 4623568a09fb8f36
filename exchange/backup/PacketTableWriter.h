#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/db/DbTypes.h"

class Database;
class DataPacket;
class RowStore;

namespace backup {

// What a packet needs besides its rows: the archive's version (every
// conversion for older archives applies below the thresholds of BackupRules)
// and the table-specific steps the caller wants.
struct PacketWriteOptions {
    double version = 0;
    // REVIEW: fold the single "X" actions of older archives into ACTION1.
    bool foldReviewActions = true;
    // RCMDDATA: the custom recommendation keys that RCMDCUST got in place of
    // the archive's, so that the review rows keep pointing at their text.
    QHash<QString, QString> renumberedRcmdKeys;
    // A column whose highest value the writer keeps (see highest()).
    QString highestOf;
    // Rows go to the engine several at a time (RowStore::setRowsPerSend): a
    // refused row raises at a later insert() or at finish(). For callers
    // that give up the whole table on a refusal.
    bool rowsTogether = false;
};

// Writes the rows of one archive packet into one table: the packet's fields
// that the table has (by name; the others are skipped), with the conversions
// of older archives (country codes of REVIEW and ADDRESSES, review actions,
// ACC_PRATE1, fresh HRSFDOC document keys, renumbered RCMDCUST keys), stored
// through one RowStore of those columns. The restore and the review transfer
// import share it. The engine's request ends with the writer: call finish()
// and destroy it before the savepoint or transaction around it ends.
class PacketTableWriter {
public:
    // table: a plain identifier that is a table of db (the caller checked it).
    PacketTableWriter(Database& db, const QString& table, const DataPacket& packet,
                      const PacketWriteOptions& options);
    ~PacketTableWriter();
    PacketTableWriter(const PacketTableWriter&) = delete;
    PacketTableWriter& operator=(const PacketTableWriter&) = delete;

    // The table's columns that the insert fills, upper-case.
    const QStringList& columns() const { return m_columns; }

    // Inserts one packet row. Without dropped, a value the column cannot take
    // makes the insert raise. With dropped, such a value (text longer than
    // the column, a number or date that does not read as one) goes in as null
    // and its column's name is appended to dropped.
    void insert(const QVariantList& packetRow, QStringList* dropped = nullptr);
    // Stores the rows not yet sent (see PacketWriteOptions::rowsTogether)
    // and ends the engine's request.
    void finish();

    // RCMDCUST: each inserted row's key as the packet gave it and as it was
    // stored ("i" and the next number), in insert order.
    const QList<std::pair<QString, QString>>& renumberedKeys() const { return m_renumbered; }

    // The highest value of the options' highestOf column among the rows
    // inserted, when every one of them gave it as a whole number; nothing
    // when one did not (null, text, a fraction), since the table's triggers
    // or the engine's conversion then decided what was stored.
    std::optional<qlonglong> highest() const { return m_highestSound ? m_highest : std::nullopt; }

private:
    int column(const QString& name, bool derive);

    Database& m_db;
    QString m_table;
    PacketWriteOptions m_options;
    QStringList m_tableColumns;
    QList<ColumnInfo> m_info;  // of every table column, in table order
    QStringList m_columns;
    QList<int> m_sources;  // packet field of each column, -1 for a derived one
    int m_rcmdKey = -1;
    int m_rcmdReference = -1;  // RCMDDATA.RCMDKEY when keys were renumbered
    QList<std::pair<QString, QString>> m_renumbered;
    int m_docId = -1;
    int m_accRate = -1;
    int m_accRate1 = -1;
    int m_country = -1;
    int m_state = -1;
    int m_action[4] = {-1, -1, -1, -1};
    bool m_addresses = false;
    bool m_fold = false;
    qlonglong m_nextKey = -1;  // RCMDCUST, read at the first insert
    // The packet's first fields are the columns, in order, and no value is
    // converted: a row goes to the store as it is.
    bool m_asItIs = false;
    std::unique_ptr<RowStore> m_store;
    QVariantList m_values;  // the row being inserted
    int m_highestAt = -1;   // of m_columns
    std::optional<qlonglong> m_highest;
    bool m_highestSound = true;
    void noteHighest(const QVariantList& values);
};

// Whether the value can be stored in the column as it is: text no longer than
// the column, numbers and dates that read as such. Null always fits.
bool FitsColumn(const QVariant& value, const ColumnInfo& column);

}  // namespace backup
