#include "exchange/backup/TdmBackupRestore.h"

#include <ibase.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/data/LostConnection.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/TZipServices.h"
#include "exchange/XMLDataTransfer.h"
#include "exchange/backup/OptionalProgress.h"
#include "exchange/backup/PacketTableWriter.h"
#include "exchange/backup/WorkFolder.h"
#include "platform/db/BulkWrites.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ServerPath.h"
#include "platform/io/DiskRoom.h"
#include "platform/io/EarlyWriteback.h"
#include "platform/io/FileNames.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"
#include "platform/io/ZipArchive.h"
#include "platform/services/GuardedApplication.h"

using namespace backup;

namespace {

const QString kManifest = QStringLiteral("Manifest.xml");
const QString kBackupInfo = QStringLiteral("backup.info");
const QString kSavepoint = QStringLiteral("BACKUP_RESTORE_TABLE");
const QString kViolationsTable = QStringLiteral("VIOLATIONS_DISCOVERED");
const QString kViolationKey = QStringLiteral("VIOL_DISC_ID");

// The user tables with their descriptions; the same text as the shipped
// database's own view, for databases that lack it.
const QString kTableInfoView = QStringLiteral(
    "CREATE VIEW TABLEINFO (TABLENAME, TABLEDESCRIPTION) AS "
    "SELECT CAST(TRIM(R.RDB$RELATION_NAME) AS VARCHAR(31)), R.RDB$DESCRIPTION "
    "FROM RDB$RELATIONS R "
    "WHERE R.RDB$RELATION_NAME NOT LIKE 'RDB%' "
    "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
    "AND R.RDB$VIEW_BLR IS NULL "
    "AND NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES P "
    "WHERE P.RDB$PROCEDURE_NAME = R.RDB$RELATION_NAME) "
    "AND NOT EXISTS (SELECT 1 FROM RDB$VIEW_RELATIONS V "
    "WHERE V.RDB$VIEW_NAME = R.RDB$RELATION_NAME)");

// The vehicle counts of older databases, one row per review and vehicle type,
// from the REVIEW columns that held them.
QString vehicleViewSql() {
    static const struct {
        int type;
        const char* prefix;
    } kTypes[] = {{1, "TR"}, {2, "TC"},   {3, "TL"},    {4, "HT"},   {5, "HL"},
                  {6, "BU"}, {7, "SCH_"}, {13, "LIM_"}, {11, "VAN_"}};
    QStringList selects;
    for (const auto& t : kTypes) {
        const QString p = QLatin1String(t.prefix);
        selects.append(QStringLiteral("SELECT REVKEY, %1, %2OWN, %2TRMLE, %2TRPLE FROM REVIEW")
                           .arg(t.type)
                           .arg(p));
    }
    return QStringLiteral(
               "CREATE VIEW CONVERT_VEHICLE_DATA (REVKEY, KEY_VEHICLE_TYPE, OWNED, TERM_LEASED, "
               "TRIP_LEASED) AS ") +
           selects.join(QStringLiteral(" UNION "));
}

// Older databases keyed false-log documents without DOC_ID; these statements
// give HRSFDOC the key, its generator start and the trigger that fills it.
// The column comes with a default so that a table holding rows accepts it;
// the update writes the value into every row before the default goes again
// (a default would keep the trigger from numbering new rows).
const QStringList kFalseLogDocumentMigration = {
    QStringLiteral("alter table hrsfdoc add doc_id integer default 1 not null"),
    QStringLiteral("ALTER TABLE HRSFDOC DROP CONSTRAINT PK_HRSFDOC"),
    QStringLiteral("update HRSFDOC set doc_id = 1"),
    QStringLiteral("alter table HRSFDOC alter doc_id drop default"),
    QStringLiteral("alter table HRSFDOC add constraint PK_HRSFDOC \n"
                   "primary key (REVKEY,DRKEY,DATE_,DOCTYPE,DOC_ID)"),
    QStringLiteral("SET GENERATOR HRSFDOC_ID_GEN TO 10"),
    QStringLiteral("CREATE TRIGGER BI_HRSFDOC_DOC_ID FOR HRSFDOC \n"
                   " BEFORE INSERT POSITION 0 AS BEGIN \n"
                   " if (new.doc_id is null) then \n"
                   " new.doc_id = GEN_ID(hrsfdoc_id_gen, 1); \n"
                   " END"),
};

QString pdfFolder() {
    return ProgramFolder::file(QStringLiteral("PDF\\"));
}

// The file of folder named name, compared without regard to case.
bool hasWindowSystem() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// One archive of the zip service, open for the life of the object. The
// engine shows its own messages (naming the archive), so the service's boxes
// are off meanwhile.
class ZipSession {
public:
    explicit ZipSession(const QString& archive)
        : m_zip(*ZipServices()), m_showErrors(m_zip.ShowErrors) {
        m_zip.ShowErrors = false;
        m_open = m_zip.OpenArchive(archive);
    }
    ~ZipSession() {
        if (m_open)
            m_zip.CloseArchive();
        m_zip.ShowErrors = m_showErrors;
    }
    ZipSession(const ZipSession&) = delete;
    ZipSession& operator=(const ZipSession&) = delete;

    bool isOpen() const { return m_open; }
    // The zip service's own text when it could not open the archive.
    QString openError() const { return m_zip.Errors().join(QLatin1Char('\n')); }

    // Every spec in one writing of the archive; see TZipServices::Zip.
    bool zip(const QStringList& specs, QString* error,
             ZipArchive::DeflatedFiles* deflated = nullptr) {
        return run([&] { return m_zip.Zip(specs, deflated); }, error);
    }
    // working: into the work folder, files read once and deleted (unsynced).
    bool unzip(const QString& folder, const QString& spec, QString* error, bool working = false) {
        m_zip.SetUnzipFolder(folder);
        return run([&] { return m_zip.Unzip(spec, working); }, error);
    }
    // The entry spec picks, read into memory: see TZipServices::ReadEntry
    // (this may run on another thread while the session is open).
    bool read(const QString& spec, QByteArray* content, QString* error) const {
        return m_open && m_zip.ReadEntry(spec, content, error);
    }
    // The size of the entry each spec picks; -1 when there is none.
    QList<qint64> entrySizes(const QStringList& specs) {
        return m_open ? m_zip.EntrySizes(specs) : QList<qint64>(specs.size(), -1);
    }
    bool contains(const QString& name) { return m_open && m_zip.ArchiveContains(name); }
    // Whether the last operation failed for a file that could not be written.
    bool folderFailed() const { return m_zip.LastCode() == ZipResult::CannotWrite; }

private:
    // The service keeps its error lines while its boxes are off: the lines
    // that this call added are its errors.
    template <class Op>
    bool run(Op op, QString* error) {
        if (!m_open)
            return false;
        const qsizetype before = m_zip.Errors().size();
        const bool ok = op();
        const QStringList lines = m_zip.Errors().mid(before);
        if (error)
            *error = lines.join(QLatin1Char('\n'));
        return ok && lines.isEmpty();
    }

    TZipServices& m_zip;
    bool m_showErrors;
    bool m_open = false;
};

// A file of the archive that its folder could not take: a fault of the disk
// or the folder, never of the archive.
QString folderFault(const QString& archive, const QString& folder, const QString& why) {
    return QStringLiteral(
               "The backup archive %1 cannot be restored: the folder \"%2\" cannot take its "
               "files.\n%3")
        .arg(archive, QDir::cleanPath(folder), why);
}

// The engine could not read or write the database file (a full disk among
// the causes): a fault of the file's disk, never of a table's rows.
bool isFileFault(const DbError& e) {
    return e.code() == isc_io_error || e.message().contains(qt_error_string(ENOSPC));
}

// A table whose failure left the restore's transaction good for nothing but
// its rollback; a full disk is named as such, by the database's folder.
QString restoreStoppedText(const QString& table, const QString& why, const QString& database) {
    QString text = QStringLiteral(
                       "Restoring the table %1 failed, and the database can take nothing more "
                       "of this restore: %2")
                       .arg(table, why);
    if (why.contains(qt_error_string(ENOSPC)))
        text += QStringLiteral(
                    "\nThe disk of the database's folder \"%1\" is full: make room there and "
                    "restore again.")
                    .arg(QFileInfo(database).absolutePath());
    return text;
}

// The room a restore asks for, from what it knows before it starts: the
// rows the packets' text comes to once stored, with their indexes (measured
// on databases of years: 106 MB of packets made 106 MB of the file), and
// the engine's backup of the rows the copy keeps (0.5 MB for 7 MB kept).
constexpr double kStoredRowShare = 1.0;
constexpr double kCopyBackupShare = 0.3;
// A disk with less room than this after a failed write counts as full.
constexpr qint64 kFullDiskRoom = 4 << 20;

// The first of folders whose disk is full after e, or empty when e had
// another cause. The engine's own words for a disk that refused it vary; a
// disk left with next to no room, or a file the engine could not write,
// says it.
QString fullDisk(const std::exception& e, const QStringList& folders) {
    for (const QString& folder : folders) {
        const qint64 room = FreeRoom(folder);
        if (room >= 0 && room < kFullDiskRoom)
            return folder;
    }
    const auto* de = dynamic_cast<const DbError*>(&e);
    if ((de && isFileFault(*de)) ||
        QString::fromLocal8Bit(e.what()).contains(qt_error_string(ENOSPC)))
        return folders.value(0);
    return {};
}

// While it lives, the files the process makes (the embedded engine's among
// them) get no permission that the file at path lacks.
class FilesMadeAs {
public:
    explicit FilesMadeAs(const QString& path) {
        struct stat st {};
        const mode_t denied =
            ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (0777 & ~st.st_mode) : 077;
        m_old = ::umask(0);
        ::umask(m_old | denied);
    }
    ~FilesMadeAs() { ::umask(m_old); }
    FilesMadeAs(const FilesMadeAs&) = delete;
    FilesMadeAs& operator=(const FilesMadeAs&) = delete;

private:
    mode_t m_old = 0;
};

// The tables among names (plain identifiers, tables of db) that hold a row,
// asked in one statement for many tables: a statement for each cost its own
// preparing, which on this schema came to more than the answer.
QSet<QString> TablesHoldingRows(Database& db, const QStringList& names) {
    constexpr qsizetype kPerStatement = 100;
    QSet<QString> out;
    for (qsizetype from = 0; from < names.size(); from += kPerStatement) {
        const QStringList part = names.mid(from, kPerStatement);
        QStringList any;
        for (const QString& table : part)
            any.append(QStringLiteral("(select first 1 1 from %1)").arg(table));
        const QVariantList row =
            db.rows(QStringLiteral("select ") + any.join(QStringLiteral(", ")) +
                    QStringLiteral(" from RDB$DATABASE"))
                .value(0);
        for (qsizetype i = 0; i < part.size(); ++i)
            if (!row.value(i).isNull())
                out.insert(part[i]);
    }
    return out;
}

// The active indexes of db's tables, as the restore into a new file builds
// them: those of the tables it keeps before the rows go in, those of the
// tables it fills after them (each built from its rows at once, by sorting
// them, where a live index took each row's key on its own: about a third of
// the engine's work per row), and the foreign keys last, once the keys they
// look up are there. Nothing when a name is no plain identifier (the
// statement that activates an index names it bare): the copy then keeps its
// indexes live.
struct IndexesToBuild {
    QStringList beforeRows;
    QStringList afterRows;
    QStringList foreignKeys;
};

std::optional<IndexesToBuild> indexesToBuild(Database& db, const QStringList& filled) {
    IndexesToBuild out;
    for (const QVariantList& row :
         db.rows(QStringLiteral("select trim(RDB$INDEX_NAME), trim(RDB$RELATION_NAME), "
                                "RDB$FOREIGN_KEY from RDB$INDICES "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                "and coalesce(RDB$INDEX_INACTIVE, 0) = 0"))) {
        const QString name = row.value(0).toString();
        if (!IsPlainIdentifier(name))
            return std::nullopt;
        if (!row.value(2).isNull())
            out.foreignKeys.append(name);
        else if (filled.contains(row.value(1).toString()))
            out.afterRows.append(name);
        else
            out.beforeRows.append(name);
    }
    return out;
}

// Makes the indexes active in one transaction: its commit builds them.
void activateIndexes(Database& db, const QStringList& names) {
    if (names.isEmpty())
        return;
    for (const QString& name : names)
        db.executeRaw(QStringLiteral("alter index %1 active").arg(name));
    db.commit();
}

QList<ManifestEntry> manifestEntries(const DataPacket& packet, const QString& archive) {
    const int name = packet.fieldIndex(QStringLiteral("TABLENAME"));
    if (name < 0)
        throw RavloError(
            QStringLiteral("The manifest of the backup archive %1 names no tables.").arg(archive));
    const int order = packet.fieldIndex(QStringLiteral("IMPORTORDER"));
    QList<ManifestEntry> entries;
    for (const QVariantList& row : packet.rows)
        entries.append(
            {row.value(name).toString().trimmed(), order < 0 ? QVariant() : row.value(order)});
    return entries;
}

}  // namespace

// ---------------------------------------------------------------- engine

TdmBackupRestore::TdmBackupRestore(QObject* parent) : QObject(parent) {}

TdmBackupRestore::~TdmBackupRestore() = default;

TdmBackupRestore* dmBackupRestore() {
    static TdmBackupRestore* engine = new TdmBackupRestore(QCoreApplication::instance());
    return engine;
}

void RegisterBackupEngine() {
    shellHooks().setBackupDatabase = [](Database& db) { dmBackupRestore()->SetDatabase(db); };
}

void TdmBackupRestore::SetDatabase(Database& db) {
    if (m_db)
        disconnect(m_db, nullptr, this, nullptr);
    m_db = &db;
    connect(&db, &QObject::destroyed, this, [this] { m_db = nullptr; });
}

void TdmBackupRestore::requireDatabase() const {
    if (!m_db || !m_db->isOpen())
        throw RavloError(QStringLiteral("The backup engine has no open database."));
}

void TdmBackupRestore::message(const QString& text) const {
    if (OnMessage)
        OnMessage(text);
    else if (hasWindowSystem())
        QMessageBox::critical(nullptr, QApplication::applicationName(), text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void TdmBackupRestore::prepareTempFolder() {
    // backup.info goes too: a restore must never read the version of an
    // earlier archive.
    TempFolder = backup::PrepareWorkFolder();
}

bool TdmBackupRestore::tableExists(Database& db, const QString& upperName) {
    return db.value(QStringLiteral("select Count(*) as Num from TableInfo where TableName = :T"),
                    {{QStringLiteral("T"), upperName}})
               .toLongLong() > 0;
}

void TdmBackupRestore::createViews() {
    Database& db = *m_db;
    const auto viewExists = [&db](const QString& name) {
        return db.exists(
            QStringLiteral("select tablename from RavloTableInfo where Tablename = :T"),
            {{QStringLiteral("T"), name}});
    };
    if (!viewExists(QStringLiteral("TABLEINFO"))) {
        db.executeRaw(kTableInfoView);
        db.commitRetaining();
    }
    if (!(tableExists(*m_db, QStringLiteral("VEHICLE_DATA")) &&
          tableExists(*m_db, QStringLiteral("DB_VERSION"))) &&
        !viewExists(QStringLiteral("CONVERT_VEHICLE_DATA"))) {
        try {
            db.executeRaw(vehicleViewSql());
        } catch (const RavloError&) {
            // A database without the old vehicle columns needs no conversion view.
        }
        db.commitRetaining();
    }
}

// ---------------------------------------------------------------- backup

QStringList TdmBackupRestore::BuildTableList(quint8 components) {
    requireDatabase();
    QStringList names;
    const auto add = [&](const QString& sql, const Params& params = {}) {
        for (const QVariantList& r : m_db->rows(sql, params))
            names.append(r.value(0).toString().trimmed());
    };
    if (components & bcComplete) {
        add(QStringLiteral("select TableName from TableInfo order by 1"));
        return names;
    }
    const QString byKind = QStringLiteral("Select Filename from FileList where Backup = :B");
    if (components & bcUserData)
        add(byKind, {{QStringLiteral("B"), QStringLiteral("Y")}});
    if (components & bcSystemRefData)
        add(byKind, {{QStringLiteral("B"), QStringLiteral("N")}});
    if (components & bcUserRefData)
        add(byKind, {{QStringLiteral("B"), QStringLiteral("P")}});
    return names;
}

bool TdmBackupRestore::BackupComponents(quint8 components, const QString& archive,
                                        StepJournal* journal) {
    requireDatabase();
    Components = components;
    return BackupTables(BuildTableList(components), archive, journal);
}

QString TdmBackupRestore::StagingArchive(const QString& archive) {
    const QFileInfo info(ProgramFolder::translate(archive));
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
}

QString TdmBackupRestore::WriteBackupInfo(const QString& folder) {
    const QString path = QDir(folder).filePath(kBackupInfo);
    QFile::remove(path);
    {
        IniFile ini(path);
        const QString section = QStringLiteral("Backup");
        ini.writeString(section, QStringLiteral("Components"), ComponentsText(Components));
        ini.writeString(section, QStringLiteral("DateTime"),
                        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        ini.writeString(section, QStringLiteral("SI"), UserCode);
        ini.writeString(section, QStringLiteral("RavloVersion"),
                        QStringLiteral(RAVLO_VERSION_TEXT));
    }
    return QFileInfo::exists(path) ? path : QString();
}

bool TdmBackupRestore::BackupTables(const QStringList& tables, const QString& archive,
                                    StepJournal* journal) {
    requireDatabase();
    if (tables.isEmpty())
        throw RavloError(QStringLiteral("No tables were chosen for the backup."));
    Database& db = *m_db;
    if (Components == 0)
        Components = bcSelectedTables;
    OptionalProgress progress(ShowProgress);
    prepareTempFolder();
    // The working files go whatever happens; the archive is only replaced below.
    const backup::WorkFilesCleanup cleanup(TempFolder,
                                           {QStringLiteral("*.xml"), QStringLiteral("*.info")});

    createViews();

    // The manifest: the chosen tables that TABLEINFO knows, in import order.
    QSet<QString> wanted;
    for (const QString& t : tables) wanted.insert(t.trimmed().toUpper());
    DataPacket manifest;
    manifest.fields = {PacketField::forColumn(QStringLiteral("SELECTED"), ColumnType::Text, 1),
                       PacketField::forColumn(QStringLiteral("TABLENAME"), ColumnType::Text, 31),
                       PacketField::forColumn(QStringLiteral("TABLEDESCRIPTION"), ColumnType::Memo),
                       PacketField::forColumn(QStringLiteral("IMPORTORDER"), ColumnType::Integer)};
    QStringList names;
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("select T.TableName, T.TableDescription, F.ImportOrder "
                               "from TableInfo T Left join FileList F on T.TableName = F.Filename "
                               "order by F.ImportOrder, T.TableName"));
    for (const QVariantList& r : rows) {
        const QString name = r.value(0).toString().trimmed();
        if (!wanted.contains(name.toUpper()) || !IsPlainIdentifier(name))
            continue;
        QString description = r.value(1).toString();
        if (description.isEmpty())
            description = name;
        manifest.rows.append({QStringLiteral("T"), name, description, r.value(2)});
        names.append(name);
    }
    if (names.isEmpty())
        throw RavloError(QStringLiteral("None of the chosen tables is in the database."));
    manifest.save(TempFolder + kManifest, DataPacket::Variant::Plain);

    // Violations of reviews that no longer exist would come back with a restore.
    const QString orphans =
        QStringLiteral("violations_discovered where revkey not in (select revkey from review)");
    if (db.value(QStringLiteral("select count(*) as ct from ") + orphans).toLongLong() > 0) {
        db.execute(QStringLiteral("delete from ") + orphans);
        db.commitRetaining();
    }

    progress.start(names.size(), QStringLiteral("Exporting data..."),
                   QStringLiteral("Initializing..."));
    bool withReview = false;
    // Each packet is deflated on a thread of its own while the next one is
    // written; the archive then takes the deflated data as it stands. Gone
    // (its thread ended) before the working files are removed.
    ZipArchive::DeflatedFiles deflated;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        progress.message(name);
        // The name is a TABLEINFO name of plain identifier characters.
        // Written straight from the statement: a table is never held whole.
        const QString packet = TempFolder + name + QStringLiteral(".xml");
        SaveSelectAsWorkingXml(db, QStringLiteral("select * from ") + name, packet);
        deflated.deflate(packet);
        withReview = withReview || name == QLatin1String("REVIEW");
        if (OnProgress)
            OnProgress((i + 1) * 100 / int(names.size()), name);
        progress.step();
    }

    if (WriteBackupInfo(TempFolder).isEmpty())
        message(QStringLiteral(
            "An error occurred during creation of the backup. Please contact technical support."));
    if (OnProgress)
        OnProgress(100, QStringLiteral("NoTable"));

    // A fresh archive beside the target, put in its place only when complete:
    // an old archive's entries never come back and a failed backup leaves the
    // old archive as it was.
    const QString target = ProgramFolder::translate(archive);
    const QString partial = StagingArchive(target);
    QFile::remove(partial);
    if (journal) {
        // Stopped at any instant from here, the step leaves no part of it.
        journal->removeAtEnd(partial);
        journal->write();
    }
    QString error;
    bool ok = false;
    {
        ZipSession zip(partial);
        if (!zip.isOpen())
            error = zip.openError();
        else {
            // One writing of the archive: each further add would copy the
            // archive so far into a new file and sync it again.
            QStringList specs{TempFolder + QStringLiteral("*.xml"),
                              TempFolder + QStringLiteral("*.info")};
            if (withReview)
                specs << pdfFolder() + QStringLiteral("/*.pdf");
            ok = zip.zip(specs, &error, &deflated);
        }
    }
    if (ok && journal) {
        journal->stage(partial, target);
    } else if (ok) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(partial).constData(),
                                QFile::encodeName(target).constData(), ec);
        if (ec) {
            ok = false;
            error = QString::fromLocal8Bit(ec.message().c_str());
        }
    }
    if (!ok) {
        QFile::remove(partial);
        // The user chose the archive's name: the text never names the file
        // it was written as on the way.
        message(QStringLiteral("The backup could not be written to %1:\n%2")
                    .arg(target, error.replace(partial, target)));
    }
    return ok;
}

// ---------------------------------------------------------------- restore

QList<ManifestEntry> TdmBackupRestore::ReadManifest(const QString& archive) {
    prepareTempFolder();
    const QString file = ProgramFolder::translate(archive);
    ZipSession zip(file);
    QString error;
    if (!zip.isOpen())
        throw RavloError(QStringLiteral("The backup archive %1 cannot be opened: %2")
                             .arg(file, zip.openError()));
    if (!zip.unzip(TempFolder, kManifest, &error, true))
        throw RavloError(
            zip.folderFailed()
                ? folderFault(file, TempFolder, error)
                : QStringLiteral("The backup archive %1 cannot be read:\n%2").arg(file, error));
    const QString path = FindFileAnyCase(TempFolder, kManifest);
    if (path.isEmpty())
        throw RavloError(
            QStringLiteral("The backup archive %1 holds no \"%2\".").arg(file, kManifest));
    QFile manifestFile(path);
    const QByteArray bytes =
        manifestFile.open(QIODevice::ReadOnly) ? manifestFile.readAll() : QByteArray();
    manifestFile.close();
    QFile::remove(path);
    // The archive is what the user chose: messages name it, not the work folder.
    if (bytes.trimmed().isEmpty())
        throw RavloError(QStringLiteral("The backup archive %1 holds nothing to restore: its "
                                        "\"%2\" is empty.")
                             .arg(file, kManifest));
    const DataPacket packet =
        DataPacket::fromXml(bytes, QStringLiteral("%1 (%2)").arg(file, kManifest));
    QList<ManifestEntry> entries = manifestEntries(packet, file);
    if (entries.isEmpty())
        throw RavloError(QStringLiteral("The backup archive %1 holds nothing to restore: its "
                                        "\"%2\" names no tables.")
                             .arg(file, kManifest));
    return entries;
}

bool TdmBackupRestore::LoadManifest(Dataset& target, const QString& archive) {
    prepareTempFolder();
    QString path;
    {
        ZipSession zip(ProgramFolder::translate(archive));
        if (!zip.unzip(TempFolder, kManifest, nullptr, true))
            return false;
        path = FindFileAnyCase(TempFolder, kManifest);
    }
    if (path.isEmpty())
        return false;
    const backup::WorkFilesCleanup cleanup(TempFolder, {QStringLiteral("*.xml")});
    auto* memTable = qobject_cast<MemTable*>(&target);
    if (memTable && !memTable->isActive()) {
        memTable->clearFields();
        DataPacket::load(path).fillMemTable(*memTable);
    } else {
        LoadXmlIntoDataset(path, target);
    }
    return true;
}

bool TdmBackupRestore::HasBackupInfo(const QString& archive) {
    ZipSession zip(ProgramFolder::translate(archive));
    return zip.contains(kBackupInfo);
}

RestoreResult TdmBackupRestore::RestoreArchive(const QString& archive) {
    requireDatabase();
    QStringList names;
    for (const ManifestEntry& e : ReadManifest(archive)) names.append(e.tableName);
    return RestoreTables(names, archive, true);
}

void TdmBackupRestore::RequireSoleUser() {
    requireDatabase();
    // Another user's locks would fail tables part way and their windows
    // would write over restored rows: the restore runs for one user alone.
    if (const int others = m_db->otherAttachmentCount(); others > 0)
        throw OtherUsersConnected(OtherUsersRefusal(QStringLiteral("The restore"), others));
}

void TdmBackupRestore::requireRoom(const QString& archive, qint64 packetBytes, qint64 pdfBytes,
                                   bool newFile) {
    const QString path = m_db->path();
    QList<RoomNeed> needs{{pdfFolder(), pdfBytes}};
    if (!isServerPath(path)) {
        const QString folder = QFileInfo(path).absolutePath();
        const qint64 size = QFileInfo(path).size();
        const qint64 stored = qint64(double(packetBytes) * kStoredRowShare);
        if (newFile) {
            // The engine's copy goes through its backup in the work folder,
            // then into a new file beside the database: the rows the copy
            // keeps (what the archive does not bring back) and the archive's.
            const qint64 kept = std::max<qint64>(size - stored, 0);
            needs.append({TempFolder, qint64(double(kept) * kCopyBackupShare)});
            needs.append({folder, std::max(size, stored)});
        } else {
            // In place the new rows stand beside the old ones until the
            // commit.
            needs.append({folder, stored});
        }
    }
    const QString lacking = RoomShortfall(needs);
    if (!lacking.isEmpty())
        throw RavloError(
            QStringLiteral("The backup archive %1 cannot be restored: there is not room enough "
                           "for it. Nothing was changed.\n%2\nMake room there and restore "
                           "again.")
                .arg(archive, lacking));
}

RestoreResult TdmBackupRestore::RestoreTables(const QStringList& tables, const QString& archive,
                                              bool deleteFirst) {
    RequireSoleUser();
    if (tables.isEmpty())
        throw RavloError(QStringLiteral("No tables were chosen for the restore."));
    QSet<QString> wanted;
    for (const QString& t : tables) wanted.insert(t.trimmed().toUpper());

    OptionalProgress progress(ShowProgress);
    // The restore's journal: its lock, held from here, keeps a start of the
    // program or a companion meanwhile from taking the restore's files; it
    // says what goes where once the restore changes files.
    StepJournal journal(QStringLiteral("restore"));
    journal.setDatabase(m_db->path());
    // Everything that can refuse the archive as a whole runs before any table
    // is touched.
    const QList<ManifestEntry> manifest = ReadManifest(archive);
    const QString file = ProgramFolder::translate(archive);
    ZipSession zip(file);
    QString error;
    // Only the archive's own information counts: without it every conversion
    // for older archives applies.
    double version = 0;
    if (zip.unzip(TempFolder, kBackupInfo, &error, true)) {
        const QString info = FindFileAnyCase(TempFolder, kBackupInfo);
        if (!info.isEmpty()) {
            version = ArchiveVersion(
                IniFile(info).readString(QStringLiteral("Backup"), QStringLiteral("RavloVersion")));
            // Read once: the restore leaves nothing in the work folder.
            QFile::remove(info);
        }
    } else if (zip.folderFailed()) {
        // Read as "no information", the archive would get every conversion.
        throw RavloError(folderFault(file, TempFolder, error));
    }

    RestoreResult result;
    const auto notFound = [&](const QString& table) {
        result.notFound.append(table);
        message(QStringLiteral("Table not found: ") + table);
    };
    const auto failed = [&](const QString& table, const QString& why) {
        result.failed.append(table);
        if (ShowMessages)
            message(QStringLiteral("Restore failed for table ") + table + QStringLiteral(":  ") +
                    why);
    };
    // The packets of the requested tables, in import order; a packet name is
    // used only when it is a table of this database, and then reaches SQL
    // text only as that.
    QList<ManifestEntry> requested;
    QStringList specs;
    QSet<QString> seen;
    // The database's tables, read once: the engine answers each look-up of
    // one name by reading the system tables whole.
    QSet<QString> known;
    for (const QVariantList& row : m_db->rows(QStringLiteral("select TableName from TableInfo")))
        known.insert(row.value(0).toString());
    for (const ManifestEntry& e : manifest) {
        const QString table = e.tableName.toUpper();
        if (!wanted.contains(table) || seen.contains(table))
            continue;
        seen.insert(table);
        requested.append({table, e.importOrder});
        specs.append(IsPlainIdentifier(table) && known.contains(table)
                         ? table + QStringLiteral(".xml")
                         : QString());
    }
    const QList<qint64> found = zip.entrySizes(specs);
    QList<ManifestEntry> chosen;
    QStringList packetNames;
    QHash<QString, qint64> packetSize;
    for (qsizetype i = 0; i < requested.size(); ++i) {
        if (specs[i].isEmpty() || found[i] < 0) {
            notFound(requested[i].tableName);
        } else {
            chosen.append(requested[i]);
            packetNames.append(specs[i]);
            packetSize.insert(requested[i].tableName, found[i]);
        }
    }
    QStringList packets;
    QList<qint64> sizes;
    qint64 packetBytes = 0;
    for (const QString& packet : OrderByManifest(chosen, packetNames)) {
        packets.append(packet.chopped(4));
        sizes.append(packetSize.value(packets.last()));
        packetBytes += sizes.last();
    }

    Database& db = *m_db;
    // Rows deleted in place stay in the file as old versions until a reader
    // removes them with their index entries, which on a database of years
    // costs more than the restore itself: a restore that replaces tables of a
    // local file builds a new file and puts it in the database's place.
    const bool newFile = deleteFirst && !packets.isEmpty() && !isServerPath(db.path()) &&
                         namesOnlyTheseTables(packets);
    // The room first: nothing is written on a disk that cannot take it all.
    qint64 pdfBytes = 0;
    ZipArchive::statedTotal(file, QStringLiteral("*.pdf"), &pdfBytes);
    requireRoom(file, packetBytes, pdfBytes, newFile);

    // From here the restore changes files: its journal says what goes where,
    // so that a restore stopped at any instant is settled by the next start.
    // The review PDF files, whole beside their names before any table is
    // touched; they take their names with the restored rows. "*.ini" and
    // anything else stay in the archive.
    {
        ZipArchive::StagedFiles pdfs;
        const ZipResult staged =
            ZipArchive::stage(file, QStringLiteral("*.pdf"), pdfFolder(), &pdfs);
        if (staged.code == ZipResult::CannotWrite)
            throw RavloError(folderFault(file, pdfFolder(), staged.text));
        if (!staged.ok())
            message(QStringLiteral("Zip Error %1: %2").arg(staged.code).arg(staged.text));
        pdfs.handTo(journal);
    }
    if (newFile) {
        journal.removeAtEnd(StepJournals::restoringFolder(db.path()));
        journal.removeAtEnd(TempFolder + StepJournals::restoreCopyName());
    }
    journal.write();

    // The packets are read ahead of their tables, each inflated from the
    // archive and parsed on a thread of its own, so that a table's first rows
    // are ready when its turn comes: always the next one, and the ones after
    // it while those waiting hold less than kReadAheadBytes. The first ones
    // start now: they touch no table, and their first rows get ready while
    // the database is made ready for the restore.
    constexpr qint64 kReadAheadBytes = 32 << 20;
    std::deque<std::unique_ptr<DataPacket::BatchReader>> ahead;
    int readFrom = 0;
    const auto readAhead = [&](int current) {
        qint64 waiting = 0;
        for (int j = current + 1; j < readFrom; ++j) waiting += sizes[j];
        while (readFrom < packets.size() &&
               (readFrom <= current + 1 || waiting < kReadAheadBytes)) {
            const QString spec = packets[readFrom] + QStringLiteral(".xml");
            ahead.push_back(std::make_unique<DataPacket::BatchReader>(
                [&zip, spec] {
                    QByteArray text;
                    QString error;
                    if (!zip.read(spec, &text, &error))
                        throw RavloError(error);
                    return text;
                },
                QStringLiteral("%1 (%2)").arg(file, spec)));
            if (readFrom > current)
                waiting += sizes[readFrom];
            ++readFrom;
        }
    };
    readAhead(0);

    // The old false-log document key is a change of the table itself; it
    // commits on its own before any row is touched.
    if (packets.contains(QStringLiteral("HRSFDOC")))
        migrateFalseLogDocuments();

    PacketWriteOptions options;
    options.version = version;
    options.foldReviewActions = FoldReviewActions;
    std::optional<qlonglong> highestViolation;
    const auto takeReader = [&](int i) {
        readAhead(i);
        std::unique_ptr<DataPacket::BatchReader> rows = std::move(ahead.front());
        ahead.pop_front();
        return rows;
    };
    if (newFile) {
        if (restoreIntoNewFile(packets, takeReader, options, file, journal, progress, result))
            return result;
        // Its readers are spent: the restore in place reads the packets again.
        ahead.clear();
        readFrom = 0;
        readAhead(0);
    }

    // The whole restore is one transaction, committed once at the end: an
    // interruption at any moment leaves the database as it was. Work the
    // application left pending is committed first, so it is not part of it.
    db.commitRetaining();
    // The progress shown meanwhile runs the event loop: nothing may commit
    // there by itself.
    const Database::SaveScope oneCommit(db);
    // The one commit at the end is what makes the restore durable: waiting
    // for the disk at every page meanwhile buys nothing. Forced writes come
    // on again when it ends, however it ends (after a kill, at the next
    // attach of the database).
    BulkWritesScope bulkWrites(db);
    progress.start(packets.size(), QStringLiteral("Importing data..."),
                   QStringLiteral("Initializing..."));
    // The tables whose rows the restore deleted: their old versions stay in
    // the file after the commit until a reader removes them.
    QStringList replaced;
    // A table the restore wrote rows into: once they are committed, they
    // carry the restore's transaction, which tells a later start that the
    // restore took place.
    QString witness;
    bool committed = false;
    try {
        for (int i = 0; i < packets.size(); ++i) {
            const QString& table = packets[i];
            const std::unique_ptr<DataPacket::BatchReader> rows = takeReader(i);
            progress.message(table);
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            try {
                bool written = false;
                bool deleted = false;
                const std::optional<qlonglong> highest = restoreTable(
                    db, table, *rows, deleteFirst, deleteFirst, options, &written, &deleted);
                if (table == kViolationsTable)
                    highestViolation = highest;
                result.restored.append(table);
                if (deleted)
                    replaced.append(table);
                if (written && witness.isEmpty())
                    witness = table;
            } catch (const std::exception& e) {
                const auto* re = dynamic_cast<const RavloError*>(&e);
                const QString why = re ? re->message() : QString::fromLocal8Bit(e.what());
                // A failure that leaves the transaction good for nothing but
                // its rollback ends the restore: nothing after it could be
                // kept, and the engine may never answer a statement prepared
                // in it.
                // So does a database file that could not be written (a full
                // disk): the tables after it would meet the same disk, and a
                // restore kept without some of its tables is no restore.
                if (const auto* de = dynamic_cast<const DbError*>(&e);
                    de && (de->invalidatesTransaction() || isFileFault(*de)))
                    throw RavloError(restoreStoppedText(table, why, db.path()));
                failed(table, why);
            }
            if (OnProgress)
                OnProgress((i + 1) * 100 / int(packets.size()), table + QStringLiteral(".xml"));
            progress.step();
        }
        // The generator goes on after the restored keys with the rows: a stop
        // after the commit must not leave it behind them.
        resetViolationGenerator(db, highestViolation);
        // The PDFs take their names first, the old ones kept aside: a file
        // that cannot take its name stops the restore before the rows are
        // kept, and a commit that fails brings the old files back. The
        // journal says first what decides: without a table written, the
        // commit changes no row and the old files come back.
        if (!witness.isEmpty())
            journal.decideByRows(witness, db.value(QStringLiteral("select current_transaction from "
                                                                  "rdb$database"))
                                              .toLongLong());
        journal.write();
        journal.place();
        db.commitRetaining();
        committed = true;
        journal.decideNow();
        CrashPoint(QStringLiteral("restore.committed"));
        journal.rollForward();
    } catch (...) {
        if (committed)
            throw;
        journal.rollBack();
        try {
            db.rollbackRetaining();
        } catch (...) {
            // The first error is the one to report; a transaction that
            // cannot go on ends.
            try {
                db.rollback();
            } catch (...) {
            }
        }
        try {
            throw;
        } catch (const LostConnectionError&) {
            throw;  // the program's own handling of a lost connection takes it
        } catch (const OperationAborted&) {
            throw;
        } catch (...) {
            throw RavloError(
                QStringLiteral("The restore of %1 was undone as a whole: no table and no review "
                               "PDF file changed.\n%2")
                    .arg(file, GuardedApplication::currentExceptionText()));
        }
    }
    collectReplacedRows(replaced, file, bulkWrites, progress);
    bulkWrites.end();
    return result;
}

void TdmBackupRestore::collectReplacedRows(const QStringList& tables, const QString& archive,
                                           BulkWritesScope& bulkWrites,
                                           OptionalProgress& progress) {
    if (tables.isEmpty())
        return;
    Database& db = *m_db;
    progress.start(int(tables.size()), QStringLiteral("Freeing the space of the replaced rows..."),
                   QStringLiteral("Initializing..."));
    try {
        // Old versions are removed only by a transaction that began after
        // the one that left them had ended; the default transaction, only
        // committed-retaining, counts as begun before it. With the bulk
        // writes on, the connection's datasets are closed, and its default
        // transaction can end.
        if (bulkWrites.active())
            db.commit();
        Transaction reader(db);
        for (const QString& table : tables) {
            progress.message(table);
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            // A read of every row makes the engine remove the old versions
            // it meets, with their index entries. The name is a table of
            // this database (see RestoreTables).
            db.value(QStringLiteral("select count(*) from ") + table, {}, &reader);
            progress.step();
        }
        reader.commit();
    } catch (const LostConnectionError&) {
        throw;
    } catch (const std::exception& e) {
        // The restore is committed and stands; the old versions stay for
        // the next reader to remove.
        const auto* re = dynamic_cast<const RavloError*>(&e);
        message(QStringLiteral("The restore of %1 is complete, but the space of the rows it "
                               "replaced could not be freed yet: %2")
                    .arg(archive, re ? re->message() : QString::fromLocal8Bit(e.what())));
    }
}

void TdmBackupRestore::migrateFalseLogDocuments() {
    Database& db = *m_db;
    if (db.value(QStringLiteral("select count(*) as ct from rdb$relation_fields "
                                "where RDB$RELATION_NAME = :R and RDB$FIELD_NAME = :F"),
                 {{QStringLiteral("R"), QStringLiteral("HRSFDOC")},
                  {QStringLiteral("F"), QStringLiteral("DOC_ID")}})
            .toLongLong() != 0)
        return;
    for (const QString& sql : kFalseLogDocumentMigration) {
        db.executeRaw(sql);
        db.commitRetaining();
    }
}

std::optional<qlonglong> TdmBackupRestore::restoreTable(Database& db, const QString& table,
                                                        DataPacket::BatchReader& rows,
                                                        bool replacing, bool deleteFirst,
                                                        PacketWriteOptions& options, bool* written,
                                                        bool* deleted) {
    QHash<QString, QString> renumbered;
    std::optional<qlonglong> highest;
    PacketWriteOptions tableOptions = options;
    // A refused row fails the table whole: its rows may go to the engine
    // several at a time.
    tableOptions.rowsTogether = true;
    // Rows that replace the violations whole tell their highest key, which
    // spares reading the whole table for it afterwards.
    if (replacing && table == kViolationsTable)
        tableOptions.highestOf = kViolationKey;
    // Delete and copy succeed or fail as one, apart from the other tables: a
    // packet found unsound part way rolls back the rows before it. The rows
    // come in batches, so that a large table is never held in memory whole.
    db.inSavepoint(kSavepoint, [&] {
        std::unique_ptr<PacketTableWriter> writer;
        rows.takeAll([&](const DataPacket& batch) {
            if (!writer) {
                // A packet without rows leaves the table as it is.
                writer = std::make_unique<PacketTableWriter>(db, table, batch, tableOptions);
                *written = true;
                if (deleteFirst)
                    *deleted = db.execute(QStringLiteral("delete from ") + table) > 0;
            }
            for (const QVariantList& row : batch.rows) writer->insert(row);
        });
        if (writer)
            writer->finish();
        if (writer && !writer->renumberedKeys().isEmpty())
            renumbered = relinkCustomRecommendations(db, writer->renumberedKeys(), replacing);
        if (writer && !tableOptions.highestOf.isEmpty())
            highest = writer->highest();
    });
    // RCMDDATA packets restored later take the keys RCMDCUST got.
    if (!renumbered.isEmpty())
        options.renumberedRcmdKeys = renumbered;
    return highest;
}

bool TdmBackupRestore::namesOnlyTheseTables(const QStringList& tables) {
    // The engine's copy leaves out the rows of every table whose name the
    // pattern matches, as SIMILAR TO matches it ("_" stands for any letter).
    const QString pattern = QStringLiteral("(") + tables.join('|') + QStringLiteral(")");
    const QStringList matched = m_db->strings(
        QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                       "where trim(RDB$RELATION_NAME) similar to cast(:PATTERN as varchar(8000))"),
        {{QStringLiteral("PATTERN"), pattern}});
    return QSet<QString>(matched.cbegin(), matched.cend()) ==
           QSet<QString>(tables.cbegin(), tables.cend());
}

std::optional<QSet<QString>> TdmBackupRestore::tablesWithRowsOutsideCopy(
    Database& copy, const QStringList& tables) {
    // The names come from the database's own catalogue.
    const QStringList all = m_db->strings(
        QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    if (!std::all_of(all.cbegin(), all.cend(), IsPlainIdentifier))
        return std::nullopt;
    const QSet<QString> here = TablesHoldingRows(*m_db, all);
    // The copy is asked only what decides: the packets' tables hold no row
    // there, the others that hold rows here hold rows there.
    QStringList asked;
    for (const QString& table : all)
        if (tables.contains(table) || here.contains(table))
            asked.append(table);
    const QSet<QString> there = TablesHoldingRows(copy, asked);
    QSet<QString> left;
    for (const QString& table : all) {
        if (tables.contains(table)) {
            if (there.contains(table))
                return std::nullopt;
            if (here.contains(table))
                left.insert(table);
        } else if (here.contains(table) && !there.contains(table)) {
            return std::nullopt;
        }
    }
    return left;
}

bool TdmBackupRestore::restoreIntoNewFile(const QStringList& packets, const PacketReaders& readers,
                                          PacketWriteOptions options, const QString& archive,
                                          StepJournal& journal, OptionalProgress& progress,
                                          RestoreResult& result) {
    Database& db = *m_db;
    const QString path = db.path();
    // The new file is made in a folder beside the database that only its
    // owner may enter: the engine gives the files it makes a mode of its own,
    // and the copy holds every row.
    const QString folder = StepJournals::restoringFolder(path);
    const QString fresh = QDir(folder).filePath(QFileInfo(path).fileName());
    const QString copyWork = TempFolder + StepJournals::restoreCopyName();
    // Left by a restore that was stopped by force before any start settled it.
    QDir(folder).removeRecursively();
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
        const int error = errno;
        // A full disk refuses the restore; a folder that takes no new file
        // leaves the restore in place.
        if (error != ENOSPC)
            return false;
        throw RavloError(folderFault(archive, QFileInfo(path).absolutePath(),
                                     SafeFile::failureText(folder, qt_error_string(error))));
    }
    const bool forcedWrites = ForcedWrites(db);
    // Edits the program holds go into the copy: nothing typed is lost.
    DatasetRegistry::of(db).postEditsAndCommit();
    progress.start(int(packets.size()) + 1, QStringLiteral("Importing data..."),
                   QStringLiteral("Copying the database..."));
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    Database target;
    std::optional<qlonglong> highestViolation;
    const auto discard = [&] {
        if (target.isOpen()) {
            try {
                target.rollback();
                target.close();
            } catch (...) {
                // The file goes anyway.
            }
        }
        QDir(folder).removeRecursively();
        QFile::remove(copyWork);
    };
    QStringList restored;
    try {
        const std::optional<IndexesToBuild> indexes = indexesToBuild(db, packets);
        {
            // The copy and the engine's backup on the way hold every row: no
            // one may read them whom the database does not let.
            const FilesMadeAs mode(path);
            db.copyInto(fresh, packets, copyWork, indexes.has_value());
        }
        QFile::setPermissions(fresh, QFile::permissions(path));
        CrashPoint(QStringLiteral("restore.copied"));
        progress.step();
        // The new file takes the database's place only once it is whole and
        // on the disk: its forced writes stay off until its one commit.
        target.openWithForcedWrites(fresh, false);
        // The sync before it takes the database's name waited for every page
        // the engine wrote meanwhile (40-100 ms on a quiet disk, more on a
        // busy one): the disk takes them while the rows go in.
        auto writeback = std::make_unique<EarlyWriteback>(fresh);
        if (indexes)
            activateIndexes(target, indexes->beforeRows);
        const std::optional<QSet<QString>> leftOut = tablesWithRowsOutsideCopy(target, packets);
        if (!leftOut) {
            discard();
            return false;
        }
        {
            const Database::SaveScope oneCommit(target);
            for (int i = 0; i < packets.size(); ++i) {
                const QString& table = packets[i];
                const std::unique_ptr<DataPacket::BatchReader> rows = readers(i);
                progress.message(table);
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents();
                bool written = false;
                bool deleted = false;
                const std::optional<qlonglong> highest =
                    restoreTable(target, table, *rows, true, false, options, &written, &deleted);
                // A packet without rows leaves its table as it was; the copy
                // holds none of the table's rows.
                if (!written && leftOut->contains(table)) {
                    discard();
                    return false;
                }
                if (table == kViolationsTable)
                    highestViolation = highest;
                restored.append(table);
                if (OnProgress)
                    OnProgress((i + 1) * 100 / int(packets.size()), table + QStringLiteral(".xml"));
                progress.step();
            }
            // The file has the generator its keys need before it takes the
            // database's place: a stop after that must not leave it behind.
            resetViolationGenerator(target, highestViolation);
            target.commit();
        }
        // A key the rows repeat, or a foreign key they break, refuses its
        // index here: the new file goes and the restore in place tells which.
        if (indexes) {
            activateIndexes(target, indexes->afterRows);
            activateIndexes(target, indexes->foreignKeys);
        }
        target.close();
        writeback.reset();
        CrashPoint(QStringLiteral("restore.loaded"));
        // On the disk whole before it takes the database's name, and then with
        // the forced writes the database had.
        target.openWithForcedWrites(fresh, true);
        target.close();
        if (!forcedWrites) {
            target.openWithForcedWrites(fresh, false);
            target.close();
        }
    } catch (const OperationAborted&) {
        discard();
        throw;
    } catch (const std::exception& e) {
        // A disk that cannot take the new file cannot take the rows in place
        // either: the restore stops here, the database as it was.
        const QString full = fullDisk(e, {QFileInfo(path).absolutePath(), TempFolder});
        discard();
        if (!full.isEmpty())
            throw RavloError(
                QStringLiteral("The backup archive %1 cannot be restored: the disk of \"%2\" is "
                               "full. Nothing was changed.\n%3\nMake room there and restore "
                               "again.")
                    .arg(archive, QDir::toNativeSeparators(full),
                         GuardedApplication::currentExceptionText()));
        // Whatever else the new file refused, the restore in place reports it.
        return false;
    }
    // The file that goes away may be held by no one else.
    if (const int others = db.otherAttachmentCount(); others > 0) {
        discard();
        throw OtherUsersConnected(OtherUsersRefusal(QStringLiteral("The restore"), others));
    }
    bool moved = false;
    try {
        // The journal says first what decides: the restore took place once
        // the new file has the database's name. The PDFs take their names
        // first, the old ones kept aside: a file that cannot take its name
        // stops the restore before the new file takes the database's place.
        journal.decideByFile(path, fresh);
        journal.write();
        journal.place();
        DatasetRegistry::of(db).reconnect(true, [&] {
            RenameDurably(fresh, path);
            moved = true;
            CrashPoint(QStringLiteral("restore.database-renamed"));
        });
        CrashPoint(QStringLiteral("restore.reattached"));
        journal.rollForward();
    } catch (...) {
        if (moved) {
            journal.rollForward();
            throw RavloError(QStringLiteral("The restore of %1 is complete, but the database could "
                                            "not be opened again.\n%2")
                                 .arg(archive, GuardedApplication::currentExceptionText()));
        }
        journal.rollBack();
        throw RavloError(
            QStringLiteral("The restore of %1 was undone as a whole: no table and no review "
                           "PDF file changed.\n%2")
                .arg(archive, GuardedApplication::currentExceptionText()));
    }
    result.restored.append(restored);
    return true;
}

// The archive's custom recommendation keys and the keys they got. When the
// table's rows were replaced, the review recommendations (RCMDDATA) already
// there that point at an archive key point at its new key (appended rows
// leave the table's own rows and their links alone). Each key is parked on a
// key of its own first, so that a chain such as "3" -> "i1", "i1" -> "i2"
// cannot collide.
QHash<QString, QString> TdmBackupRestore::relinkCustomRecommendations(
    Database& db, const QList<std::pair<QString, QString>>& renumbered, bool replaced) {
    QHash<QString, QString> keys;
    for (const auto& [from, to] : renumbered)
        if (!from.isEmpty())
            keys.insert(from, to);
    if (!replaced || !tableExists(*m_db, QStringLiteral("RCMDDATA")))
        return keys;
    const QString update =
        QStringLiteral("update RCMDDATA set RCMDKEY = :NEWKEY where RCMDKEY = :OLDKEY");
    const auto move = [&](const QString& from, const QString& to) {
        return db.execute(update,
                          {{QStringLiteral("NEWKEY"), to}, {QStringLiteral("OLDKEY"), from}});
    };
    QList<std::pair<QString, QString>> parked;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QString spot = QStringLiteral("#") + QString::number(parked.size() + 1);
        if (it.key() != it.value() && move(it.key(), spot) > 0)
            parked.append({spot, it.value()});
    }
    for (const auto& [spot, to] : parked) move(spot, to);
    return keys;
}

void TdmBackupRestore::resetViolationGenerator(Database& db,
                                               std::optional<qlonglong> restoredHighest) {
    if (!tableExists(db, kViolationsTable))
        return;
    // The engine reads the whole table for a MAX; the rows just restored
    // already told it when they replaced the table.
    const qlonglong highest =
        restoredHighest
            ? *restoredHighest
            : db.value(
                    QStringLiteral("select MAX(VIOL_DISC_ID) as maxNum from VIOLATIONS_DISCOVERED"))
                  .toLongLong();
    if (highest > 0) {
        // The number comes from the database itself, not from the archive's text.
        db.executeRaw(QStringLiteral("SET GENERATOR VIOL_DISC_ID_GEN TO ") +
                      QString::number(highest));
    }
}
