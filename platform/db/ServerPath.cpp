#include "platform/db/ServerPath.h"

#include <QRegularExpression>

QString serverOfPath(const QString& path) {
    // A host name or IPv4 address, or an IPv6 address in brackets (whose
    // colons come before the one that ends the server part), then an
    // optional port number or service name after "/".
    static const QRegularExpression server(QStringLiteral(
        "^((?:[A-Za-z0-9][A-Za-z0-9._-]*|\\[[0-9A-Fa-f:.]+\\])(?:/[A-Za-z0-9_-]+)?):"));
    const QRegularExpressionMatch m = server.match(path);
    if (!m.hasMatch())
        return QString();
    const QString host = m.captured(1);
    // A single letter before the colon is a Windows drive, not a host.
    if (host.size() < 2)
        return QString();
    return host;
}

bool isServerPath(const QString& path) {
    return !serverOfPath(path).isEmpty();
}
