#pragma once

#include <QList>
#include <QString>

class Dataset;

// The upload package: one XML text holding whole datasets, each as its data
// packet inside a DatasetItem element named after the dataset.
class TXMLPackageWriter {
public:
    TXMLPackageWriter();

    // Name empty: the dataset's object name.
    void AddDataset(Dataset& dataSet, const QString& name = {});
    void AddDatasets(const QList<Dataset*>& dataSets);
    // The text so far, closed by "</Datasets>".
    QString GetPackage() const;

    // The dataset's rows as a data packet in the UTF-8 form (opened first
    // when closed). Errors are raised, not swallowed.
    static QString DataPacketText(Dataset& dataSet);

private:
    QString m_text;
};
