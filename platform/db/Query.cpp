/*
 * Runs a statement with named parameters and writes edited rows back through separate insert,
 * modify and delete statements. Opening goes through fetch(), which binds the stored parameters
 * overlaid with the master's values; posting goes through writeRow() or deleteRow(), where
 * rowParams() matches the names in the SQL to the row's fields. m_params links the two: fetch()
 * leaves the values it used there, and rowParams() falls back on them for names that are not
 * fields.
 */
#include "platform/db/Query.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"

namespace {

// Lists each name once, in order of first use: ":X, :Y, :X" gives X, Y.
QStringList parameterNames(const QString& sql) {
    QList<QString> positional;
    Statement::parseParams(sql, &positional);
    QStringList out;
    for (const QString& p : positional)
        if (!out.contains(p))
            out.append(p);
    return out;
}

// The columns of the tables that queries write back, per attachment: a window
// making several queries over the same tables editable reads the metadata once.
class CatalogueColumns : public QObject {
public:
    static QStringList of(Database& db, const QString& table) {
        auto* cache = db.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
        // The class has no Q_OBJECT macro, so qobject_cast cannot be used. A new cache becomes a
        // child of the database, which finds it by name next time and deletes it at the end.
        auto* self = dynamic_cast<CatalogueColumns*>(cache);
        if (!self)
            self = new CatalogueColumns(db);
        // Trimmed and upper-cased, so "orders" and " ORDERS " share one entry.
        const QString key = table.trimmed().toUpper();
        auto it = self->m_columns.constFind(key);
        // If reading the metadata throws, nothing has been inserted and the next call tries again.
        if (it == self->m_columns.cend())
            it = self->m_columns.insert(key, db.columnNames(db.checkedTable(table)));
        return *it;
    }

private:
    static QString name() { return QStringLiteral("ravloCatalogueColumns"); }
    explicit CatalogueColumns(Database& db) : QObject(&db) {
        setObjectName(name());
        // Another file may hold other tables.
        connect(&db, &Database::opened, this, [this] { m_columns.clear(); });
        connect(&db, &Database::aboutToClose, this, [this] { m_columns.clear(); });
    }
    QHash<QString, QStringList> m_columns;
};

}  // namespace

Query::Query(Database& db, const QString& sql, QObject* parent)
    : Dataset(&db, parent), m_database(db) {
    setSql(sql);
}

void Query::setSql(const QString& sql) {
    if (isActive())
        close();
    m_sql = sql;
    m_paramNames = parameterNames(sql);
    // Only names the new statement uses are carried over; a new name has no entry and reads as
    // null until it is set.
    Params kept;
    for (const QString& n : std::as_const(m_paramNames))
        if (m_params.contains(n))
            kept.insert(n, m_params.value(n));
    m_params = kept;
}

// For table ITEMS, key ID and columns ID and NAME this builds "insert into ITEMS (ID, NAME) values
// (:ID, :NAME)", "update ITEMS set ID = :ID, NAME = :NAME where ID = :OLD_ID" and "delete from
// ITEMS where ID = :OLD_ID". The where clause comes from keys alone, so at least one key is
// needed.
void Query::setWriteBack(const QString& table, const QStringList& keys, const QStringList& columns,
                         WriteBackOptions options) {
    QString name = table;
    QStringList written = columns;
    QStringList keyNames = keys;
    if (written.isEmpty()) {
        name = table.trimmed().toUpper();
        written = CatalogueColumns::of(m_database, table);
        for (QString& k : keyNames) {
            // Checked before any statement is set, so an unknown key leaves the earlier statements
            // in place.
            if (!written.contains(k.trimmed().toUpper()))
                throw DbError(
                    QStringLiteral("Column \"%1\" does not exist in table \"%2\".").arg(k, name));
            k = k.trimmed().toUpper();
        }
    }
    QStringList values, sets, where;
    for (const QString& c : std::as_const(written)) {
        values << QLatin1Char(':') + c;
        // With KeysUnchanged the update above sets only NAME. The comparison is by exact spelling;
        // when columns are given, names are not upper-cased, so keys must be written as they are
        // in columns.
        if (!(options & KeysUnchanged) || !keyNames.contains(c))
            sets << c + QStringLiteral(" = :") + c;
    }
    for (const QString& k : std::as_const(keyNames)) where << k + QStringLiteral(" = :OLD_") + k;
    const QString byOldKey = where.join(QStringLiteral(" and "));
    setInsertSql(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(name, written.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    setModifySql(QStringLiteral("update %1 set %2 where %3")
                     .arg(name, sets.join(QStringLiteral(", ")), byOldKey));
    setDeleteSql(options & NoDelete
                     ? QString()
                     : QStringLiteral("delete from %1 where %2").arg(name, byOldKey));
}

QVariant Query::param(const QString& name) const {
    return m_params.value(name.trimmed().toUpper());
}

void Query::setParam(const QString& name, const QVariant& value) {
    const QString n = name.trimmed().toUpper();
    // A name the statement does not use is refused, so a misspelt parameter shows at once.
    if (!m_paramNames.contains(n))
        fail(QStringLiteral("%1: Parameter '%2' not found.").arg(displayName(), name));
    m_params.insert(n, value);
}

Params Query::boundParams() const {
    Params p = m_params;
    // A detail query takes the master's values for its parameters.
    const QStringList detail = detailNames();
    if (masterSource()) {
        const QVariantList values = masterValues();
        // Names and master values are paired by position, and a missing value becomes null. The
        // master's value replaces one given through setParam().
        for (int i = 0; i < detail.size(); ++i) p.insert(detail[i].toUpper(), values.value(i));
    }
    return p;
}

qint64 Query::execSql() {
    Statement s(m_database, m_sql);
    s.bind(boundParams());
    s.execute();
    // The count is taken while the statement is still open.
    const qint64 n = s.rowsAffected();
    s.closeCursor();
    return n;
}

void Query::fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) {
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("%1: No SQL statement given.").arg(displayName()));
    // Stored back, so that param() and rowParams() later see the values these rows were selected
    // with.
    m_params = boundParams();
    // A query opened again (a list refreshed, a worksheet's rules reloaded)
    // reuses its prepared statement.
    rows = m_database.rowsAndColumns(m_sql, m_params, columns);
}

void Query::fetchColumns(QList<ColumnInfo>& columns) {
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("%1: No SQL statement given.").arg(displayName()));
    m_params = boundParams();
    // Prepared, not run: the statement describes its columns.
    columns = m_database.columnsOf(m_sql);
}

// One statement is enough to make the query editable; whether a given operation has its own is
// tested when it is attempted.
bool Query::defaultCanModify() const {
    return !m_insertSql.trimmed().isEmpty() || !m_modifySql.trimmed().isEmpty() ||
           !m_deleteSql.trimmed().isEmpty();
}

void Query::checkCanInsert() const {
    if (m_insertSql.trimmed().isEmpty())
        fail(QStringLiteral("%1: Rows cannot be added: there is no insert statement.")
                 .arg(displayName()));
}

Params Query::rowParams(const QString& sql, const QVariantList& oldValues,
                        const QVariantList& values) const {
    Params p;
    for (const QString& name : parameterNames(sql)) {
        // ":OLD_ID" takes the value of field ID before the edit. If no field has the remaining
        // name, the full name is looked up like any other, so a field really called OLD_PRICE
        // still works when there is no PRICE.
        if (name.startsWith(QLatin1String("OLD_"))) {
            if (Field* f = findField(name.mid(4))) {
                p.insert(name, oldValues.value(f->index()));
                continue;
            }
        }
        if (Field* f = findField(name))
            p.insert(name, values.value(f->index()));
        else
            p.insert(name, m_params.value(name));
    }
    return p;
}

void Query::writeRow(bool inserting, const QVariantList& oldValues, QVariantList& values,
                     const QList<bool>& changed) {
    Q_UNUSED(changed);
    const QString& sql = inserting ? m_insertSql : m_modifySql;
    if (sql.trimmed().isEmpty())
        fail(inserting ? QStringLiteral("%1: Rows cannot be added: there is no insert statement.")
                             .arg(displayName())
                       : QStringLiteral("%1: Rows cannot be changed: there is no modify statement.")
                             .arg(displayName()));
    {
        // "... RETURNING" hands back what the server set (keys from generators).
        Statement w(m_database, sql);
        w.bind(rowParams(sql, oldValues, values));
        w.execute();
        // A change that found no row wrote nothing (the row went with a lost
        // connection's transaction, or another user deleted it or changed
        // its key): it is no write done.
        if (!inserting && w.rowsAffected() == 0)
            fail(QStringLiteral("%1: The row to change was not found: it may have been changed "
                                "or deleted elsewhere.")
                     .arg(displayName()));
        const QVariantList ret = w.row();
        // Returned columns are matched to fields by name; those without a field or with a
        // calculated one are skipped. The caller receives the changes through values.
        for (int c = 0; c < ret.size() && c < w.columnCount(); ++c)
            if (Field* f = findField(w.columns()[c].name); f && !f->isCalculated())
                values[f->index()] = ret[c];
    }
    if (m_refreshSql.trimmed().isEmpty())
        return;
    Statement s(m_database, m_refreshSql);
    // The new values serve as the old ones too, so ":OLD_ID" finds the row under the key it has
    // now, including one just returned by the server.
    s.bind(rowParams(m_refreshSql, values, values));
    s.execute();
    // When no row comes back, values stay as they were written.
    if (s.next()) {
        for (int c = 0; c < s.columnCount(); ++c)
            if (Field* f = findField(s.columns()[c].name); f && !f->isCalculated())
                values[f->index()] = s.value(c);
    }
    s.closeCursor();
}

void Query::deleteRow(const QVariantList& values) {
    if (m_deleteSql.trimmed().isEmpty())
        fail(QStringLiteral("%1: Rows cannot be deleted: there is no delete statement.")
                 .arg(displayName()));
    // A deletion has just one set of values, so ":ID" and ":OLD_ID" mean the same here.
    m_database.execute(m_deleteSql, rowParams(m_deleteSql, values, values));
}
