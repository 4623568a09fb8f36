#pragma once

#include <QPoint>
#include <QStringList>
#include <QTest>

#include "Controls.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"

// The parts of a selection dialog (an import, export or upload) as a test
// reaches them: by the names the dialog gives them. A missing part fails the
// test at the caller's line, naming the dialog and the part.
namespace TransferParts {

// The list of candidate rows ("SelectionGrid").
inline DbGrid* grid(const QObject* dialog, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    return Controls::find<DbGrid>(dialog, QStringLiteral("SelectionGrid"), file, line);
}

// The rows the list shows ("dsPreview"'s dataset), null when there are none.
inline Dataset* rows(const QObject* dialog, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) {
    auto* source = Controls::find<DataSource>(dialog, QStringLiteral("dsPreview"), file, line);
    return source ? source->dataset() : nullptr;
}

// The numbered lines of the list's select text ("tbPreview"), as the views
// and filters set them.
inline QStringList sqlLines(const QObject* dialog, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE()) {
    auto* query = Controls::find<TPreviewQuery>(dialog, QStringLiteral("tbPreview"), file, line);
    return query ? query->lines() : QStringList();
}

// Where a user clicks to tick row `row` (its tick box at the left edge), or a
// null point when the list has no such row.
inline QPoint tickBoxOf(DbGrid* grid, int row) {
    if (!grid || !grid->model() || row < 0 || row >= grid->model()->rowCount())
        return {};
    grid->scrollTo(grid->model()->index(row, 0));
    return QPoint(12, grid->visualRect(grid->model()->index(row, 0)).center().y());
}

// Clicks row `row` of the dialog's list (the dialog is shown): on its tick
// box, or in its middle, away from the box, as a user makes a row current.
// False when the list has no such row.
inline bool clickAt(const QObject* dialog, int row, bool tickBox,
                    const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    DbGrid* list = grid(dialog, file, line);
    const QPoint box = tickBoxOf(list, row);
    if (box.isNull())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      tickBox ? box : QPoint(list->viewport()->width() / 2, box.y()));
    return true;
}
inline bool clickTick(const QObject* dialog, int row, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE()) {
    return clickAt(dialog, row, true, file, line);
}
inline bool clickRow(const QObject* dialog, int row, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) {
    return clickAt(dialog, row, false, file, line);
}

// The row of the list whose `field` reads `value` (trimmed), -1 when none.
inline int rowOf(const QObject* dialog, const QString& field, const QString& value,
                 const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    Dataset* ds = rows(dialog, file, line);
    if (!ds || !ds->isActive())
        return -1;
    const int keep = ds->currentRow();
    int found = -1;
    for (int r = 0; r < ds->rowCount() && found < 0; ++r) {
        ds->moveToRow(r);
        if (ds->value(field).toString().trimmed() == value)
            found = r;
    }
    if (keep >= 0)
        ds->moveToRow(keep);
    return found;
}

}  // namespace TransferParts
