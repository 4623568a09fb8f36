#pragma once

#include <QSet>
#include <QStyledItemDelegate>

// Draws the flag columns of a driver list as a black check mark, centred and
// one pixel below the cell's top, for "T" and "1", and as a blank cell for
// any other value; every other column is drawn as usual.
class TCheckMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TCheckMarkDelegate(const QStringList& fieldNames, QObject* parent);
    // Whether the cell's column is one of the flag columns.
    bool isFlagColumn(const QModelIndex& index) const;
    // The stored value of the cell's field.
    static QString rawValue(const QModelIndex& index);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QSet<QString> m_fields;
};
