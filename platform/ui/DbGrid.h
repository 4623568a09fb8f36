#pragma once

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <memory>

#include "platform/ui/DatasetModel.h"

// A styled delegate that may paint its cells its own way but measures them
// as QStyledItemDelegate does (the measure and the cell's options cannot be
// changed below it): a grid measures such cells without laying each one out
// through the style. It paints as QStyledItemDelegate does, a blank cell
// (no text, picture or check box, neither selected nor current, no
// background of its own) without asking the style to lay out what it lacks.
class PlainSizedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const final {
        QStyledItemDelegate::initStyleOption(option, index);
    }
    // Draws a cell of the options given (already filled for its index) as
    // the style draws an item.
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option) const;
};

// A grid over a dataset. The grid's current row and the dataset's current row
// follow each other; cells edit the dataset (Insert adds a row, Escape cancels
// the row's edit).
class DbGrid : public QTableView {
    Q_OBJECT
    // The grid lines' style is the grid's own (see gridStyle()).
    Q_PROPERTY(Qt::PenStyle gridStyle READ gridStyle WRITE setGridStyle)
public:
    explicit DbGrid(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource* source);
    DatasetModel* datasetModel() const { return m_model; }
    // No columns: every visible field, each as wide as its display width.
    // A column is never narrower than minimumColumnWidth; the last text column
    // takes the free space of the grid, and a wide table scrolls.
    void setColumns(const QList<DbGridColumn>& columns);
    // The narrowest a column is laid out: its title, and its field's display
    // width in characters up to kLongTextChars (a long text does not push the
    // rest of the table away; it takes the free space when it comes last).
    int minimumColumnWidth(int column) const;
    // The column that takes the free space: the field's column; none (the
    // default) for the last text column.
    void setFillField(const QString& fieldName);
    static constexpr int kLongTextChars = 30;
    QList<DbGridColumn> columns() const;
    // Width in pixels of the (last) column showing a field; 10 when none does.
    int fieldColumnWidth(const QString& fieldName) const;
    void setFieldColumnWidth(const QString& fieldName, int width);
    // The field of the current column.
    Field* selectedField() const;
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // A list of long texts read in full: the columns share the grid's width
    // in proportion to their designed widths (never below their titles), and
    // with word wrap each row grows to show its whole text.
    void setProportionalColumns(bool on);
    bool proportionalColumns() const { return m_proportional; }

    // The style of the grid lines, solid by default. Solid lines are drawn
    // by the grid itself as one-pixel fills, where and in the colour the
    // table view draws them, which costs far less than the view's line
    // drawing; any other style, and a grid whose lines the grid cannot place
    // as the view does (spans, a drag over it, a style that draws the lines
    // beside a hidden header), is drawn by the table view.
    Qt::PenStyle gridStyle() const;
    void setGridStyle(Qt::PenStyle style);

    // While the grid paints, a cell that stands partly beyond the grid's
    // edge is drawn in the part that shows, so that its text is shortened
    // with a mark there rather than cut off where it reads as another value
    // ("40" as "4"); a column title likewise.
    QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;

    // A cell's text laid out in the font given as the grid measures it (as
    // it wraps at words, on a line no text fills), kept while the font
    // stays: the texts the grid measures are laid out once for measuring
    // and painting, and a text shown in many cells once for all of them.
    const QTextLayout& cellTextLayout(const QString& text, const QFont& font) const;

signals:
    void rowDoubleClicked(int row);

protected:
    // The width a column is laid out with before the grid fills its space:
    // the column's own width, or its field's display width in characters.
    int designedColumnWidth(int column) const;
    // Widens the last text column to the free space of the viewport (and
    // back to its designed width when the space shrinks).
    void fillLastColumn();
    // The columns' laid-out widths changed from code: the last text column
    // fills again from its new width.
    void rememberFillWidth();
    // Sets a width without it counting as the user's.
    void setColumnWidthQuietly(int column, int width);
    // What the texts of a column need, as sizeHintForColumn() measures it
    // (the rows in view where the header measures only those), without
    // laying out every cell through the style: a plain text cell is measured
    // as the style measures it, once for each distinct text; a cell with a
    // check box, or of a delegate other than QStyledItemDelegate itself or a
    // `PlainSizedDelegate`, goes through its delegate.
    int measuredColumnWidth(int column) const;
    // What a column's texts need where the grid fills its space; a grid that
    // keeps what it measured answers from there.
    virtual int neededColumnWidth(int column) const { return measuredColumnWidth(column); }
    // True while the grid itself sets widths (not the user's drag).
    bool isLayingOut() const { return m_filling; }
    // True while the source is being taken away: the columns stay as laid out.
    bool isSourceGoing() const { return m_sourceGoing; }
    void resizeEvent(QResizeEvent* event) override;
    // A grid laid out while hidden fits its texts when it comes on show.
    void showEvent(QShowEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A sideways scroll paints every cell again: one drawn at the edge moves
    // inwards.
    void scrollContentsBy(int dx, int dy) override;

private:
    // Draws the solid grid lines the table view leaves to the grid; false
    // where the view must draw them itself.
    bool paintGridLines(QPaintEvent* event);
    void applyWidths();
    void followDataset();

    void columnResized(int logical, int oldSize, int newSize);
    int fillColumn() const;
    void shareWidth();
    void fitRows();

    DatasetModel* m_model;
    QString m_fillField;
    int m_fillBase = -1;  // the fill column's width before it took the free space
    bool m_filling = false;
    bool m_sourceGoing = false;  // the source is being taken away
    bool m_following = false;
    bool m_readOnly = false;
    bool m_proportional = false;
    bool m_painting = false;
    Qt::PenStyle m_gridStyle = Qt::SolidLine;
    QAbstractItemDelegate* m_shownPart;
    QList<QMetaObject::Connection> m_conns;
    mutable QHash<QString, std::shared_ptr<QTextLayout>> m_layouts;
    mutable QFont m_layoutsFont;
};
