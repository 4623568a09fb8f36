#pragma once

#include <QList>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

// A top-level menu and its group index. When a child window's menus are merged
// into the main menu bar, a child menu replaces every main menu of the same
// group index; the others are placed in ascending order of group index.
struct MenuGroup {
    QMenu* menu = nullptr;
    int groupIndex = 0;
};

class MenuMerger {
public:
    explicit MenuMerger(QMenuBar* bar);

    void setMainMenus(const QList<MenuGroup>& menus);
    // Shows the main menus merged with childMenus (an earlier merge is undone).
    void merge(const QList<MenuGroup>& childMenus);
    void unmerge() { merge({}); }
    const QList<MenuGroup>& current() const { return m_current; }

    // The merge rule itself, in order of appearance.
    static QList<MenuGroup> merged(const QList<MenuGroup>& mainMenus,
                                   const QList<MenuGroup>& childMenus);

    // The menus a window offers for merging while it is the active MDI child.
    static void setWindowMenus(QWidget* window, const QList<MenuGroup>& menus);
    static QList<MenuGroup> windowMenus(const QWidget* window);

private:
    QPointer<QMenuBar> m_bar;
    QList<MenuGroup> m_main;
    QList<MenuGroup> m_current;
};
