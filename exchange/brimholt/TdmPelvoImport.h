#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;

// One carrier of the profile viewer's Subject table.
struct PelvoSubject {
    int recNo = -1;
    QString Census, Name, DBA, RevKey, Type, CarrierOp, ShipperOp, HazmatC, HazmatS, Icc;
    QDate ProfileDate;
    QStringList Classes;  // Class1..Class12
    QStringList Cargo;    // Cargo1..Cargo3
};

// The carrier import from the profile viewer's database (the Paradox tables
// Subject and InspDriver in the folder of [Aliases] "PROFILEDATA"). Mode 0
// imports carriers, 1 drivers, 2 both. Each carrier's review work runs in
// one savepoint: a carrier that fails leaves nothing and the next follows.
class TdmPelvoImport {
public:
    enum Mode { SubjectOnly = 0, DriversOnly = 1, Both = 2 };

    TdmPelvoImport(Database& db, const QString& folder);

    // The viewer's folder of "Ravlo.ini" [Aliases] "PROFILEDATA"; empty when
    // unset.
    static QString AliasFolder();
    // The Subject rows (throws RavloError naming the file when unreadable).
    QList<PelvoSubject> ReadSubjects() const;

    // Imports the carriers whose Census is listed; carriers that fail are
    // reported through Warn and the next one follows.
    void ImportProfiles(const QStringList& censusList, int mode);
    void ImportProfile(const PelvoSubject& subject);
    // Appends the viewer's drivers of census to the review's drivers.
    int ImportDrivers(const QString& revKey, const QString& census);
    // The review of that carrier number (as stored or padded to 8 digits);
    // none: the warning and an empty key.
    QString ReviewKeyFor(const QString& census);
    QString ClassCode(const QString& description);
    QString CargoCode(const QString& description);
    // Empties RevKey of the Subject rows that hold revKey (a safety copy of
    // the table is made first).
    void ClearRevKey(const QString& revKey);

    // The investigator code of new keys; the main window's when empty.
    QString UserCode;
    bool ShowProgress = true;
    // Questions (OK/Cancel) and warnings; message boxes when unset.
    std::function<bool(const QString&)> Ask;
    std::function<void(const QString&)> Warn;

    // The operation marks of REVIEW for one carrier ("X" or null).
    static QHash<QString, bool> OperationMarks(const PelvoSubject& s);
    // The next driver key of a review: the largest numeric key below 1000
    // plus one, five digits.
    static QString NextDriverKey(const QStringList& existing);

private:
    QString subjectFile() const;
    QString driverFile() const;
    void writeRevKey(const QString& census, const QString& key);
    bool importCarrier(const PelvoSubject& s, bool replace, QString& key);
    void pointsAtReviewDone(const PelvoSubject& s, const QString& key);
    void backupSubject();
    bool ask(const QString& text);
    void warn(const QString& text);

    Database& m_db;
    QString m_folder;
    int m_mode = Both;
    bool m_backedUp = false;
};
