#include "app/browse/TwwDBgridEx.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

TwwDBgridEx::TwwDBgridEx(QWidget* parent) : DbGrid(parent) {
    setReadOnly(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(true);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    // What a column's texts need is measured on the rows in view, not on
    // every row read: a list of thousands of rows opens in the time of its
    // select, and its widths are those of what the user sees.
    horizontalHeader()->setResizeContentsPrecision(0);

    QPalette pal = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, pal.color(QPalette::ToolTipBase));
        pal.setColor(group, QPalette::Text, Qt::black);
        pal.setColor(group, QPalette::Highlight, QColor(0, 128, 128));  // teal
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(pal);

    // What the texts need is measured again only when the rows or columns
    // changed (first, before the handlers below fit the columns).
    const auto forgetNeeded = [this] { m_needed.clear(); };
    DatasetModel* m = datasetModel();
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, forgetNeeded);
    connect(m, &QAbstractItemModel::modelReset, this, forgetNeeded);
    connect(m, &QAbstractItemModel::rowsInserted, this, forgetNeeded);
    connect(m, &QAbstractItemModel::rowsRemoved, this, forgetNeeded);
    connect(m, &QAbstractItemModel::rowsMoved, this, forgetNeeded);
    connect(m, &QAbstractItemModel::columnsInserted, this, forgetNeeded);
    connect(m, &QAbstractItemModel::columnsRemoved, this, forgetNeeded);
    connect(m, &QAbstractItemModel::dataChanged, this, forgetNeeded);
    connect(m, &QAbstractItemModel::layoutChanged, this, forgetNeeded);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setMinimumSectionSize(10);
    setTitleColor(Qt::white);
    // A title is a button that sorts, not a column selector.
    disconnect(header, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(header, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    header->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        const QString f = fieldOfColumn(logical);
        if (!f.isEmpty())
            emit titleButtonClicked(f);
    });
    connect(header, &QHeaderView::sectionResized, this, &TwwDBgridEx::sectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &TwwDBgridEx::sectionMoved);

    // DbGrid applies the columns' own widths on every reset; the widths the
    // user gave (or the layout loaded) are put back afterwards. A source
    // taken away (a list closing) leaves the columns as they are.
    connect(datasetModel(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_applying = true; });
    connect(datasetModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (!isSourceGoing())
            restoreWidths();
        m_applying = false;
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TwwDBgridEx::rowSelectionChanged);
    // The texts shown decide what the columns need.
    const auto refit = [this] {
        if (m_autosize && !m_applying)
            fitColumns();
    };
    connect(datasetModel(), &QAbstractItemModel::rowsInserted, this, refit);
    connect(datasetModel(), &QAbstractItemModel::rowsRemoved, this, refit);
    connect(datasetModel(), &QAbstractItemModel::dataChanged, this, refit);
    setProportionalColumns(true);
}

void TwwDBgridEx::setTitleColor(const QColor& colour) {
    const QPalette pal = palette();
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { color: %1; background: %2; border: 1px solid %3; "
                       "padding: 2px; }")
            .arg(colour.name(), pal.color(QPalette::Dark).name(), pal.color(QPalette::Mid).name()));
}

QString TwwDBgridEx::fieldOfColumn(int column) const {
    const QList<DbGridColumn> cols = datasetModel()->columns();
    return column >= 0 && column < cols.size() ? cols[column].fieldName : QString();
}

bool TwwDBgridEx::hasColumnFor(const QString& fieldName) const {
    return datasetModel()->columnOf(fieldName) >= 0;
}

int TwwDBgridEx::GetColumnWidth(const QString& fieldName) const {
    // The width given to the column (by the layout, the user or the code),
    // not what the grid made of it to fill its space or fit the title.
    const auto it = m_widths.constFind(fieldName.toUpper());
    if (it != m_widths.constEnd() && hasColumnFor(fieldName))
        return *it;
    return fieldColumnWidth(fieldName);
}

void TwwDBgridEx::SetColumnWidth(const QString& fieldName, int width) {
    m_widths.insert(fieldName.toUpper(), width);
    m_applying = true;
    setFieldColumnWidth(fieldName, width);
    m_applying = false;
    if (m_autosize)
        fitColumns();
    else
        fillLastColumn();
}

void TwwDBgridEx::setGridColumns(const QList<DbGridColumn>& columns) {
    const int zero = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const DbGridColumn& c : columns) {
        int w = c.width;
        if (w <= 0) {
            const Dataset* ds = datasetModel()->dataset();
            const Field* f = ds ? ds->findField(c.fieldName) : nullptr;
            w = (f ? f->displayWidth() : 10) * zero + 4;
        }
        m_widths.insert(c.fieldName.toUpper(), w);
    }
    m_ownColumns = !columns.isEmpty();
    setColumns(columns);
}

void TwwDBgridEx::restoreWidths() {
    m_pendingFit = PendingFit::None;
    const QList<DbGridColumn> cols = datasetModel()->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const auto it = m_widths.constFind(cols[i].fieldName.toUpper());
        const int w = it != m_widths.constEnd() ? *it : columnWidth(i);
        setColumnWidthQuietly(i, std::max(w, minimumColumnWidth(i)));
    }
    if (m_autosize)
        fitColumns();
    if (m_pendingFit != PendingFit::None)
        m_pendingFit = PendingFit::Widths;
    rememberFillWidth();
    fillLastColumn();
}

void TwwDBgridEx::setProportionalColumns(bool on) {
    m_autosize = on;
    // Columns never shrink below their titles, so even proportional columns
    // may need the scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_applying = true;
    restoreWidths();
    m_applying = false;
}

QList<int> TwwDBgridEx::ProportionalWidths(const QList<int>& wanted, const QList<int>& minimum,
                                           int available) {
    const int n = int(wanted.size());
    QList<int> out = minimum;
    if (n == 0 || available <= 0)
        return out;
    // Columns whose share would fall below their minimum keep the minimum;
    // the others share what is left in proportion to their wanted widths.
    QList<bool> fixed(n, false);
    for (;;) {
        qint64 share = available, total = 0;
        for (int i = 0; i < n; ++i) {
            if (fixed[i])
                share -= minimum[i];
            else
                total += std::max(1, wanted[i]);
        }
        if (total == 0 || share <= 0)
            return out;
        bool changed = false;
        for (int i = 0; i < n; ++i)
            if (!fixed[i] && std::max(1, wanted[i]) * share / total < minimum[i]) {
                fixed[i] = true;
                changed = true;
            }
        if (changed)
            continue;
        int used = 0, last = -1;
        for (int i = 0; i < n; ++i) {
            if (fixed[i]) {
                used += minimum[i];
                continue;
            }
            out[i] = int(std::max(1, wanted[i]) * share / total);
            used += out[i];
            last = i;
        }
        if (last >= 0)
            out[last] += std::max(0, available - used);
        return out;
    }
}

QList<int> TwwDBgridEx::FittedMinimums(const QList<int>& designed, const QList<int>& needed,
                                       int available) {
    qint64 wholeSum = 0, neededSum = 0;
    QList<int> whole;
    for (int i = 0; i < designed.size(); ++i) {
        whole << std::max(designed[i], needed.value(i));
        wholeSum += whole[i];
        neededSum += needed.value(i);
    }
    if (wholeSum <= available)
        return whole;
    if (neededSum > available)
        return designed;
    // What the needs leave of the room, shared in proportion to each
    // column's designed room beyond its need.
    const qint64 spare = available - neededSum, beyond = wholeSum - neededSum;
    QList<int> out;
    for (int i = 0; i < whole.size(); ++i)
        out << needed.value(i) + int((whole[i] - needed.value(i)) * spare / beyond);
    return out;
}

void TwwDBgridEx::fitColumns() {
    const QList<DbGridColumn> cols = datasetModel()->columns();
    if (cols.isEmpty())
        return;
    if (!isVisible() || m_holdFits) {
        m_pendingFit = PendingFit::Columns;
        return;
    }
    QList<int> wanted, designed, needed;
    for (int i = 0; i < cols.size(); ++i) {
        wanted << std::max(1, m_widths.value(cols[i].fieldName.toUpper(), columnWidth(i)));
        designed << minimumColumnWidth(i);
        needed << std::max(horizontalHeader()->sectionSizeHint(i), neededColumnWidth(i));
    }
    const int avail = viewport()->width();
    if (avail <= 0)
        return;
    const QList<int> widths =
        ProportionalWidths(wanted, FittedMinimums(designed, needed, avail), avail);
    const bool was = m_applying;
    m_applying = true;
    for (int i = 0; i < cols.size(); ++i) setColumnWidthQuietly(i, widths[i]);
    rememberFillWidth();
    m_applying = was;
}

int TwwDBgridEx::neededColumnWidth(int column) const {
    // Measured on the rows in view, kept while the rows stay as they are:
    // a list's widths do not change as it is scrolled or resized.
    const int n = datasetModel()->columnCount();
    if (m_needed.size() != n || m_neededGrid != showGrid()) {
        m_needed = QList<int>(n, -1);
        m_neededGrid = showGrid();
    }
    if (column < 0 || column >= n)
        return measuredColumnWidth(column);
    if (m_needed[column] < 0)
        m_needed[column] = measuredColumnWidth(column);
    return m_needed[column];
}

void TwwDBgridEx::sectionResized(int logical, int, int newSize) {
    if (m_applying || isLayingOut())
        return;
    const QString f = fieldOfColumn(logical).toUpper();
    if (f.isEmpty())
        return;
    if (!m_autosize) {
        m_widths.insert(f, newSize);
        return;
    }
    // The dragged column takes its new share; the others keep their proportions.
    qint64 total = 0;
    const QList<DbGridColumn> cols = datasetModel()->columns();
    for (int i = 0; i < cols.size(); ++i)
        total += std::max(1, m_widths.value(cols[i].fieldName.toUpper(), columnWidth(i)));
    const int avail = std::max(1, viewport()->width());
    m_widths.insert(f, std::max(1, int(newSize * total / avail)));
    QTimer::singleShot(0, this, [this] {
        if (m_autosize)
            fitColumns();
    });
}

void TwwDBgridEx::sectionMoved(int, int from, int to) {
    // The header's own move is undone and the columns are set in the new
    // order, so that the grid's column list is always the order shown.
    QHeaderView* header = horizontalHeader();
    header->blockSignals(true);
    header->moveSection(to, from);
    header->blockSignals(false);
    QList<DbGridColumn> cols = columns();
    if (from < 0 || to < 0 || from >= cols.size() || to >= cols.size())
        return;
    cols.move(from, to);
    setGridColumns(cols);
    emit columnMoved(from, to);
}

void TwwDBgridEx::setSortMark(const QString& fieldName, int direction) {
    QHeaderView* header = horizontalHeader();
    const int col = datasetModel()->columnOf(fieldName);
    if (direction == 0 || col < 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    const bool widen = !header->isSortIndicatorShown();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(col, direction == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The titles now make room for the mark.
    if (widen) {
        m_applying = true;
        restoreWidths();
        m_applying = false;
    }
}

QList<int> TwwDBgridEx::selectedRowNumbers() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TwwDBgridEx::selectedCount() const {
    return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
}

void TwwDBgridEx::selectRowNumber(int row) {
    if (row < 0 || row >= model()->rowCount() || model()->columnCount() == 0)
        return;
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TwwDBgridEx::unselectAll() {
    if (selectionModel())
        selectionModel()->clearSelection();
}

QItemSelectionModel::SelectionFlags TwwDBgridEx::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    if (!event)
        return QItemSelectionModel::NoUpdate;
    return DbGrid::selectionCommand(index, event);
}

bool TwwDBgridEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == horizontalHeader() || watched == horizontalHeader()->viewport()))
        emit mousePressed(true);
    return DbGrid::eventFilter(watched, event);
}

void TwwDBgridEx::mousePressEvent(QMouseEvent* event) {
    DbGrid::mousePressEvent(event);
    emit mousePressed(false);
}

void TwwDBgridEx::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        emit enterPressed();
        return;
    }
    DbGrid::keyPressEvent(event);
    emit keyPressed();
}

void TwwDBgridEx::showEvent(QShowEvent* event) {
    DbGrid::showEvent(event);
    if (!m_holdFits)
        doPendingFit();
}

void TwwDBgridEx::holdFits(bool hold) {
    m_holdFits = hold;
    if (!hold && isVisible())
        doPendingFit();
}

void TwwDBgridEx::doPendingFit() {
    const PendingFit pending = m_pendingFit;
    m_pendingFit = PendingFit::None;
    if (pending == PendingFit::None || !m_autosize)
        return;
    const bool was = m_applying;
    m_applying = true;
    if (pending == PendingFit::Widths)
        restoreWidths();
    else
        fitColumns();
    m_applying = was;
}

void TwwDBgridEx::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_needed.clear();
    DbGrid::changeEvent(event);
}

void TwwDBgridEx::resizeEvent(QResizeEvent* event) {
    if (m_autosize) {
        QTableView::resizeEvent(event);
        fitColumns();
        return;
    }
    DbGrid::resizeEvent(event);
}
