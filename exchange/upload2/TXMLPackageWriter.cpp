/*
 * Gathers datasets into one growing XML text. The constructor writes the opening, AddDataset
 * appends one item per dataset and GetPackage returns a closed copy.
 */
#include "exchange/upload2/TXMLPackageWriter.h"

#include "platform/db/DataPacket.h"
#include "platform/db/Dataset.h"

TXMLPackageWriter::TXMLPackageWriter()
    : m_text(QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><Datasets>")) {}

QString TXMLPackageWriter::DataPacketText(Dataset& dataSet) {
    if (!dataSet.isActive())
        dataSet.open();
    // The packet is text inside the package; it is encoded once, with the
    // rest of the message.
    return QString::fromUtf8(DataPacket::fromDataset(dataSet).toXml(DataPacket::Variant::Utf8));
}

void TXMLPackageWriter::AddDataset(Dataset& dataSet, const QString& name) {
    const QString itemName = name.isEmpty() ? dataSet.objectName() : name;
    // Quotes are escaped along with "&", "<" and ">", so a name cannot end the attribute early.
    QString escapedName = itemName.toHtmlEscaped();
    m_text += QStringLiteral("<DatasetItem Name=\"") + escapedName + QStringLiteral("\">") +
              DataPacketText(dataSet) + QStringLiteral("</DatasetItem>");
}

void TXMLPackageWriter::AddDatasets(const QList<Dataset*>& dataSets) {
    for (Dataset* ds : dataSets) AddDataset(*ds);
}

QString TXMLPackageWriter::GetPackage() const {
    // The closing tag goes only into the returned copy, so more datasets can be added afterwards.
    return m_text + QStringLiteral("</Datasets>");
}
