#pragma once

#include <QObject>
#include <QStringList>

class Database;
class Dataset;
class Query;

// The data module of the cargo tank facility's personnel and engineering
// lists. Each list window makes its own instance; every dataset reads the rows
// of the review CurrentRevKey names when the module is made.
class TdmCTFR : public QObject {
    Q_OBJECT
public:
    explicit TdmCTFR(QObject* owner = nullptr, Database* db = nullptr);

    // Registered and authorized inspectors, other personnel (with the
    // position's DESCRIPTION), design certifying engineers, engineering info.
    Query *qyCTFR_RI, *qyCTFR_AI, *qyCTFRPers, *qyCTFRDCE, *qyCTFREng;

    // Sets REVKEY of the five datasets to CurrentRevKey.
    void DataModuleCreate();
    // New rows of all five datasets: the review key and each list's defaults.
    void qyCTFRDCENewRecord(Dataset& dataSet);

    Database& database() const { return *m_db; }

private:
    Query* makeQuery(const char* name, const QString& table, const QString& select,
                     const QStringList& keys);
    Database* m_db;
};
