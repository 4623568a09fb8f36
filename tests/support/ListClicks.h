#pragma once

#include <QHeaderView>

#include "Controls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"

// A list window's grid driven by field names, as a user reads the columns:
// a click on a column's title (which sorts a list) and the direction the
// title's sort mark shows.
namespace ListClicks {

// Clicks the title of the column showing `field`; false when none does.
inline bool clickTitle(DbGrid* grid, const QString& field) {
    return grid && Controls::clickTitle(grid, grid->datasetModel()->columnOf(field));
}

// The sort mark the titles show: 0 none, 1 ascending, 2 descending.
inline int sortMark(const DbGrid* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    if (!header->isSortIndicatorShown())
        return 0;
    return header->sortIndicatorOrder() == Qt::DescendingOrder ? 2 : 1;
}

}  // namespace ListClicks
