#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class Database;
class Dataset;
class Query;

// The hazardous materials data module: the review's general answers, HM
// employees, drivers, training records and shipping papers. Each embedded
// list makes its own instance, which opens only the dataset the list shows.
class TdmHMWks : public QObject {
    Q_OBJECT
public:
    // Everything: every dataset is open when the module is made. OnDemand (a
    // list's module): none is; the list opens the one it shows, and the
    // dialogs reopen the employees they offer.
    enum class Opening { Everything, OnDemand };
    // revKey: the review (CurrentRevKey when empty).
    explicit TdmHMWks(QObject* owner = nullptr, Database* db = nullptr, const QString& revKey = {},
                      Opening opening = Opening::Everything);
    // Commits retaining and closes every open dataset (pending edits posted).
    ~TdmHMWks() override;

    Query *tbGeneral, *qyHMDrData, *tbDrivers, *tbTraining, *tbShippingPapers;

    Database& database() const { return *m_db; }
    QString revKey() const { return m_revKey; }
    // A new driver's key, as the worksheet driver lists make it (past the
    // keys other programs took first: NextKeyFunction, SharedRows.h).
    QString NewDriverKey(const QVariantList& taken = {});

    static void ApplyLabels(Dataset& ds);

private:
    Query* makeQuery(const char* name, const QString& sql);
    // New records whose key another program took first take the next.
    void renumberTakenRecords(Dataset& records, bool papers);
    Database* m_db;
    QString m_revKey;
};
