#pragma once

class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;

// An item view shows the keyboard focus on its current cell. One without a
// current cell in sight (an empty list, a grid nobody moved in yet) would hold
// the focus unseen: while it has the focus it draws a focus frame inside its
// viewport.
namespace ViewFocusMark {
// For a view of one's own: called at the end of its paintEvent.
void paint(QAbstractItemView* view);
// For any view: the frame is drawn after the view paints.
void install(QAbstractItemView* view);
// For a delegate that paints its cells itself: the focus frame on the cell
// with the focus (none on the others).
void paintCell(QPainter* painter, const QStyleOptionViewItem& option);
}  // namespace ViewFocusMark
