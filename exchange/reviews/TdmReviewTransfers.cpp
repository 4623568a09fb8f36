#include "exchange/reviews/TdmReviewTransfers.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSet>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "exchange/XMLDataTransfer.h"
#include "exchange/backup/BackupRules.h"
#include "exchange/backup/OptionalProgress.h"
#include "exchange/backup/PacketTableWriter.h"
#include "exchange/backup/WorkFolder.h"
#include "exchange/reviews/ReviewTransferRules.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"
#include "platform/io/ZipArchive.h"

using namespace reviewtransfer;

namespace {

const QString kSavepoint = QStringLiteral("REVIEW_TRANSFER_IMPORT");
const QString kOldVersion = QStringLiteral(
    "This transfer file was created by an older version of RAVLO and cannot be imported.");

bool hasWindowSystem() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QString pdfFolder() {
    return ProgramFolder::file(QStringLiteral("PDF\\"));
}

// An entry name that would not land flat in its target folder.
bool isUnsafeEntry(const QString& name) {
    return name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QStringLiteral("..")) || name.contains(QLatin1Char(':')) ||
           name == QLatin1String(".");
}

bool isReviewFile(const QString& name) {
    return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

bool startsWithAnyKey(const QString& name, const QStringList& keys) {
    for (const QString& k : keys)
        if (name.startsWith(k, Qt::CaseInsensitive))
            return true;
    return false;
}

void checkKeys(const QStringList& keys) {
    if (keys.isEmpty())
        throw RavloError(QStringLiteral("No reviews were chosen."));
    for (const QString& k : keys)
        if (!IsValidReviewKey(k))
            throw RavloError(
                QStringLiteral("\"%1\" is not a review key that a transfer archive can carry.")
                    .arg(k));
}

// The mask that matches an entry name as it stands ("[" opens a set in a mask).
QString exactMask(QString name) {
    return name.replace(QLatin1Char('['), QStringLiteral("[[]"));
}

// A file of the archive that its folder could not take (a full disk, a
// folder without write permission): a fault of the disk or the folder, never
// one of the archive, so never read as an old or empty archive.
class FolderError : public RavloError {
public:
    using RavloError::RavloError;
};

QString folderFault(const QString& archive, const QString& folder, const QString& why) {
    return QStringLiteral(
               "The transfer archive %1 cannot be imported: the folder \"%2\" cannot take its "
               "files.\n%3")
        .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(QDir::cleanPath(folder)),
             why);
}

// Extracts one entry (an exact name) into folder; the file's path.
QString extractEntry(const QString& archive, const QString& entry, const QString& folder) {
    QStringList extracted;
    // A working file, read at once and then deleted: not synced to disk (a
    // sync per packet cost an import a wait on the disk for every table).
    const ZipResult r = ZipArchive::extract(archive, exactMask(entry), folder, &extracted,
                                            ZipArchive::Written::Working);
    if (r.code == ZipResult::CannotWrite)
        throw FolderError(folderFault(archive, folder, r.text));
    if (r.code != 0 || !extracted.contains(entry))
        throw RavloError(QStringLiteral("Cannot read \"%1\" of the transfer archive %2: %3")
                             .arg(entry, QDir::toNativeSeparators(archive),
                                  r.text.isEmpty() ? QStringLiteral("not found") : r.text));
    return QDir(folder).filePath(entry);
}

}  // namespace

TdmReviewTransfers* dmReviewTransfers() {
    static TdmReviewTransfers* module = new TdmReviewTransfers(QCoreApplication::instance());
    return module;
}

TdmReviewTransfers::TdmReviewTransfers(QObject* parent) : QObject(parent) {}

void TdmReviewTransfers::SetDatabase(Database& db) {
    if (m_db)
        disconnect(m_db, nullptr, this, nullptr);
    m_db = &db;
    connect(&db, &QObject::destroyed, this, [this] { m_db = nullptr; });
}

Database& TdmReviewTransfers::database() const {
    Database* db = m_db ? m_db : AppDatabase;
    if (!db || !db->isOpen())
        throw RavloError(QStringLiteral("The review transfer has no open database."));
    return *db;
}

void TdmReviewTransfers::message(const QString& text, bool warning) const {
    if (OnMessage)
        OnMessage(text);
    else if (hasWindowSystem())
        warning
            ? QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Ravlo"), text)
            : QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Ravlo"), text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void TdmReviewTransfers::prepareTempFolder() {
    // Transfer.info goes too: an import must never read an earlier archive's.
    TempFolder = backup::PrepareWorkFolder();
}

QStringList TdmReviewTransfers::reviewTables() {
    Database& db = database();
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select Filename from FileList where Backup = :B order by "
                                "ImportOrder"),
                 {{QStringLiteral("B"), QStringLiteral("Y")}})) {
        const QString name = r.value(0).toString().trimmed();
        if (backup::IsPlainIdentifier(name) && db.tableExists(name))
            out.append(name);
    }
    return out;
}

// ---------------------------------------------------------------- export

bool TdmReviewTransfers::ExportReviews(const QStringList& keys, const QString& archive) {
    checkKeys(keys);
    Database& db = database();
    StepJournal journal(QStringLiteral("export"));
    journal.setDatabase(db.path());
    if (!writeArchive(keys, archive, &journal))
        return false;
    try {
        // The marks' transaction decides: once they are committed the
        // archive takes its name, at the next start if not before.
        markExported(keys);
        journal.decideByRows(
            QStringLiteral("REVIEW"),
            db.value(QStringLiteral("select current_transaction from rdb$database")).toLongLong());
        journal.write();
        journal.place();
        db.commitRetaining();
    } catch (const std::exception& e) {
        journal.rollBack();
        try {
            db.rollbackRetaining();
        } catch (...) {
            // The first error is the one to report.
        }
        if (dynamic_cast<const LostConnectionError*>(&e))
            throw;
        message(QStringLiteral("The transfer archive could not be written to %1:\n%2")
                    .arg(QDir::toNativeSeparators(ProgramFolder::translate(archive)),
                         QString::fromUtf8(e.what())),
                true);
        return false;
    }
    journal.decideNow();
    CrashPoint(QStringLiteral("export.committed"));
    journal.rollForward();
    return true;
}

bool TdmReviewTransfers::WriteArchive(const QStringList& keys, const QString& archive) {
    return writeArchive(keys, archive, nullptr);
}

bool TdmReviewTransfers::writeArchive(const QStringList& keys, const QString& archive,
                                      StepJournal* journal) {
    checkKeys(keys);
    Database& db = database();
    prepareTempFolder();
    OptionalProgress progress(ShowProgress);
    const backup::WorkFilesCleanup cleanup(TempFolder,
                                           {QStringLiteral("*.xml"), QStringLiteral("*.info")});

    Params params;
    const QString in = KeyListParams(keys, params);
    // Each packet is a working file that only goes on into the archive
    // (written beside its target, renamed when complete): the same text as
    // a query's packet, written as the rows come and not synced to disk (a
    // sync per table cost an export a wait on the disk for every table).
    const auto save = [&](const QString& sql, const QString& file) {
        Statement s(db, sql);
        s.bind(params);
        s.execute();
        SafeFile out(TempFolder + file, SafeFile::Sync::Scratch);
        DataPacket::saveStatement(s, out, {{QStringLiteral("LCID"), QStringLiteral("1033")}},
                                  DataPacket::Variant::Utf8);
        out.commit();
    };
    save(QStringLiteral("select 'T' as Selected, RevKey,Name_ from Review\nwhere RevKey in ") + in,
         kManifest);
    {
        IniFile info(TempFolder + kTransferInfo);
        const QString section = QStringLiteral("Transfer");
        info.writeString(section, QStringLiteral("DateTime"),
                         QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        info.writeString(section, QStringLiteral("SI"), UserCode);
        info.writeString(section, QStringLiteral("RavloVersion"),
                         Versions().VersionNumber + Versions().BuildText);
    }
    const QStringList tables = reviewTables();
    progress.start(int(tables.size()), QStringLiteral("Exporting Reviews...."),
                   QStringLiteral("Initializing..."));
    for (const QString& table : tables) {
        progress.message(table);
        save(QStringLiteral("select * from ") + table + QStringLiteral(" where RevKey in ") + in,
             table + QStringLiteral(".xml"));
        progress.step();
    }

    // A fresh archive beside the target, put in its place only when complete.
    const QString target = ProgramFolder::translate(archive);
    const QFileInfo targetInfo(target);
    const QString partial =
        targetInfo.dir().filePath(QStringLiteral(".") + targetInfo.fileName() + ".part");
    QFile::remove(partial);
    if (journal) {
        // Stopped at any instant from here, the step leaves no part of it.
        journal->removeAtEnd(partial);
        journal->write();
    }
    QStringList specs = {TempFolder + QStringLiteral("*.xml"),
                         TempFolder + QStringLiteral("*.info")};
    for (const QString& k : keys)
        specs << QDir(pdfFolder()).filePath(k + QStringLiteral("*.PDF"))
              << QDir(pdfFolder()).filePath(k + QStringLiteral("*.ZIP"));
    QString error;
    for (const QString& spec : specs) {
        const QFileInfo fi(spec);
        const ZipResult r = ZipArchive::add(partial, fi.path(), fi.fileName());
        if (!r.ok()) {
            error = r.text;
            break;
        }
    }
    if (error.isEmpty() && journal) {
        journal->stage(partial, target);
    } else if (error.isEmpty()) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(partial).constData(),
                                QFile::encodeName(target).constData(), ec);
        if (ec)
            error = QString::fromLocal8Bit(ec.message().c_str());
    }
    if (!error.isEmpty()) {
        QFile::remove(partial);
        // The user chose the archive's name: the text never names the file
        // it was written as on the way.
        message(QStringLiteral("The transfer archive could not be written to %1:\n%2")
                    .arg(QDir::toNativeSeparators(target), error.replace(partial, target)),
                true);
        return false;
    }
    return true;
}

void TdmReviewTransfers::MarkExported(const QStringList& keys) {
    checkKeys(keys);
    markExported(keys);
    database().commitRetaining();
}

void TdmReviewTransfers::markExported(const QStringList& keys) {
    Database& db = database();
    Params params;
    const QString in = KeyListParams(keys, params);
    // Outside the statement cache, as the import's deletes: the key list is this call's.
    Statement mark(db, QStringLiteral("update review set Exported='T' where RevKey in ") + in);
    mark.bind(params);
    mark.execute();
}

// ---------------------------------------------------------------- archive information

bool TdmReviewTransfers::HasTransferInfo(const QString& archive) {
    QStringList names;
    if (!ZipArchive::list(ProgramFolder::translate(archive), &names).ok())
        return false;
    return names.contains(kTransferInfo);
}

bool TdmReviewTransfers::IsCurrentTransferVersion(const QString& infoPath) {
    if (!QFileInfo(infoPath).isFile())
        return false;
    return IsCurrentVersionText(
        IniFile(infoPath).readString(QStringLiteral("Transfer"), QStringLiteral("RavloVersion")));
}

QStringList TdmReviewTransfers::OrderByImportOrder(const QStringList& files) {
    QStringList order;
    for (const QVariantList& r : database().rows(
             QStringLiteral("select Filename as TableName from FileList order by ImportOrder")))
        order.append(r.value(0).toString().trimmed());
    return reviewtransfer::OrderByImportOrder(order, files);
}

void TdmReviewTransfers::LoadManifest(MemTable& table, const QString& archive) {
    const QString file = ProgramFolder::translate(archive);
    table.emptyTable();
    prepareTempFolder();
    const backup::WorkFilesCleanup cleanup(TempFolder, {QStringLiteral("*.xml")});
    const DataPacket packet = DataPacket::load(extractEntry(file, kManifest, TempFolder));
    const int key = packet.fieldIndex(QStringLiteral("REVKEY"));
    const int name = packet.fieldIndex(QStringLiteral("NAME_"));
    if (key < 0)
        throw RavloError(QStringLiteral("The manifest of the transfer archive %1 names no reviews.")
                             .arg(QDir::toNativeSeparators(file)));
    QList<QVariantList> rows;
    for (const QVariantList& r : packet.rows) {
        const QString k = r.value(key).toString().trimmed();
        if (!IsValidReviewKey(k))
            throw RavloError(QStringLiteral("The manifest of the transfer archive %1 holds a "
                                            "review key that is not valid: \"%2\".")
                                 .arg(QDir::toNativeSeparators(file), k));
        rows.append({QStringLiteral("T"), k, name < 0 ? QVariant() : r.value(name)});
    }
    if (!table.isActive())
        table.open();
    for (const QVariantList& r : rows) table.appendRecord(r);
    // Appended rows stand in the archive's order: a refresh puts them in the
    // table's own (the import list's, by carrier name).
    table.refresh();
    table.first();
}

// ---------------------------------------------------------------- import

ReviewImportResult TdmReviewTransfers::ImportReviews(const QStringList& keys,
                                                     const QString& archive) {
    ReviewImportResult result;
    checkKeys(keys);
    Database& db = database();
    // Another user may have these reviews open: their next save would write
    // over the imported rows.
    if (const int others = db.otherAttachmentCount(); others > 0) {
        message(backup::OtherUsersRefusal(QStringLiteral("The import"), others), true);
        return result;
    }
    const QString file = ProgramFolder::translate(archive);
    const QString shown = QDir::toNativeSeparators(file);
    OptionalProgress progress(ShowProgress);
    prepareTempFolder();
    const backup::WorkFilesCleanup cleanup(TempFolder,
                                           {QStringLiteral("*.xml"), QStringLiteral("*.info")});

    QStringList entries;
    const ZipResult listed = ZipArchive::list(file, &entries);
    if (!listed.ok()) {
        message(QStringLiteral("Cannot read the transfer archive %1:\n%2").arg(shown, listed.text),
                true);
        return result;
    }
    // Nothing is read from an archive of an older release.
    QString version;
    if (entries.contains(kTransferInfo)) {
        try {
            const QString info = extractEntry(file, kTransferInfo, TempFolder);
            if (IsCurrentTransferVersion(info))
                version = IniFile(info).readString(QStringLiteral("Transfer"),
                                                   QStringLiteral("RavloVersion"));
        } catch (const FolderError& e) {
            message(e.message(), true);
            return result;
        } catch (const RavloError&) {
            // An unreadable Transfer.info is an archive of unknown version.
        }
    }
    if (version.isEmpty()) {
        message(kOldVersion, true);
        return result;
    }

    QSet<QString> wanted;
    for (const QString& k : keys) wanted.insert(k);
    const QStringList tables = reviewTables();
    QStringList manifestKeys;
    QStringList packetFiles;
    QStringList reviewFiles;
    try {
        const DataPacket manifest = DataPacket::load(extractEntry(file, kManifest, TempFolder));
        QFile::remove(TempFolder + kManifest);
        const int key = manifest.fieldIndex(QStringLiteral("REVKEY"));
        if (key >= 0)
            for (const QVariantList& r : manifest.rows)
                manifestKeys.append(r.value(key).toString().trimmed());

        for (const QString& entry : entries) {
            if (entry == kManifest || entry == kTransferInfo)
                continue;
            if (isUnsafeEntry(entry)) {
                result.skipped.append(entry);
                continue;
            }
            if (entry.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
                const QString table = entry.left(entry.size() - 4);
                if (entry.endsWith(QStringLiteral(".xml")) && tables.contains(table))
                    packetFiles.append(extractEntry(file, entry, TempFolder));
                else
                    result.ignored.append(entry);
            } else if (isReviewFile(entry)) {
                if (startsWithAnyKey(entry, keys))
                    reviewFiles.append(entry);
                else if (!startsWithAnyKey(entry, manifestKeys))
                    result.skipped.append(entry);
            }
        }
    } catch (const FolderError& e) {
        message(e.message(), true);
        return result;
    } catch (const std::exception& e) {
        message(QStringLiteral("The transfer archive %1 cannot be imported:\n%2")
                    .arg(shown, QString::fromUtf8(e.what())),
                true);
        return result;
    }

    // Every packet is read before anything is written: a damaged one stops
    // the import with the database untouched.
    const QStringList ordered = OrderByImportOrder(packetFiles);
    QList<DataPacket> packets;
    try {
        for (const QString& path : ordered) {
            DataPacket p = DataPacket::load(path);
            if (p.fieldIndex(QStringLiteral("REVKEY")) < 0)
                throw RavloError(
                    QStringLiteral("%1 holds no REVKEY field.").arg(QFileInfo(path).fileName()));
            packets.append(std::move(p));
        }
    } catch (const std::exception& e) {
        message(QStringLiteral("The transfer archive %1 cannot be imported:\n%2")
                    .arg(shown, QString::fromUtf8(e.what())),
                true);
        return result;
    }

    // From here the import changes files: its journal says what goes where,
    // so that an import stopped at any instant is settled by the next start.
    StepJournal journal(QStringLiteral("import"));
    journal.setDatabase(db.path());
    // The reviews' PDF files, whole and synced beside their names before any
    // row is written; they take their names with the rows, so a folder that
    // cannot take them leaves both the database and the folder as they were.
    const QString pdf = pdfFolder();
    QDir().mkpath(pdf);
    QStringList notWritten;
    {
        ZipArchive::StagedFiles pdfFiles;
        for (const QString& entry : reviewFiles) {
            const ZipResult r = ZipArchive::stage(file, exactMask(entry), pdf, &pdfFiles);
            if (r.code == ZipResult::CannotWrite) {
                message(folderFault(file, pdf, r.text), true);
                return result;
            }
            if (r.code != 0)
                notWritten.append(entry + QStringLiteral(": ") + r.text);
        }
        pdfFiles.handTo(journal);
    }

    backup::PacketWriteOptions options;
    options.version = backup::ArchiveVersion(version);
    Params keyParams;
    const QString in = KeyListParams(keys, keyParams);
    progress.start(int(packets.size()), QStringLiteral("Importing Reviews/Audits..."),
                   QStringLiteral("Initializing..."));
    QString current;
    bool placingPdfs = false;
    bool committing = false;
    bool committed = false;
    try {
        db.inSavepoint(kSavepoint, [&] {
            // A table the import wrote rows into: once they are committed,
            // they carry its transaction, which tells a later start that the
            // import took place.
            QString witness;
            for (int i = 0; i < packets.size(); ++i) {
                const DataPacket& packet = packets[i];
                current = QFileInfo(ordered[i]).completeBaseName().toUpper();
                progress.message(ordered[i]);
                const QString table = db.checkedTable(current);
                backup::PacketTableWriter writer(db, table, packet, options);
                // Run once, outside the connection's statement cache: its long
                // key list would only push out statements used again, and every
                // look at the monitoring tables describes each cached statement.
                Statement remove(db, QStringLiteral("delete from ") + table +
                                         QStringLiteral(" where RevKey in ") + in);
                remove.bind(keyParams);
                remove.execute();
                const int keyField = packet.fieldIndex(QStringLiteral("REVKEY"));
                for (const QVariantList& row : packet.rows) {
                    const QString key = row.value(keyField).toString().trimmed();
                    if (!wanted.contains(key))
                        continue;
                    QStringList dropped;
                    writer.insert(row, &dropped);
                    if (witness.isEmpty())
                        witness = table;
                    for (const QString& field : dropped)
                        result.dropped.append(
                            QStringLiteral("%1, review %2, field %3").arg(table, key, field));
                }
                result.tables.append(table);
                progress.step();
            }
            // Inside the savepoint: a file that cannot take its name rolls
            // the rows back. The files they replace wait aside until the
            // rows are committed, and come back when the commit fails. The
            // journal says first what decides: without a row written, the
            // commit changes no row and the old files come back.
            placingPdfs = true;
            if (!witness.isEmpty())
                journal.decideByRows(
                    witness,
                    db.value(QStringLiteral("select current_transaction from rdb$database"))
                        .toLongLong());
            journal.write();
            journal.place();
        });
        committing = true;
        db.commitRetaining();
        committed = true;
        journal.decideNow();
        CrashPoint(QStringLiteral("import.committed"));
        journal.rollForward();
    } catch (const std::exception& e) {
        if (committed)
            throw;
        journal.rollBack();
        if (committing) {
            // The rows left the savepoint: a commit that failed leaves them
            // pending, and the next commit must not keep them. They are the
            // only pending work (every step's writes are committed before the
            // program waits for the user), so nothing else is rolled back.
            try {
                db.rollbackRetaining();
            } catch (...) {
                // The first error is the one to report.
            }
        }
        result.tables.clear();
        result.dropped.clear();
        const QString why = QString::fromUtf8(e.what());
        message(
            QStringLiteral("The transfer archive %1 was not imported; the database and the "
                           "review PDF files are as they were.\n%2")
                .arg(shown, placingPdfs ? why : QStringLiteral("Table %1: %2").arg(current, why)),
            true);
        return result;
    }
    result.imported = true;

    QStringList report;
    if (!result.dropped.isEmpty())
        report << QStringLiteral("These values could not be stored and were left empty:")
               << result.dropped << QString();
    if (!result.ignored.isEmpty())
        report << QStringLiteral(
                      "These files of the archive are no review tables of this "
                      "database and were not imported:")
               << result.ignored << QString();
    if (!result.skipped.isEmpty())
        report << QStringLiteral("These files of the archive were skipped:") << result.skipped
               << QString();
    if (!notWritten.isEmpty())
        report << QStringLiteral("These PDF files could not be written:") << notWritten
               << QString();
    if (!report.isEmpty())
        message(report.join(QLatin1Char('\n')).trimmed(), true);
    return result;
}
