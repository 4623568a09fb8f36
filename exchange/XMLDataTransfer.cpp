#include "exchange/XMLDataTransfer.h"

#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"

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

// Every value of the packet that the target has a field for must fit that
// field; one that does not ends the load before anything is written, naming
// the file, the row and the field, rather than arriving as null.
void checkValuesFit(const DataPacket& packet, const Dataset& target, const QString& fileName) {
    QList<std::pair<int, const Field*>> pairs;
    for (int i = 0; i < packet.fields.size(); ++i)
        if (const Field* f = target.findField(packet.fields[i].name))
            pairs.append(std::make_pair(i, f));
    for (int r = 0; r < packet.rows.size(); ++r) {
        const QVariantList& row = packet.rows[r];
        for (const auto& [i, f] : std::as_const(pairs)) {
            if (i >= row.size() || row.at(i).isNull())
                continue;
            const QVariant& v = row.at(i);
            if (v.isNull())
                continue;
            try {
                f->converted(v);
            } catch (const RavloError& e) {
                throw RavloError(QStringLiteral("The data packet \"%1\" cannot be loaded: row "
                                                "%2, field '%3': %4")
                                     .arg(fileName)
                                     .arg(r + 1)
                                     .arg(packet.fields[i].name, e.message()));
            }
        }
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

bool LoadXmlIntoDataset(const QString& fileName, Dataset& target) {
    const DataPacket packet = DataPacket::load(fileName);
    checkValuesFit(packet, target, fileName);
    MemTable temp;
    temp.setObjectName(QStringLiteral("cdsTemp"));
    packet.fillMemTable(temp);
    CopyDatasetRows(temp, target);
    return true;
}

int CopyDatasetRows(Dataset& source, Dataset& target) {
    try {
        const int count = source.recordCount();
        QuietControls quiet(target);
        // A table takes the rows through prepared inserts, without reading
        // each one back.
        std::optional<Table::BulkLoad> bulk;
        if (auto* table = qobject_cast<Table*>(&target))
            bulk.emplace(*table);
        // Fields are paired by name once. A column the target lacks is skipped
        // rather than ending the copy half-way.
        QList<std::pair<Field*, Field*>> pairs;
        for (Field* sf : source.fields())
            if (Field* tf = target.findField(sf->name()))
                pairs.append(std::make_pair(sf, tf));
        source.first();
        while (!source.eof()) {
            target.append();
            try {
                for (const auto& [sf, tf] : std::as_const(pairs)) {
                    try {
                        tf->setValue(sf->value());
                    } catch (const RavloError&) {
                        tf->clear();
                    }
                    if (sf->type() == ColumnType::Float && tf->isNull())
                        tf->setValue(0);
                }
                target.post();
            } catch (...) {
                if (target.isEditing())
                    target.cancel();
                throw;
            }
            source.next();
        }
        source.first();
        target.first();
        return count;
    } catch (const std::exception&) {
        return -1;
    }
}
