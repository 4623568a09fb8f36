#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "FirebirdServer.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/WriteConflict.h"
#include "platform/ui/DbEdit.h"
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
    void stepsLeaveNoLockAndNothingUncommitted_data();
    void stepsLeaveNoLockAndNothingUncommitted();
    void overwriteIsASave_data();
    void overwriteIsASave();

private:
    // A fresh copy of the sample reviews on the server, as a client names it.
    QString freshDatabase();
    // The program on a fresh copy with the review open on Part A, and the
    // other user's attachment to the same database.
    void openBoth();
    // The other user saves the review's legal name, without waiting for a
    // lock; fails with what the save met.
    void otherSavesAnotherField();

    std::unique_ptr<WindowExits::Shell> m_shell;
    std::unique_ptr<Database> m_other;

    FirebirdServer m_server;
    std::unique_ptr<ReviewFixture> m_sample;
    int m_copies = 0;
};

namespace {
const QString kReview = QStringLiteral("S44X63ZZ000AA");
const Params kKey{{"K", kReview}};

// Answers every message box that comes up while it lives: the button of
// that caption where the box has one, else the box's default; records the
// texts.
class Answers {
public:
    explicit Answers(const QString& caption) : m_caption(caption) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text() + QLatin1Char('\n') + box->informativeText();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == m_caption) {
                    b->click();
                    return;
                }
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QString m_caption;
    QTimer m_timer;
};

DbEdit* dbaName() {
    return frmMdiReview ? frmMdiReview->findChild<DbEdit*>(QStringLiteral("dbeDBAName")) : nullptr;
}

// Typed into Part A's DBA Name as a user types, the cursor left in it.
void typeDba(const QString& text) {
    DbEdit* edit = dbaName();
    QVERIFY(edit);
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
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
    m_other.reset();
    m_shell.reset();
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

void TestServerUsers::openBoth() {
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    QVERIFY(m_shell->openReview(kReview));
    QCOMPARE(frmMdiReview->CurrentTabCaption(), QStringLiteral("Part A"));
    m_other = m_server.attach(path);
}

void TestServerUsers::otherSavesAnotherField() {
    try {
        m_other->execute("update REVIEW set NAME_ = 'SAVED BY THE OTHER' where REVKEY = :K", kKey);
        m_other->commitRetaining();
    } catch (const DbError& e) {
        QFAIL(qPrintable("the other user's save met: " + e.message()));
    }
}

// Whatever a step of the user writes is committed before the program waits
// for the user again: the other user reads it at once, and saves another
// field of the same row without meeting a lock.
void TestServerUsers::stepsLeaveNoLockAndNothingUncommitted_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("review opened") << QString();
    QTest::newRow("name typed and left with Tab") << QStringLiteral("name");
    QTest::newRow("operation box checked") << QStringLiteral("box");
}

void TestServerUsers::stepsLeaveNoLockAndNothingUncommitted() {
    QFETCH(QString, step);
    openBoth();
    QString column, expected;
    if (step == u"name") {
        typeDba(QStringLiteral("LEFT WITH TAB"));
        QTest::keyClick(dbaName(), Qt::Key_Tab);
        QTRY_VERIFY(!dbaName()->hasFocus());
        column = QStringLiteral("NAME_DBA");
        expected = QStringLiteral("LEFT WITH TAB");
    } else if (step == u"box") {
        QCheckBox* box = nullptr;
        for (const char* name : {"cbxInterNHMC", "cbxInterHMC", "cbxIntraNHMC", "cbxIntraHMC"})
            if (auto* b = frmMdiReview->findChild<QCheckBox*>(QLatin1String(name));
                b && b->isEnabled() && !b->isChecked()) {
                box = b;
                break;
            }
        QVERIFY(box);
        column = box->property("column").toString();
        box->click();
        QVERIFY(box->isChecked());
        expected = QStringLiteral("X");
    }
    // The program is back waiting for the user.
    QCoreApplication::processEvents();
    if (!column.isEmpty())
        QCOMPARE(
            m_other
                ->value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column), kKey)
                .toString(),
            expected);
    otherSavesAnotherField();
}

// The other user saved DBA Name meanwhile; the user, with a DBA Name of
// their own typed, leaves the field with Tab or clicks Part B, and answers
// the question with Overwrite: their name is written and committed, and the
// step goes on (Part B shows).
void TestServerUsers::overwriteIsASave_data() {
    QTest::addColumn<bool>("tabClicked");
    QTest::newRow("field left with Tab") << false;
    QTest::newRow("Part B clicked") << true;
}

void TestServerUsers::overwriteIsASave() {
    QFETCH(bool, tabClicked);
    openBoth();
    m_other->execute("update REVIEW set NAME_DBA = 'THE OTHER USER' where REVKEY = :K", kKey);
    m_other->commitRetaining();
    typeDba(QStringLiteral("MINE OVER THEIRS"));
    Answers answers(QStringLiteral("Overwrite"));
    if (tabClicked) {
        WindowExits::showReviewTab(QStringLiteral("Part B"));
    } else {
        QTest::keyClick(dbaName(), Qt::Key_Tab);
        QTRY_COMPARE(answers.texts.size(), 1);
    }
    QCoreApplication::processEvents();
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY2(answers.texts.first().startsWith(WriteConflicts::message()),
             qPrintable(answers.texts.join('|')));
    QCOMPARE(m_other->value("select NAME_DBA from REVIEW where REVKEY = :K", kKey).toString(),
             QStringLiteral("MINE OVER THEIRS"));
    otherSavesAnotherField();
}

QTEST_MAIN(TestServerUsers)
#include "tst_serverusers.moc"
