#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "platform/db/DataSource.h"

// One grid column: the field it shows, its title (the field's display label
// when empty), its width in pixels (from the field's display width when 0), and
// whether it is read-only or a check box that stores checkedValue/uncheckedValue.
struct DbGridColumn {
    QString fieldName;
    QString title;
    int width = 0;
    bool readOnly = false;
    bool checkBox = false;
    QString checkedValue = QStringLiteral("T");
    QString uncheckedValue = QStringLiteral("F");
};

// The rows of a dataset as a table model. Edits go through the dataset: the
// edited row becomes current and goes into edit state; it is posted when
// another row becomes current or the dataset is posted.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(DataSource* source = nullptr, QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }
    // No columns: every visible field.
    void setColumns(const QList<DbGridColumn>& columns);
    QList<DbGridColumn> columns() const { return m_columns; }
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;
    // True while rows are being inserted or removed (views move their current
    // index then by themselves).
    bool isChangingRows() const { return m_changing; }

    // Whether a cell shows nothing at all: no text and no check box (the
    // model gives no picture or background of its own).
    bool isBlank(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
    bool isCell(const QModelIndex& index) const;
    void rowChanged(int row);
    QList<DbGridColumn> effectiveColumns() const;
    bool isChecked(const DbGridColumn& c, int row, const Field* f) const;

    QPointer<DataSource> m_source;
    QList<DbGridColumn> m_custom;
    QList<DbGridColumn> m_columns;  // as shown
    // Each column's field, found by name once for the dataset's fields as
    // they stand (a view asks for it in every cell it measures or paints).
    mutable QList<Field*> m_fieldOf;
    mutable const Dataset* m_fieldsOf = nullptr;
    mutable quint64 m_fieldsStamp = 0;
    int m_rows = 0;
    bool m_changing = false;
    QList<QMetaObject::Connection> m_conns;
};
