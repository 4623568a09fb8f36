#include "platform/db/StepRecovery.h"

#include <QFileInfo>

#include "platform/db/Database.h"
#include "platform/db/ServerPath.h"
#include "platform/io/RavloError.h"
#include "platform/io/StepJournal.h"

namespace {

// Two names of one database: a server path as written, a file by where it lies.
QString sameDatabase(const QString& path) {
    if (isServerPath(path))
        return path;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

QStringList SettleStoppedSteps(Database* db) {
    const bool open = db && db->isOpen();
    const StepJournals::RowsDecision rows = [&](const QString& database, const QString& table,
                                                qint64 transaction) -> std::optional<bool> {
        if (!open || sameDatabase(database) != sameDatabase(db->path()))
            return std::nullopt;
        try {
            // A committed row of the step's transaction is seen; those of a
            // transaction that never committed are not. The name comes from
            // the catalogue, never from the journal's text.
            return db->exists(QStringLiteral("select first 1 1 from ") + db->checkedTable(table) +
                                  QStringLiteral(" where RDB$RECORD_VERSION = :T"),
                              {{QStringLiteral("T"), transaction}});
        } catch (const RavloError&) {
            return std::nullopt;
        }
    };
    QStringList done = StepJournals::settleInterrupted(rows);
    QStringList files;
    if (open && !isServerPath(db->path()))
        files << StepJournals::restoringFolder(db->path());
    done << StepJournals::removeLeftOvers(files);
    return done;
}
