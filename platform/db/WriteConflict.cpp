#include "platform/db/WriteConflict.h"

#include <QRegularExpression>
#include <QThread>

#include "platform/db/Database.h"

namespace {
WriteConflicts::Handler& storedHandler() {
    static WriteConflicts::Handler h;
    return h;
}
QString& storedLockMessage() {
    static QString text = QStringLiteral("Another user is saving this record; try again.");
    return text;
}
QString& storedNaming() {
    static QString text;
    return text;
}

// Where an attachment works, as the monitoring tables tell it: the host's
// name with its address, or either alone.
QString workstationOf(const QVariantList& row) {
    const QString host = row.value(0).toString().trimmed();
    QString address = row.value(1).toString().trimmed();
    // Some servers give the port after the address.
    address = address.section(QLatin1Char('/'), 0, 0);
    if (host.isEmpty() || host == address)
        return address;
    return address.isEmpty() ? host : QStringLiteral("%1 (%2)").arg(host, address);
}

QString holderOf(Database& db, const DbError& error) {
    static const QRegularExpression number(
        QStringLiteral("concurrent transaction number is (\\d+)"));
    const QRegularExpressionMatch m = number.match(error.message());
    // The monitoring tables are a snapshot per transaction: read in one of
    // their own, never in the default one.
    Transaction tr(db);
    if (m.hasMatch()) {
        const auto rows = db.rows(
            QStringLiteral("SELECT a.MON$REMOTE_HOST, a.MON$REMOTE_ADDRESS FROM MON$TRANSACTIONS t "
                           "JOIN MON$ATTACHMENTS a ON a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID "
                           "WHERE t.MON$TRANSACTION_ID = :T AND "
                           "a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"),
            {{QStringLiteral("T"), m.captured(1).toLongLong()}}, &tr);
        if (!rows.isEmpty())
            return workstationOf(rows.first());
    }
    // The holder's transaction may have ended meanwhile: one other user is
    // still the one.
    QStringList places;
    for (const QVariantList& row :
         db.rows(QStringLiteral("SELECT MON$REMOTE_HOST, MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS "
                                "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                "COALESCE(MON$SYSTEM_FLAG, 0) = 0 AND "
                                "MON$REMOTE_ADDRESS IS NOT NULL"),
                 {}, &tr)) {
        const QString place = workstationOf(row);
        if (!place.isEmpty() && !places.contains(place))
            places << place;
    }
    return places.size() == 1 ? places.first() : QString();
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

void setLockMessage(const QString& text, const QString& naming) {
    storedLockMessage() = text;
    storedNaming() = naming;
}

QString lockMessage() {
    return storedLockMessage();
}

QString lockWords(Database& db, const DbError& error) {
    if (storedNaming().isEmpty() || !db.isOpen())
        return lockMessage();
    QString holder;
    try {
        holder = holderOf(db, error);
    } catch (const std::exception&) {
        // Without the right to read them, or with the server going: the
        // words without the place.
    }
    return holder.isEmpty() ? lockMessage() : storedNaming().arg(holder);
}

bool waitForLock(QElapsedTimer& since) {
    if (!since.isValid())
        since.start();
    if (since.elapsed() >= kLockWaitMs)
        return false;
    QThread::msleep(100);
    return true;
}

}  // namespace WriteConflicts
