#include <QTest>

#include <QFile>
#include <QTemporaryDir>

#include "BoxAnswerer.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"

// Quitting after the database connection was lost, with a review open and
// nothing typed: nothing is said about changes; what the review's windows
// raise while they are torn down goes to the log, not to boxes on an empty
// screen.
class TestQuitAfterLoss : public QObject {
    Q_OBJECT
private slots:
    void oneMessageThenTheLog();
};

void TestQuitAfterLoss::oneMessageThenTheLog() {
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    QTemporaryDir logFolder;
    {
        WindowExits::Shell shell;
        QVERIFY(!ProgramClosing());
        QVERIFY(shell.openReview(QStringLiteral("S44X63ZZ000AA")));
        // Another attachment ends the program's, as a stopped server would,
        // and the file stays away so that no save can attach again.
        const QVariant id = shell.db().value("select current_connection from rdb$database");
        {
            auto other = shell.fixture().attachAgain();
            other->execute("delete from mon$attachments where mon$attachment_id = :ID",
                           {{"ID", id}});
            other->commit();
        }
        QVERIFY(QFile::rename(shell.fixture().path(), shell.fixture().path() + ".away"));
        shell.main().close();
        QTRY_VERIFY(!shell.main().isVisible());
        QVERIFY(ProgramClosing());
        // The log outlives the test's program folder.
        ProgramFolder::setPath(logFolder.path());
        // The windows still open go now, as they go when the program ends.
    }
    QTest::qWait(50);
    QStringList shown;
    for (const QString& t : std::as_const(boxes.texts))
        if (t != QStringLiteral("Close Ravlo?"))
            shown << t;
    // At most one message, and only about typing that could not be written
    // (nothing was typed here).
    QVERIFY2(shown.size() <= 1, qPrintable(shown.join(" | ")));
    for (const QString& t : std::as_const(shown))
        QVERIFY2(t.startsWith("The connection to the database was lost") && !t.contains("changes"),
                 qPrintable(t));
    QFile log(logFolder.filePath("ErrorLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("The error came while the program was closing."));
}

QTEST_MAIN(TestQuitAfterLoss)
#include "tst_quitafterloss.moc"
