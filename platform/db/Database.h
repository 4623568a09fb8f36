#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/db/DbError.h"
#include "platform/db/DbTypes.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

class Database;
class Statement;

// A transaction of one attachment. Statements start it on first use.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Database& database() const { return m_db; }
    // The engine's handle, starting the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    friend class Database;
    void detach();  // the attachment is going away
    void ended();   // committed or rolled back
    Database& m_db;
    Firebird::ITransaction* m_handle = nullptr;
};

// A scoped transaction for work that must succeed or fail as one: rolled back
// by the destructor unless commit() ran.
class TransactionScope {
public:
    explicit TransactionScope(Database& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    Transaction& transaction() { return m_tr; }
    void commit();

private:
    Transaction m_tr;
    bool m_done = false;
};

// One attachment to a Firebird database file (embedded for a plain path, a
// server for "host:path"), always as SYSDBA in SQL dialect 1 with UTF8 text,
// and its one long-lived default transaction.
//
// Values reach SQL only as bound parameters (":NAME" in the text).
class Database : public QObject {
    Q_OBJECT
public:
    // Statements run through execute, value, rows and the datasets stay
    // prepared, the least recently used going first. Opening a review, its
    // parts and a worksheet runs a few hundred different ones; fewer places
    // would drop each before it came round again, and prepare it every time.
    static constexpr qsizetype kCachedStatements = 256;
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Attaches; throws DbError naming the path with the server's text.
    void open(const QString& path);
    // The folder where the embedded engine keeps its lock files: FIREBIRD_LOCK
    // when set, else the engine's built-in "/tmp/firebird" (it does not follow
    // TMPDIR). Before the first attach a per-user folder takes its place when
    // this one cannot be written.
    static QString engineLockFolder();
    // The password sent to a server ("host:path"); the embedded engine needs none.
    // It is kept here and handed only to the server: see serviceQuery().
    void setServerPassword(const QString& password) { m_password = password; }
    // Creates a new database file (dialect 1, UTF8) and stays attached. Refuses
    // a path that exists.
    // Without forced writes the engine leaves flushing to the system: faster,
    // for scratch databases only.
    void create(const QString& path, int pageSize = 8192, bool forcedWrites = true);
    // Attaches a local file with its forced writes switched on or off. The
    // engine changes them only while no other attachment has the file open.
    // Switched on, what the system still holds of the file is written to the
    // disk before this returns.
    void openWithForcedWrites(const QString& path, bool on);
    // Commits the default transaction and detaches.
    void close();
    bool isOpen() const { return m_att != nullptr; }
    QString path() const { return m_path; }

    Transaction& defaultTransaction() { return *m_default; }
    // A commit that finds the connection lost reconnects (see
    // setReconnectHandler) before it reports the loss of uncommitted work.
    void commit();
    void commitRetaining();
    void rollback() { m_default->rollback(); }
    void rollbackRetaining() { m_default->rollbackRetaining(); }

    // Every write of the default transaction is committed (retaining) as
    // soon as control returns to an event loop, that is before the program
    // waits for the user again, unless a savepoint (inSavepoint) or a
    // SaveScope is open then: their end lets it commit. Between two steps of
    // a user the connection so holds no row lock and no uncommitted row. A
    // commit that fails there keeps its work noted: the next step meets the
    // failure and says what it held.
    class SaveScope {
    public:
        explicit SaveScope(Database& db);
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;

    private:
        Database& m_db;
    };

    // Runs work under a savepoint of the default transaction (name: a plain
    // identifier of the caller's): when work throws, only its own writes are
    // undone and its error propagates (a failing rollback does not hide it);
    // otherwise the savepoint is released. Commits nothing.
    void inSavepoint(const QString& name, const std::function<void()>& work);

    // Runs one statement; returns the rows it changed.
    qint64 execute(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);
    // Runs the statement that execute() keeps prepared for this text, in the
    // default transaction, with its parameters given by position: a save of
    // many rows then prepares it once per attachment, not once per save, and
    // skips the names. A lost connection takes the same road as execute.
    // Returns the rows it changed.
    qint64 executeBound(const QString& sql, const QVariantList& values);
    // Runs SQL text as it stands, without looking for ":NAME" parameters
    // (scripts, where ":" is plain text). Not for text holding outside values.
    qint64 executeRaw(const QString& sql, Transaction* tr = nullptr);
    // The first column of the first row, or a null QVariant without rows.
    QVariant value(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);
    bool exists(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);
    QList<QVariantList> rows(const QString& sql, const Params& params = {},
                             Transaction* tr = nullptr);
    // The rows of a select and its columns, through the prepared statements
    // of rows(), on the same reconnect road (a dataset's open).
    QList<QVariantList> rowsAndColumns(const QString& sql, const Params& params,
                                       QList<ColumnInfo>& columns, Transaction* tr = nullptr);
    // The columns a select gives, from its prepared statement (kept with
    // those of rows()), without running it.
    QList<ColumnInfo> columnsOf(const QString& sql);
    // Hands each row to visit as the statement holds it (valid during the
    // call), without collecting them; visit runs no statement of its own. A
    // lost connection is recovered from only before the first row was handed on.
    void eachRow(const QString& sql, const Params& params,
                 const std::function<void(const QVariantList&)>& visit, Transaction* tr = nullptr);
    // The first column of every row as text (a null as an empty string).
    QStringList strings(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);

    // Metadata. Names are compared without regard to case and returned upper-case.
    QStringList tableNames();
    bool tableExists(const QString& table);
    QStringList columnNames(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList primaryKey(const QString& table);
    // An identifier that came from data, checked against the metadata before it
    // is placed in SQL text; throws when there is no such table (or column).
    QString checkedTable(const QString& table);
    QString checkedColumn(const QString& table, const QString& column);

    // True when transaction number id was one of this attachment's (any
    // transaction it ran, the default one across its commits-retaining).
    bool isOwnTransaction(qint64 id) const { return m_ownTransactions.contains(id); }

    // ---- a lost connection
    // What a reconnect handler learns: the work of the lost transaction that
    // is gone with it.
    struct ConnectionLoss {
        bool workLost = false;  // the lost transaction held writes not yet committed
        QStringList work;       // what they were, as datasets named them (each once)
        QString serverText;     // the engine's words for the failure
    };
    // The loss as it stands: what the default transaction holds uncommitted.
    ConnectionLoss currentLoss() const;
    // Called when a statement of the default transaction, its commit or a
    // dataset's write finds the attachment gone: the handler attaches again
    // (reattach) and brings the datasets back, or throws a message naming
    // what was not written. When work was lost it throws, after reconnecting,
    // a message naming it; when it returns, the failed step is tried once more.
    using ReconnectHandler = std::function<void(const ConnectionLoss&)>;
    void setReconnectHandler(ReconnectHandler handler) { m_reconnect = std::move(handler); }
    // After error: when it means the attachment is gone and a handler is set,
    // runs it. True when the step that failed may be tried again; false when
    // the error is another one (or nobody reconnects). Throws the handler's
    // message.
    bool recoverConnection(const DbError& error);
    // Runs work; when it fails because the connection was lost and the
    // default transaction held nothing, reconnects and runs it once more.
    // Statements a caller makes itself (a Statement of its own) take the
    // same road as execute, value and rows: work must be safe to run twice
    // (it makes its statements afresh and writes nothing before its last step).
    template <class Work>
    auto recovering(Transaction* tr, Work work) -> decltype(work()) {
        try {
            return work();
        } catch (const DbError& e) {
            if ((tr && tr != m_default.get()) || !recoverConnection(e))
                throw;
        }
        return work();
    }
    // Drops the attachment without asking the engine (it is gone) and
    // attaches to the same database again. Statements prepared before are
    // released; a failure to attach leaves the database closed, and the
    // record of uncommitted work as it was, for the next try to name.
    void reattach();
    // A reconnect handler put every uncommitted write back where it came
    // from (each a dataset's post, which its dataset holds as an edit
    // again): nothing is lost with the transaction, and the step that met
    // the loss may be tried again. False, changing nothing, when other
    // writes (statements, deletes, a savepoint) were among them.
    bool forgetLostWork();
    // Writes made while one lives are a dataset's post, which the dataset can
    // take back as its edit after a lost connection (Dataset::takeBackPosts).
    class PostScope {
    public:
        explicit PostScope(Database& db) : m_db(db) { ++m_db.m_postScopes; }
        ~PostScope() { --m_db.m_postScopes; }
        PostScope(const PostScope&) = delete;
        PostScope& operator=(const PostScope&) = delete;

    private:
        Database& m_db;
    };
    // A reattach failed: the database is not open, and the next statement
    // tries to reconnect again.
    bool isLost() const { return m_lost; }
    // Names a write of a dataset made in the default transaction since its
    // last commit, so that a lost connection can say what was lost.
    void noteUncommittedWork(const QString& what);
    bool hasUncommittedWork() const { return m_dirty; }
    QStringList uncommittedWork() const { return m_work; }

    Firebird::IAttachment* attachment() const { return m_att; }

    // Asks the services manager of this connection's engine (the server of a
    // server path, else the embedded engine) for the information items, with
    // the connection's own credentials, and returns its raw answer. Throws
    // DbError with the server's message when the manager refuses or cannot be
    // reached.
    QByteArray serviceQuery(const QByteArray& items, int answerSize = 1024);

    // Makes target, a new local file, a copy of this local database made by
    // the embedded engine's own backup and restore: its tables, views,
    // triggers, generators and the rows of every table but those named in
    // withoutRowsOf (plain upper-case table names), which it holds empty.
    // The backup goes through the file work, removed afterwards. Throws
    // DbError with the engine's text; target is removed then. With
    // indexesInactive, the copy's own indexes are made inactive (the engine's
    // tables keep theirs), for a caller that fills tables first and then
    // activates them, which builds each from its rows at once.
    void copyInto(const QString& target, const QStringList& withoutRowsOf, const QString& work,
                  bool indexesInactive = false);

    // False when the attachment is gone (server stopped, network lost,
    // attachment shut down) or was never made; asks the engine.
    bool isConnectionAlive();

    // How many other attachments (other users, other programs, a second
    // attachment of this program) have the database open; the engine's own
    // system attachments are not counted. Read in a transaction of its own:
    // the monitoring tables are a snapshot per transaction.
    int otherAttachmentCount();

    // The client library ends every attachment of the process on SIGINT and
    // SIGTERM. After this call it leaves them alone, so that the program can
    // save and close through its own close path when it handles the signal.
    static void keepAttachmentsOnSignals();

    // Hears every statement this attachment runs, with its values, while it
    // lives (the innermost of nested watches): tests count the reads a step
    // makes, benchmarks read the same rows bare.
    using StatementSeen = std::function<void(const QString& sql, const Params& values)>;
    class StatementWatch {
    public:
        StatementWatch(Database& db, StatementSeen seen);
        ~StatementWatch();
        StatementWatch(const StatementWatch&) = delete;
        StatementWatch& operator=(const StatementWatch&) = delete;

    private:
        Database& m_db;
        StatementSeen m_before;
    };

signals:
    void aboutToClose();
    void opened();
    // The default transaction committed or rolled back its writes.
    void workEnded();

private:
    friend class Statement;
    friend class Transaction;
    friend class BulkWritesScope;
    // forcedWrites: 1 on, 0 off, -1 as the file has them (the engine's default for a new one).
    void attach(const QString& path, bool createNew, int pageSize, int forcedWrites = -1);
    // Detaches and attaches again with the file's forced writes set; the
    // engine must hold no other attachment of the file (see BulkWritesScope).
    void reopenWithForcedWrites(bool on);
    Statement& cached(const QString& sql);
    void releaseStatements();
    void forgetDefinitions();
    void noteTransaction(Firebird::ITransaction* handle);

    QString m_path;
    QString m_password;
    Firebird::IAttachment* m_att = nullptr;
    std::unique_ptr<Transaction> m_default;
    QSet<Statement*> m_live;
    // Prepared statements of execute/value/exists/rows by their text; when
    // full, the one used least recently goes.
    struct CachedStatement {
        Statement* statement;
        quint64 lastUse;
    };
    QHash<QString, CachedStatement> m_cache;
    // Definitions read from the engine (see tableExists); none are kept while
    // a transaction that changed one is open.
    QSet<QString> m_knownTables;
    QSet<QString> m_knownColumns;
    QHash<QString, QStringList> m_primaryKeys;
    QHash<QString, QStringList> m_columnNames;
    bool m_definitionsChanging = false;
    quint64 m_useClock = 0;
    // Commits the default transaction's writes once control is back in an
    // event loop (see SaveScope).
    QTimer m_settle;
    int m_saveScopes = 0;
    void wrote();
    void settle();
    QSet<qint64> m_ownTransactions;
    bool m_dirty = false;        // the default transaction wrote since its last commit
    QStringList m_work;          // named writes of datasets since then
    bool m_otherWrites = false;  // writes since then that were no dataset's post
    int m_postScopes = 0;
    bool m_workForgotten = false;
    int m_savepoints = 0;  // inSavepoint nesting
    bool m_recovering = false;
    bool m_lost = false;  // a reattach failed: the next step tries again
    ReconnectHandler m_reconnect;
    StatementSeen m_statementSeen;
};

// A prepared statement with named parameters. Reusable: bind, execute, fetch,
// and execute again.
class Statement {
public:
    enum class Parsing { NamedParams, Raw };
    Statement(Database& db, const QString& sql, Transaction* tr = nullptr,
              Parsing parsing = Parsing::NamedParams);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return m_sql; }
    // Distinct parameter names in order of first appearance, upper-case.
    const QStringList& paramNames() const { return m_paramNames; }
    bool hasParam(const QString& name) const;
    // A name the statement does not have is ignored.
    void bind(const QString& name, const QVariant& value);
    void bind(const Params& params);  // unnamed parameters stay as they are
    // The parameter paramNames()[index]: for statements run many times, with
    // no name to look up per value.
    void bindAt(int index, const QVariant& value) { m_bound[index] = value; }
    void clearBindings();

    void setTransaction(Transaction* tr) { m_tr = tr; }

    // Executes; a select opens its cursor and next() walks it.
    void execute();
    bool next();
    void closeCursor();
    bool isSelect() const { return m_isSelect; }
    bool isDdl() const { return m_isDdl; }
    qint64 rowsAffected() const { return m_affected; }

    int columnCount() const { return m_columns.size(); }
    const QList<ColumnInfo>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;  // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    QVariantList row() const { return m_row; }
    // The current row as the statement holds it: valid until next().
    const QVariantList& currentRow() const { return m_row; }

    // Splits ":NAME" parameters out of SQL text; exposed for tests.
    static QString parseParams(const QString& sql, QList<QString>* positional);

private:
    friend class Database;
    struct Impl;
    void release();
    void decodeRow();
    Database* m_db;
    Transaction* m_tr;
    QString m_sql;
    int paramIndex(QStringView name) const;  // in m_paramNames, -1 when absent
    QList<QString> m_positional;             // parameter name of each '?'
    QStringList m_paramNames;
    QList<int> m_slotOf;   // m_paramNames index of each '?'
    QVariantList m_bound;  // value of each of m_paramNames
    QList<ColumnInfo> m_columns;
    QVariantList m_row;
    bool m_isSelect = false;
    bool m_isDdl = false;
    qint64 m_affected = 0;
    std::unique_ptr<Impl> d;
};
