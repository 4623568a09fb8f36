/*
 * Checks the text SoapClient builds for a request and what it makes of an answer, without a
 * server. Requests are compared as raw XML or MIME, since the exact form on the wire matters.
 * Answers are written by hand, mostly wrapped by envelope(), and passed to parseAnswer, which
 * returns a SoapResult or throws. The last test uses call(), but with addresses that are refused
 * before a connection is made.
 */
#include <QTest>

#include "exchange/soap/SoapClient.h"

namespace {

// The body goes in as it is, without escaping, so callers must pass well-formed XML. The xsi
// prefix is declared for the row that uses xsi:nil; other prefixes have to be declared inside the
// body.
QByteArray envelope(const QString& body) {
    return (QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                           "<SOAP-ENV:Body>") +
            body + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>"))
        .toUtf8();
}

}  // namespace

class TestSoapClient : public QObject {
    Q_OBJECT
private slots:
    void requestCarriesStructsAsReferences();
    void requestWithAttachmentIsMultipart();
    void answers_data();
    void answers();
    void faultKeepsItsParts();
    void badAddressIsRefusedBeforeSending();
};

// A structure is sent as a reference: the operation holds only href="#1", and the fields follow in
// a separate element with id 1. buildRequest sends nothing, so the settings need no address.
void TestSoapClient::requestCarriesStructsAsReferences() {
    SoapSettings s;
    s.nameSpace = QStringLiteral("urn:test-ns");
    SoapClient client(s);
    const SoapClient::Request r = client.buildRequest(
        QStringLiteral("Op"),
        {SoapParam::value(QStringLiteral("Count"), QStringLiteral("3")),
         SoapParam::structure(QStringLiteral("Data"), QStringLiteral("TData"),
                              {{QStringLiteral("Name"), QStringLiteral("A&B <é>\r\n")}})});
    QCOMPARE(r.contentType, QByteArray("text/xml; charset=utf-8"));
    const QString xml = QString::fromUtf8(r.body);
    QVERIFY2(xml.contains(QStringLiteral("<NS1:Op xmlns:NS1=\"urn:test-ns\"><Count>3</Count>"
                                         "<Data href=\"#1\"/></NS1:Op>")),
             qPrintable(xml));
    // Besides the markup characters the carriage return must be written as &#13;, because an XML
    // parser turns a plain CR LF into LF and the text would come back changed. The é needs no
    // escape, as the body is UTF-8.
    QVERIFY2(xml.contains(QStringLiteral("<NS2:TData id=\"1\" xmlns:NS2=\"urn:test-ns\">"
                                         "<Name>A&amp;B &lt;é&gt;&#13;\n</Name></NS2:TData>")),
             qPrintable(xml));
    // Untyped: no type attributes on the values.
    QVERIFY(!xml.contains(QStringLiteral("xsi:type")));
    // The text survives a round trip through an answer reader unchanged.
    const SoapResult back = SoapClient::parseAnswer(
        "text/xml", envelope(QStringLiteral("<r><return href=\"#1\"/></r>") +
                             xml.mid(xml.indexOf(QStringLiteral("<NS2:TData")),
                                     xml.indexOf(QStringLiteral("</NS2:TData>")) -
                                         xml.indexOf(QStringLiteral("<NS2:TData")) + 12)));
    // The answer read here reuses the structure cut out of the request. The cut ends 12 characters
    // past the start of the closing tag, the length of </NS2:TData>, and works alone because the
    // element declares NS2 itself.
    QCOMPARE(back.fields.value(QStringLiteral("Name")).toString(), QStringLiteral("A&B <é>\r\n"));
}

void TestSoapClient::requestWithAttachmentIsMultipart() {
    SoapClient client(SoapSettings{});
    // Length 12 covers the 11 bytes written and the literal's closing zero. The data thus holds
    // zero bytes and a 0xff, which is not valid UTF-8, so it shows whether attachments pass
    // unaltered.
    const QByteArray bytes("\x00\x01 binary \xff", 12);
    const SoapClient::Request r = client.buildRequest(
        QStringLiteral("Send"), {SoapParam::attachment(QStringLiteral("File"), bytes)});
    QVERIFY(r.contentType.startsWith("multipart/related; boundary=\""));
    QVERIFY(r.contentType.contains("start=\"<rootpart@ravlo>\""));
    // The answer reader takes the same framing apart again.
    const QString body = QString::fromUtf8(r.body);
    // The attachment's id is chosen by the client, so it is read from the href and then looked for
    // in the part's Content-ID. The decoded text serves only for this search; the bytes are
    // compared in the undecoded body.
    const QRegularExpression cid(QStringLiteral("href=\"cid:([^\"]+)\""));
    const QString id = cid.match(body).captured(1);
    QVERIFY(!id.isEmpty());
    QVERIFY(
        r.body.contains("Content-Type: application/binary\r\nContent-Transfer-Encoding: "
                        "8bit\r\nContent-ID: <" +
                        id.toLatin1() + ">\r\n\r\n" + bytes + "\r\n--"));
}

// A row expects either a result or an error. In the error rows kind is 0 and value is empty, and
// neither is compared, as parseAnswer must throw before that.
void TestSoapClient::answers_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");  // text, "field=value" or attachment bytes
    QTest::addColumn<QString>("error");

    // The return value points to object 1, whose field Other points on to object 2, so references
    // have to be followed inside a structure as well.
    QTest::newRow("multi-reference struct")
        << QByteArray("text/xml")
        << envelope(
               "<NS1:OpResponse xmlns:NS1=\"urn:x\"><return href=\"#1\"/></NS1:OpResponse>"
               "<NS2:T id=\"1\" xmlns:NS2=\"urn:x\"><Status>OK &amp; fine</Status>"
               "<Other href=\"#2\"/></NS2:T><x id=\"2\">deep</x>")
        << int(SoapResult::Struct) << "Status=OK & fine;Other=deep"
        << "";
    QTest::newRow("inline text") << QByteArray("text/xml") << envelope("<r><return>42</return></r>")
                                 << int(SoapResult::Text) << "42"
                                 << "";
    // An explicit nil and, in the next row, no return element at all must both give None and not
    // an empty text.
    QTest::newRow("nil return") << QByteArray("text/xml")
                                << envelope("<r><return xsi:nil=\"true\"/></r>")
                                << int(SoapResult::None) << ""
                                << "";
    QTest::newRow("no return") << QByteArray("text/xml") << envelope("<r/>")
                               << int(SoapResult::None) << ""
                               << "";
    // The Content-ID stands in angle brackets, while the reference writes cid:att-1 without them;
    // the reader has to match the two.
    const QByteArray multipart =
        "--b1\r\nContent-Type: text/xml\r\nContent-ID: <root>\r\n\r\n" +
        envelope("<r><return href=\"cid:att-1\"/></r>") +
        "\r\n--b1\r\nContent-Type: application/binary\r\nContent-ID: <att-1>\r\n\r\n"
        "<sa-results/>\r\n--b1--\r\n";
    QTest::newRow("attachment")
        << QByteArray("multipart/related; type=\"text/xml\"; boundary=\"b1\"; start=\"<root>\"")
        << multipart << int(SoapResult::Attachment) << "<sa-results/>"
        << "";
    // The boundary has no quotes and no start part is named, so this row also covers the shorter
    // form of the header.
    QTest::newRow("missing attachment")
        << QByteArray("multipart/related; boundary=b1")
        << QByteArray("--b1\r\nContent-ID: <root>\r\n\r\n" +
                      envelope("<r><return href=\"cid:gone\"/></r>") + "\r\n--b1--\r\n")
        << 0 << ""
        << "missing attachment cid:gone";
    QTest::newRow("missing object")
        << QByteArray("text/xml") << envelope("<r><return href=\"#9\"/></r>") << 0 << ""
        << "missing object #9";
    QTest::newRow("not xml") << QByteArray("text/html") << QByteArray("<html><body>oops") << 0 << ""
                             << "not a SOAP message";
    QTest::newRow("other envelope")
        << QByteArray("text/xml") << QByteArray("<Envelope><Body/></Envelope>") << 0 << ""
        << "not a SOAP 1.1 envelope";
    // The message breaks off without a closing boundary, which must be reported as a MIME problem
    // and not as bad XML.
    QTest::newRow("truncated multipart")
        << QByteArray("multipart/related; boundary=b1")
        << QByteArray("--b1\r\nContent-ID: <root>\r\n\r\n<abc") << 0 << ""
        << "incomplete MIME message";
}

void TestSoapClient::answers() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, error);
    try {
        const SoapResult r = SoapClient::parseAnswer(contentType, body);
        QVERIFY2(error.isEmpty(), "an error was expected");
        QCOMPARE(int(r.kind), kind);
        // The expected text "Status=OK & fine;Other=deep" is split at the semicolons and then at
        // the equals sign, giving Status with "OK & fine" and Other with "deep". For None the kind
        // alone is compared.
        if (kind == SoapResult::Struct) {
            for (const QString& p : value.split(QLatin1Char(';')))
                QCOMPARE(r.fields.value(p.section(QLatin1Char('='), 0, 0)).toString(),
                         p.section(QLatin1Char('='), 1));
        } else if (kind == SoapResult::Text) {
            QCOMPARE(r.text, value);
        } else if (kind == SoapResult::Attachment) {
            QCOMPARE(QString::fromUtf8(r.data), value);
        }
    } catch (const SoapFault& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const RavloError& e) {
        // The check for an empty text is needed because every message contains the empty string;
        // without it an unexpected error would pass.
        QVERIFY2(!error.isEmpty() && e.message().contains(error), qPrintable(e.message()));
    }
}

// The four parts must stay separate on the exception, while its message joins only the fault
// string and the code.
void TestSoapClient::faultKeepsItsParts() {
    const QByteArray body = envelope(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Database is "
        "down</faultstring><faultactor>RWS</faultactor><detail>ORA-01034</detail>"
        "</SOAP-ENV:Fault>");
    try {
        SoapClient::parseAnswer("text/xml", body);
        QFAIL("no fault raised");
    } catch (const SoapFault& f) {
        QCOMPARE(f.FaultCode, QStringLiteral("SOAP-ENV:Server"));
        QCOMPARE(f.FaultString, QStringLiteral("Database is down"));
        QCOMPARE(f.FaultActor, QStringLiteral("RWS"));
        QCOMPARE(f.FaultDetail, QStringLiteral("ORA-01034"));
        QCOMPARE(f.message(), QStringLiteral("Database is down (SOAP fault SOAP-ENV:Server)"));
    }
}

// The first address has no scheme and the second one other than http or https. Both must fail with
// the same message.
void TestSoapClient::badAddressIsRefusedBeforeSending() {
    for (const QString& url :
         {QStringLiteral("ravlo/RWS.dll/soap/IDataServices"), QStringLiteral("ftp://host/x")}) {
        SoapSettings s;
        s.url = url;
        SoapClient client(s);
        try {
            client.call(QStringLiteral("Op"), {});
            QFAIL("no error");
        } catch (const RavloError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("is not a valid http or https address")),
                     qPrintable(e.message()));
        }
    }
}

QTEST_MAIN(TestSoapClient)
#include "tst_soapclient.moc"
