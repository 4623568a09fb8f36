#include "platform/ui/InnermostKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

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

// The enabled commands on keys that reach focus, each with the depth of the
// window it belongs to (0: the focus widget itself, 1: its parent, ...).
QHash<QAction*, int> commandsAt(QWidget* focus) {
    QHash<QAction*, int> depthOf;
    int depth = 0;
    for (QWidget* holder = focus; holder; holder = holder->parentWidget(), ++depth) {
        for (QAction* a : holder->actions())
            if (a->isEnabled() && a->isVisible() && !a->shortcuts().isEmpty() &&
                takesKeyThere(a, holder, focus) && !depthOf.contains(a))
                depthOf.insert(a, depth);
        if (holder->isWindow())
            break;
    }
    return depthOf;
}

// The command an ambiguous key runs: the enabled command on that key of the
// window nearest the focus, when that window alone has one; null otherwise.
QAction* innermostCommand(const QKeySequence& key) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    QAction* nearest = nullptr;
    int nearestDepth = -1, claimants = 0;
    bool alone = false;
    const QHash<QAction*, int> depthOf = commandsAt(focus);
    for (auto it = depthOf.cbegin(); it != depthOf.cend(); ++it) {
        if (!it.key()->shortcuts().contains(key))
            continue;
        ++claimants;
        if (!nearest || it.value() < nearestDepth) {
            nearest = it.key();
            nearestDepth = it.value();
            alone = true;
        } else if (it.value() == nearestDepth) {
            alone = false;
        }
    }
    return alone && claimants > 1 ? nearest : nullptr;
}

// A control the user types text into: it keeps the editing keys.
bool typesText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

bool isEditKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) ||
           key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Undo);
}

class InnermostKeys : public QObject {
public:
    explicit InnermostKeys(QApplication* app) : QObject(app) {
        connect(app, &QApplication::focusChanged, this, [this] { lendKeys(); });
    }
    ~InnermostKeys() override { giveBack(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride)
            return leaveToCommand(watched, static_cast<QKeyEvent*>(event));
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

private:
    // A text field keeps cut, copy, paste and undo and the keys it types
    // with; any other key a command of its windows names runs that command
    // (the field's own meaning of it, Ctrl+A's select all, gives way).
    static bool leaveToCommand(QObject* watched, QKeyEvent* key) {
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || focus != QApplication::focusWidget() || !typesText(focus) || isEditKey(*key))
            return false;
        // Keys without Ctrl, Alt or Meta type or move the caret, bar Esc and
        // the function keys.
        const bool typed =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            key->key() != Qt::Key_Escape && (key->key() < Qt::Key_F1 || key->key() > Qt::Key_F35);
        if (typed)
            return false;
        const QKeySequence pressed(key->keyCombination());
        const QHash<QAction*, int> commands = commandsAt(focus);
        for (auto it = commands.cbegin(); it != commands.cend(); ++it)
            if (it.key()->shortcuts().contains(pressed)) {
                // Not claimed by the field: the command's shortcut runs.
                key->ignore();
                return true;
            }
        return false;
    }

    // Where the focus is, a key claimed by commands of the window holding
    // it and of windows around that one is the innermost window's: the
    // others lend it while the focus stays, so one command claims it.
    void lendKeys() {
        giveBack();
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return;
        const QHash<QAction*, int> depthOf = commandsAt(focus);
        QHash<QKeySequence, QList<QAction*>> claimants;
        for (auto it = depthOf.cbegin(); it != depthOf.cend(); ++it)
            for (const QKeySequence& k : it.key()->shortcuts())
                if (!claimants[k].contains(it.key()))
                    claimants[k] << it.key();
        for (auto it = claimants.cbegin(); it != claimants.cend(); ++it) {
            if (it.value().size() < 2)
                continue;
            QAction* nearest = nullptr;
            bool alone = false;
            for (QAction* a : it.value()) {
                if (!nearest || depthOf.value(a) < depthOf.value(nearest)) {
                    nearest = a;
                    alone = true;
                } else if (depthOf.value(a) == depthOf.value(nearest)) {
                    alone = false;
                }
            }
            // Two commands of one window on one key stay ambiguous.
            if (!alone)
                continue;
            for (QAction* a : it.value())
                if (a != nearest)
                    lend(a, it.key());
            // Should the command keeping the key go (disabled, hidden), the
            // others take it back.
            connect(nearest, &QAction::changed, this, &InnermostKeys::relend, Qt::UniqueConnection);
            m_keepers << nearest;
        }
    }

    void lend(QAction* a, const QKeySequence& key) {
        auto it = std::find_if(m_lent.begin(), m_lent.end(),
                               [a](const Lent& l) { return l.action == a; });
        if (it == m_lent.end())
            m_lent << Lent{a, a->shortcuts()};
        QList<QKeySequence> keys = a->shortcuts();
        keys.removeAll(key);
        const QScopedValueRollback<bool> mine(m_changing, true);
        a->setShortcuts(keys);
    }

    void giveBack() {
        const QScopedValueRollback<bool> mine(m_changing, true);
        for (const Lent& l : std::exchange(m_lent, {}))
            if (l.action)
                l.action->setShortcuts(l.keys);
        for (const QPointer<QAction>& a : std::exchange(m_keepers, {}))
            if (a)
                disconnect(a, &QAction::changed, this, &InnermostKeys::relend);
    }

    void relend() {
        if (m_pending || m_changing)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            lendKeys();
        });
    }

    struct Lent {
        QPointer<QAction> action;
        QList<QKeySequence> keys;  // all it had
    };
    QList<Lent> m_lent;
    QList<QPointer<QAction>> m_keepers;
    bool m_pending = false;
    bool m_changing = false;
};

}  // namespace

void ResolveKeysByInnermostWindow() {
    static QPointer<QObject> installed;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || (installed && installed->parent() == app))
        return;
    installed = new InnermostKeys(app);
    app->installEventFilter(installed);
}
