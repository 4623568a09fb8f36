#include "platform/ui/DatasetModel.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui/FieldLink.h"
#include "platform/ui/TextLimit.h"

DatasetModel::DatasetModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent) {
    setDataSource(source);
}

void DatasetModel::setDataSource(DataSource* source) {
    for (const auto& c : std::as_const(m_conns)) disconnect(c);
    m_conns.clear();
    m_source = source;
    if (m_source) {
        // The model keeps its own row count so that every change is announced
        // before it shows.
        m_conns << connect(m_source, &DataSource::dataChanged, this, &DatasetModel::reset)
                << connect(m_source, &DataSource::rowAboutToBeInserted, this,
                           [this](int row) {
                               m_changing = true;
                               beginInsertRows({}, std::clamp(row, 0, m_rows),
                                               std::clamp(row, 0, m_rows));
                           })
                << connect(m_source, &DataSource::rowInserted, this,
                           [this] {
                               ++m_rows;
                               endInsertRows();
                               m_changing = false;
                           })
                << connect(m_source, &DataSource::rowAboutToBeRemoved, this,
                           [this](int row) {
                               m_changing = true;
                               beginRemoveRows({}, row, row);
                           })
                << connect(m_source, &DataSource::rowRemoved, this,
                           [this] {
                               --m_rows;
                               endRemoveRows();
                               m_changing = false;
                           })
                << connect(m_source, &DataSource::recordChanged, this,
                           [this] {
                               if (Dataset* ds = dataset())
                                   rowChanged(ds->currentRow());
                           })
                << connect(m_source, &DataSource::stateChanged, this, [this] {
                       if (Dataset* ds = dataset())
                           rowChanged(ds->currentRow());
                   });
    }
    reset();
}

void DatasetModel::setColumns(const QList<DbGridColumn>& columns) {
    m_custom = columns;
    reset();
}

QList<DbGridColumn> DatasetModel::effectiveColumns() const {
    if (!m_custom.isEmpty())
        return m_custom;
    QList<DbGridColumn> out;
    if (Dataset* ds = dataset())
        for (const Field* f : ds->fields())
            if (f->isVisible()) {
                DbGridColumn c;
                c.fieldName = f->name();
                out.append(c);
            }
    return out;
}

void DatasetModel::reset() {
    beginResetModel();
    m_columns = effectiveColumns();
    m_fieldOf.clear();
    Dataset* ds = dataset();
    m_rows = ds && ds->isActive() ? ds->rowCount() : 0;
    endResetModel();
}

void DatasetModel::rowChanged(int row) {
    if (row >= 0 && row < m_rows && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
}

Field* DatasetModel::fieldAt(int column) const {
    Dataset* ds = dataset();
    if (!ds || column < 0 || column >= m_columns.size())
        return nullptr;
    if (ds != m_fieldsOf || ds->fieldsStamp() != m_fieldsStamp ||
        m_fieldOf.size() != m_columns.size()) {
        m_fieldOf.clear();
        for (const DbGridColumn& c : m_columns) m_fieldOf << ds->findField(c.fieldName);
        m_fieldsOf = ds;
        m_fieldsStamp = ds->fieldsStamp();
    }
    return m_fieldOf[column];
}

int DatasetModel::columnOf(const QString& fieldName) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool DatasetModel::isCell(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < m_rows &&
           index.column() < m_columns.size();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns.size();
}

bool DatasetModel::isChecked(const DbGridColumn& c, int row, const Field* f) const {
    const QVariant v = dataset()->valueAt(row, f);
    if (f->type() == ColumnType::Boolean)
        return v.toBool();
    for (const QString& s : c.checkedValue.split(';'))
        if (!v.isNull() && v.toString().trimmed().compare(s.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!isCell(index))
        return {};
    Dataset* ds = dataset();
    Field* f = fieldAt(index.column());
    if (!ds || !f || index.row() >= ds->rowCount())
        return {};
    const DbGridColumn& c = m_columns[index.column()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (c.checkBox)
                return {};
            return ds->textAt(index.row(), f);
        case Qt::CheckStateRole:
            if (!c.checkBox)
                return {};
            return isChecked(c, index.row(), f) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            switch (f->type()) {
                case ColumnType::Integer:
                case ColumnType::BigInt:
                case ColumnType::Float:
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                default:
                    return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        default:
            return {};
    }
}

bool DatasetModel::isBlank(const QModelIndex& index) const {
    if (!isCell(index))
        return true;
    Dataset* ds = dataset();
    Field* f = fieldAt(index.column());
    if (!ds || !f || index.row() >= ds->rowCount())
        return true;
    return !m_columns[index.column()].checkBox && ds->textAt(index.row(), f).isEmpty();
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!isCell(index) || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    Dataset* ds = dataset();
    Field* f = fieldAt(index.column());
    const DbGridColumn c = m_columns[index.column()];
    if (c.checkBox ? role != Qt::CheckStateRole : role != Qt::EditRole)
        return false;
    try {
        ds->moveToRow(index.row());
        ds->edit();
        if (c.checkBox) {
            const bool on = value.toInt() == Qt::Checked;
            if (f->type() == ColumnType::Boolean)
                f->setValue(on);
            else
                f->setValue((on ? c.checkedValue : c.uncheckedValue).section(';', 0, 0).trimmed());
        } else {
            if (const QString why = TextTooLong(f, value.toString()); !why.isEmpty())
                throw RavloError(why);
            f->setText(value.toString());
        }
    } catch (const RavloError& e) {
        // The user knows the cell by its column's title, not by its column.
        const QString column = QStringLiteral("for field '%1'").arg(f->name());
        const QString title = headerData(index.column(), Qt::Horizontal).toString();
        const RavloError told =
            title.isEmpty() || !e.message().contains(column)
                ? e
                : RavloError(QString(e.message())
                                 .replace(column, QStringLiteral("for field '%1'").arg(title)));
        // Told once the view has done with the editor: a box opened here, in
        // the middle of the editor's commit, would run the event loop while
        // the view closes and frees that editor.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [told] { FieldLink::showError(nullptr, told); });
        return false;
    }
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DbGridColumn& c = m_columns[section];
    if (!c.title.isEmpty())
        return c.title;
    if (Field* f = fieldAt(section))
        return f->displayLabel();
    return c.fieldName;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    Dataset* ds = dataset();
    Field* f = fieldAt(index.column());
    const DbGridColumn& c = m_columns[index.column()];
    if (ds && f && ds->canModify() && !f->isReadOnly() && !f->isCalculated() && !c.readOnly)
        fl |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}
