#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/RowStore.h"

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : Dataset(&db, parent), m_database(db), m_table(tableName.trimmed().toUpper()) {}

Table::BulkLoad::BulkLoad(Table& table) : m_table(table) {
    ++m_table.m_bulk;
}

Table::BulkLoad::~BulkLoad() {
    if (--m_table.m_bulk == 0)
        m_table.m_inserts.clear();
}

// The columns a row assigns (with a value) choose its store, so that the
// columns left out take their defaults; rows of one table mostly share a few
// such sets.
void Table::bulkInsert(const QVariantList& values, const QList<bool>& changed) {
    QByteArray mask(m_columns.size(), '0');
    for (int c = 0; c < m_columns.size(); ++c)
        if (changed.value(c) && !values.value(c).isNull())
            mask[c] = '1';
    BulkInsert& ins = m_inserts[mask];
    if (!ins.store && !ins.statement) {
        QStringList cols;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (mask[c] != '1')
                continue;
            ins.columns.append(c);
            cols.append(m_columns[c]);
        }
        if (cols.isEmpty())
            ins.statement = std::make_shared<Statement>(
                m_database, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table));
        else
            ins.store = std::make_shared<RowStore>(m_database, m_table, cols);
    }
    if (!ins.store) {
        ins.statement->execute();
        return;
    }
    ins.row.resize(ins.columns.size());
    for (int i = 0; i < ins.columns.size(); ++i) ins.row[i] = values[ins.columns[i]];
    ins.store->store(ins.row);
}

void Table::setTableName(const QString& name) {
    if (isActive())
        fail(QStringLiteral("%1: Cannot change the table of an open dataset.").arg(displayName()));
    m_table = name.trimmed().toUpper();
}

void Table::setIndexFieldNames(const QString& names) {
    m_indexFields = names;
    reopenIfActive();
}

void Table::setIndexName(const QString& indexName) {
    QStringList cols;
    for (const auto& r :
         m_database.rows(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                        "WHERE RDB$INDEX_NAME = :N ORDER BY RDB$FIELD_POSITION"),
                         {{"N", indexName.trimmed().toUpper()}}))
        cols.append(r.value(0).toString());
    if (cols.isEmpty())
        fail(QStringLiteral("Index '%1' not found.").arg(indexName));
    setIndexFieldNames(cols.join(';'));
}

void Table::reopenIfActive() {
    if (isActive())
        refresh();
}

void Table::fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) {
    if (m_table.isEmpty())
        fail(QStringLiteral("%1: No table name given.").arg(displayName()));
    const QString table = m_database.checkedTable(m_table);
    QString sql = QStringLiteral("SELECT * FROM %1").arg(table);
    Params params;
    const QStringList detail = detailNames();
    if (masterSource() && !detail.isEmpty()) {
        const QVariantList values = masterValues();
        QStringList conds;
        for (int i = 0; i < detail.size(); ++i) {
            const QString p = QStringLiteral("M%1").arg(i);
            conds.append(
                QStringLiteral("%1 = :%2").arg(m_database.checkedColumn(table, detail[i]), p));
            params.insert(p, values.value(i));
        }
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    QStringList order;
    for (const QString& n : m_indexFields.split(';', Qt::SkipEmptyParts))
        order.append(m_database.checkedColumn(table, n.trimmed()));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    m_key = m_database.primaryKey(table);
    Statement s(m_database, sql);
    s.bind(params);
    s.execute();
    columns = s.columns();
    for (ColumnInfo& c : columns) {
        // Tables always know their columns; the relation fills in origin fields.
        if (c.field.isEmpty())
            c.field = c.name;
        if (c.relation.isEmpty())
            c.relation = table;
    }
    m_columns.clear();
    for (const ColumnInfo& c : std::as_const(columns)) m_columns.append(c.name.trimmed().toUpper());
    while (s.next()) rows.append(s.row());
}

void Table::requireKey(const QVariantList& values, QString* where, Params* params) const {
    QStringList conds;
    if (!m_key.isEmpty()) {
        for (int i = 0; i < m_key.size(); ++i) {
            const int c = m_columns.indexOf(m_key[i]);
            const QString p = QStringLiteral("K%1").arg(i);
            conds.append(QStringLiteral("%1 = :%2").arg(m_key[i], p));
            params->insert(p, values.value(c));
        }
    } else {
        // Without a primary key the row is the one whose columns all match.
        for (int c = 0; c < m_columns.size(); ++c) {
            const ColumnType t = fields().at(c)->type();
            if (t == ColumnType::Memo || t == ColumnType::Blob)
                continue;
            const QString p = QStringLiteral("K%1").arg(c);
            conds.append(QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(m_columns[c], p));
            params->insert(p, values.value(c));
        }
    }
    *where = conds.join(QStringLiteral(" AND "));
}

void Table::writeRow(bool inserting, const QVariantList& oldValues, QVariantList& values,
                     const QList<bool>& changed) {
    const QString table = m_table;
    Params params;
    if (inserting && m_bulk > 0) {
        bulkInsert(values, changed);
        return;
    }
    if (inserting) {
        QStringList cols, marks;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!changed.value(c) || values.value(c).isNull())
                continue;
            const QString p = QStringLiteral("V%1").arg(c);
            cols.append(m_columns[c]);
            marks.append(':' + p);
            params.insert(p, values.value(c));
        }
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(table, cols.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", ")));
        if (!m_key.isEmpty()) {
            // Keys made by triggers come back so the row can be read again.
            sql += QStringLiteral(" RETURNING ") + m_key.join(QStringLiteral(", "));
            Statement s(m_database, sql);
            s.bind(params);
            s.execute();
            const QVariantList ret = s.row();
            for (int i = 0; i < m_key.size(); ++i) {
                const int c = m_columns.indexOf(m_key[i]);
                if (c >= 0 && i < ret.size())
                    values[c] = ret[i];
            }
        } else {
            m_database.execute(sql, params);
        }
    } else {
        QStringList sets;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!changed.value(c))
                continue;
            if (values.value(c) == oldValues.value(c) &&
                values.value(c).isNull() == oldValues.value(c).isNull())
                continue;
            const QString p = QStringLiteral("V%1").arg(c);
            sets.append(QStringLiteral("%1 = :%2").arg(m_columns[c], p));
            params.insert(p, values.value(c));
        }
        if (sets.isEmpty())
            return;
        QString where;
        requireKey(oldValues, &where, &params);
        const qint64 n = m_database.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                .arg(table, sets.join(QStringLiteral(", ")), where),
                                            params);
        if (n == 0)
            fail(QStringLiteral("The row of table %1 to update was not found: it may have been "
                                "changed or deleted elsewhere.")
                     .arg(table));
    }
    readBack(values);
}

void Table::readBack(QVariantList& values) {
    if (m_key.isEmpty())
        return;
    QString where;
    Params params;
    requireKey(values, &where, &params);
    const auto rows =
        m_database.rows(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(m_table, where), params);
    if (rows.size() == 1 && rows[0].size() == values.size())
        values = rows[0];
}

void Table::deleteRow(const QVariantList& values) {
    QString where;
    Params params;
    requireKey(values, &where, &params);
    const qint64 n =
        m_database.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where), params);
    if (n == 0)
        fail(QStringLiteral("The row of table %1 to delete was not found: it may have been "
                            "changed or deleted elsewhere.")
                 .arg(m_table));
}
