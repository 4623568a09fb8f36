#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class DbGrid;
class QPoint;

// The tick column that every selection grid shows: SELECTED holds "T" for a
// ticked row and "F" otherwise. These helpers read and set it without moving
// the dataset's current row, so a grid keeps its place. Values come back as a
// list to be bound one by one; they are never pasted into SQL text.
namespace transfer {

extern const QString kSelectedField;  // "SELECTED"

bool HasTickColumn(const Dataset& ds);
bool IsTicked(Dataset& ds, int row);
// The field's text of every ticked row, in row order.
QStringList TickedValues(Dataset& ds, const QString& fieldName);
int TickedCount(Dataset& ds);
// Ticks or unticks every row, keeping the current row.
void SetAllTicked(Dataset& ds, bool on);
// Flips the tick of one row and posts it; the row becomes current.
void ToggleTicked(Dataset& ds, int row);

// A mouse press at p (viewport coordinates) within the first 40 pixels of a
// row of the grid's dataset flips that row's tick. True when it did.
bool TickZoneClick(DbGrid& grid, const QPoint& p);

}  // namespace transfer
