/*
 * Builds the common parts of a list window: a row of buttons, a page with a read-only grid and an
 * optional memo, and the locate and first/last actions. Grid and memo share one data source, so
 * both show the same dataset. The free functions keep no state and work on the widgets or dataset
 * passed to them.
 */
#include "review/window/ListWindowLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/browse/TdlgLocate.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"

ListToolBar::ListToolBar(QWidget* window, QVBoxLayout* outer)
    : m_window(window), m_row(new QHBoxLayout) {
    m_row->setContentsMargins(4, 4, 4, 0);
    // The outer layout takes ownership of the row, while the buttons added to it later are
    // children of the window.
    outer->addLayout(m_row);
}

QToolButton* ListToolBar::tool(const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(m_window);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    m_row->addWidget(b);
    return b;
}

QPushButton* ListToolBar::button(const char* name, const QString& text) {
    auto* b = new QPushButton(text, m_window);
    b->setObjectName(QLatin1String(name));
    m_row->addWidget(b);
    return b;
}

// With a null memo pointer the page holds the grid alone, and memoName and memoField are not used.
// Otherwise *memo receives the new widget, which belongs to the splitter.
DbGrid* BuildListPage(QWidget* page, const char* gridName, DataSource* source, DbMemo** memo,
                      const char* memoName, const QString& memoField) {
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, page);
    auto* grid = new DbGrid(split);
    grid->setObjectName(QLatin1String(gridName));
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setDataSource(source);
    split->addWidget(grid);
    if (memo) {
        *memo = new DbMemo(split);
        (*memo)->setObjectName(QLatin1String(memoName));
        (*memo)->setReadOnly(true);
        (*memo)->setDataSource(source);
        (*memo)->setDataField(memoField);
        split->addWidget(*memo);
        // Stretch factors go by index, so they are set once both widgets are in the splitter: 0 is
        // the grid, 1 the memo.
        split->setStretchFactor(0, 4);
        split->setStretchFactor(1, 1);
    }
    l->addWidget(split);
    return grid;
}

void LocateInList(QWidget* owner, DbGrid* grid, const QString& field, bool findNext) {
    Dataset* list = grid ? grid->datasetModel()->dataset() : nullptr;
    if (!list || !list->isActive())
        return;
    // The dialog frees itself when it closes: never one on the stack.
    auto* dlg = new TdlgLocate(grid, field, owner);
    // Has to come before exec, which returns only when the dialog has closed.
    if (findNext)
        dlg->UseFindNext();
    dlg->exec();
}

void MoveToListEnd(Dataset* list, bool last) {
    if (!list || !list->isActive())
        return;
    if (last)
        list->last();
    else
        list->first();
}
