#pragma once

#include <QFont>
#include <QSet>
#include <QTextLayout>
#include <memory>

#include "platform/ui/DbGrid.h"

// Draws the flag columns of a driver list as a black check mark, centred and
// one pixel below the cell's top, for "T" and "1", and as a blank cell for
// any other value; every other column is drawn as usual. Its cells measure
// as the styled delegate's.
class TCheckMarkDelegate : public PlainSizedDelegate {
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
    // The mark laid out for a paint device's resolution.
    const QTextLayout& markLayout(const QPaintDevice* device) const;

    QSet<QString> m_fields;
    mutable QFont m_markFont;
    mutable int m_markWidth = -1;
    mutable std::unique_ptr<QTextLayout> m_markLayout;
    mutable int m_markDpi = 0;
};
