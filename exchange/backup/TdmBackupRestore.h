#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "exchange/backup/BackupRules.h"
#include "exchange/backup/PacketTableWriter.h"
#include "platform/db/DataPacket.h"
#include "platform/io/ZipArchive.h"

class Database;
class BulkWritesScope;
class Dataset;
class OptionalProgress;
class StepJournal;
class TfrmProgress;

// What a restore did, table by table (names upper-case).
struct RestoreResult {
    QStringList restored;  // tables whose packet was loaded (an empty packet counts)
    QStringList failed;    // tables rolled back whole; they keep their rows
    QStringList notFound;  // manifest rows without a packet, or not a table here
    bool ok() const { return failed.isEmpty() && notFound.isEmpty(); }
};

// The backup and restore engine: writes whole tables into a backup archive (a
// flat zip of XML data packets with "Manifest.xml", "backup.info" and the
// review PDF files) and loads such an archive back. The application, the
// backup wizard, the system-data dialogs and the companion programs vaultsave
// and vaultload all drive this one engine.
//
//   TdmBackupRestore* engine = dmBackupRestore();
//   engine->SetDatabase(db);
//   engine->BackupComponents(backup::bcUserData | backup::bcUserRefData, "/x/Backup/a.zip");
//   RestoreResult r = engine->RestoreArchive("/x/Backup/a.zip");
//
// The caller sets ShowProgress, ShowMessages, UserCode and OnProgress before a
// call; the engine never changes them. Everything runs on the caller's thread
// with the database's default transaction.
//
// Refusals that come before anything is changed (no database, an empty table
// list, an archive or manifest that cannot be read) raise RavloError with a
// message naming the file; database errors of a backup propagate unchanged.
// A restore is one transaction, committed once at its end, so that an
// interrupted restore leaves the database as it was. Each table is loaded
// under a savepoint (delete and copy): a table that fails is rolled back
// whole, keeps its rows, is reported, and the restore goes on with the next
// table. Renumbered custom recommendation keys (RCMDCUST) are carried into
// RCMDDATA in the same transaction.
class TdmBackupRestore : public QObject {
    Q_OBJECT
public:
    using ProgressEvent = std::function<void(int percent, const QString& name)>;
    using MessageEvent = std::function<void(const QString& text)>;

    explicit TdmBackupRestore(QObject* parent = nullptr);
    ~TdmBackupRestore() override;

    // The connection every later call works on. The main window calls it once
    // at start-up; the companion programs call it with their own connection.
    void SetDatabase(Database& db);
    Database* database() const { return m_db; }

    // ---- backup
    // Stores the set in Components, builds its table list and backs it up.
    bool BackupComponents(quint8 components, const QString& archive,
                          StepJournal* journal = nullptr);
    // The tables of a component set, in TABLEINFO order for bit 1, otherwise
    // the FILELIST rows of the chosen kinds.
    QStringList BuildTableList(quint8 components);
    // Writes the archive for the named tables (names not in TABLEINFO are left
    // out). The archive is written beside the target and replaces it only when
    // complete. False (with a message) when zipping failed; the target is then
    // as it was. Refuses an empty list before anything runs. With a journal,
    // the finished archive waits beside the target (StagingArchive), handed
    // to the journal, which puts it in place with the rest of its step.
    bool BackupTables(const QStringList& tables, const QString& archive,
                      StepJournal* journal = nullptr);
    // Where an archive is written before it takes its name: ".<name>.part"
    // beside it.
    static QString StagingArchive(const QString& archive);

    // ---- restore
    // Refuses (OtherUsersConnected, saying how many) while other users are
    // attached to the database: a restore runs for one user alone. The
    // restore itself asks first; a caller that asks the user something
    // before it starts asks this before that.
    void RequireSoleUser();
    // Loads the named tables (compared without regard to case) from the
    // archive in manifest order; with deleteFirst a table's rows are replaced
    // by the packet's, unless the packet is empty.
    RestoreResult RestoreTables(const QStringList& tables, const QString& archive,
                                bool deleteFirst);
    // Every table of the archive's manifest, delete-first.
    RestoreResult RestoreArchive(const QString& archive);

    // ---- archive information
    // Loads the archive's "Manifest.xml" into target (a closed memory table is
    // defined by the packet; other datasets get its rows appended). False, and
    // the target as it was, when the archive holds no readable manifest.
    bool LoadManifest(Dataset& target, const QString& archive);
    // The manifest rows of the archive; raises RavloError naming the archive
    // when there is no sound manifest.
    QList<backup::ManifestEntry> ReadManifest(const QString& archive);
    // True when the archive holds an entry named exactly "backup.info"; false
    // for anything that cannot be read as a zip file.
    bool HasBackupInfo(const QString& archive);
    // Writes folder's "backup.info" ([Backup] Components, DateTime, SI,
    // RavloVersion); returns its path, or empty text when it could not be
    // written.
    QString WriteBackupInfo(const QString& folder);

    // The working folder, "Backup/Temp/" in the program folder; set whenever
    // it is prepared.
    QString TempFolder;
    // Called after each table with the percentage done and the table's name.
    ProgressEvent OnProgress;
    // The component set of the last component backup (0 until one ran); a
    // backup of chosen tables records it, or 16 when it is 0.
    quint8 Components = 0;
    // Show the progress window (only where there is a window system).
    bool ShowProgress = false;
    // The investigator code written into backup.info.
    QString UserCode;
    // Report each table that failed to restore.
    bool ShowMessages = false;
    // Fold the single "X" actions of older archives into ACTION1 when REVIEW
    // is restored; vaultload keeps the archive's actions as they are.
    bool FoldReviewActions = true;
    // Where messages go; a message box (or standard error without a window
    // system) when empty.
    MessageEvent OnMessage;

private:
    void requireDatabase() const;
    void prepareTempFolder();
    void message(const QString& text) const;
    void createViews();
    static bool tableExists(Database& db, const QString& upperName);
    void migrateFalseLogDocuments();
    // Stores a packet's rows in a table of db (the program's database, or the
    // new file of a restore that replaces it). With replacing, its rows take
    // the place of the table's (deleted first in place); a packet without rows
    // leaves the table as it is. Returns the highest violation key when the
    // table was the violations' and its rows were replaced by rows that all
    // gave their key. written: whether the packet had rows; deleted: whether
    // rows of the table were deleted to make room for them.
    std::optional<qlonglong> restoreTable(Database& db, const QString& table,
                                          DataPacket::BatchReader& rows, bool replacing,
                                          bool deleteFirst, backup::PacketWriteOptions& options,
                                          bool* written, bool* deleted);
    using PacketReaders = std::function<std::unique_ptr<DataPacket::BatchReader>(int)>;
    // Replaces the tables of packets by restoring them into a new file, made
    // from the database by the engine (without the rows of those tables), that
    // then takes the database's place: no old versions of replaced rows stay
    // behind; the journal's PDF files take their names with it. False when it
    // cannot, with the database as it was: a table the new file refused, or a
    // packet without rows for a table that has rows, is then restored in
    // place. A disk that cannot take the new file refuses the restore.
    bool restoreIntoNewFile(const QStringList& packets, const PacketReaders& readers,
                            backup::PacketWriteOptions options, const QString& archive,
                            StepJournal& journal, OptionalProgress& progress,
                            RestoreResult& result);
    // Refuses, before anything is written, a restore whose disks cannot take
    // it: the archive's PDF files, and on a local database the engine's copy
    // and the new file (newFile) or the rows stored in place.
    void requireRoom(const QString& archive, qint64 packetBytes, qint64 pdfBytes, bool newFile);
    // Whether the packets' tables can be left out of the engine's copy by
    // name (the pattern names no other table).
    bool namesOnlyTheseTables(const QStringList& tables);
    // Whether the engine's copy holds no row of tables and rows of every other
    // table that has rows here (it left out just what it was asked to): then
    // those of tables that have rows here, else nothing.
    std::optional<QSet<QString>> tablesWithRowsOutsideCopy(Database& copy,
                                                           const QStringList& tables);
    // After the restore's commit, removes the old versions of the rows it
    // replaced in tables, so that the next reader does not pay for them; a
    // failure is told and leaves the restore as it stands.
    void collectReplacedRows(const QStringList& tables, const QString& archive,
                             BulkWritesScope& bulkWrites, OptionalProgress& progress);
    QHash<QString, QString> relinkCustomRecommendations(
        Database& db, const QList<std::pair<QString, QString>>& renumbered, bool replaced);
    // Sets the violations' key generator of db to the highest key (given, or
    // read), in the transaction that keeps the rows; the caller commits.
    void resetViolationGenerator(Database& db, std::optional<qlonglong> highest);

    Database* m_db = nullptr;
};

// The program's one engine, made on first use.
TdmBackupRestore* dmBackupRestore();

// Points the engine at the program's connection through the shell hook.
void RegisterBackupEngine();
