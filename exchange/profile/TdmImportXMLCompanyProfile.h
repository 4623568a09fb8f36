#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "exchange/profile/ProfileRules.h"
#include "platform/db/DbTypes.h"

class Database;
class MemTable;
class TfrmProgress;

// The carrier profile import: lists the profile files of a folder (unpacking
// zipped ones) with their status, and imports chosen files. Each import
// streams the file, writing each record as it is read (one prepared insert per
// table), then the census row, the REVIEW row (type "Z") and its two addresses,
// all under one savepoint of the program's transaction: a file that fails
// leaves nothing behind.
class TdmImportXMLCompanyProfile : public QObject {
    Q_OBJECT
public:
    // db: the connection written to; the program's connection when null.
    explicit TdmImportXMLCompanyProfile(Database* db = nullptr, QObject* parent = nullptr);
    ~TdmImportXMLCompanyProfile() override;

    // The key of the review the last successful import made (empty after a
    // failure); the new-review wizard opens it.
    QString NewRevKey;
    // True while ImportProfiles runs: single imports show no progress then.
    bool Batch = false;
    // The investigator code the review keys are made from; the main window's
    // when empty.
    QString UserCode;
    // Shows the progress window (tests switch it off).
    bool ShowProgress = true;
    // Error boxes of the folder scan; a message box when unset.
    std::function<void(const QString&)> OnError;
    // Told each step of an import as the progress window shows it ("Reading
    // Profile data...", "Importing Crash Driver data...", ...), with or
    // without the window.
    std::function<void(const QString&)> OnStep;

    // The header items of one file; an unreadable file shows the error box
    // and gives empty items.
    profile::TProfileItems ScanProfileHeader(const QString& fileName);
    // Unpacks zipped profiles, then fills listing (emptied first) with one
    // row per profile file of folder that names its carrier. An empty folder
    // name lists nothing.
    void ScanProfileFolder(const QString& folder, MemTable& listing);
    // For each "*.zip" of folder: extracts the member of the same name with
    // ".xml" into folder. A zip that cannot be read or lacks its member is
    // reported and left alone.
    void UnzipProfiles(const QString& folder);
    // PROFILE_COMPANIES holds a row of this file name (without folder).
    bool IsImported(const QString& fileName);
    // Imports one file as a new review; NewRevKey holds its key. Throws
    // RavloError naming the file when anything fails (nothing is kept).
    bool ImportProfile(const QString& fileName);
    // Imports each file in turn; a failing file is skipped and the rest go
    // on. Returns the files that failed with their reasons.
    QList<std::pair<QString, QString>> ImportProfiles(const QStringList& fileNames);

    // The review of one import, after the profile tables are written: REVIEW
    // (type "Z") and its two ADDRESSES rows; works on the import's key.
    void CreateReview();
    // One PROFILE_COMPANIES value of a review; null when there is no row.
    // Only columns of the census (and PROFILE_FILENAME) are answered.
    QVariant GetCompanyValue(const QString& revKey, const QString& column);

private:
    struct Column {
        ColumnType type;
        int size;
    };
    Database& db() const;
    void report(const QString& text);
    void step(const QString& text);
    struct TableWriter;
    std::unique_ptr<TableWriter> makeWriter(const QString& table, const QString& keyColumn,
                                            int firstKey, const QStringList& dataColumns);
    void writeRow(TableWriter& w, const QList<QString>& values);
    void writeCompany();
    void insertRow(const QString& table, const QList<std::pair<QString, QVariant>>& values);
    const QHash<QString, Column>& columnsOf(const QString& table);
    QVariant convert(const QString& table, const QString& column, const Column& c,
                     const QString& text);

    Database* m_db;
    QString m_fileName;
    QString m_key;
    XtrRecord m_census;
    QHash<QString, QHash<QString, Column>> m_columns;
    std::unique_ptr<TfrmProgress> m_progress;
};

// The program's one instance, made on first use over the program's
// connection.
TdmImportXMLCompanyProfile* dmImportXMLCompanyProfile();
