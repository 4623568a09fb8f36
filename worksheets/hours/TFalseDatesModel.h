#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

#include "worksheets/hours/HoursDays.h"

// The dates of the False page: one row per day of the last twelve months with
// the false-log type chosen for it (the work types C, N, X Federal and U, T,
// S State; empty for none). The types live here, in memory; the window turns
// them into the driver's false-log records.
class TFalseDatesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetDays(const QList<DayNumber>& days);
    DayNumber Day(int row) const { return m_days.value(row); }
    int RowOf(DayNumber day) const { return m_days.indexOf(day); }
    QString Type(int row) const { return m_types.value(row); }
    // Sets a row's type without telling TypeChosen (filling the page).
    void SetType(int row, const QString& workType);

    // Told after the user chose a type for a row.
    std::function<void(int)> TypeChosen;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 1 takes a combo item index (int) or a work type (text).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QList<DayNumber> m_days;
    QStringList m_types;
};

// The type combo (cbViolType) of the Violation Type column.
class TFalseTypeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
