#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Database.h"

// A clean copy of the shipped database in a temporary folder, opened. Every
// test that needs the database starts from one of these.
class TestDb {
public:
    TestDb();
    ~TestDb();
    Database& db() { return *m_db; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // A second, independent attachment to the same file.
    std::unique_ptr<Database> attachAgain() const;
    // Ends this object's own attachment, for tests where the program's data
    // module must be the only user of the file (a restore or an import
    // refuses while another attachment exists); db() is unusable after it.
    void release();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

// A new, empty database (no schema) in a temporary folder, opened.
class EmptyDb {
public:
    EmptyDb();
    Database& db() { return *m_db; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

// The rows db's attachment has inserted, updated or deleted so far, by
// table (the engine's own tables left out).
QMap<QString, qint64> rowChanges(Database& db);

// The rows db's attachment has read from table so far: (sequential, by index).
QPair<qint64, qint64> rowReads(Database& db, const QString& table);

// Path of a file under tests/data.
QString testDataPath(const QString& name);
