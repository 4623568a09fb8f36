#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <thread>

#include "FirebirdServer.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/db/WriteConflict.h"
#include "platform/ui/DbEdit.h"
#include "review/partb/TfrmPartBDet.h"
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
    void openingAtOnce();
    void openingWhileAnotherHoldsTheReview_data();
    void openingWhileAnotherHoldsTheReview();
    void overwriteRunsTheChecksFirst();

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

// What opening the review came to: the caption of the part shown (empty
// when no review window stands), the boxes that came up, and an error that
// escaped the step (a System Error in the program).
struct Opened {
    QString part;
    QStringList boxes;
    QString escaped;
};

Opened openAsUserDoes(const QString& revKey) {
    Opened out;
    Answers answers{QString()};
    try {
        shellHooks().openReview(revKey);
    } catch (const std::exception& e) {
        const auto* r = dynamic_cast<const RavloError*>(&e);
        out.escaped = r ? r->message() : QString::fromUtf8(e.what());
    }
    QCoreApplication::processEvents();
    out.boxes = answers.texts;
    if (frmMdiReview && frmMdiReview->isVisible())
        out.part = frmMdiReview->CurrentTabCaption();
    return out;
}

// Closes the review window as the user does, when one stands.
void closeReview() {
    if (!frmMdiReview)
        return;
    QPointer<TfrmMdiReview> review = frmMdiReview;
    Answers answers{QString()};
    review->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!review);
}

// The other user, as a program of its own (this test program started again
// with --other-user): it opens the review on "open", closes it on "close",
// and says what it met, one line per fact, the last of each step "done".
int otherUser(int argc, char** argv) {
    QApplication app(argc, argv);
    WindowExits::Shell shell(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTextStream in(stdin), out(stdout);
    const auto say = [&out](const char* what, const QString& text) {
        out << what << ' ' << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    };
    out << "ready\n";
    out.flush();
    for (QString line; in.readLineInto(&line);) {
        if (line == u"open") {
            const Opened o = openAsUserDoes(kReview);
            for (const QString& b : o.boxes) say("box", b);
            if (!o.escaped.isEmpty())
                say("escaped", o.escaped);
            say("part", o.part);
        } else if (line == u"close") {
            closeReview();
        } else {
            break;
        }
        out << "done\n";
        out.flush();
    }
    return 0;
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
    if (tabClicked)
        QCOMPARE(frmMdiReview->CurrentTabCaption(), QStringLiteral("Part B"));
    otherSavesAnotherField();
}

// Two users open the same review at once, ten times, a little apart or at
// the same moment: each gets the review to work on, or is told in plain
// words that another user holds it and where; nothing of the engine's
// words, no error that ends the step, no empty review window.
void TestServerUsers::openingAtOnce() {
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--other-user"), path, m_server.password()});
    auto cleanupOther = qScopeGuard([&other] {
        other.write("quit\n");
        if (!other.waitForFinished(10000))
            other.kill();
        other.waitForFinished(5000);
    });
    QVERIFY(other.waitForReadyRead(60000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    // What the other program said in its step.
    const auto step = [&other](const QByteArray& command) {
        if (!command.isEmpty())
            other.write(command + '\n');
        Opened o;
        for (;;) {
            if (!other.canReadLine() && !other.waitForReadyRead(60000)) {
                o.escaped = QStringLiteral("the other program did not answer");
                return o;
            }
            const QString line = QString::fromUtf8(other.readLine()).trimmed();
            if (line == u"done")
                return o;
            const QString text = line.section(QLatin1Char(' '), 1);
            if (line.startsWith(u"box"))
                o.boxes << text;
            else if (line.startsWith(u"escaped"))
                o.escaped = text;
            else if (line.startsWith(u"part"))
                o.part = text;
        }
    };
    const auto check = [](const char* who, int round, const Opened& o) {
        const QString what = QStringLiteral("%1, round %2: part \"%3\", boxes [%4], escaped \"%5\"")
                                 .arg(QLatin1String(who))
                                 .arg(round)
                                 .arg(o.part, o.boxes.join(QStringLiteral(" | ")), o.escaped);
        QVERIFY2(o.escaped.isEmpty(), qPrintable(what));
        for (const QString& b : o.boxes) {
            QVERIFY2(
                !b.contains(u"deadlock") && !b.contains(u"conflict") && !b.contains(u"transaction"),
                qPrintable(what));
            QVERIFY2(b.startsWith(u"Another user") && b.contains(u"127.0.0.1"), qPrintable(what));
        }
        // A usable review, or no review window at all after the words.
        QVERIFY2(o.part == u"Part A" || (o.part.isEmpty() && !o.boxes.isEmpty()), qPrintable(what));
    };
    for (int round = 0; round < 10; ++round) {
        other.write("open\n");
        QTest::qWait((round % 5) * 60);
        const Opened mine = openAsUserDoes(kReview);
        const Opened theirs = step(QByteArray());
        check("this user", round, mine);
        check("the other user", round, theirs);
        closeReview();
        step("close");
    }
}

// The other user's step holds the review's row while the program opens the
// review for the first time (the opening writes Part A's defaults): a lock
// that passes by itself is waited for, and the review opens; one that
// stays is told in plain words naming the other user's workstation, with
// no review window left standing and nothing of the engine's words.
void TestServerUsers::openingWhileAnotherHoldsTheReview_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("lock passes") << 400 << false;
    QTest::newRow("lock stays") << -1 << false;
    // Opened once already, the review has nothing left to write on opening.
    QTest::newRow("lock stays, opened before") << -1 << true;
}

void TestServerUsers::openingWhileAnotherHoldsTheReview() {
    QFETCH(int, heldMs);
    QFETCH(bool, openedBefore);
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    if (openedBefore) {
        QCOMPARE(openAsUserDoes(kReview).part, QStringLiteral("Part A"));
        closeReview();
    }
    m_other = m_server.attach(path);
    // A transaction of its own: the step of the other program that has not
    // ended yet.
    Transaction step(*m_other);
    m_other->execute("update REVIEW set NAME_ = NAME_ where REVKEY = :K", kKey, &step);
    // The other program ends its step on its own, whatever this one does
    // meanwhile.
    std::thread ends;
    if (heldMs >= 0)
        ends = std::thread([&step, heldMs] {
            QThread::msleep(heldMs);
            step.commit();
        });
    const Opened o = openAsUserDoes(kReview);
    if (ends.joinable())
        ends.join();
    else
        step.commit();
    const QString what = QStringLiteral("part \"%1\", boxes [%2], escaped \"%3\"")
                             .arg(o.part, o.boxes.join(QStringLiteral(" | ")), o.escaped);
    QVERIFY2(o.escaped.isEmpty(), qPrintable(what));
    if (heldMs >= 0 || openedBefore) {
        QVERIFY2(o.part == u"Part A" && o.boxes.isEmpty(), qPrintable(what));
        return;
    }
    QVERIFY2(o.part.isEmpty() && !frmMdiReview, qPrintable(what));
    QVERIFY2(o.boxes.size() == 1, qPrintable(what));
    QVERIFY2(o.boxes.first().startsWith(u"Another user") &&
                 o.boxes.first().contains(u"127.0.0.1") && !o.boxes.first().contains(u"concurrent"),
             qPrintable(what));
    // Once the other user's step is over, the review opens.
    QCOMPARE(openAsUserDoes(kReview).part, QStringLiteral("Part A"));
}

// Part B: the other user deleted a violation that this user's editor
// shows; the user types a count the editor's own check refuses and presses
// OK, ready to answer Overwrite: the check speaks first, and nothing is
// written, so the violation stays deleted.
void TestServerUsers::overwriteRunsTheChecksFirst() {
    const QString revKey = QStringLiteral("S44YEGZZ000AA");
    const QString vkey =
        QStringLiteral("392. 60(a)").leftJustified(24, u' ') + QStringLiteral(" 1");
    const Params row{{"K", revKey}, {"V", vkey}};
    const QString count =
        QStringLiteral("select count(*) from VIOLDATA where REVKEY = :K and VKEY = :V");
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    QVERIFY(m_shell->openReview(revKey));
    WindowExits::showReviewTab(QStringLiteral("Part B"));
    m_other = m_server.attach(path);
    QCOMPARE(m_other->value(count, row).toInt(), 1);

    Table& viol = *dmRavloFrm->tblViolData;
    QVERIFY(viol.locate(QStringLiteral("SOURCE;VKEY"), {QStringLiteral("XX"), vkey}));
    QStringList errors;
    TfrmPartBDet::ErrorHook() = [&errors](QWidget*, const QString& e) { errors << e; };
    TfrmPartBDet::AskHook() = [](QWidget*, const QString&) { return false; };
    auto restore = qScopeGuard([] {
        TfrmPartBDet::ErrorHook() = {};
        TfrmPartBDet::AskHook() = {};
    });
    // The editor may delete itself on closing.
    QPointer<TfrmPartBDet> editor = new TfrmPartBDet(nullptr);
    auto gone = qScopeGuard([&editor] { delete editor.data(); });
    editor->Prepare(false);
    editor->show();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.data()));
    auto* discovered = editor->findChild<DbEdit*>(QStringLiteral("edViolDscv"));
    QVERIFY(discovered);
    discovered->setFocus();
    QTRY_VERIFY(discovered->hasFocus());
    discovered->selectAll();
    QTest::keyClicks(discovered, QStringLiteral("9"));

    m_other->execute("delete from VIOLDATA where REVKEY = :K and VKEY = :V", row);
    m_other->commitRetaining();

    Answers answers(QStringLiteral("Overwrite"));
    auto* ok = editor->findChild<QPushButton*>(QStringLiteral("btnOK"));
    QVERIFY(ok);
    ok->click();
    QCoreApplication::processEvents();
    QCOMPARE(editor->modalResult(), int(mrNone));
    QVERIFY2(errors.size() == 1 &&
                 errors.first().startsWith(u"Number of Violations Discovered cannot be"),
             qPrintable(errors.join('|') + " / " + answers.texts.join('|')));
    QVERIFY2(
        m_other->value(count, row).toInt() == 0,
        qPrintable(errors.join(QLatin1Char('|')) + " / " + answers.texts.join(QLatin1Char('|'))));
    // The user leaves the editor by its title bar, giving up the edit: the
    // violation stays as the other user left it.
    editor->close();
    QCoreApplication::processEvents();
    QCOMPARE(m_other->value(count, row).toInt(), 0);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--other-user") == 0)
        return otherUser(argc, argv);
    QApplication app(argc, argv);
    TestServerUsers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_serverusers.moc"
