#pragma once

#include <QStringList>
#include <functional>

#include "platform/services/SmtpMailer.h"

// Sends one e-mail at a time (recipient, subject, body lines, attached files)
// through the SMTP server of the "Email" section of "Ravlo.ini":
//   SmtpHost, SmtpPort, SmtpSecurity (None, StartTLS, SSL; default StartTLS),
//   SmtpUserID and SmtpPassword (only when the server wants a login),
//   Sender (the From address), SmtpTimeout (seconds, default 60),
//   SupportAddress (the support mailbox) and SupportNotice (the line that tells
//   users how to reach the support team).
class TEmailServices {
public:
    TEmailServices();

    QString MailSubject;
    QString MailRecipient;
    QStringList MailBody;         // callers fill it; left as it is by Send
    QStringList MailAttachments;  // callers fill it; emptied by every Send

    void SetRecipient(const QString& address) { MailRecipient = address; }
    void SetSubject(const QString& text) { MailSubject = text; }

    // Sends the message. When the server cannot be reached (or refuses the
    // login) the user is told and false is returned; any other failure is
    // thrown as MailError. Attachments that name no file are left out and the
    // user is told which. MailAttachments is emptied in every case.
    bool Send();

    // Shows a message to the user; tests replace it.
    std::function<void(const QString& title, const QString& text)> Notify;

    static SmtpSettings ReadSettings();
    static QString SupportAddress();
    static QString SupportNotice();
};

// The global mail service, made on first use.
TEmailServices& EmailServices();
