#include "platform/db/BulkWrites.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <utility>

#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/ServerPath.h"
#include "platform/io/SafeFile.h"

namespace {

QMutex& runningLock() {
    static QMutex m;
    return m;
}

QSet<QString>& running() {
    static QSet<QString> paths;
    return paths;
}

QString key(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// The marker and its entry in the folder reach the disk before the forced
// writes go off: after a power loss too, the next attach finds it.
bool writeMarker(const QString& path) {
    QFile marker(BulkWritesMarker(path));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        marker.write("Forced writes are off for bulk work of Ravlo.\n") < 0 || !marker.flush() ||
        ::fsync(marker.handle()) != 0) {
        marker.close();
        QFile::remove(marker.fileName());
        return false;
    }
    marker.close();
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

}  // namespace

QString BulkWritesMarker(const QString& path) {
    return path + QStringLiteral(".forced-writes-off");
}

bool BulkWritesRunning(const QString& path) {
    const QMutexLocker lock(&runningLock());
    return running().contains(key(path));
}

BulkWritesScope::BulkWritesScope(Database& db) : m_db(db) {
    const QString path = db.path();
    if (!db.isOpen() || isServerPath(path) || !ForcedWrites(db) || db.otherAttachmentCount() > 0)
        return;
    // The datasets go before the attachment their statements belong to; a
    // pending edit that cannot be posted stops everything here.
    DatasetRegistry::of(db).postEditsAndCommit();
    const QList<Dataset*> all = DatasetRegistry::of(db).datasets();
    if (!writeMarker(path))
        return;
    for (Dataset* ds : all) {
        if (!ds->isActive())
            continue;
        m_reopen.append({ds, ds->params()});
        ds->close();
    }
    {
        const QMutexLocker lock(&runningLock());
        running().insert(key(path));
    }
    m_path = path;
    try {
        db.reopenWithForcedWrites(false);
    } catch (...) {
        // Attached as it was, or not at all: either way the work goes on
        // with them on, or is refused for want of a database.
        m_path.clear();
        {
            const QMutexLocker lock(&runningLock());
            running().remove(key(path));
        }
        if (!db.isOpen())
            db.open(path);
        QFile::remove(BulkWritesMarker(path));
        reopenDatasets();
    }
}

BulkWritesScope::~BulkWritesScope() {
    try {
        end();
    } catch (...) {
        // The marker stays beside the file: the next attach turns them on.
    }
}

void BulkWritesScope::end() {
    if (m_path.isEmpty())
        return;
    const QString path = m_path;
    m_path.clear();
    {
        const QMutexLocker lock(&runningLock());
        running().remove(key(path));
    }
    m_db.reopenWithForcedWrites(true);
    QFile::remove(BulkWritesMarker(path));
    reopenDatasets();
}

void BulkWritesScope::reopenDatasets() {
    const auto reopen = std::exchange(m_reopen, {});
    for (const auto& [ds, params] : reopen) {
        if (!ds)
            continue;
        ds->setParams(params);
        ds->open();
    }
}
