/*
 * Keeps rows in memory across closing and opening by feeding them to Dataset through its fetch and
 * closing hooks. While the table is closed the rows rest in m_kept; fetch() moves them out on
 * opening and rowsClosing() copies them back. While it is open Dataset holds them, and a refresh
 * sends them through fetch() again to be sorted. m_defs sets the number of values in a row, and
 * rows are resized to it on their way in.
 */
#include "platform/db/MemTable.h"

#include <algorithm>

MemTable::MemTable(QObject* parent) : Dataset(nullptr, parent) {}

Field* MemTable::addField(const QString& name, ColumnType type, int size, bool required) {
    ColumnInfo c;
    c.name = name.trimmed();
    c.type = type;
    c.charLength = size;
    return define(c, required);
}

Field* MemTable::addField(const ColumnInfo& column) {
    ColumnInfo c = column;
    c.name = c.name.trimmed();
    return define(c, false);
}

Field* MemTable::define(const ColumnInfo& column, bool required) {
    if (isActive())
        fail(
            QStringLiteral("%1: Fields are defined while the table is closed.").arg(displayName()));
    if (column.name.isEmpty() || findField(column.name))
        fail(QStringLiteral("%1: Duplicate or empty field name '%2'.")
                 .arg(displayName(), column.name));
    m_defs.append(column);
    // The packet definitions described the earlier set of fields and no longer match it.
    m_packetFields.clear();
    // Rows kept from before get a null value for the new column.
    for (QVariantList& r : m_kept) r.resize(m_defs.size());
    // Field objects exist from the definition on, so settings can be made at once.
    buildFields(columns());
    Field* f = findField(column.name);
    f->setRequired(required);
    return f;
}

QList<ColumnInfo> MemTable::columns() const {
    return m_defs;
}

void MemTable::clearFields() {
    if (isActive())
        fail(
            QStringLiteral("%1: Fields are defined while the table is closed.").arg(displayName()));
    m_defs.clear();
    m_packetFields.clear();
    m_kept.clear();
    buildFields({});
}

void MemTable::emptyTable() {
    m_kept.clear();
    if (isActive()) {
        checkBrowseMode();
        // Tells fetch() to return no rows during this one refresh. It is reset on failure as well,
        // or a later refresh would drop the rows.
        m_dropRows = true;
        try {
            refresh();
        } catch (...) {
            m_dropRows = false;
            throw;
        }
        m_dropRows = false;
    }
}

void MemTable::loadRows(QList<QVariantList> rows) {
    if (isActive())
        fail(QStringLiteral("%1: Rows are loaded while the table is closed.").arg(displayName()));
    for (QVariantList& r : rows) r.resize(m_defs.size());
    m_kept = std::move(rows);
}

void MemTable::setIndexFieldNames(const QString& names, bool descending) {
    m_indexFields = names;
    m_descending = descending;
    if (isActive())
        refresh();
}

void MemTable::sortRows(QList<QVariantList>& rows) const {
    QList<int> sortSlots;
    for (const QString& n : m_indexFields.split(';', Qt::SkipEmptyParts)) {
        const Field* f = fieldByName(n.trimmed());
        sortSlots.append(f->index());
    }
    if (sortSlots.isEmpty())
        return;
    // The stable sort leaves rows with equal keys in their present order.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (int s : sortSlots) {
            const QVariant& x = a.value(s);
            const QVariant& y = b.value(s);
            // Nulls come first in ascending order and last in descending: null, 1, 2 becomes 2, 1,
            // null.
            if (x.isNull() != y.isNull())
                return m_descending ? !x.isNull() : x.isNull();
            if (x.isNull())
                continue;
            const auto c = QVariant::compare(x, y);
            // Values that cannot be compared count as equal, and the next sort field decides.
            if (c == QPartialOrdering::Equivalent || c == QPartialOrdering::Unordered)
                continue;
            return m_descending ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
        }
        return false;
    });
}

void MemTable::fetch(QList<ColumnInfo>& columns, QList<QVariantList>& rows) {
    columns = this->columns();
    if (isActive()) {
        // A refresh keeps the rows as they are (re-sorted), unless they are emptied.
        if (!m_dropRows)
            rows = storedRows();
    } else {
        rows = std::move(m_kept);
    }
    m_kept.clear();
    for (QVariantList& r : rows) r.resize(m_defs.size());
    sortRows(rows);
}

void MemTable::rowsClosing(QList<Record>& records) {
    m_kept.clear();
    m_kept.reserve(records.size());
    // Values beyond the defined columns are cut off; only defined data is kept.
    for (const Record& r : std::as_const(records)) m_kept.append(r.values.mid(0, m_defs.size()));
}
