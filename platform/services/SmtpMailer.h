#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/io/RavloError.h"

// How to reach the outgoing mail server.
struct SmtpSettings {
    enum class Security { None, StartTls, Ssl };

    QString host;
    int port = 0;  // 0: 25 for None and StartTls, 465 for Ssl
    Security security = Security::StartTls;
    QString sender;    // the From address
    QString userName;  // empty: no login
    QString password;  // never logged or shown
    int timeoutSeconds = 60;

    // Parses "none", "starttls" or "ssl" (any case); anything else gives StartTls.
    static Security parseSecurity(const QString& text);
};

// One message: one recipient, subject, plain-text body and files.
struct MailMessage {
    QString recipient;
    QString subject;
    QString body;             // lines joined by "\r\n" or "\n"
    QStringList attachments;  // file paths
};

// A mail failure. connectFailed() tells a server that could not be reached or
// refused the login from one that refused or broke off the message.
class MailError : public RavloError {
public:
    MailError(const QString& message, bool connectFailed)
        : RavloError(message), m_connect(connectFailed) {}
    bool connectFailed() const { return m_connect; }

private:
    bool m_connect;
};

// Sends mail over SMTP. A message is built as MIME (text part in UTF-8 plus one
// base64 part per attachment) and handed to the server in one session.
class SmtpMailer {
public:
    explicit SmtpMailer(SmtpSettings settings);

    // Sends the message; attachment paths that name no readable file are left
    // out and returned. Throws MailError.
    QStringList send(const MailMessage& message) const;

    // The MIME text of a message with the given attachments (name, content);
    // exposed so that its shape can be checked without a server.
    static QByteArray buildMime(const QString& from, const QString& to, const QString& subject,
                                const QString& body,
                                const QList<QPair<QString, QByteArray>>& attachments);

    // An address fit for an SMTP envelope: one mailbox, no spaces, line
    // breaks, angle brackets or list separators.
    static bool isPlainAddress(const QString& address);

private:
    SmtpSettings m_settings;
};
