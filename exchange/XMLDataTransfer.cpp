#include "exchange/XMLDataTransfer.h"

#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

#include <QFile>
#include <optional>

namespace {

// Keeps the target's controls quiet for the copy and wakes them once after.
class QuietControls {
public:
    explicit QuietControls(Dataset& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~QuietControls() { m_ds.enableControls(); }
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

private:
    Dataset& m_ds;
};

// A source column the target has a field of the same name for. A null
// floating-point value arrives as 0.
struct Pairing {
    int column;
    Field* field;
    bool zeroForNull;
};

// Every value of the packet that the target has a field for must fit that
// field; one that does not ends the load before anything is written, naming
// the file, the row and the field, rather than arriving as null. The values
// are left converted, so that the copy takes them as they are.
void convertValues(DataPacket& packet, const QList<Pairing>& pairs, const QString& fileName,
                   qsizetype rowsBefore = 0) {
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        QVariantList& row = packet.rows[r];
        for (const Pairing& p : pairs) {
            if (p.column >= row.size())
                continue;
            QVariant& v = row[p.column];
            if (v.isNull())
                continue;
            try {
                v = p.field->converted(v);
            } catch (const RavloError& e) {
                throw RavloError(QStringLiteral("The data packet \"%1\" cannot be loaded: row "
                                                "%2, field '%3': %4")
                                     .arg(fileName)
                                     .arg(rowsBefore + r + 1)
                                     .arg(packet.fields[p.column].name, e.message()));
            }
        }
    }
}

// Appends rows to the target, one per call of valueOf's row, the paired
// values set field by field: a value the field refuses becomes null. A
// failure cancels the row and throws.
template <typename ValueOf>
void appendRow(Dataset& target, const QList<Pairing>& pairs, ValueOf&& valueOf) {
    target.append();
    try {
        for (const Pairing& p : pairs) {
            Field* tf = p.field;
            try {
                tf->setValue(valueOf(p.column));
            } catch (const RavloError&) {
                tf->clear();
            }
            if (p.zeroForNull && tf->isNull())
                tf->setValue(0);
        }
        target.post();
    } catch (...) {
        if (target.isEditing())
            target.cancel();
        throw;
    }
}

// Runs copy (which appends the rows) with the target's controls quiet and,
// for a table, as a bulk load, without reading each row back; then the target
// goes to its first row. False when the copy stopped on an error.
template <typename Copy>
bool copyRows(Dataset& target, Copy&& copy) {
    try {
        QuietControls quiet(target);
        std::optional<Table::BulkLoad> bulk;
        if (auto* table = qobject_cast<Table*>(&target))
            bulk.emplace(*table);
        copy();
        target.first();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool SaveQueryAsXml(Dataset& query, const QString& fileName) {
    if (!query.isActive())
        query.open();
    DataPacket::saveDataset(query, fileName, {{QStringLiteral("LCID"), QStringLiteral("1033")}},
                            DataPacket::Variant::Utf8);
    return true;
}

bool SaveSelectAsXml(Database& db, const QString& sql, const QString& fileName,
                     const Params& params) {
    Statement s(db, sql);
    s.bind(params);
    s.execute();
    DataPacket::saveStatement(s, fileName, {{QStringLiteral("LCID"), QStringLiteral("1033")}},
                              DataPacket::Variant::Utf8);
    return true;
}

void SaveSelectAsWorkingXml(Database& db, const QString& sql, const QString& fileName) {
    // The write path unsynced: every write is still checked.
    SafeFile out(fileName, SafeFile::Sync::Scratch);
    DataPacket::saveSelect(db, sql, out, {{QStringLiteral("LCID"), QStringLiteral("1033")}},
                           DataPacket::Variant::Utf8);
    out.commit();
}

namespace {

// Fields are paired by name once; a column the target lacks is skipped.
QList<Pairing> pairsOf(const DataPacket& packet, Dataset& target) {
    QList<Pairing> pairs;
    for (int i = 0; i < packet.fields.size(); ++i)
        if (Field* f = target.findField(packet.fields[i].name))
            pairs.append({i, f, packet.fields[i].type == ColumnType::Float});
    return pairs;
}

// Appends the rows to the target, dropping each packet row once the target
// has its values, so that the next row's memory is the memory just given
// back rather than fresh pages.
void appendRows(Dataset& target, const QList<Pairing>& pairs, QList<QVariantList>& rows) {
    static const QVariant kNull;
    for (QVariantList& row : rows) {
        appendRow(target, pairs, [&](int column) -> const QVariant& {
            return column < row.size() ? row[column] : kNull;
        });
        row = QVariantList();
    }
}

// A table's load: the packet is read on a thread of its own while the rows
// read before are stored, under a savepoint. A packet found unsound, or a
// value refused, part way undoes the rows stored before and shows the table
// as it was again; a row the database refuses ends the copy, keeping the
// rows before it, as a whole packet's copy does.
void loadIntoTable(const QString& fileName, Table& table) {
    Database& db = *table.database();
    struct CopyStopped {};
    QList<Pairing> pairs;
    qsizetype rowsBefore = 0;
    bool copied = true;
    QuietControls quiet(table);
    try {
        db.inSavepoint(QStringLiteral("XML_PACKET_LOAD"), [&] {
            Table::BulkLoad bulk(table);
            try {
                DataPacket::loadInBatches(fileName, [&](DataPacket& batch) {
                    if (rowsBefore == 0)
                        pairs = pairsOf(batch, table);
                    convertValues(batch, pairs, fileName, rowsBefore);
                    rowsBefore += batch.rows.size();
                    try {
                        appendRows(table, pairs, batch.rows);
                    } catch (const std::exception&) {
                        throw CopyStopped{};
                    }
                });
            } catch (const CopyStopped&) {
                // The rows before the refused one stay.
                copied = false;
            }
        });
    } catch (...) {
        // The table shows the rows it holds again, without those undone.
        if (rowsBefore > 0) {
            try {
                table.refresh();
            } catch (const std::exception&) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
    if (copied)
        table.first();
}

}  // namespace

bool LoadXmlIntoDataset(const QString& fileName, Dataset& target) {
    if (auto* table = qobject_cast<Table*>(&target); table && table->database()) {
        loadIntoTable(fileName, *table);
        return true;
    }
    DataPacket packet = DataPacket::load(fileName);
    const QList<Pairing> pairs = pairsOf(packet, target);
    convertValues(packet, pairs, fileName);
    // The rows go from the packet to the target without a copy in between.
    copyRows(target, [&] { appendRows(target, pairs, packet.rows); });
    return true;
}

int CopyDatasetRows(Dataset& source, Dataset& target) {
    // Fields are paired by name once. A column the target lacks is skipped
    // rather than ending the copy half-way.
    QList<Pairing> pairs;
    const QList<Field*>& sourceFields = source.fields();
    for (int i = 0; i < sourceFields.size(); ++i)
        if (Field* tf = target.findField(sourceFields[i]->name()))
            pairs.append({i, tf, sourceFields[i]->type() == ColumnType::Float});
    const int count = source.recordCount();
    const bool copied = copyRows(target, [&] {
        source.first();
        while (!source.eof()) {
            appendRow(target, pairs, [&](int column) { return sourceFields[column]->value(); });
            source.next();
        }
        source.first();
    });
    return copied ? count : -1;
}
