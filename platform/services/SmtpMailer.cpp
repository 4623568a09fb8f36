#include "platform/services/SmtpMailer.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>
#include <mutex>

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// A header value without line breaks, so no text can start a header of its own.
QString oneLine(const QString& s) {
    QString r = s;
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// RFC 2047 encoded words, split between whole characters.
QByteArray encodeHeaderText(const QString& text) {
    const QString flat = oneLine(text);
    if (isAscii(flat) && flat.size() < 900)
        return flat.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < flat.size(); ++i) {
        QString ch(flat[i]);
        if (flat[i].isHighSurrogate() && i + 1 < flat.size())
            ch += flat[++i];
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray crlf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

QByteArray dispositionFileName(const QString& name) {
    const QString flat = oneLine(name);
    if (isAscii(flat)) {
        QString q = flat;
        q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        q.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "filename=\"" + q.toLatin1() + "\"";
    }
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(flat);
}

struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

size_t readCallback(char* buffer, size_t size, size_t nitems, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * nitems);
    const qsizetype n = qMin(room, up->data->size() - up->pos);
    if (n <= 0)
        return 0;
    memcpy(buffer, up->data->constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

bool isConnectFailure(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_LOGIN_DENIED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_WEIRD_SERVER_REPLY:
            return true;
        default:
            return false;
    }
}

}  // namespace

SmtpSettings::Security SmtpSettings::parseSecurity(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("none"))
        return Security::None;
    if (t == QLatin1String("ssl") || t == QLatin1String("tls"))
        return Security::Ssl;
    return Security::StartTls;
}

SmtpMailer::SmtpMailer(SmtpSettings settings) : m_settings(std::move(settings)) {
    initCurlOnce();
}

bool SmtpMailer::isPlainAddress(const QString& address) {
    const int at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (QChar c : address)
        if (c.isSpace() || c.unicode() < 32 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('"'))
            return false;
    return true;
}

QByteArray SmtpMailer::buildMime(const QString& from, const QString& to, const QString& subject,
                                 const QString& body,
                                 const QList<QPair<QString, QByteArray>>& attachments) {
    // The zone as a numeric offset: QDateTime's zone names are not always one.
    const QDateTime now = QDateTime::currentDateTime();
    const int off = now.offsetFromUtc() / 60;
    QByteArray m =
        "Date: " +
        QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
        QString::asprintf(" %c%02d%02d\r\n", off < 0 ? '-' : '+', qAbs(off) / 60, qAbs(off) % 60)
            .toLatin1();
    m += "From: <" + oneLine(from).toUtf8() + ">\r\n";
    m += "To: <" + oneLine(to).toUtf8() + ">\r\n";
    m += "Subject: " + encodeHeaderText(subject) + "\r\n";
    const QString domain = from.mid(from.lastIndexOf(QLatin1Char('@')) + 1);
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
         oneLine(domain).toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";

    const QByteArray text = base64Lines(crlf(body));
    if (attachments.isEmpty()) {
        m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        m += text;
        return m;
    }
    const QByteArray boundary = "=_part_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += text;
    const QMimeDatabase mimes;
    for (const auto& [name, content] : attachments) {
        QString type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
        if (type.isEmpty())
            type = QStringLiteral("application/octet-stream");
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type.toLatin1() + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + dispositionFileName(name) + "\r\n\r\n";
        m += base64Lines(content);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

QStringList SmtpMailer::send(const MailMessage& message) const {
    const SmtpSettings& s = m_settings;
    if (s.host.trimmed().isEmpty())
        throw MailError(QStringLiteral("No mail server is set."), true);
    if (!isPlainAddress(s.sender))
        throw MailError(QStringLiteral("The sender address \"%1\" is not valid.").arg(s.sender),
                        true);
    if (!isPlainAddress(message.recipient))
        throw MailError(
            QStringLiteral("The recipient address \"%1\" is not valid.").arg(message.recipient),
            false);

    QStringList skipped;
    QList<QPair<QString, QByteArray>> files;
    for (const QString& path : message.attachments) {
        QFile f(path);
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
            skipped << path;
            continue;
        }
        files.append({QFileInfo(path).fileName(), f.readAll()});
    }
    const QByteArray mime =
        buildMime(s.sender, message.recipient, message.subject, message.body, files);

    CURL* curl = curl_easy_init();
    if (!curl)
        throw MailError(QStringLiteral("The mail library could not be started."), true);
    const int port = s.port > 0 ? s.port : (s.security == SmtpSettings::Security::Ssl ? 465 : 25);
    QString host = s.host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(s.security == SmtpSettings::Security::Ssl ? QStringLiteral("smtps")
                                                           : QStringLiteral("smtp"),
                 host)
            .arg(port)
            .toUtf8();
    const QByteArray from = "<" + s.sender.toUtf8() + ">";
    const QByteArray to = "<" + message.recipient.toUtf8() + ">";
    const QByteArray user = s.userName.toUtf8();
    const QByteArray pass = s.password.toUtf8();
    curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
    char err[CURL_ERROR_SIZE] = {0};
    Upload up{&mime};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMin(s.timeoutSeconds, 30)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(s.timeoutSeconds));
    if (s.security == SmtpSettings::Security::StartTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!s.userName.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    }
    const CURLcode rc = curl_easy_perform(curl);
    // A time-out before the connection stood counts as a failure to connect.
    curl_off_t connected = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    const bool neverConnected = rc == CURLE_OPERATION_TIMEDOUT && connected == 0;
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        QString text = QString::fromUtf8(err).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(rc));
        throw MailError(text, neverConnected || isConnectFailure(rc));
    }
    return skipped;
}
