#pragma once

#include <QSize>

class QAbstractItemView;
class QModelIndex;

// A list's texts that do not show whole where they stand (a cell or column
// title shortened with an ellipsis, or cut by the list's edge) show whole on
// hover: over such a text a tool tip gives all of it. A tip the list's model
// gives for the cell or title wins; a text that shows whole gets none.
namespace WholeTextTips {

// Watches the view's cells and, where it has one, its column titles.
void install(QAbstractItemView* view);

// What the cell's text needs, as the view's delegate measures it at the
// cell's width (wrapped where the view wraps its words).
QSize cellNeed(const QAbstractItemView* view, const QModelIndex& index);

}  // namespace WholeTextTips
