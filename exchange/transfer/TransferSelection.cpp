/*
 * Reads and changes the tick column of a dataset for the selection grids. Reading goes by row
 * number through IsTicked(), while changing a tick moves to the row, edits and posts it. A closed
 * dataset or one without the column counts as having no ticks and is left alone.
 */
#include "exchange/transfer/TransferSelection.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"

namespace transfer {

const QString kSelectedField = QStringLiteral("SELECTED");

bool HasTickColumn(const Dataset& ds) {
    return ds.findField(kSelectedField) != nullptr;
}

// Only "T", with or without surrounding blanks, counts as ticked; null, "F" or a missing column
// does not.
bool IsTicked(Dataset& ds, int row) {
    const Field* f = ds.findField(kSelectedField);
    return f && ds.valueAt(row, f).toString().trimmed() == QLatin1String("T");
}

QStringList TickedValues(Dataset& ds, const QString& fieldName) {
    QStringList out;
    if (!ds.isActive() || !HasTickColumn(ds))
        return out;
    const Field* f = ds.fieldByName(fieldName);
    for (int row = 0; row < ds.rowCount(); ++row)
        if (IsTicked(ds, row))
            out.append(ds.valueAt(row, f).toString());
    return out;
}

int TickedCount(Dataset& ds) {
    int n = 0;
    if (!ds.isActive() || !HasTickColumn(ds))
        return 0;
    for (int row = 0; row < ds.rowCount(); ++row)
        if (IsTicked(ds, row))
            ++n;
    return n;
}

void SetAllTicked(Dataset& ds, bool on) {
    if (!ds.isActive() || !HasTickColumn(ds))
        return;
    ds.checkBrowseMode();
    const int current = ds.currentRow();
    const QString text = on ? QStringLiteral("T") : QStringLiteral("F");
    ds.disableControls();
    try {
        for (int row = 0; row < ds.rowCount(); ++row) {
            // Rows already in the wanted state are skipped, which saves an edit and a post for
            // each.
            if (IsTicked(ds, row) == on)
                continue;
            ds.moveToRow(row);
            ds.edit();
            ds.setValue(kSelectedField, text);
            ds.post();
        }
        if (current >= 0 && current < ds.rowCount())
            ds.moveToRow(current);
    } catch (...) {
        // Controls must be enabled again on this path too, or the bound grid would stay frozen
        // after a failed post.
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

void ToggleTicked(Dataset& ds, int row) {
    if (!ds.isActive() || !HasTickColumn(ds) || row < 0 || row >= ds.rowCount())
        return;
    const bool on = !IsTicked(ds, row);
    ds.moveToRow(row);
    ds.edit();
    ds.setValue(kSelectedField, on ? QStringLiteral("T") : QStringLiteral("F"));
    ds.post();
}

// An x of 39 toggles and an x of 40 does not. False means that the press changed nothing, so the
// caller can treat it as an ordinary click.
bool TickZoneClick(DbGrid& grid, const QPoint& p) {
    // Clicks this close to a row's left edge tick or untick it.
    constexpr int kTickZone = 40;
    Dataset* ds = grid.dataSource() ? grid.dataSource()->dataset() : nullptr;
    if (p.x() >= kTickZone || !ds || !ds->isActive() || !HasTickColumn(*ds))
        return false;
    const int row = grid.rowAt(p.y());
    if (row < 0)
        return false;
    ToggleTicked(*ds, row);
    return true;
}

}  // namespace transfer
