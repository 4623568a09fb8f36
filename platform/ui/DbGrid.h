#pragma once

#include <QPointer>
#include <QTableView>

#include "platform/ui/DatasetModel.h"

// A grid over a dataset. The grid's current row and the dataset's current row
// follow each other; cells edit the dataset (Insert adds a row, Escape cancels
// the row's edit).
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource* source);
    DatasetModel* datasetModel() const { return m_model; }
    // No columns: every visible field, each as wide as its display width.
    void setColumns(const QList<DbGridColumn>& columns);
    QList<DbGridColumn> columns() const;
    // Width in pixels of the (last) column showing a field; 10 when none does.
    int fieldColumnWidth(const QString& fieldName) const;
    void setFieldColumnWidth(const QString& fieldName, int width);
    // The field of the current column.
    Field* selectedField() const;
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

signals:
    void rowDoubleClicked(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyWidths();
    void followDataset();

    DatasetModel* m_model;
    bool m_following = false;
    bool m_readOnly = false;
    QList<QMetaObject::Connection> m_conns;
};
