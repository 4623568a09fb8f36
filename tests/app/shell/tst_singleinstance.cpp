#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <cstring>

#include "app/data/RavloHelpers.h"
#include "platform/services/SingleInstance.h"

// The test program doubles as the two competing processes: started with
// "--instance NAME" it tries to hold NAME; when it holds it, it prints "HELD"
// and waits (bounded) for a request to come to the front, printing
// "ACTIVATED"; when another process holds it, it asks that one to come to the
// front and ends with code 3.
namespace {

int runInstance(const QString& name) {
    if (IsAlreadyRunning(name))
        return SingleInstance::notifyRunning(name) ? 3 : 4;
    QTextStream out(stdout);
    out << "HELD" << Qt::endl;
    QObject::connect(SingleInstance::held(), &SingleInstance::activationRequested, [&out] {
        out << "ACTIVATED" << Qt::endl;
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(15000, [] { QCoreApplication::exit(5); });
    return QCoreApplication::exec();
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondStartHandsOverAndEnds();
    void staleSocketIsTakenOver();
    void unknownRequestsAreIgnored();
};

void TestSingleInstance::secondStartHandsOverAndEnds() {
    const QString name = QStringLiteral("RavloTest-%1").arg(QCoreApplication::applicationPid());
    QProcess first;
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--instance"), name});
    QVERIFY(first.waitForStarted(5000));
    QVERIFY(first.waitForReadyRead(10000));
    QVERIFY2(first.readAllStandardOutput().contains("HELD"),
             first.readAllStandardError().constData());

    QProcess second;
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--instance"), name});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 3);
    QVERIFY(second.readAllStandardOutput().isEmpty());  // it shows nothing of its own

    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(first.readAllStandardOutput().contains("ACTIVATED"));

    // Once the first has ended, a new start holds the name itself.
    SingleInstance again(name);
    QVERIFY(again.tryOwn());
}

void TestSingleInstance::staleSocketIsTakenOver() {
    const QString name = QStringLiteral("RavloStale-%1").arg(QCoreApplication::applicationPid());
    // A socket file nobody listens on, as a crashed process leaves it.
    const QString path = QDir::tempPath() + '/' + SingleInstance::serverName(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    SingleInstance s(name);
    QVERIFY(s.tryOwn());
    QVERIFY(!SingleInstance::notifyRunning(name + QStringLiteral("-other"), 500));
}

void TestSingleInstance::unknownRequestsAreIgnored() {
    const QString name = QStringLiteral("RavloReq-%1").arg(QCoreApplication::applicationPid());
    SingleInstance s(name);
    QVERIFY(s.tryOwn());
    QSignalSpy spy(&s, &SingleInstance::activationRequested);
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName(name));
    QVERIFY(socket.waitForConnected(2000));
    socket.write("9999\nhello\n");
    socket.flush();
    QTest::qWait(200);
    QCOMPARE(spy.count(), 0);
    socket.write("1024\n");
    socket.flush();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--instance") == 0) {
        QCoreApplication app(argc, argv);
        return runInstance(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_singleinstance.moc"
