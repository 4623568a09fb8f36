#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class Database;
class Dataset;
class Query;

// The accident worksheet's data module: the review's accident register with
// each accident's driver, the accident drivers to choose from, and the
// review's post-accident tests. Each embedded list and dialog makes its own
// instance.
class TdmACCWks : public QObject {
    Q_OBJECT
public:
    // Everything: every dataset is open when the module is made. OnDemand (a
    // list's module): none is; the list opens the one it shows.
    enum class Opening { Everything, OnDemand };
    // revKey: the review (CurrentRevKey when empty).
    explicit TdmACCWks(QObject* owner = nullptr, Database* db = nullptr, const QString& revKey = {},
                       Opening opening = Opening::Everything);
    // Commits retaining and closes every open dataset (pending edits posted).
    ~TdmACCWks() override;

    // Every register row of the review, with its driver's names, birth date
    // and licence number (null when the driver is no longer in the review);
    // written back to ACCIDENTWKS_DATA.
    Query* tbAccidents;
    // The review's accident drivers, by last name.
    Query* qyDrivers_Lookup;
    // The review's post-accident tests (read-only here; the drug and alcohol
    // driver module edits them).
    Query* tbPostAccident;

    Database& database() const { return *m_db; }
    QString revKey() const { return m_revKey; }

    // The key of a new accident of the review: its largest key + 1, 1 first;
    // past the keys other programs took first (NextKeyFunction, SharedRows.h).
    static int NextAccidentKey(Database& db, const QString& revKey, const QVariantList& taken = {});
    // The register's columns as the lists and the dialog label them.
    static void ApplyLabels(Dataset& ds);

private:
    Database* m_db;
    QString m_revKey;
};
