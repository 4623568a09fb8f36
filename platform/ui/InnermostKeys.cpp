#include "platform/ui/InnermostKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>

namespace {

// Whether action, added to holder (the focus widget or one of its parents),
// takes its key while the focus is on focus.
bool takesKeyThere(const QAction* action, const QWidget* holder, const QWidget* focus) {
    switch (action->shortcutContext()) {
        case Qt::WidgetShortcut:
            return holder == focus;
        case Qt::WidgetWithChildrenShortcut:
        case Qt::WindowShortcut:
        case Qt::ApplicationShortcut:
            return true;
    }
    return false;
}

// The command an ambiguous key runs: the enabled command on that key of the
// window nearest the focus, when that window alone has one; null otherwise.
QAction* innermostCommand(const QKeySequence& key) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    QHash<QAction*, int> depthOf;
    int depth = 0;
    for (QWidget* holder = focus; holder; holder = holder->parentWidget(), ++depth) {
        for (QAction* a : holder->actions())
            if (a->isEnabled() && a->isVisible() && a->shortcuts().contains(key) &&
                takesKeyThere(a, holder, focus) && !depthOf.contains(a))
                depthOf.insert(a, depth);
        if (holder->isWindow())
            break;
    }
    QAction* nearest = nullptr;
    int nearestDepth = -1;
    bool alone = false;
    for (auto it = depthOf.cbegin(); it != depthOf.cend(); ++it) {
        if (!nearest || it.value() < nearestDepth) {
            nearest = it.key();
            nearestDepth = it.value();
            alone = true;
        } else if (it.value() == nearestDepth) {
            alone = false;
        }
    }
    return alone && depthOf.size() > 1 ? nearest : nullptr;
}

class InnermostKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return QObject::eventFilter(watched, event);
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous())
            return false;
        QAction* command = innermostCommand(shortcut->key());
        if (!command)
            return false;
        // Qt sends an ambiguous key to one of its claimants; the one of the
        // innermost window runs instead, once.
        command->trigger();
        return true;
    }
};

}  // namespace

void ResolveKeysByInnermostWindow() {
    static QPointer<QObject> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || (installed && installed->parent() == app))
        return;
    installed = new InnermostKeys(app);
    app->installEventFilter(installed);
}
