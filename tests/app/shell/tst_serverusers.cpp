#include <QTest>

#include <QFile>
#include <QMdiSubWindow>

#include "FirebirdServer.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/LostConnection.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "review/window/TfrmMdiReview.h"

// Two investigators on one database server: the server is the test's own
// (FirebirdServer), stopped with SIGKILL and started again where a row needs
// it. The program is one user; the other is an attachment of its own to the
// same database.
class TestServerUsers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void serverComesBackAfterKill();
    void programOpensReviewOnServer();

private:
    // A fresh copy of the sample reviews on the server, as a client names it.
    QString freshDatabase();

    FirebirdServer m_server;
    std::unique_ptr<ReviewFixture> m_sample;
    int m_copies = 0;
};

namespace {
const QString kReview = QStringLiteral("S44X63ZZ000AA");
}  // namespace

void TestServerUsers::initTestCase() {
    const QString problem = m_server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The sample reviews are made once, by the embedded engine, and copied
    // to the server for every row.
    m_sample = std::make_unique<ReviewFixture>();
    m_sample->release();
}

void TestServerUsers::cleanup() {
    if (!m_server.isRunning()) {
        const QString problem = m_server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    SetConnectionLost(false);
}

QString TestServerUsers::freshDatabase() {
    return m_server.addDatabase(m_sample->path(), QStringLiteral("ravlo%1.gdb").arg(++m_copies));
}

// What was committed before the server died is there when it is back; what
// was not is gone; the attachment it had is dead and says so.
void TestServerUsers::serverComesBackAfterKill() {
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    auto db = m_server.attach(path);
    const Params key{{"K", kReview}};
    db->execute("update REVIEW set NAME_DBA = 'KEPT' where REVKEY = :K", key);
    db->commitRetaining();
    db->execute("update REVIEW set NAME_DBA = 'GONE' where REVKEY = :K", key);
    const qint64 pid = m_server.pid();
    m_server.kill();
    QVERIFY(!m_server.isRunning());
    QVERIFY(!db->isConnectionAlive());
    QVERIFY(m_server.start().isEmpty());
    QVERIFY(m_server.pid() != pid);
    auto again = m_server.attach(path);
    QCOMPARE(again->value("select NAME_DBA from REVIEW where REVKEY = :K", key).toString(),
             QStringLiteral("KEPT"));
    db.reset();
}

// The program started on a database of the server opens a review from it.
void TestServerUsers::programOpensReviewOnServer() {
    const QString path = freshDatabase();
    WindowExits::Shell shell(path, m_server.password());
    QVERIFY(shell.db().path() == path);
    QVERIFY(shell.openReview(kReview));
}

QTEST_MAIN(TestServerUsers)
#include "tst_serverusers.moc"
