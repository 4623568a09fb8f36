#include "exchange/XMLDataTransfer.h"

#include "platform/db/DataPacket.h"
#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"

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

}  // namespace

bool SaveQueryAsXml(Dataset& query, const QString& fileName) {
    if (!query.isActive())
        query.open();
    DataPacket packet = DataPacket::fromDataset(query);
    packet.params.append({QStringLiteral("LCID"), QStringLiteral("1033")});
    packet.save(fileName, DataPacket::Variant::Utf8);
    return true;
}

bool LoadXmlIntoDataset(const QString& fileName, Dataset& target) {
    const DataPacket packet = DataPacket::load(fileName);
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
        source.first();
        while (!source.eof()) {
            target.append();
            try {
                for (Field* sf : source.fields()) {
                    Field* tf = target.findField(sf->name());
                    // A column the target lacks is skipped rather than ending the
                    // copy half-way.
                    if (!tf)
                        continue;
                    try {
                        tf->setValue(sf->value());
                    } catch (const RavloError&) {
                        tf->clear();
                    }
                    if (sf->type() == ColumnType::Float && tf->asString().isEmpty())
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
