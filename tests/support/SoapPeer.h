#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The local stand-in of the upload services (soap_peer.py beside this file),
// started on 127.0.0.1 at a free port and stopped with the object. The
// scenario is read again for every request; what came in is read back with
// requests().
class SoapPeer {
public:
    // folder: where the scenario and the record live. With cert and key the
    // peer speaks TLS.
    bool start(const QString& folder, const QString& cert = {}, const QString& key = {}) {
        m_scenario = folder + QStringLiteral("/scenario.json");
        m_record = folder;
        QStringList args{QStringLiteral(RAVLO_TEST_DATA_DIR "/../support/soap_peer.py"),
                         QStringLiteral("--scenario"), m_scenario, QStringLiteral("--record"),
                         m_record};
        if (!cert.isEmpty())
            args << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        m_process.start(python, args);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000))
            return false;
        port = m_process.readLine().trimmed().mid(5).toInt();
        return port > 0;
    }
    ~SoapPeer() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Also forgets the requests recorded so far.
    void setScenario(const QJsonObject& s) {
        QFile f(m_scenario);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(s).toJson());
        QFile::remove(m_record + QStringLiteral("/requests.jsonl"));
    }
    QList<QJsonObject> requests() const {
        QList<QJsonObject> out;
        QFile f(m_record + QStringLiteral("/requests.jsonl"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // A throw-away self-signed certificate for 127.0.0.1; true when made.
    static bool makeCertificate(const QString& cert, const QString& key) {
        QProcess ssl;
        ssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
        return ssl.waitForFinished(30000) && ssl.exitStatus() == QProcess::NormalExit &&
               ssl.exitCode() == 0;
    }
    int port = 0;

private:
    QProcess m_process;
    QString m_scenario, m_record;
};

// A plain and a TLS peer in a folder of their own; cert is the TLS peer's
// throw-away certificate, which no authority signed.
struct SoapPeers {
    QTemporaryDir dir;
    SoapPeer plain, tls;
    QString cert;
    bool start() {
        cert = dir.filePath(QStringLiteral("cert.pem"));
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString plainDir = dir.filePath(QStringLiteral("plain"));
        const QString tlsDir = dir.filePath(QStringLiteral("tls"));
        return QDir().mkpath(plainDir) && QDir().mkpath(tlsDir) && plain.start(plainDir) &&
               SoapPeer::makeCertificate(cert, key) && tls.start(tlsDir, cert, key);
    }
};
