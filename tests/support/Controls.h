#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

// Reaching a window's controls the way a user does: by the name the control
// carries, not through the window's header. A missing or mistyped name fails
// the test where it is asked for, naming the window and the control, instead
// of a null pointer crashing later.
namespace Controls {

// The names of a window's controls of type T (for the failure message).
template <typename T>
QStringList namesOf(const QObject* window) {
    QStringList names;
    for (T* c : window->findChildren<T*>())
        if (!c->objectName().isEmpty())
            names << c->objectName();
    names.sort();
    return names;
}

// The control of type T named `name` inside `window`, or a failed check.
// Use through the NAMED macro below, which returns from the test on failure;
// a helper that calls it directly checks for null itself.
template <typename T>
T* find(const QObject* window, const QString& name, const char* file, int line) {
    T* c = window ? window->findChild<T*>(name) : nullptr;
    if (!c) {
        const QString what = window
                                 ? QString("%1 has no %2 named \"%3\" (it has: %4)")
                                       .arg(QString::fromLatin1(window->metaObject()->className()),
                                            QString::fromLatin1(T::staticMetaObject.className()),
                                            name, namesOf<T>(window).join(", "))
                                 : QString("no window to look for \"%1\" in").arg(name);
        QTest::qFail(what.toUtf8().constData(), file, line);
    }
    return c;
}

// Runs the window's command `name` as its menu item or side-bar link does:
// triggers the action of that name (a missing one fails the test).
inline void trigger(const QObject* window, const QString& name, const char* file, int line) {
    if (QAction* a = find<QAction>(window, name, file, line))
        a->trigger();
}

// The object name of the page the stacked widget `pages` of `window` shows
// (empty when there is none).
inline QString shownPage(const QObject* window, const QString& pages) {
    auto* stack = window ? window->findChild<QStackedWidget*>(pages) : nullptr;
    return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
}

// Types `text` into a line edit (or a control holding one) as a user does:
// select what is there, type over it.
inline void typeInto(QWidget* control, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        edit = control->findChild<QLineEdit*>();
    QWidget* target = edit ? static_cast<QWidget*>(edit) : control;
    target->setFocus(Qt::OtherFocusReason);
    if (edit)
        edit->selectAll();
    QTest::keyClicks(target, text);
}

// Leaves the control as a user does with Tab: the focus moves on, and what
// the control does when it is left runs. False (nothing pressed) when the
// control does not hold the focus (the window is not active, or the test did
// not type into it first).
inline bool tabAway(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused)))
        return false;
    QTest::keyClick(focused, Qt::Key_Tab);
    return true;
}

// Picks a row of a combo box's list as a user does: opens the list, moves to
// the row and presses Enter, so that the box reports the row activated.
// False when the list does not open.
inline bool choose(QComboBox* box, int row) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    list->setCurrentIndex(list->model()->index(row, box->modelColumn(), box->rootModelIndex()));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}

// Clicks `control` with the mouse where a user aims: the indicator of a
// check box or radio button (whose click area is the box and its caption,
// not the whole width a layout gives it), the middle of anything else. A
// disabled control takes no click, as on screen.
inline void click(QWidget* control) {
    const bool indicator =
        qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
    const QPoint at = indicator ? QPoint(6, control->height() / 2) : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

// Ticks or clears a check box by clicking it when it is not as wanted.
inline void check(QAbstractButton* box, bool ticked) {
    if (box->isChecked() != ticked)
        click(box);
}

// Shows `page` of `pages` by clicking its tab, as a user switches pages.
inline void showPage(QTabWidget* pages, QWidget* page) {
    const int i = pages->indexOf(page);
    if (i < 0)
        return;
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
}

// The first item of `tree` without children whose first column reads `text`
// (a leaf: a report under its category, not the category), or null.
inline QTreeWidgetItem* leaf(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Clicks `item` of `tree` as a user does: its parents opened, scrolled into
// view. Returns whether the click made it the current item (false for none).
inline bool clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    if (!tree || !item)
        return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(item).center());
    return tree->currentItem() == item;
}

// A control's name from a literal or from a QString made at run time (rows of
// numbered controls), for NAMED.
inline QString asName(const char* text) {
    return QString::fromUtf8(text);
}
inline QString asName(const QString& text) {
    return text;
}

}  // namespace Controls

// NAMED(x, T, window, "name"): declares `T* x`, the control, at a test
// function's top level; the test ends there, failed, when it is missing. The
// name may also be a QString (e.g. QStringLiteral("rg%1").arg(n)).
#define NAMED(var, T, window, controlName)                                                   \
    T* var = Controls::find<T>((window), Controls::asName(controlName), __FILE__, __LINE__); \
    if (!var)                                                                                \
    return

// ---- grids: titles and rows clicked as a user does
#include <QHeaderView>
#include <QTableView>

namespace Controls {

// Clicks the title of the grid's column `column` (a title that sorts sorts).
// False when the grid shows no such column.
inline bool clickTitle(QTableView* grid, int column) {
    QHeaderView* header = grid ? grid->horizontalHeader() : nullptr;
    if (!header || column < 0 || column >= header->count() || header->isSectionHidden(column))
        return false;
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Double-clicks row `row` of the grid (in its first column shown), scrolled
// into view. False when the grid has no such row.
inline bool doubleClickRow(QTableView* grid, int row) {
    int column = 0;
    while (grid && column < grid->horizontalHeader()->count() && grid->isColumnHidden(column))
        ++column;
    const QModelIndex at =
        grid && grid->model() ? grid->model()->index(row, column) : QModelIndex();
    if (!at.isValid())
        return false;
    grid->scrollTo(at);
    // A user's double click presses first (which makes the row current); the
    // test library's double click is the second click's event alone.
    const QPoint centre = grid->visualRect(at).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

}  // namespace Controls

#include <QStyle>
#include <QStyleOptionViewItem>

namespace Controls {

// Clicks the check box a cell of `view` draws (a column of ticks) on its
// indicator, where a user aims to tick it.
inline void clickCheck(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

}  // namespace Controls
