#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Database;

// A database server of the test's own: the Firebird server program on
// 127.0.0.1 at a free port, with its configuration, lock files, security
// database (a SYSDBA password of its own, made up per run) and databases in
// a temporary folder. It never talks to a server it did not start. kill()
// ends it as a crash or a pulled cable would (SIGKILL), start() brings it
// back on the same port; the destructor stops it by its process id.
// One per test program: a server takes a second or so to come up.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Empty when the server answers; otherwise why it could not be started
    // (the package firebird3.0-server, which scripts/install-deps installs,
    // is missing, or the server did not come up). The first call makes the
    // folder and the security database; later calls start the server again
    // after kill().
    QString start();
    // Ends the server at once (SIGKILL) and waits until it is gone.
    void kill();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    int port() const { return m_port; }
    QString password() const { return m_password; }

    // A copy of the database file source in the server's folder under name
    // (made afresh when one stands there), as a client names it:
    // "127.0.0.1/port:/folder/name". Empty when it cannot be copied.
    QString addDatabase(const QString& source, const QString& name);
    // The name a client gives for the file at path on this server.
    QString clientPath(const QString& path) const;
    // A new attachment to a database of this server (a clientPath), as the
    // program attaches: SYSDBA with the server's password. Throws DbError.
    std::unique_ptr<Database> attach(const QString& clientPath) const;

    // The folder of the server's files, for files a test keeps beside them.
    QString folder() const { return m_dir.path(); }
    // What the server printed, for a failure's message.
    QString output() const { return m_output; }

private:
    QString prepare();
    QString writeFile(const QString& name, const QByteArray& text);
    bool answers() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_password;
    QString m_output;
    int m_port = 0;
    bool m_prepared = false;
};
