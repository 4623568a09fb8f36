/*
 * Keeps the table of command handlers, its change notifier and the shell hooks in function-local
 * statics made on first use, so registration works even during the static initialisation of other
 * files.
 */
#include "app/shell/CommandRegistry.h"

#include <QHash>

namespace {

QHash<QString, CommandRegistry::Handler>& handlers() {
    static QHash<QString, CommandRegistry::Handler> h;
    return h;
}

}  // namespace

namespace CommandRegistry {

Notifier* notifier() {
    static Notifier* n = new Notifier;
    return n;
}

// An empty handler counts as removal, so hasCommand is true only for a handler that can be called.
// Replacing an existing handler also emits changed.
void registerCommand(const QString& actionName, Handler handler) {
    if (!handler) {
        unregisterCommand(actionName);
        return;
    }
    handlers().insert(actionName, std::move(handler));
    emit notifier()->changed();
}

void unregisterCommand(const QString& actionName) {
    if (handlers().remove(actionName) > 0)
        emit notifier()->changed();
}

bool hasCommand(const QString& actionName) {
    return handlers().contains(actionName);
}

QStringList registeredCommands() {
    QStringList names = handlers().keys();
    // QHash keeps no fixed order; sorting makes the list repeatable.
    names.sort();
    return names;
}

bool runCommand(const QString& actionName) {
    const auto it = handlers().constFind(actionName);
    if (it == handlers().constEnd())
        return false;
    // A copy: the handler may replace its own registration while it runs.
    const Handler h = it.value();
    h();
    return true;
}

void clear() {
    if (handlers().isEmpty())
        return;
    handlers().clear();
    emit notifier()->changed();
}

}  // namespace CommandRegistry

ShellHooks& shellHooks() {
    static ShellHooks hooks;
    return hooks;
}
