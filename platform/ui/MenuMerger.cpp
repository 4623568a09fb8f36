#include "platform/ui/MenuMerger.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <algorithm>

namespace {

// Kept on the window as a dynamic property so that windows of any folder can
// offer menus without knowing the main window.
const char* const kMenusProperty = "ravloMergeMenus";

}  // namespace

struct WindowMenus {
    QList<QPointer<QMenu>> menus;
    QList<int> groups;
};
Q_DECLARE_METATYPE(WindowMenus)

MenuMerger::MenuMerger(QMenuBar* bar) : m_bar(bar) {}

void MenuMerger::setMainMenus(const QList<MenuGroup>& menus) {
    m_main = menus;
    merge({});
}

QList<MenuGroup> MenuMerger::merged(const QList<MenuGroup>& mainMenus,
                                    const QList<MenuGroup>& childMenus) {
    QList<MenuGroup> out;
    for (const MenuGroup& m : mainMenus) {
        const bool replaced =
            std::any_of(childMenus.begin(), childMenus.end(),
                        [&](const MenuGroup& c) { return c.groupIndex == m.groupIndex; });
        if (!replaced)
            out.append(m);
    }
    for (const MenuGroup& c : childMenus) {
        // After every menu of a lower or equal index, keeping the child's order.
        auto pos = std::find_if(out.begin(), out.end(),
                                [&](const MenuGroup& m) { return m.groupIndex > c.groupIndex; });
        out.insert(pos, c);
    }
    return out;
}

void MenuMerger::merge(const QList<MenuGroup>& childMenus) {
    m_current = merged(m_main, childMenus);
    if (!m_bar)
        return;
    for (QAction* a : m_bar->actions()) m_bar->removeAction(a);
    for (const MenuGroup& m : m_current)
        if (m.menu)
            m_bar->addAction(m.menu->menuAction());
}

void MenuMerger::setWindowMenus(QWidget* window, const QList<MenuGroup>& menus) {
    if (!window)
        return;
    WindowMenus wm;
    for (const MenuGroup& m : menus) {
        wm.menus.append(m.menu);
        wm.groups.append(m.groupIndex);
    }
    window->setProperty(kMenusProperty, QVariant::fromValue(wm));
}

QList<MenuGroup> MenuMerger::windowMenus(const QWidget* window) {
    QList<MenuGroup> out;
    if (!window)
        return out;
    const QVariant v = window->property(kMenusProperty);
    if (!v.canConvert<WindowMenus>())
        return out;
    const WindowMenus wm = v.value<WindowMenus>();
    for (int i = 0; i < wm.menus.size(); ++i)
        if (wm.menus[i])
            out.append({wm.menus[i].data(), wm.groups[i]});
    return out;
}
