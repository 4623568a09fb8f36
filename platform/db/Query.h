#pragma once

#include "platform/db/Dataset.h"

// The rows of a select statement with ":NAME" parameters. Read-only unless
// statements to insert, modify or delete a row are given; those name the new
// values as ":FIELD" and the values before the edit as ":OLD_FIELD". A refresh
// statement (same parameters) reads a posted row back; so does a RETURNING
// clause of the insert or modify statement.
class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Database& db, const QString& sql = {}, QObject* parent = nullptr);

    QString sql() const { return m_sql; }
    // Keeps the values of parameters that the new statement still has.
    void setSql(const QString& sql);

    QStringList paramNames() const override { return m_paramNames; }
    QVariant param(const QString& name) const override;
    void setParam(const QString& name, const QVariant& value) override;

    QString insertSql() const { return m_insertSql; }
    QString modifySql() const { return m_modifySql; }
    QString deleteSql() const { return m_deleteSql; }
    QString refreshSql() const { return m_refreshSql; }
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    void setModifySql(const QString& sql) { m_modifySql = sql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; }

    enum WriteBackOption {
        // The update leaves the key columns as they are.
        KeysUnchanged = 0x1,
        // Rows cannot be deleted (no delete statement).
        NoDelete = 0x2,
    };
    Q_DECLARE_FLAGS(WriteBackOptions, WriteBackOption)
    // Sets the insert, modify and delete statements that write a row back to
    // one table: insert and update name every one of columns, update and
    // delete find the row by the old values of keys. Without columns, every
    // column of table is written; table and keys are then checked against the
    // metadata, which is read once per table and attachment.
    void setWriteBack(const QString& table, const QStringList& keys,
                      const QStringList& columns = {}, WriteBackOptions options = {});

    // Runs the statement (an insert, update, delete or procedure) with the
    // parameters; returns the rows it changed.
    qint64 execSql();

protected:
    void fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) override;
    void fetchColumns(QList<ColumnInfo>& columns) override;
    void writeRow(bool inserting, const QVariantList& oldValues, QVariantList& values,
                  const QList<bool>& changed) override;
    void deleteRow(const QVariantList& values) override;
    bool defaultCanModify() const override;
    void checkCanInsert() const override;

private:
    Params boundParams() const;
    Params rowParams(const QString& sql, const QVariantList& oldValues,
                     const QVariantList& values) const;

    Database& m_database;
    QString m_sql;
    QStringList m_paramNames;
    Params m_params;
    QString m_insertSql, m_modifySql, m_deleteSql, m_refreshSql;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Query::WriteBackOptions)
