#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/RowStore.h"

namespace {

// The columns of a table that belong to one of its indexes (primary key,
// foreign keys, other indexes) and have a text or integer type, per
// attachment: a filter on them is fetched with a WHERE.
class KeyColumns : public QObject {
public:
    enum Kind { Text, Integer };
    static const QHash<QString, Kind>& of(Database& db, const QString& table) {
        auto* cache = db.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
        auto* self = dynamic_cast<KeyColumns*>(cache);
        if (!self)
            self = new KeyColumns(db);
        auto it = self->m_tables.constFind(table);
        if (it == self->m_tables.cend())
            it = self->m_tables.insert(table, read(db, table));
        return *it;
    }

private:
    static QString name() { return QStringLiteral("ravloKeyColumns"); }
    explicit KeyColumns(Database& db) : QObject(&db) {
        setObjectName(name());
        connect(&db, &Database::opened, this, [this] { m_tables.clear(); });
        connect(&db, &Database::aboutToClose, this, [this] { m_tables.clear(); });
    }
    static QHash<QString, Kind> read(Database& db, const QString& table) {
        QHash<QString, Kind> out;
        const auto rows = db.rows(
            QStringLiteral("SELECT DISTINCT TRIM(S.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                           "COALESCE(F.RDB$FIELD_SCALE, 0) FROM RDB$INDICES I "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = "
                           "I.RDB$RELATION_NAME AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE I.RDB$RELATION_NAME = :T"),
            {{QStringLiteral("T"), table}});
        for (const QVariantList& r : rows) {
            const int type = r.value(1).toInt();
            const int scale = r.value(2).toInt();
            if (type == 14 || type == 37 || type == 40)  // CHAR, VARCHAR, CSTRING
                out.insert(r.value(0).toString(), Text);
            else if ((type == 7 || type == 8 || type == 16) && scale == 0)
                out.insert(r.value(0).toString(), Integer);
        }
        return out;
    }
    QHash<QString, QHash<QString, Kind>> m_tables;
};

// A filter value as the select binds it, or an invalid variant when the memory
// filter alone must judge it (the WHERE may only keep more rows than the
// filter, never fewer).
QVariant boundFilterValue(KeyColumns::Kind kind, const QVariant& v) {
    if (v.isNull())
        return QVariant();
    if (kind == KeyColumns::Text)
        return v.typeId() == QMetaType::QString ? v : QVariant();
    switch (v.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong n = v.toString().toLongLong(&ok);
            return ok ? QVariant(n) : QVariant();
        }
        default:
            return QVariant();
    }
}

// The same stored value, as far as a column's reading shows it (timestamps to
// the millisecond they are read with).
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime().date() == b.toDateTime().date() &&
               a.toDateTime().time() == b.toDateTime().time();
    return a == b;
}

}  // namespace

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

QVariantMap Table::keyFilter() {
    QVariantMap out;
    if (!isFiltered() || filterCaseInsensitive() || m_table.isEmpty())
        return out;
    const QVariantMap values = filterValues();
    if (values.isEmpty())
        return out;
    const auto& keys = KeyColumns::of(m_database, m_table);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString column = it.key().trimmed().toUpper();
        const auto kind = keys.constFind(column);
        if (kind == keys.cend())
            continue;
        const QVariant bound = boundFilterValue(*kind, it.value());
        if (it.value().isNull() || bound.isValid())
            out.insert(column, bound);
    }
    return out;
}

void Table::filterChanged() {
    // The rows of another key are not in memory: they are fetched.
    if (keyFilter() != m_fetchedFilter)
        reread();
    else
        Dataset::filterChanged();
}

void Table::fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) {
    if (m_table.isEmpty())
        fail(QStringLiteral("%1: No table name given.").arg(displayName()));
    // Opening takes the reconnect road of every statement: after a reattach
    // that failed, it is the step that attaches again. Each try starts afresh.
    m_database.recovering(nullptr, [&] {
        columns.clear();
        rows.clear();
        const QString table = m_database.checkedTable(m_table);
        QString sql = QStringLiteral("SELECT * FROM %1").arg(table);
        Params params;
        QStringList conds;
        const QStringList detail = detailNames();
        if (masterSource() && !detail.isEmpty()) {
            const QVariantList values = masterValues();
            for (int i = 0; i < detail.size(); ++i) {
                const QString p = QStringLiteral("M%1").arg(i);
                conds.append(
                    QStringLiteral("%1 = :%2").arg(m_database.checkedColumn(table, detail[i]), p));
                params.insert(p, values.value(i));
            }
        }
        // Column names here come from the database's own metadata.
        const QVariantMap filter = keyFilter();
        int f = 0;
        for (auto it = filter.begin(); it != filter.end(); ++it, ++f) {
            if (it.value().isNull()) {
                conds.append(QStringLiteral("%1 IS NULL").arg(it.key()));
                continue;
            }
            const QString p = QStringLiteral("F%1").arg(f);
            conds.append(QStringLiteral("%1 = :%2").arg(it.key(), p));
            params.insert(p, it.value());
        }
        if (!conds.isEmpty())
            sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        QStringList order;
        for (const QString& n : m_indexFields.split(';', Qt::SkipEmptyParts))
            order.append(m_database.checkedColumn(table, n.trimmed()));
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        m_key = m_database.primaryKey(table);
        // Without a primary key a row is found again, within the long-lived
        // transaction, by its database key, kept beside the row.
        m_keepsRowIds =
            m_key.isEmpty() &&
            m_database.exists(
                QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T "
                               "AND RDB$VIEW_BLR IS NULL"),
                {{QStringLiteral("T"), table}});
        const bool rowIds = m_keepsRowIds;
        if (rowIds)
            sql.replace(0, 8, QStringLiteral("SELECT %1.RDB$DB_KEY, %1.*").arg(table));
        // Through the database's prepared statements, as a query's open: a
        // table opened again (each of a review's tables at every opening of a
        // review) is not prepared again.
        rows = m_database.rowsAndColumns(sql, params, columns);
        if (rowIds && !columns.isEmpty())
            columns.removeFirst();
        for (ColumnInfo& c : columns) {
            // Tables always know their columns; the relation fills in origin fields.
            if (c.field.isEmpty())
                c.field = c.name;
            if (c.relation.isEmpty())
                c.relation = table;
        }
        m_columns.clear();
        for (const ColumnInfo& c : std::as_const(columns))
            m_columns.append(c.name.trimmed().toUpper());
        m_rowIds.clear();
        const Bookmark first = nextBookmark();
        if (rowIds)
            for (qsizetype i = 0; i < rows.size(); ++i)
                m_rowIds.insert(first + i, rows[i].takeFirst().toByteArray());
        m_fetchedFilter = filter;
    });
}

bool Table::fetchRecord(const QVariantList& current, QVariantList& values) {
    if (m_key.isEmpty())
        return false;
    QString where;
    Params params;
    requireKey(current, &where, &params);
    const auto rows =
        m_database.rows(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(m_table, where), params);
    values = rows.size() == 1 && rows[0].size() == m_columns.size() ? rows[0] : QVariantList();
    return true;
}

QString Table::stillHolds(int c, const QString& p) const {
    const QString& col = m_columns[c];
    const Field* f = slotField(c);
    if (f && f->type() == ColumnType::DateTime)
        // Read to the millisecond, stored perhaps finer.
        return QStringLiteral(
                   "(%1 IS NULL AND CAST(:%2 AS TIMESTAMP) IS NULL OR "
                   "%1 >= CAST(:%2 AS TIMESTAMP) AND "
                   "%1 < DATEADD(MILLISECOND, 1, CAST(:%2 AS TIMESTAMP)))")
            .arg(col, p);
    return QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(col, p);
}

QVariantList Table::storedRow(const QString& where, const Params& params, bool* ownChange) {
    const auto rows = m_database.rows(
        QStringLiteral("SELECT RDB$RECORD_VERSION, %1.* FROM %1 WHERE %2").arg(m_table, where),
        params);
    *ownChange = false;
    if (rows.size() != 1)
        return {};
    QVariantList row = rows[0];
    *ownChange = m_database.isOwnTransaction(row.takeFirst().toLongLong());
    return row;
}

WriteConflictChoice Table::ask(bool deleting, bool gone, const QVariantList& read,
                               const QVariantList& stored, const QList<int>& compared) {
    WriteConflict conflict;
    conflict.dataset = this;
    conflict.table = m_table;
    conflict.deleting = deleting;
    conflict.rowGone = gone;
    for (int c : compared)
        if (gone || !sameValue(read.value(c), stored.value(c)))
            conflict.columns.append(m_columns[c]);
    const WriteConflicts::Handler& handler = WriteConflicts::handler();
    // Nobody to ask: nothing is written and the edit stays.
    if (!handler)
        fail(WriteConflicts::message());
    return handler(conflict);
}

void Table::requireKey(const QVariantList& values, QString* where, Params* params,
                       const QByteArray& rowId) const {
    QStringList conds;
    if (!m_key.isEmpty()) {
        for (int i = 0; i < m_key.size(); ++i) {
            const int c = m_columns.indexOf(m_key[i]);
            const QString p = QStringLiteral("K%1").arg(i);
            conds.append(QStringLiteral("%1 = :%2").arg(m_key[i], p));
            params->insert(p, values.value(c));
        }
    } else {
        // Without a primary key the row is the one whose columns all match,
        // at its database key when that is known.
        if (!rowId.isEmpty()) {
            conds.append(QStringLiteral("RDB$DB_KEY = :DBK"));
            params->insert(QStringLiteral("DBK"), rowId);
        }
        for (int c = 0; c < m_columns.size(); ++c) {
            const ColumnType t = slotField(c)->type();
            if (t == ColumnType::Memo || t == ColumnType::Blob)
                continue;
            const QString p = QStringLiteral("K%1").arg(c);
            conds.append(stillHolds(c, p));
            params->insert(p, values.value(c));
        }
    }
    *where = conds.join(QStringLiteral(" AND "));
}

QByteArray Table::currentRowId() const {
    return m_key.isEmpty() ? m_rowIds.value(bookmark()) : QByteArray();
}

void Table::foundAgain(const QVariantList& values, const QByteArray& rowId, QString* where,
                       Params* params) const {
    if (!m_key.isEmpty()) {
        requireKey(values, where, params);
        return;
    }
    *where = QStringLiteral("RDB$DB_KEY = :DBK");
    params->insert(QStringLiteral("DBK"), rowId);
}

QList<int> Table::rowAsReadColumns() const {
    QList<int> out;
    for (int c = 0; c < m_columns.size(); ++c) {
        const ColumnType t = slotField(c)->type();
        if (t != ColumnType::Memo && t != ColumnType::Blob)
            out.append(c);
    }
    return out;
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
        } else if (!m_keepsRowIds) {
            m_database.execute(sql, params);
        } else {
            // The new row takes the next bookmark once posted.
            m_rowIds.insert(nextBookmark(),
                            m_database.value(sql + QStringLiteral(" RETURNING RDB$DB_KEY"), params)
                                .toByteArray());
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
        const QByteArray rowId = currentRowId();
        QString where;
        requireKey(oldValues, &where, &params, rowId);
        // The columns written must still hold what this dataset read (without
        // a key: the whole row as read, and the memos written).
        QString checked = where;
        QList<int> compared = m_key.isEmpty() ? rowAsReadColumns() : QList<int>();
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!params.contains(QStringLiteral("V%1").arg(c)) || compared.contains(c))
                continue;
            const QString p = QStringLiteral("O%1").arg(c);
            checked += QStringLiteral(" AND ") + stillHolds(c, p);
            params.insert(p, oldValues.value(c));
            compared.append(c);
        }
        const QString update =
            QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QStringLiteral(", ")));
        qint64 n = m_database.execute(update + checked, params);
        if (n == 0 && m_key.isEmpty() && rowId.isEmpty())
            fail(QStringLiteral("The row of table %1 to update was not found: it may have been "
                                "changed or deleted elsewhere.")
                     .arg(table));
        if (n == 0) {
            Params idParams;
            foundAgain(oldValues, rowId, &where, &idParams);
            bool own = false;
            const QVariantList stored = storedRow(where, idParams, &own);
            // A row that already holds every value this edit writes (two
            // users writing the same defaults) is no conflict: nothing is
            // left to write.
            if (!stored.isEmpty() && !own) {
                QString holds = where;
                Params holdsParams = idParams;
                for (int c = 0; c < m_columns.size(); ++c) {
                    if (!params.contains(QStringLiteral("V%1").arg(c)))
                        continue;
                    const QString p = QStringLiteral("W%1").arg(c);
                    holds += QStringLiteral(" AND ") + stillHolds(c, p);
                    holdsParams.insert(p, values.value(c));
                }
                if (m_database.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, holds),
                                      holdsParams)) {
                    if (stored.size() == values.size())
                        values = stored;
                    return;
                }
            }
            // The connection's own windows share one transaction: their
            // changes are this user's, written over as before.
            if (stored.isEmpty() || !own) {
                if (ask(false, stored.isEmpty(), oldValues, stored, compared) ==
                    WriteConflictChoice::Reload)
                    throw RowReloaded{stored.isEmpty(), stored, m_key.isEmpty()};
            }
            if (stored.isEmpty()) {
                insertWhole(values);
            } else {
                m_database.execute(update + where, params);
                if (m_key.isEmpty())
                    // What the other user wrote to the other columns shows.
                    values =
                        m_database
                            .rows(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where),
                                  idParams)
                            .value(0, values);
            }
        }
    }
    readBack(values);
}

void Table::insertWhole(QVariantList& values) {
    QStringList cols, marks;
    Params params;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (values.value(c).isNull())
            continue;
        const QString p = QStringLiteral("V%1").arg(c);
        cols.append(m_columns[c]);
        marks.append(':' + p);
        params.insert(p, values.value(c));
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!m_keepsRowIds) {
        m_database.execute(insert, params);
        return;
    }
    // The row written again is the current row, found by its new database key.
    m_rowIds.insert(
        bookmark(),
        m_database.value(insert + QStringLiteral(" RETURNING RDB$DB_KEY"), params).toByteArray());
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
    const QByteArray rowId = currentRowId();
    QString where;
    Params params;
    requireKey(values, &where, &params, rowId);
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE ").arg(m_table);
    if (m_key.isEmpty() && rowId.isEmpty()) {
        // Without a key the row is the one whose columns all still match.
        if (m_database.execute(remove + where, params) == 0)
            fail(QStringLiteral("The row of table %1 to delete was not found: it may have been "
                                "changed or deleted elsewhere.")
                     .arg(m_table));
        return;
    }
    // The whole row must still be what this dataset read.
    QString checked = where;
    QList<int> compared = m_key.isEmpty() ? rowAsReadColumns() : QList<int>();
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_key.contains(m_columns[c]) || compared.contains(c))
            continue;
        const QString p = QStringLiteral("O%1").arg(c);
        checked += QStringLiteral(" AND ") + stillHolds(c, p);
        params.insert(p, values.value(c));
        compared.append(c);
    }
    if (m_database.execute(remove + checked, params) > 0)
        return;
    params.clear();
    foundAgain(values, rowId, &where, &params);
    bool own = false;
    const QVariantList stored = storedRow(where, params, &own);
    // Gone already: as the user wanted.
    if (stored.isEmpty())
        return;
    if (!own && ask(true, false, values, stored, compared) == WriteConflictChoice::Reload)
        throw RowReloaded{false, stored, m_key.isEmpty()};
    m_database.execute(remove + where, params);
}
