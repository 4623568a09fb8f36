#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include "platform/db/DbTypes.h"

class Database;
class Dataset;

// Forced writes: the engine writes each changed page through to the disk
// before it goes on. True for a server path (the server's own setting).
bool ForcedWrites(Database& db);

// The file beside an embedded database whose presence says that its forced
// writes were turned off for bulk work that has not ended: the next attach
// (Database::open) turns them on again, syncs the file and removes it.
QString BulkWritesMarker(const QString& path);

// Whether bulk work of this process holds the forced writes of the file at
// path off now (its marker is then no leftover of a killed process).
bool BulkWritesRunning(const QString& path);

// Forced writes off on an embedded database for bulk work that commits once
// (a restore), on again when it ends: the commit at its end is what makes the
// work durable, so waiting for the disk at every page meanwhile buys nothing.
//
// The engine reopens the database file to change them, which races with any
// page write of another thread on the file; so they change only while no
// attachment is left: db is detached and attached again with the new setting
// (its open datasets are closed, pending edits posted, and opened again with
// their parameters at the end). A marker file beside the database, written
// before they go off, makes the next attach turn them on after a kill.
//
// Does nothing for a server path, where they are off already, while another
// attachment to the database exists, or when the marker cannot be written.
class BulkWritesScope {
public:
    // Throws when a pending edit cannot be posted (nothing changed then) or
    // when the database cannot be attached again.
    explicit BulkWritesScope(Database& db);
    // Calls end(), keeping quiet about a failure: the marker stays and the
    // next attach turns the forced writes on.
    ~BulkWritesScope();
    BulkWritesScope(const BulkWritesScope&) = delete;
    BulkWritesScope& operator=(const BulkWritesScope&) = delete;

    // Whether the forced writes are off for this scope.
    bool active() const { return !m_path.isEmpty(); }
    // Forced writes on again: db is detached (the engine writes what it
    // holds), the file synced, db attached with them on, the marker removed
    // and the datasets opened again. Work of db not committed is lost: commit
    // or roll back first. Throws when db cannot be attached again.
    void end();

private:
    void reopenDatasets();

    Database& m_db;
    QString m_path;
    QList<QPair<QPointer<Dataset>, Params>> m_reopen;
};
