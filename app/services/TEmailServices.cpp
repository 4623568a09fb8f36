/*
 * Sends one message built from the public Mail fields, using the [Email] settings of the program's
 * ini file. Send reads the settings, checks that a host and a plausible sender are present, passes
 * the message to SmtpMailer and reports problems through Notify. EmailServices hands out one
 * shared instance, so its fields carry over from one caller to the next.
 */
#include "app/services/TEmailServices.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/WaitCursor.h"

namespace {

const QString kSection = QStringLiteral("Email");

IniFile settingsFile() {
    return IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
}

// A setting the mail cannot go without, named with where to set it; empty
// when the settings will do.
QString MissingSetting(const SmtpSettings& s) {
    const auto where = [](const char* key, const char* example, const char* what) {
        return QStringLiteral(
                   "Set %1 in the [Email] section of \"Ravlo.ini\" (%2) to %3, for "
                   "example %1=%4.")
            .arg(QLatin1String(key),
                 QDir::toNativeSeparators(ProgramFolder::file(QStringLiteral("Ravlo.ini"))),
                 QLatin1String(what), QLatin1String(example));
    };
    // Only the first problem found is reported, the host before the sender. User name and password
    // are not checked here.
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("No mail server is set.\r") +
               where("SmtpHost", "mail.example.org", "the name of your mail server");
    if (!SmtpMailer::isPlainAddress(s.sender))
        return QStringLiteral("The sender address \"%1\" is not valid.\r").arg(s.sender) +
               where("Sender", "ravlo@example.org", "the address the messages come from");
    return {};
}

}  // namespace

TEmailServices::TEmailServices() {
    // Notify can be replaced, or emptied to show nothing; Send tests it before each call.
    Notify = [](const QString& title, const QString& text) {
        QMessageBox::warning(QApplication::activeWindow(), title, text);
    };
}

SmtpSettings TEmailServices::ReadSettings() {
    const IniFile ini = settingsFile();
    SmtpSettings s;
    s.host = ini.readString(kSection, QStringLiteral("SmtpHost"));
    s.port = ini.readInteger(kSection, QStringLiteral("SmtpPort"), 0);
    s.security =
        SmtpSettings::parseSecurity(ini.readString(kSection, QStringLiteral("SmtpSecurity")));
    s.sender = ini.readString(kSection, QStringLiteral("Sender"));
    s.userName = ini.readString(kSection, QStringLiteral("SmtpUserID"));
    s.password = ini.readString(kSection, QStringLiteral("SmtpPassword"));
    // A missing timeout gives 60 seconds; zero or a negative number is raised to 1.
    s.timeoutSeconds = qMax(1, ini.readInteger(kSection, QStringLiteral("SmtpTimeout"), 60));
    return s;
}

QString TEmailServices::SupportAddress() {
    return settingsFile().readString(kSection, QStringLiteral("SupportAddress"));
}

QString TEmailServices::SupportNotice() {
    return settingsFile().readString(
        kSection, QStringLiteral("SupportNotice"),
        QStringLiteral("Please contact the Ravlo support team of your agency."));
}

// Returns false when the settings will not do or the connection fails, after telling Notify. Other
// mail errors are thrown on to the caller, who must be ready to catch them.
bool TEmailServices::Send() {
    MailMessage m;
    m.recipient = MailRecipient.trimmed();
    m.subject = MailSubject;
    m.body = MailBody.join(QLatin1String("\r\n"));
    m.attachments = MailAttachments;
    // Cleared as soon as the message has its copy, so attachments never slip into the next mail. A
    // caller retrying after a failure has to add them again; recipient, subject and body remain.
    MailAttachments.clear();

    QStringList skipped;
    const SmtpSettings settings = ReadSettings();
    if (const QString missing = MissingSetting(settings); !missing.isEmpty()) {
        if (Notify)
            Notify(QStringLiteral("Ravlo"), missing);
        return false;
    }
    try {
        // The mailer and the wait cursor live only inside this block and are gone before any
        // notice opens.
        const SmtpMailer mailer(settings);
        WaitCursor wait;
        skipped = mailer.send(m);
    } catch (const MailError& e) {
        if (!e.connectFailed())
            throw;
        if (Notify)
            Notify(QStringLiteral("Ravlo"),
                   QStringLiteral("Unable to connect to the mail server: \r") + e.message());
        return false;
    }
    // Missing attachments do not make the send a failure: the user is told and the result is still
    // true.
    if (!skipped.isEmpty() && Notify)
        Notify(QStringLiteral("Ravlo"),
               QStringLiteral("The message was sent without these attachments, which were not "
                              "found:\n") +
                   skipped.join(QLatin1Char('\n')));
    return true;
}

TEmailServices& EmailServices() {
    // Created on the first call and kept until the program ends.
    static TEmailServices service;
    return service;
}
