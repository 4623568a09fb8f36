#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

class TDriverHours;

// The hours grid of the worksheet: one row per day of the loaded driver's
// calendar, the columns Date, Duty, Restart and the 7-day and 8-day on-duty
// sums held against the Federal and State limits. Only the Duty and Restart
// cells of days of the review period can be edited; a Duty text that the
// rules refuse is not stored (setData gives false) and DutyRefused is told
// after the editor has closed.
class THoursGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colDate, colDuty, colRestart, colFed7, colFed8, colSt7, colSt8, ColumnCount };

    explicit THoursGridModel(TDriverHours* hours, QObject* parent = nullptr);
    // Shows another model (the worksheet makes a new one when it opens).
    void setHours(TDriverHours* hours);

    // The rounding step of typed hours (the worksheet's RoundStep).
    float RoundStep = 0.25f;
    // Told when a typed Duty text is refused (the cell keeps its hours), from
    // the event loop once the edit is over.
    std::function<void()> DutyRefused;
    // Told after a Duty or Restart edit was stored, with the row.
    std::function<void(int)> DayEdited;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Rebuilds every row and title (after a load or a change of the start page).
    void Reload();
    // Repaints the sums from row on (the edit of one day changes the days after it).
    void FillSums(int firstRow);
    // The limit a sum column is held against.
    int ColumnLimit(int column) const;
    // Whether a sum cell is above its limit.
    bool SumAboveLimit(int row, int column) const;

private:
    double sum(int row, int column) const;
    TDriverHours* m_hours;
};

// Editors of the hours grid: the Duty cell takes at most two digits, a point
// and two digits; the Restart cell any text (stored as "R").
class THoursGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
