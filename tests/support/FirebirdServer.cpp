/*
 * Runs a private Firebird 3 server for tests on a loopback port, with its configuration, security
 * database and data in one folder. The first successful start() builds that folder through
 * prepare(); later ones reuse it, so port and password survive a kill() and restart. addDatabase()
 * copies a database file into the folder and returns the path a client connects with, and attach()
 * opens such a path with the password made for this run. Methods that can fail with a reason
 * return it as text, and an empty text means success.
 */
#include "FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "platform/db/Database.h"

namespace {

const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");

// The installed engine's own folder (messages, character sets, plugins),
// which the server's folder links to; its configuration is not used.
QString engineFolder() {
    // The folder between /usr/lib and firebird differs by processor architecture, for example
    // x86_64-linux-gnu, so each one is tried. The message file marks the right one; an empty
    // result makes prepare() give up.
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
        if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")))
            return root;
    }
    return {};
}

// Port 0 lets the system choose. The probe stops listening on return, so the server can take the
// number; 0 means failure.
int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
}

}  // namespace

FirebirdServer::FirebirdServer() = default;

// Gives the server ten seconds for an orderly shutdown before it is killed, unlike kill(), which
// ends it at once.
FirebirdServer::~FirebirdServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

// Returns the reason for a failure, or an empty text. A write that takes fewer bytes than given
// counts as a failure too, since the server would otherwise read half a configuration.
QString FirebirdServer::writeFile(const QString& name, const QByteArray& text) {
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        return QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString());
    return {};
}

// The folder as the server's root: its own firebird.conf (port, address,
// security database, temporary files), databases.conf and lock folder, and
// links to the installed engine's other files. Then the security database
// with SYSDBA and a password of this run.
QString FirebirdServer::prepare() {
    for (const QString& tool : {kServer, kIsql})
        if (!QFileInfo::exists(tool))
            return QStringLiteral(
                       "%1 is not installed (scripts/install-deps installs the "
                       "package firebird3.0-server)")
                .arg(tool);
    const QString engine = engineFolder();
    if (engine.isEmpty())
        return QStringLiteral("the Firebird 3 engine's folder was not found under /usr/lib");
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QDir root(m_dir.path());
    for (const char* sub : {"lock", "tmp", "data"}) root.mkpath(QString::fromLatin1(sub));
    for (const QString& entry :
         QDir(engine).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // These two are written below. Were they linked, opening them for writing would follow the
        // link and change the installed engine's own configuration.
        if (entry == QStringLiteral("firebird.conf") || entry == QStringLiteral("databases.conf"))
            continue;
        // An entry that is itself a link is resolved one step, so the new link points at its
        // target and not at the link in the engine's folder. symLinkTarget() is empty for an
        // ordinary file or folder.
        const QFileInfo target(QDir(engine).filePath(entry));
        QFile::link(target.symLinkTarget().isEmpty() ? target.filePath() : target.symLinkTarget(),
                    root.filePath(entry));
    }
    // Picked once and written into firebird.conf, so paths handed out by clientPath() stay valid
    // across restarts.
    m_port = freePort();
    if (m_port <= 0)
        return QStringLiteral("no free port on 127.0.0.1");
    // Both configuration files and the isql script must name this same file; otherwise the server
    // would look for its users somewhere other than where SYSDBA is created.
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    QString problem =
        writeFile(QStringLiteral("firebird.conf"),
                  QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\n"
                                 "RemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                 "TempDirectories = %3\n")
                      .arg(m_port)
                      .arg(security, root.filePath(QStringLiteral("tmp")))
                      .toUtf8());
    if (problem.isEmpty())
        problem = writeFile(QStringLiteral("databases.conf"),
                            QStringLiteral("security.db = %1\n").arg(security).toUtf8());
    if (!problem.isEmpty())
        return problem;

    // Letters and digits only: it goes into the script as a literal.
    const QString alphabet =
        QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    // Cleared because prepare() runs again after a failed start() and would otherwise append a
    // second set of 20 characters. bounded() leaves out its upper limit, so with 56 characters the
    // index stays within 0 to 55.
    m_password.clear();
    for (int i = 0; i < 20; ++i)
        m_password += alphabet.at(int(QRandomGenerator::system()->bounded(alphabet.size())));
    QProcess isql;
    // Takes the environment start() has already put on m_process, so isql works with this folder's
    // configuration. The order in start() matters for that reason.
    isql.setProcessEnvironment(m_process.processEnvironment());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql stop at the first error, which lets the exit code tell whether the whole
    // script ran. The server is not up yet, so the database is created directly by its file path.
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                       QStringLiteral("SYSDBA")});
    if (!isql.waitForStarted(10000))
        return QStringLiteral("isql-fb did not start: ") + isql.errorString();
    isql.write(QStringLiteral("create database '%1';\ncreate user SYSDBA password '%2' using "
                              "plugin Srp;\ncommit;\nexit;\n")
                   .arg(security, m_password)
                   .toUtf8());
    // Ends the input, so isql cannot sit waiting for more commands.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit ||
        isql.exitCode() != 0 || !QFileInfo::exists(security))
        return QStringLiteral("the security database could not be made: ") +
               QString::fromLocal8Bit(isql.readAll());
    return {};
}

QString FirebirdServer::start() {
    if (isRunning())
        return {};
    // Set only after prepare() succeeded, so a failed preparation is tried again by the next
    // start(), while a restart keeps the security database and its password.
    if (!m_prepared) {
        // The server and the tools started for it read this folder's
        // configuration and keep their locks in it, apart from any other
        // Firebird on the machine and from the test's own embedded engine.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), m_dir.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.filePath(QStringLiteral("lock")));
        env.insert(QStringLiteral("FIREBIRD_TMP"), m_dir.filePath(QStringLiteral("tmp")));
        // These variables would give the started programs a default user and password from the
        // surrounding session.
        env.remove(QStringLiteral("ISC_USER"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        m_process.setProcessEnvironment(env);
        if (QString problem = prepare(); !problem.isEmpty())
            return problem;
        m_prepared = true;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Output goes to a file, so it cannot be read from m_process; appending keeps the lines of
        // earlier runs across a restart.
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")),
                                        QIODevice::Append);
    }
    m_process.start(kServer, {});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("the Firebird server did not start: ") + m_process.errorString();
    // A port just given up after a kill may take a moment to listen on again.
    const QDeadlineTimer deadline(30000);
    // A launched process is not yet a listening one, so this polls until a connection succeeds,
    // the process ends or 30 seconds pass.
    while (!answers()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            QFile log(m_dir.filePath(QStringLiteral("server.log")));
            m_output =
                log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
            return QStringLiteral("the Firebird server did not come up on port %1: %2")
                .arg(m_port)
                .arg(m_output);
        }
        QTest::qWait(20);
    }
    return {};
}

// Ends the server without letting it shut down, then waits for the exit so that a following
// start() finds it stopped. The folder and its databases stay in place.
void FirebirdServer::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool FirebirdServer::answers() const {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    return socket.waitForConnected(200);
}

QString FirebirdServer::clientPath(const QString& path) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

// Needs a successful start() first, since prepare() makes the data folder and picks the port. An
// empty result means the copy failed.
QString FirebirdServer::addDatabase(const QString& source, const QString& name) {
    const QString path = m_dir.filePath(QStringLiteral("data/") + name);
    // QFile::copy() refuses to overwrite, so an earlier copy of that name has to go first.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return {};
    // The copy takes over the source's permissions, which may be read-only, while the server has
    // to write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return clientPath(path);
}

// Expects a path as addDatabase() returns it. The password is set before open(), which needs it to
// log in; the caller owns the connection.
std::unique_ptr<Database> FirebirdServer::attach(const QString& clientPath) const {
    auto db = std::make_unique<Database>();
    db->setServerPassword(m_password);
    db->open(clientPath);
    return db;
}
