#pragma once

#include <functional>

#include "app/scripts/TCustomSqlScript.h"

class Transaction;
class Database;

// The script runner on a Firebird connection. Statements run on the given
// transaction; ":" in a statement is plain text (no parameters).
class TIbSqlScript : public TCustomSqlScript {
    Q_OBJECT
public:
    TIbSqlScript(Database& db, Transaction& tr, QObject* parent = nullptr);

    std::function<void()> OnBeforeProcess;
    std::function<void()> OnAfterProcess;
    std::function<void(int index, const QString& statement, bool& execute)> OnBeforeExecStmt;
    std::function<void(const QString& error, bool& cont, const QString& statement, int index)>
        OnScriptError;
    std::function<void(int percent, int number, int total)> OnProgress;
    std::function<void(int command)> OnAppCommand;
    // After a DDL statement committed the run's transaction (the engine needs
    // it before later statements can use the change): everything up to and
    // including statement index is now durable.
    std::function<void(int index)> OnCommitted;

    void RunStatements() override;

private:
    Database& m_db;
    Transaction& m_tr;
};
