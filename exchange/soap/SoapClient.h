#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "app/prefs/SettingDefaults.h"
#include "platform/io/RavloError.h"

class IniFile;

// A fault the service answered with. The message names the fault string and
// code; actor and detail are kept for callers that show them.
class SoapFault : public RavloError {
public:
    SoapFault(const QString& code, const QString& string, const QString& actor,
              const QString& detail);
    QString FaultCode, FaultString, FaultActor, FaultDetail;
};

// Where and how a service is called. Read from [General] of "Ravlo.ini" by
// ReadSoapSettings; the URL is composed by the service.
struct SoapSettings {
    QString url;
    QString nameSpace;
    // The SOAPAction header is this text followed by the operation's name.
    QString soapAction;
    int timeoutMs = kWebServiceTimeoutMs;  // without any data from the server
    // Certificates trusted besides the system's (PEM), or empty.
    QString caFile;
};

// Reads "WebServiceNamespace", "WebServiceSoapAction", "WebServiceTimeout" and
// "WebServiceCAFile", each followed by suffix ("" for the first service, "2"
// for the second). A relative CA file lies in the program folder.
SoapSettings ReadSoapSettings(const IniFile& ini, const QString& suffix,
                              const QString& defaultNamespace);

// One parameter of a call, in order: plain text (numbers and enumerations
// travel as their text), a structure sent as a multi-reference object (its
// fields in order), or a file sent as a MIME attachment.
struct SoapParam {
    enum Kind { Text, Struct, Attachment };
    Kind kind = Text;
    QString name;
    QString text;
    QString typeName;                           // of a structure
    QList<std::pair<QString, QString>> fields;  // of a structure
    QByteArray data;                            // of an attachment

    static SoapParam value(const QString& name, const QString& text);
    static SoapParam structure(const QString& name, const QString& typeName,
                               QList<std::pair<QString, QString>> fields);
    static SoapParam attachment(const QString& name, QByteArray data);
};

// What came back: the return value as text, as a structure (QVariantMap of
// field texts) or as an attachment; none when the service returned nothing.
struct SoapResult {
    enum Kind { None, Text, Struct, Attachment };
    Kind kind = None;
    QString text;
    QVariantMap fields;
    QByteArray data;
};

// The SOAP 1.1 client both upload services share: rpc style with SOAP
// encoding, structures as multi-reference objects in the body, attachments as
// a multipart/related message. Calls block until the answer or the time-out
// while the event loop keeps windows painted. Server certificates are checked
// against the system's authorities and the CA file; a certificate that does
// not pass fails the call.
class SoapClient {
public:
    explicit SoapClient(SoapSettings settings);

    const SoapSettings& settings() const { return m_settings; }

    // Throws SoapFault for a fault and RavloError for everything else that
    // keeps an answer from arriving or being read.
    SoapResult call(const QString& operation, const QList<SoapParam>& params);

    // The request as it goes on the wire, and the reading of an answer; public
    // so that both can be checked without a server.
    struct Request {
        QByteArray contentType;
        QByteArray body;
    };
    Request buildRequest(const QString& operation, const QList<SoapParam>& params) const;
    static SoapResult parseAnswer(const QByteArray& contentType, const QByteArray& body);

private:
    SoapSettings m_settings;
};
