#pragma once

#include <QHash>

#include "platform/ui/DbGrid.h"

// The grid of the list windows: rows are selected whole, several at a time
// (shift and control clicks; a plain click drops the others), column titles
// are buttons, columns can be moved and resized and, with proportional sizing,
// keep their proportions while filling the grid. Cells are read-only.
class TwwDBgridEx : public DbGrid {
    Q_OBJECT
public:
    explicit TwwDBgridEx(QWidget* parent = nullptr);

    // Width in pixels of the (last) column showing a field; 10 when none does.
    int GetColumnWidth(const QString& fieldName) const;
    // Sets the width of every column showing the field.
    void SetColumnWidth(const QString& fieldName, int width);

    // The columns as shown, in order, with their current widths.
    QList<DbGridColumn> gridColumns() const { return columns(); }
    // Replaces the columns; a width of 0 comes from the field's display width.
    void setGridColumns(const QList<DbGridColumn>& columns);
    int columnCountShown() const { return datasetModel()->columnCount(); }
    bool hasColumnFor(const QString& fieldName) const;
    // True once columns were given (setGridColumns with at least one column).
    bool hasOwnColumns() const { return m_ownColumns; }

    // The widths of proportional columns: each at least its minimum, the rest
    // of the available space shared in proportion to the wanted widths; the
    // last column that is not at its minimum takes what rounding leaves.
    // When the minimums exceed the space, every column keeps its minimum.
    static QList<int> ProportionalWidths(const QList<int>& wanted, const QList<int>& minimum,
                                         int available);
    // The least width of each column, from its designed width (its title
    // and its width in characters) and the width its title and shown texts
    // need: where every column fits at the larger of the two, that; where
    // only the needs fit, each column gives up part of its designed room
    // beyond its need (the same share of it for all) so that every column
    // shows whole; where not even the needs fit, the designed widths, and
    // the grid scrolls.
    static QList<int> FittedMinimums(const QList<int>& designed, const QList<int>& needed,
                                     int available);

    // Proportional column sizing; off keeps the widths given. Either way a
    // column never gets narrower than its title and designed width, and the
    // horizontal scroll bar shows when the columns do not fit.
    bool ProportionalColumns() const { return m_autosize; }
    void setProportionalColumns(bool on);

    // The colour of the column titles (on the button-shadow colour).
    void setTitleColor(const QColor& colour);

    // The sort mark on the title of a field's column (1 ascending, 2
    // descending, 0 none).
    void setSortMark(const QString& fieldName, int direction);

    // Selected rows (row numbers of the dataset's visible rows), ascending.
    QList<int> selectedRowNumbers() const;
    int selectedCount() const;
    void selectRowNumber(int row);
    void unselectAll();
    // While a list sets itself up (its rows read, then its stored columns put
    // in place), fitting its columns waits; the last fit asked for is done
    // once the hold ends.
    void holdFits(bool hold);

signals:
    // A click on the title of a column; fieldName is the column's field.
    void titleButtonClicked(const QString& fieldName);
    // A column was moved from one place to another (positions from 0).
    void columnMoved(int from, int to);
    // A mouse press on the grid; titleArea when it lay on the column titles.
    void mousePressed(bool titleArea);
    void keyPressed();
    void enterPressed();
    void rowSelectionChanged();

protected:
    // Moving the current row from code (the dataset moved) selects nothing;
    // only the user's clicks and keys select.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // What the texts in view need, measured once while the rows stay.
    int neededColumnWidth(int column) const override;

private:
    void fitColumns();
    void doPendingFit();
    void restoreWidths();
    void sectionResized(int logical, int oldSize, int newSize);
    void sectionMoved(int logical, int from, int to);
    QString fieldOfColumn(int column) const;

    bool m_autosize = true;
    bool m_applying = false;
    bool m_ownColumns = false;
    // Fitting the columns to their texts measures the rows in view; a grid
    // not on show (another page of a worksheet, a window still being built)
    // does the last fit it was asked for when it shows.
    enum class PendingFit { None, Columns, Widths };
    PendingFit m_pendingFit = PendingFit::None;
    bool m_holdFits = false;
    // What each column's texts in view need (-1: not measured yet), kept
    // until the rows, the columns or the font change.
    mutable QList<int> m_needed;
    mutable bool m_neededGrid = false;
    QHash<QString, int> m_widths;  // wanted width by field (upper case)
};
