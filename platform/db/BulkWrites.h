#pragma once

#include <QString>

class Database;

// Forced writes: the engine writes each changed page through to the disk
// before it goes on. True for a server path (left to the server).
bool ForcedWrites(Database& db);

// The file beside an embedded database whose presence says that its forced
// writes were turned off for bulk work that has not ended (see
// BulkWritesScope); the next attach turns them on again and removes it.
QString BulkWritesMarker(const QString& path);

// Forced writes off on an embedded database for the life of the scope (bulk
// work that commits once: a restore), on again when it ends. Before they go
// off a marker file is written beside the database, so that when the process
// is killed meanwhile the next attach of that database turns them on again.
// Does nothing where they are off already, for a server path, or when the
// marker cannot be written.
class BulkWritesScope {
public:
    explicit BulkWritesScope(Database& db);
    ~BulkWritesScope();
    BulkWritesScope(const BulkWritesScope&) = delete;
    BulkWritesScope& operator=(const BulkWritesScope&) = delete;
    bool active() const { return !m_path.isEmpty(); }

private:
    QString m_path;
};
