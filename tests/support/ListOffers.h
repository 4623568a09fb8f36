#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>

#include "CommandWatch.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"

// What a list embedded in a window offers a user, one line each: the items
// of its pop-up menu, the buttons of its bars, what F2 to F5 on the grid
// bring up and what a double click on its first row brings up (see
// CommandWatch; dialogs are rejected, boxes answered No or Cancel, so
// nothing is stored). Lists are named by their object names.
namespace ListOffers {

// Brings the pages that hold w to the front, as the window's own page
// commands do.
inline void showPagesOf(QWidget* w) {
    for (QWidget* child = w; child && child->parentWidget(); child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

// The lists in the order of their names.
inline QList<TbaseRavloBrowse*> byName(QList<TbaseRavloBrowse*> lists) {
    std::sort(lists.begin(), lists.end(),
              [](const QObject* a, const QObject* b) { return a->objectName() < b->objectName(); });
    return lists;
}

inline QString texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && a->isEnabled())
            out << a->text().remove(u'&');
    return out.join(QStringLiteral(", "));
}

// What the command brings up, "nothing" when nothing does.
inline QString cameUp(QMdiArea* area, const std::function<void()>& command) {
    CommandWatch watch(area);
    const QStringList seen = watch.press(command);
    return seen.isEmpty() ? QStringLiteral("nothing") : seen.join(QStringLiteral(" | "));
}

inline QStringList offers(TbaseRavloBrowse* list, QWidget* mainWindow, QMdiArea* area) {
    const QString name = list->objectName();
    QStringList out;
    showPagesOf(list);
    auto* popup = list->findChild<QMenu*>(QStringLiteral("GridPopupMenu"));
    out << name + QStringLiteral(" menu: ") + (popup ? texts(popup->actions()) : QString());
    QStringList bars;
    for (QToolBar* bar : list->findChildren<QToolBar*>())
        if (bar->isVisibleTo(list))
            bars << texts(bar->actions());
    out << name + QStringLiteral(" buttons: ") + bars.join(QStringLiteral(" / "));
    TwwDBgridEx* grid = list->BrowseGrid;
    const auto focusGrid = [&] {
        QApplication::setActiveWindow(mainWindow);
        grid->setFocus();
        return QTest::qWaitFor([grid] { return grid->hasFocus(); }, 1000);
    };
    for (const auto& [key, caption] : QList<std::pair<Qt::Key, const char*>>{
             {Qt::Key_F2, "F2"}, {Qt::Key_F3, "F3"}, {Qt::Key_F4, "F4"}, {Qt::Key_F5, "F5"}}) {
        if (!focusGrid()) {
            out << name + QStringLiteral(" keys: the grid takes no focus");
            break;
        }
        out << name + u' ' + QLatin1String(caption) + QStringLiteral(": ") +
                   cameUp(area, [grid, key = key] { QTest::keyClick(grid, key); });
    }
    QString click = QStringLiteral("no row");
    if (grid->model()->rowCount() > 0) {
        focusGrid();
        int column = 0;
        while (column < grid->model()->columnCount() - 1 && grid->isColumnHidden(column)) ++column;
        const QModelIndex first = grid->model()->index(0, column);
        grid->scrollTo(first);
        const QPoint at = grid->visualRect(first).center();
        click = cameUp(
            area, [grid, at] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at); });
    }
    out << name + QStringLiteral(" double click: ") + click;
    return out;
}

}  // namespace ListOffers
