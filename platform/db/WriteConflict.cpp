#include "platform/db/WriteConflict.h"

namespace {
WriteConflicts::Handler& storedHandler() {
    static WriteConflicts::Handler h;
    return h;
}
QString& storedLockMessage() {
    static QString text = QStringLiteral("Another user is saving this record; try again.");
    return text;
}
}  // namespace

namespace WriteConflicts {

QString message() {
    return QStringLiteral("This record was changed by another user since you opened it.");
}

void setHandler(Handler handler) {
    storedHandler() = std::move(handler);
}

const Handler& handler() {
    return storedHandler();
}

void setLockMessage(const QString& text) {
    storedLockMessage() = text;
}

QString lockMessage() {
    return storedLockMessage();
}

}  // namespace WriteConflicts
