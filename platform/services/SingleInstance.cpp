#include "platform/services/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
SingleInstance* g_held = nullptr;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() {
    if (g_held == this)
        g_held = nullptr;
}

QString SingleInstance::serverName(const QString& name) {
    return name + QStringLiteral("-") + QString::number(::getuid());
}

bool SingleInstance::tryOwn() {
    if (m_server)
        return true;
    const QString socketName = serverName(m_name);
    // Ask first: listening with restricted access binds elsewhere and moves
    // the socket into place, which would silently replace a live holder's.
    QLocalSocket probe;
    probe.connectToServer(socketName);
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket file left by a process that died goes.
    QLocalServer::removeServer(socketName);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketName)) {
        // Nobody else runs; not being reachable must not stop this start.
        qWarning("Cannot listen on %s: %s", qPrintable(socketName),
                 qPrintable(server->errorString()));
        delete server;
        return true;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one known request is acted on; anything else is dropped.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                if (line == QByteArray::number(ActivateCode))
                    emit activationRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}

bool SingleInstance::notifyRunning(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QByteArray::number(ActivateCode) + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

SingleInstance* SingleInstance::held() {
    return g_held;
}

void SingleInstance::setHeld(SingleInstance* instance) {
    g_held = instance;
}
