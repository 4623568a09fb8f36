#pragma once

#include "platform/db/DataPacket.h"
#include "platform/db/Dataset.h"

// Rows kept in memory with fields defined by the program; no database. The
// rows stay when the table is closed and opened again.
//
//   MemTable t;
//   t.addField("NAME", ColumnType::Text, 40, true);
//   t.addField("QTY", ColumnType::Integer);
//   t.open();
//   t.appendRecord({"Bolt", 12});
class MemTable : public Dataset {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);

    // Defines a data field; only while closed.
    Field* addField(const QString& name, ColumnType type, int size = 0, bool required = false);
    // Defines a data field with every property of a dataset's column (type,
    // size, scale, database type, origin); only while closed.
    Field* addField(const ColumnInfo& column);
    // Drops every field (and row); only while closed.
    void clearFields();
    // Removes every row (open or closed).
    void emptyTable();
    // Replaces the rows of a closed table at once (values in field order, of
    // the fields' types); they show when the table opens.
    void loadRows(QList<QVariantList> rows);
    // The data packet field definitions the fields were made from (set by
    // DataPacket::fillMemTable), so that a packet written from the table keeps
    // them; empty once the fields are defined otherwise.
    void setPacketFields(QList<PacketField> fields) { m_packetFields = std::move(fields); }
    const QList<PacketField>& packetFields() const { return m_packetFields; }
    // Orders the rows by fields separated by ';'.
    void setIndexFieldNames(const QString& names, bool descending = false);
    QString indexFieldNames() const { return m_indexFields; }

protected:
    void fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) override;
    void writeRow(bool, const QVariantList&, QVariantList&, const QList<bool>&) override {}
    void deleteRow(const QVariantList&) override {}
    void rowsClosing(QList<Record>& records) override;
    bool detailNamesAreFields() const override { return true; }
    bool filtersByMaster() const override { return true; }
    void masterChanged() override { applyFilters(); }

private:
    Field* define(const ColumnInfo& column, bool required);
    void sortRows(QList<QVariantList>& rows) const;
    QList<ColumnInfo> columns() const;
    QList<ColumnInfo> m_defs;
    QList<PacketField> m_packetFields;
    QList<QVariantList> m_kept;
    QString m_indexFields;
    bool m_descending = false;
    bool m_dropRows = false;
};
