#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Database;
class Dataset;

// The datasets that work on one database, in the order they were made, so that
// a reconnect can close them and open them again with their parameters.
class DatasetRegistry : public QObject {
    Q_OBJECT
public:
    // The registry of db, made on first use and owned by db.
    static DatasetRegistry& of(Database& db);

    QList<Dataset*> datasets() const;
    void add(Dataset* ds);
    void remove(Dataset* ds);

    // Closes the database and opens it again; datasets that were open are
    // opened again with the parameters they had. With postEdits, pending edits
    // are posted and committed first; without it they are dropped. A failing
    // post or commit stops the reconnect with its error and leaves every
    // dataset open. whileDetached runs between the close and the open (the
    // file may change then); when it throws, the database and its datasets
    // are opened again all the same and its error goes on.
    void reconnect(bool postEdits, const std::function<void()>& whileDetached = {});

    // Posts every pending edit and commits: what the user typed is in the
    // database before the attachment goes away or the file is copied. A
    // failing post or commit throws with the edits still pending.
    void postEditsAndCommit();

    // After the database attached again in place of a lost attachment
    // (Database::reattach): every open dataset reads its rows again, without
    // its close and open events, and a pending edit or insert goes on as the
    // user left it. A dataset that cannot read its rows does not stop the
    // others; the first such error is thrown at the end.
    void reloadKeepingEdits();

    // A lost connection took the uncommitted posts along: each dataset takes
    // its own back as its pending edit (Dataset::takeBackPosts). True when
    // every one went back.
    bool takeBackPosts();

private:
    explicit DatasetRegistry(Database& db);
    Database& m_db;
    QList<Dataset*> m_datasets;
};
