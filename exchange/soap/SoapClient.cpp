#include "exchange/soap/SoapClient.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kInstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

QString escaped(const QString& text) {
    // Large values (Base64 documents) mostly need nothing.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'\r';
    });
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '\r':
                // A bare carriage return would be folded into a line feed.
                out += QLatin1String("&#13;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The value of a parameter of a header such as Content-Type.
QByteArray headerParameter(const QByteArray& header, const QByteArray& name) {
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\"([^\"]*)\"|[^;\\s]*)")
                                    .arg(QString::fromLatin1(name)),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return {};
    const QString value = m.captured(1);
    return (value.startsWith(QLatin1Char('"')) ? m.captured(2) : value).toLatin1();
}

struct MimePart {
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
};

QList<MimePart> splitMultipart(const QByteArray& body, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    QList<MimePart> parts;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        // Past the rest of the delimiter line.
        const qsizetype lineEnd = body.indexOf('\n', pos);
        if (lineEnd < 0)
            break;
        const qsizetype next = body.indexOf("\n" + delimiter, lineEnd);
        if (next < 0)
            throw RavloError(QStringLiteral("The server's answer is an incomplete MIME message."));
        QByteArray chunk = body.mid(lineEnd + 1, next - lineEnd - 1);
        if (chunk.endsWith('\r'))
            chunk.chop(1);
        MimePart part;
        qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype lfEnd = chunk.indexOf("\n\n");
        if (headerEnd < 0 || (lfEnd >= 0 && lfEnd < headerEnd)) {
            headerEnd = lfEnd;
            skip = 2;
        }
        const QByteArray head = headerEnd < 0 ? chunk : chunk.left(headerEnd);
        part.body = headerEnd < 0 ? QByteArray() : chunk.mid(headerEnd + skip);
        for (QByteArray line : head.split('\n')) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(),
                                    line.mid(colon + 1).trimmed());
        }
        parts.append(part);
        pos = next + 1;
    }
    return parts;
}

QByteArray bareContentId(QByteArray id) {
    id = id.trimmed();
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2);
    return id;
}

QDomElement firstChildElement(const QDomNode& node) {
    return node.firstChildElement();
}

bool isNil(const QDomElement& e) {
    const QString nil = e.attributeNS(kInstanceNs, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

}  // namespace

SoapFault::SoapFault(const QString& code, const QString& string, const QString& actor,
                     const QString& detail)
    : RavloError(string + QStringLiteral(" (SOAP fault ") + code + QLatin1Char(')')),
      FaultCode(code),
      FaultString(string),
      FaultActor(actor),
      FaultDetail(detail) {}

SoapSettings ReadSoapSettings(const IniFile& ini, const QString& suffix,
                              const QString& defaultNamespace) {
    const QString general = QStringLiteral("General");
    SoapSettings s;
    s.nameSpace =
        ini.readString(general, QStringLiteral("WebServiceNamespace") + suffix, defaultNamespace);
    s.soapAction = ini.readString(general, QStringLiteral("WebServiceSoapAction") + suffix,
                                  defaultNamespace + QLatin1Char('#'));
    s.timeoutMs = ini.readInteger(general, QStringLiteral("WebServiceTimeout") + suffix,
                                  kWebServiceTimeoutMs);
    if (s.timeoutMs <= 0)
        s.timeoutMs = kWebServiceTimeoutMs;
    const QString ca =
        ini.readString(general, QStringLiteral("WebServiceCAFile") + suffix).trimmed();
    if (!ca.isEmpty())
        s.caFile = QFileInfo(ca).isAbsolute() ? ca : ProgramFolder::file(ca);
    return s;
}

SoapParam SoapParam::value(const QString& name, const QString& text) {
    SoapParam p;
    p.kind = Text;
    p.name = name;
    p.text = text;
    return p;
}

SoapParam SoapParam::structure(const QString& name, const QString& typeName,
                               QList<std::pair<QString, QString>> fields) {
    SoapParam p;
    p.kind = Struct;
    p.name = name;
    p.typeName = typeName;
    p.fields = std::move(fields);
    return p;
}

SoapParam SoapParam::attachment(const QString& name, QByteArray data) {
    SoapParam p;
    p.kind = Attachment;
    p.name = name;
    p.data = std::move(data);
    return p;
}

SoapClient::SoapClient(SoapSettings settings) : m_settings(std::move(settings)) {}

SoapClient::Request SoapClient::buildRequest(const QString& operation,
                                             const QList<SoapParam>& params) const {
    // Values may be tens of megabytes: each is appended once, in place.
    auto element = [](QString& out, const QString& name, const QString& value) {
        out += QLatin1Char('<') + name + QLatin1Char('>');
        out += escaped(value);
        out += QLatin1String("</") + name + QLatin1Char('>');
    };
    QString envelope =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"%1\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
            " xmlns:xsi=\"%2\" xmlns:SOAP-ENC=\"%3\">"
            "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"%3\">"
            "<NS1:%4 xmlns:NS1=\"%5\">")
            .arg(kEnvelopeNs, kInstanceNs, kEncodingNs, operation, escaped(m_settings.nameSpace));
    qsizetype size = envelope.size() + 200;
    for (const SoapParam& p : params)
        for (const auto& f : p.fields) size += f.first.size() * 2 + f.second.size() + 5;
    envelope.reserve(size);

    QList<std::pair<QByteArray, const QByteArray*>> attachments;
    int id = 0;
    for (const SoapParam& p : params) {
        switch (p.kind) {
            case SoapParam::Text:
                element(envelope, p.name, p.text);
                break;
            case SoapParam::Struct:
                envelope += QStringLiteral("<%1 href=\"#%2\"/>").arg(p.name).arg(++id);
                break;
            case SoapParam::Attachment: {
                const QByteArray cid =
                    QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
                envelope +=
                    QStringLiteral("<%1 href=\"cid:%2\"/>").arg(p.name, QString::fromLatin1(cid));
                attachments.append({cid, &p.data});
                break;
            }
        }
    }
    envelope += QLatin1String("</NS1:") + operation + QLatin1Char('>');
    // The structures follow the call as multi-reference objects.
    id = 0;
    for (const SoapParam& p : params) {
        if (p.kind != SoapParam::Struct)
            continue;
        envelope += QStringLiteral("<NS2:%1 id=\"%2\" xmlns:NS2=\"%3\">")
                        .arg(p.typeName)
                        .arg(++id)
                        .arg(escaped(m_settings.nameSpace));
        for (const auto& [field, value] : p.fields) element(envelope, field, value);
        envelope += QStringLiteral("</NS2:%1>").arg(p.typeName);
    }
    envelope += QLatin1String("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    Request r;
    if (attachments.isEmpty()) {
        r.contentType = "text/xml; charset=utf-8";
        r.body = envelope.toUtf8();
        return r;
    }
    const QByteArray boundary =
        "MIME_boundary_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    const QByteArray root = "rootpart@ravlo";
    r.contentType = "multipart/related; boundary=\"" + boundary +
                    "\"; type=\"text/xml\"; start=\"<" + root + ">\"";
    r.body = "--" + boundary +
             "\r\nContent-Type: text/xml; charset=UTF-8\r\n"
             "Content-Transfer-Encoding: 8bit\r\nContent-ID: <" +
             root + ">\r\n\r\n" + envelope.toUtf8();
    for (const auto& [cid, data] : attachments)
        r.body += "\r\n--" + boundary +
                  "\r\nContent-Type: application/binary\r\n"
                  "Content-Transfer-Encoding: 8bit\r\nContent-ID: <" +
                  cid + ">\r\n\r\n" + *data;
    r.body += "\r\n--" + boundary + "--\r\n";
    return r;
}

SoapResult SoapClient::parseAnswer(const QByteArray& contentType, const QByteArray& body) {
    QByteArray xml = body;
    QHash<QByteArray, QByteArray> attachments;
    if (contentType.trimmed().toLower().startsWith("multipart/")) {
        const QByteArray boundary = headerParameter(contentType, "boundary");
        if (boundary.isEmpty())
            throw RavloError(QStringLiteral("The server's MIME answer names no boundary."));
        const QList<MimePart> parts = splitMultipart(body, boundary);
        if (parts.isEmpty())
            throw RavloError(QStringLiteral("The server's MIME answer holds no part."));
        const QByteArray start = bareContentId(headerParameter(contentType, "start"));
        int rootIndex = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const QByteArray id = bareContentId(parts[i].headers.value("content-id"));
            if (!start.isEmpty() && id == start)
                rootIndex = i;
            attachments.insert(id, parts[i].body);
        }
        xml = parts[rootIndex].body;
    }

    QDomDocument doc;
    QString parseError;
    int errorLine = 0;
    if (!doc.setContent(xml, true, &parseError, &errorLine))
        throw RavloError(QStringLiteral("The server's answer is not a SOAP message: %1 (line %2).")
                             .arg(parseError)
                             .arg(errorLine));
    const QDomElement envelope = doc.documentElement();
    if (envelope.localName() != QLatin1String("Envelope") || envelope.namespaceURI() != kEnvelopeNs)
        throw RavloError(QStringLiteral("The server's answer is not a SOAP 1.1 envelope."));
    const QDomElement bodyElement =
        envelope.elementsByTagNameNS(kEnvelopeNs, QStringLiteral("Body")).item(0).toElement();
    if (bodyElement.isNull())
        throw RavloError(QStringLiteral("The server's answer has no SOAP body."));

    const QDomElement response = firstChildElement(bodyElement);
    if (response.isNull())
        throw RavloError(QStringLiteral("The server's answer has an empty SOAP body."));
    if (response.localName() == QLatin1String("Fault") && response.namespaceURI() == kEnvelopeNs) {
        auto text = [&](const char* name) {
            return response.firstChildElement(QLatin1String(name)).text().trimmed();
        };
        throw SoapFault(text("faultcode"), text("faultstring"), text("faultactor"), text("detail"));
    }

    QHash<QString, QDomElement> objects;
    for (QDomElement e = response.nextSiblingElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.hasAttribute(QStringLiteral("id")))
            objects.insert(e.attribute(QStringLiteral("id")), e);

    // Follows references (a chain of them ends within the number of objects).
    auto resolve = [&](QDomElement e) {
        for (int hops = 0; hops <= objects.size() && e.hasAttribute(QStringLiteral("href"));
             ++hops) {
            const QString href = e.attribute(QStringLiteral("href"));
            if (!href.startsWith(QLatin1Char('#')))
                break;
            const auto it = objects.constFind(href.mid(1));
            if (it == objects.constEnd())
                throw RavloError(
                    QStringLiteral("The server's answer refers to a missing object %1.").arg(href));
            e = *it;
        }
        return e;
    };

    SoapResult result;
    QDomElement ret = response.firstChildElement();
    if (ret.isNull())
        return result;
    ret = resolve(ret);
    if (isNil(ret))
        return result;
    const QString href = ret.attribute(QStringLiteral("href"));
    if (href.startsWith(QLatin1String("cid:"))) {
        const QByteArray cid = bareContentId(href.mid(4).toLatin1());
        const auto it = attachments.constFind(cid);
        if (it == attachments.constEnd())
            throw RavloError(
                QStringLiteral("The server's answer refers to a missing attachment %1.").arg(href));
        result.kind = SoapResult::Attachment;
        result.data = *it;
        return result;
    }
    if (!ret.firstChildElement().isNull()) {
        result.kind = SoapResult::Struct;
        for (QDomElement f = ret.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            const QDomElement v = resolve(f);
            result.fields.insert(f.localName(), isNil(v) ? QVariant() : QVariant(v.text()));
        }
        return result;
    }
    result.kind = SoapResult::Text;
    result.text = ret.text();
    return result;
}

SoapResult SoapClient::call(const QString& operation, const QList<SoapParam>& params) {
    const QUrl url(m_settings.url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw RavloError(QStringLiteral("The web service address \"%1\" is not a valid http or "
                                        "https address. Please check the upload settings.")
                             .arg(m_settings.url));
    const Request request = buildRequest(operation, params);

    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    req.setRawHeader("SOAPAction", '"' + (m_settings.soapAction + operation).toUtf8() + '"');
    req.setTransferTimeout(m_settings.timeoutMs);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_settings.caFile.isEmpty()) {
            const QList<QSslCertificate> certificates =
                QSslCertificate::fromPath(m_settings.caFile, QSsl::Pem);
            if (certificates.isEmpty())
                throw RavloError(
                    QStringLiteral("The certificate file \"%1\" could not be read or holds no "
                                   "certificate.")
                        .arg(m_settings.caFile));
            tls.addCaCertificates(certificates);
        }
        req.setSslConfiguration(tls);
    }

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(req, request.body);
    QStringList certificateProblems;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&certificateProblems](const QList<QSslError>& errors) {
                         for (const QSslError& e : errors) certificateProblems << e.errorString();
                     });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    if (error == QNetworkReply::NoError)
        return parseAnswer(contentType, body);
    if (!certificateProblems.isEmpty() || error == QNetworkReply::SslHandshakeFailedError)
        throw RavloError(
            QStringLiteral("The server's certificate was not accepted, so nothing was sent: %1")
                .arg(certificateProblems.isEmpty()
                         ? errorText
                         : certificateProblems.join(QStringLiteral("; "))));
    if (error == QNetworkReply::OperationCanceledError)
        throw RavloError(QStringLiteral("The server did not answer within %1 seconds.")
                             .arg(m_settings.timeoutMs / 1000.0));
    if (status != 0) {
        // A fault travels with status 500; any other body is not read.
        if (!body.isEmpty()) {
            try {
                parseAnswer(contentType, body);
            } catch (const SoapFault&) {
                throw;
            } catch (const RavloError&) {
            }
        }
        throw RavloError(QStringLiteral("The server answered with HTTP error %1 %2.")
                             .arg(status)
                             .arg(reason)
                             .trimmed());
    }
    throw RavloError(QStringLiteral("The web service could not be reached: %1").arg(errorText));
}
