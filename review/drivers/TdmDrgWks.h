#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;
class Dataset;
class Query;

// The VIOLATIONTYPE that new DRUGWKS_DRIVERVIOLATIONS rows take: the drug
// worksheet sets it when it shows one of its finding lists ("E", "S", "A",
// "P"), the accident worksheet when it shows its post-accident tests ("A").
extern QString CurrentViolationType;
// Set by the accident worksheet while its own lists are shown: the employment
// test then searches the drug-or-accident drivers.
extern bool AccidentDriversOnly;

// The worksheet driver data module: the review's drivers (DRDATA) as one list
// for the review and one per worksheet flag, and the drug and alcohol
// worksheet's record lists. Every dataset reads the review CurrentRevKey names
// when it opens; each list window makes its own instance.
class TdmDrgWks : public QObject {
    Q_OBJECT
public:
    // Everything: every dataset is open when the module is made. OnDemand (a
    // list window's module): none is; the list opens the one it shows, and
    // the others open where they are first used.
    enum class Opening { Everything, OnDemand };
    explicit TdmDrgWks(QObject* owner = nullptr, Database* db = nullptr,
                       Opening opening = Opening::Everything);
    // A list window's module: datasets open on demand.
    static QObject* ForList(QObject* owner, Database* db = nullptr);
    ~TdmDrgWks() override;

    // All the review's drivers, then the members of each worksheet (the HM
    // list keeps people who are not drivers; the others do not).
    Query *tbDrivers, *tbDrugWksDrivers, *tbHrsWksDrivers, *tbDQWksDrivers, *tbAccWksDrivers,
        *tbHMWksDrivers;
    // Read-only: the drug drivers, the drug-or-accident drivers, the
    // "Positive Refused" violations.
    Query *qyDrData, *qyDrDataDrugACC, *qyViolUS;
    // The drug and alcohol worksheet's answers and findings.
    Query *tbProgramQuestions, *tbRandomQuestions, *tbPreEmployment, *tbPostAccident,
        *tbPositiveRefused, *tbSuspicion;

    // The worksheet driver list of a flag column ("DQ", "DRUG", "HRS", "ACC",
    // "HM"); null for any other.
    Query* WorksheetDrivers(const QString& flag) const;

    // Whether the driver (key compared without regard to case) was employed on
    // date, by the drug drivers or, while AccidentDriversOnly, the
    // drug-or-accident drivers. False for a driver not in the list.
    bool DriverEmployedOn(const QString& drKey, const QDate& date);
    // Reopens tbDrivers, qyDrData and qyDrDataDrugACC where they are open.
    void RefreshDriverLists();
    // The next free driver key of the review (past the keys other programs
    // took first: NextKeyFunction, SharedRows.h).
    QString NextDriverKey();
    static QString NextDriverKey(Database& db, const QString& revKey,
                                 const QVariantList& taken = {});

    // Today's date for the employment test (tests replace it).
    std::function<QDate()> Today;

    Database& database() const { return *m_db; }
    QList<Query*> datasets() const { return m_datasets; }

private:
    Query* add(const char* name, const QString& sql);
    Query* driverList(const char* name, const QString& where, const QStringList& flags,
                      const QString& ownFlag);
    Query* drugFindings(const char* name, const char* type);
    Query* drugQuestions(const char* name, const char* category);
    void setDefaults(Dataset& ds);
    // Gives the driver columns their titles.
    void labelFields(Dataset& ds) const;

    Database* m_db;
    QList<Query*> m_datasets;
};
