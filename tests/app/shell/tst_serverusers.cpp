#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <thread>
#include <utility>

#include "BoxAnswerer.h"
#include "FirebirdServer.h"
#include "LossMessages.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/GuardedApplication.h"
#include "platform/services/ShutdownSignals.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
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
    void lostConnection_data();
    void lostConnection();
    void postCutOffByTheLossIsKept_data();
    void postCutOffByTheLossIsKept();
    void failedReattachLeavesAWayBack();
    void failedOpeningLeavesTheListAsItWas();
    void captionFollowsTheStoredRow_data();
    void captionFollowsTheStoredRow();
    void openingAtOnce_data();
    void openingAtOnce();
    void documentMarksOfTwoAudits();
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

    // The stored value of a REVIEW column, read by an attachment of the
    // test's own (the server must answer).
    QString stored(const QString& column);

    std::unique_ptr<WindowExits::Shell> m_shell;
    std::unique_ptr<Database> m_other;
    std::unique_ptr<ShutdownSignals> m_signals;
    QString m_path;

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

// The edit of that name on the part shown (other parts may have one too).
DbEdit* partAEdit(const char* name) {
    if (!frmMdiReview)
        return nullptr;
    const QList<DbEdit*> edits = frmMdiReview->findChildren<DbEdit*>(QLatin1String(name));
    for (DbEdit* e : edits)
        if (e->isVisible())
            return e;
    return edits.value(0);
}

DbEdit* dbaName() {
    return partAEdit("dbeDBAName");
}

// Typed into a field of Part A as a user types, the cursor left in it.
void typeInto(const char* name, const QString& text) {
    DbEdit* edit = partAEdit(name);
    QVERIFY(edit);
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void typeDba(const QString& text) {
    typeInto("dbeDBAName", text);
}

// What reached the program's error handler as a System Error.
QStringList& systemErrors() {
    static QStringList list;
    return list;
}

using LossMessages::kLost;
const QString kCannotOpen = QStringLiteral("Cannot open Review/Audit: ");

QStringList lossMessages(const QStringList& texts) {
    return LossMessages::of(texts);
}

// Clicks the review window's tab of that caption as a user does; the tab
// shows only when the part left could be saved.
void clickTab(const QString& caption) {
    QVERIFY(frmMdiReview);
    auto* tabs = frmMdiReview->findChild<TThemedPanel*>(QStringLiteral("tpTabs"));
    QVERIFY(tabs);
    for (int i = 0; i < tabs->buttonCount(); ++i)
        if (tabs->getButton(i)->caption() == caption) {
            QTest::mouseClick(tabs->getButton(i), Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no tab " + caption));
}

QMdiSubWindow* frameOf(QWidget* w) {
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// A menu command as the program runs it: what escapes it goes where the
// program's error handler sends it (a lost connection is told once, or
// attached again); anything else is recorded as a System Error would show.
void command(const std::function<void()>& step, QStringList& raised) {
    try {
        step();
    } catch (const LostConnectionError& e) {
        TellConnectionLost(e.message());
    } catch (const DbError& e) {
        if (!e.isConnectionLost() || AnswerConnectionLoss(&e) == LossAnswer::NotLost)
            raised << e.message();
    } catch (const RavloError& e) {
        raised << e.message();
    } catch (const std::exception& e) {
        raised << QString::fromUtf8(e.what());
    }
}

// What opening the review came to: the caption of the part shown (empty
// when no review window stands), the boxes that came up, and an error that
// escaped the step (a System Error in the program).
struct Opened {
    QString part;
    QStringList boxes;
    QString escaped;
    QString marks;  // the documents an audit's page shows missing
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

// Marks or unmarks a required document of the open audit as the user does:
// a double click on its row of Part B's documents page.
void toggleDocument(const QString& dockey) {
    QVERIFY(frmMdiReview);
    WindowExits::showReviewTab(QStringLiteral("Part B"));
    auto* pages = frmMdiReview->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* sheet = frmMdiReview->findChild<QWidget*>(QStringLiteral("TabSheet3"));
    auto* docs = frmMdiReview->findChild<Query*>(QStringLiteral("qySaDocs"));
    auto* grid = frmMdiReview->findChild<DbGrid*>(QStringLiteral("wwDBGrid2"));
    QVERIFY(pages && sheet && docs && grid);
    pages->setCurrentWidget(sheet);
    docs->setFiltered(false);
    QVERIFY(docs->locate(QStringLiteral("DOCKEY"), dockey));
    const QModelIndex i = grid->model()->index(docs->recNo() - 1, 2);
    QVERIFY(i.isValid());
    grid->scrollTo(i);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(i).center());
}

// The marks the open audit's documents page shows, "DOCKEY" of each missing.
QStringList shownMarks() {
    QStringList out;
    auto* docs =
        frmMdiReview ? frmMdiReview->findChild<Query*>(QStringLiteral("qySaDocs")) : nullptr;
    if (!docs || !docs->isActive())
        return {"no documents page"};
    docs->setFiltered(false);
    for (docs->first(); !docs->eof(); docs->next())
        if (docs->value(QStringLiteral("MISSING")).toString() == u"T")
            out << docs->value(QStringLiteral("DOCKEY")).toString();
    return out;
}

// The other user, as a program of its own (this test program started again
// with --other-user): it opens the review on "open" (or the review "open
// <key>" names), closes it on "close", marks a document of an audit on
// "mark <key> <document>" (opening it, and closing it after), and says what
// it met, one line per fact, the last of each step "done".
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
        if (line.startsWith(u"open")) {
            const QString key = line.section(QLatin1Char(' '), 1);
            const Opened o = openAsUserDoes(key.isEmpty() ? kReview : key);
            for (const QString& b : o.boxes) say("box", b);
            if (!o.escaped.isEmpty())
                say("escaped", o.escaped);
            say("part", o.part);
        } else if (line == u"close") {
            closeReview();
        } else if (line.startsWith(u"mark")) {
            const Opened o = openAsUserDoes(line.section(QLatin1Char(' '), 1, 1));
            Answers answers{QString()};
            toggleDocument(line.section(QLatin1Char(' '), 2, 2));
            say("marks", shownMarks().join(QLatin1Char(',')));
            closeReview();
            for (const QString& b : o.boxes + answers.texts) say("box", b);
        } else {
            break;
        }
        out << "done\n";
        out.flush();
    }
    return 0;
}

// The other user's program (otherUser), started on the database at path.
class OtherProgram {
public:
    OtherProgram(const QString& path, const QString& password) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--other-user"), path, password});
    }
    ~OtherProgram() {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() {
        return m_process.waitForReadyRead(60000) && m_process.readLine().trimmed() == "ready";
    }
    void send(const QByteArray& command) { m_process.write(command + '\n'); }
    // What the program said in the step it was asked for.
    Opened said() {
        Opened o;
        for (;;) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(60000)) {
                o.escaped = QStringLiteral("the other program did not answer");
                return o;
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line == u"done")
                return o;
            const QString text = line.section(QLatin1Char(' '), 1);
            if (line.startsWith(u"box"))
                o.boxes << text;
            else if (line.startsWith(u"escaped"))
                o.escaped = text;
            else if (line.startsWith(u"part"))
                o.part = text;
            else if (line.startsWith(u"marks"))
                o.marks = text;
        }
    }
    Opened step(const QByteArray& command) {
        send(command);
        return said();
    }

private:
    QProcess m_process;
};
}  // namespace

void TestServerUsers::initTestCase() {
    // As the program does it, before the first attachment: a signal ends
    // the program through its own close path.
    Database::keepAttachmentsOnSignals();
    m_signals = std::make_unique<ShutdownSignals>();
    const QString problem = m_server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The sample reviews are made once, by the embedded engine, and copied
    // to the server for every row.
    m_sample = std::make_unique<ReviewFixture>();
    m_sample->release();
}

void TestServerUsers::cleanup() {
    // A row that failed half way may leave typing the close writes, or a
    // question: the server answers, and so does the test.
    if (!m_server.isRunning()) {
        const QString problem = m_server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    m_other.reset();
    m_shell.reset();
    SetConnectionLost(false);
    SetProgramClosing(false);
    systemErrors().clear();
}

QString TestServerUsers::stored(const QString& column) {
    auto db = m_server.attach(m_path);
    return db->value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column), kKey)
        .toString();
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
    m_path = path;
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
// words, no error that ends the step, no empty review window. Two reviews
// never opened before (their addresses are added on opening, each with the
// next key of the whole table) open side by side with theirs.
void TestServerUsers::openingAtOnce_data() {
    QTest::addColumn<QString>("theirs");
    QTest::newRow("the same review") << kReview;
    QTest::newRow("two reviews never opened") << QStringLiteral("S44X60ZZ000AA");
}

void TestServerUsers::openingAtOnce() {
    QFETCH(QString, theirs);
    const bool same = theirs == kReview;
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    OtherProgram other(path, m_server.password());
    QVERIFY(other.ready());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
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
    m_other = m_server.attach(path);
    const QString addresses =
        QStringLiteral("select count(*) from ADDRESSES where REVKEY in (:A, :B)");
    const Params both{{"A", kReview}, {"B", theirs}};
    // What both openings add, as the first round added it.
    int required = 0;
    for (int round = 0; round < 10; ++round) {
        if (!same) {
            // Never opened: the opening adds the addresses its type requires.
            m_other->execute("delete from ADDRESSES where REVKEY in (:A, :B)", both);
            m_other->commitRetaining();
        }
        other.send("open " + theirs.toUtf8());
        QTest::qWait((round % 5) * (same ? 60 : 15));
        const Opened mine = openAsUserDoes(kReview);
        const Opened opened = other.said();
        check("this user", round, mine);
        check("the other user", round, opened);
        if (!same) {
            QVERIFY2(mine.boxes.isEmpty() && opened.boxes.isEmpty(),
                     qPrintable((mine.boxes + opened.boxes).join(" | ")));
            const int added = m_other->value(addresses, both).toInt();
            if (round == 0)
                required = added;
            QVERIFY(added > 0);
            QCOMPARE(added, required);
        }
        closeReview();
        other.step("close");
    }
}

// Two users on two audits at once: the other marks a document missing in
// its audit while this user's audit is open; each audit keeps its own marks,
// as shown and as stored when this user's audit is saved (leaving Part B).
void TestServerUsers::documentMarksOfTwoAudits() {
    const QString mine = QStringLiteral("S44YH8ZZ000AA");  // document 05 missing
    const QString theirs = QStringLiteral("S44YH9ZZ000AA");
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    OtherProgram other(path, m_server.password());
    QVERIFY(other.ready());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    m_other = m_server.attach(path);
    const auto stored = [this](const QString& revKey) {
        return m_other
            ->strings("select DOCKEY from SADOCDAT where REVKEY = :K order by DOCKEY",
                      {{"K", revKey}})
            .join(QLatin1Char(','));
    };
    const QString theirsBefore = stored(theirs);
    QVERIFY(!theirsBefore.contains(u"01"));
    QCOMPARE(stored(mine), QStringLiteral("05"));
    Answers answers{QString()};
    QVERIFY(m_shell->openReview(mine));
    WindowExits::showReviewTab(QStringLiteral("Part B"));
    QCOMPARE(shownMarks(), QStringList{"05"});

    const Opened o = other.step("mark " + theirs.toUtf8() + " 01");
    QVERIFY2(o.escaped.isEmpty(), qPrintable(o.escaped));
    QVERIFY2(o.marks.split(QLatin1Char(',')).contains(u"01") && !o.marks.contains(u"05"),
             qPrintable(o.marks));
    QVERIFY(stored(theirs).contains(u"01"));

    // This user's audit is saved as the user leaves Part B, and read again.
    WindowExits::showReviewTab(QStringLiteral("Part A"));
    WindowExits::showReviewTab(QStringLiteral("Part B"));
    QCOMPARE(shownMarks(), QStringList{"05"});
    QCOMPARE(stored(mine), QStringLiteral("05"));
    QVERIFY(stored(theirs).contains(u"01"));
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

// The lost-connection table: the server dies (SIGKILL) with a review open on
// Part A and the user's typing at one of four stages, and then the user takes
// one step; at that step the server is back already, or still away (and
// comes back afterwards, when the program is still there). Whatever the row,
// the program never ends by itself, shows no box inside a menu's or a
// close's own handling and never one at a signal, never says "The database
// is not open.", says at most once that the connection was lost, names the
// typing it keeps (by part and label) or could not write, and writes what it
// kept once the server answers.
void TestServerUsers::lostConnection_data() {
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("typing");
    QTest::addColumn<bool>("back");
    for (const char* moment :
         {"save by tab change", "activate a list", "open a review", "open a worksheet",
          "open the report list", "close the review by mouse", "close the review by Alt+R",
          "close a worksheet", "close a note", "quit", "SIGTERM"})
        for (const char* typing :
             {"none", "in the field", "left with Tab", "left with Tab, second field typed"})
            for (const bool back : {false, true}) {
                // Another review opens once this one closed, which writes its typing.
                if (QByteArray(moment) == "open a review" && QByteArray(typing) != "none")
                    continue;
                QTest::addRow("%s; typing %s; server %s", moment, typing,
                              back ? "back at the step" : "away at the step")
                    << QString::fromLatin1(moment) << QString::fromLatin1(typing) << back;
            }
}

void TestServerUsers::lostConnection() {
    QFETCH(QString, moment);
    QFETCH(QString, typing);
    QFETCH(bool, back);
    openBoth();
    m_other.reset();
    const QString dbaBefore = stored(QStringLiteral("NAME_DBA"));
    const QString nameBefore = stored(QStringLiteral("NAME_"));
    TfrmRavlo& main = m_shell->main();
    QMdiArea* mdi = main.mdiArea();
    QPointer<TfrmMdiReview> review = frmMdiReview;
    // The window beside the review: the start page with its list of reviews.
    QPointer<QMdiSubWindow> list;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->widget() != review)
            list = w;
    QVERIFY(list);
    QStringList raised;

    QPointer<QWidget> sheet;
    if (moment == u"close a worksheet") {
        sheet = m_shell->openWorksheet("acDriverQualificationWorksheet", "TfrmDQWorksheet");
        QVERIFY(sheet);
    } else if (moment == u"close a note") {
        command([&] { review->action(QStringLiteral("acNotesCurrentSection"))->trigger(); },
                raised);
        QTRY_VERIFY((sheet = WindowExits::find("TMainForm")));
    }
    if (sheet)
        mdi->setActiveSubWindow(frameOf(review));

    const QString dbaTyped = QStringLiteral("DBA TYPED BEFORE THE LOSS");
    const QString nameTyped = QStringLiteral("LEGAL NAME TYPED");
    const bool typed = typing != u"none";
    const bool leftWithTab = typing.startsWith(u"left with Tab");
    const bool second = typing.endsWith(u"second field typed");
    if (typed)
        typeDba(dbaTyped);
    if (leftWithTab) {
        QTest::keyClick(dbaName(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        // Left with Tab, it is stored before anything goes wrong.
        QCOMPARE(stored(QStringLiteral("NAME_DBA")), dbaTyped);
    }
    if (second)
        typeInto("dbeName", nameTyped);
    // The typing a loss at the step meets, and how the message names it.
    const bool pendingAtLoss = typing == u"in the field" || second;
    const QString named =
        second ? QStringLiteral("Part A: Legal Name") : QStringLiteral("Part A: DBA Name");
    if (moment == u"open a review") {
        m_shell->closeReview();
        QVERIFY(!frmMdiReview);
    }

    m_server.kill();
    if (back)
        QVERIFY(m_server.start().isEmpty());

    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    bool boxInsideMenu = false;
    boxes.onShown = [&](QMessageBox*) {
        if (QApplication::activePopupWidget())
            boxInsideMenu = true;
    };
    // The report list is a window of its own: closed once it is up.
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && !qobject_cast<QMessageBox*>(modal))
            modal->close();
    });
    dialogs.start();

    const bool ends = moment == u"quit" || moment == u"SIGTERM";
    if (moment == u"save by tab change") {
        clickTab(QStringLiteral("Part B"));
    } else if (moment == u"activate a list") {
        command([&] { mdi->setActiveSubWindow(list); }, raised);
    } else if (moment == u"open a review") {
        command([] { shellHooks().openReview(kReview); }, raised);
        review = frmMdiReview;
    } else if (moment == u"open a worksheet") {
        command(
            [&] { review->action(QStringLiteral("acDriverQualificationWorksheet"))->trigger(); },
            raised);
        sheet = WindowExits::find("TfrmDQWorksheet");
    } else if (moment == u"open the report list") {
        command([&] { review->action(QStringLiteral("acReports"))->trigger(); }, raised);
    } else if (moment == u"close the review by mouse") {
        frameOf(review)->close();
    } else if (moment == u"close the review by Alt+R") {
        // Alt+R opens the Review menu from the keyboard; its last item closes.
        QApplication::setActiveWindow(&main);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &main, Qt::Key_R, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* close = review->action(QStringLiteral("acCloseReview"));
        QVERIFY(menu->actions().contains(close));
        menu->setActiveAction(close);
        QTest::keyClick(menu, Qt::Key_Return);
    } else if (moment == u"close a worksheet" || moment == u"close a note") {
        command([&] { frameOf(sheet)->close(); }, raised);
    } else if (moment == u"quit") {
        main.close();
    } else if (moment == u"SIGTERM") {
        main.WatchShutdownSignals(*m_signals);
        ::raise(SIGTERM);
        // Nobody is there to answer a box: the program ends by itself, soon.
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 10000);
    }
    QTest::qWait(100);
    dialogs.stop();

    raised += std::exchange(systemErrors(), {});
    QVERIFY2(raised.isEmpty(), qPrintable(raised.join(" | ")));
    QCOMPARE(main.isVisible(), !ends);
    QVERIFY2(!boxInsideMenu, "a message box came up inside the menu's handling");
    for (const QString& t : boxes.texts) {
        QVERIFY2(!t.contains(u"The database is not open."), qPrintable(t));
        QVERIFY2(t.startsWith(kLost) || t.startsWith(kCannotOpen) || t == u"Close Ravlo?",
                 qPrintable(t));
    }
    const QStringList told = lossMessages(boxes.texts);
    QString log;
    if (moment == u"SIGTERM") {
        // At a signal nothing is shown; what was lost is in the log.
        QCOMPARE(boxes.texts, QStringList());
        QFile file(ProgramFolder::file(QStringLiteral("ErrorLog.txt")));
        if (file.open(QIODevice::ReadOnly))
            log = QString::fromUtf8(file.readAll());
        if (pendingAtLoss && !back)
            QVERIFY2(log.contains(named), qPrintable(log));
    } else if (back || !pendingAtLoss) {
        // A server that answers takes everything without a word; with
        // nothing pending nothing is said about changes.
        for (const QString& t : told) QVERIFY2(!t.contains(u"changes"), qPrintable(t));
        if (back)
            QCOMPARE(told, QStringList());
        QVERIFY(told.size() <= 1);
    } else {
        // Steps that reach the database say it; a step that needs nothing
        // of it (closing a window with nothing to write) may say nothing.
        const bool reaches = moment == u"save by tab change" || moment == u"quit" ||
                             moment.startsWith(u"close the review") ||
                             moment == u"open the report list";
        QVERIFY(told.size() <= 1);
        if (reaches)
            QCOMPARE(told.size(), 1);
        for (const QString& t : told) {
            QVERIFY2(t.contains(named), qPrintable(t));
            QVERIFY2(t.contains(ends ? u"could not be written:" : u"They are kept"), qPrintable(t));
        }
    }
    // The review with typing stays open where it cannot be written.
    if (!back && pendingAtLoss && moment.startsWith(u"close the review"))
        QVERIFY(review && review->isVisible());

    if (!back) {
        QVERIFY(m_server.start().isEmpty());
        if (!ends) {
            // The next steps reach the database again and write what was kept.
            if (review)
                mdi->setActiveSubWindow(frameOf(review));
            mdi->setActiveSubWindow(list);
            if (review)
                mdi->setActiveSubWindow(frameOf(review));
            QTest::qWait(50);
            if (review && review->isVisible())
                clickTab(QStringLiteral("Part B"));
            if (moment == u"open a review" && !frmMdiReview)
                QVERIFY(m_shell->openReview(kReview));
        }
    }
    // What is stored: the typing, but what the program could not write
    // when it ended over a server that was away.
    const bool typingLost = ends && !back && pendingAtLoss;
    const QString dbaExpected = typed && !(typingLost && !leftWithTab) ? dbaTyped : dbaBefore;
    const QString nameExpected = second && !typingLost ? nameTyped : nameBefore;
    QTRY_COMPARE(stored(QStringLiteral("NAME_DBA")), dbaExpected);
    QTRY_COMPARE(stored(QStringLiteral("NAME_")), nameExpected);
    QCOMPARE(lossMessages(boxes.texts).size(), told.size());
    QVERIFY2(systemErrors().isEmpty(), qPrintable(systemErrors().join(" | ")));
    qInfo().noquote()
        << "TABLE|" << QTest::currentDataTag() << "|told:"
        << (boxes.texts.isEmpty()
                ? QStringLiteral("nothing")
                : boxes.texts.join(" / ").section(QStringLiteral("\r\r"), 0, 0).replace('\r', ' '))
        << "|logged:" << (log.contains(named) ? named : QStringLiteral("-"))
        << "|stored DBA Name:" << dbaExpected << "; Legal Name:" << nameExpected;
}

// A step cut off by the loss: DBA Name was left with Tab and posted, but the
// server died before the commit of that step. The posted typing goes back
// into Part A's edit: the loss names it as kept, and it is written once the
// server answers, whether the next step finds it back or not.
void TestServerUsers::postCutOffByTheLossIsKept_data() {
    QTest::addColumn<bool>("back");
    QTest::newRow("server away at the next step") << false;
    QTest::newRow("server back at the next step") << true;
}

void TestServerUsers::postCutOffByTheLossIsKept() {
    QFETCH(bool, back);
    openBoth();
    m_other.reset();
    const QString before = stored(QStringLiteral("NAME_DBA"));
    const QString typed = QStringLiteral("POSTED, NEVER COMMITTED");
    BoxAnswerer boxes({QMessageBox::Ok});
    {
        // The step's commit waits for the scope; the server dies first.
        Database::SaveScope step(m_shell->db());
        typeDba(typed);
        QTest::keyClick(dbaName(), Qt::Key_Tab);
        QVERIFY(!m_shell->dm().tblReview->isEditing());
        m_server.kill();
    }
    QCoreApplication::processEvents();
    if (back)
        QVERIFY(m_server.start().isEmpty());
    clickTab(QStringLiteral("Part B"));
    QTest::qWait(100);
    const QStringList told = lossMessages(boxes.texts);
    if (back) {
        QCOMPARE(told, QStringList());
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(
            told.first().contains(u"Part A: DBA Name") && told.first().contains(u"They are kept"),
            qPrintable(told.first()));
        // The field still shows it, as typing kept.
        QCOMPARE(dbaName()->text(), typed);
        QVERIFY(m_server.start().isEmpty());
        clickTab(QStringLiteral("Part B"));
    }
    QTRY_COMPARE(stored(QStringLiteral("NAME_DBA")), typed);
    QVERIFY(stored(QStringLiteral("NAME_DBA")) != before);
}

// Nothing typed, the server away: closing the review tells the loss once and
// closes; opening a review then says why it does not open; once the server
// is back the next step attaches again, dataset opens included, and the
// review opens (no step is left saying "The database is not open.").
void TestServerUsers::failedReattachLeavesAWayBack() {
    openBoth();
    m_other.reset();
    BoxAnswerer boxes({QMessageBox::Ok});
    QStringList raised;
    m_server.kill();
    frameOf(frmMdiReview)->close();
    QTRY_VERIFY(!frmMdiReview);
    QTest::qWait(50);
    QCOMPARE(lossMessages(boxes.texts).size(), 1);
    command([] { shellHooks().openReview(kReview); }, raised);
    QTest::qWait(50);
    QVERIFY2(raised.isEmpty(), qPrintable(raised.join(" | ")));
    QVERIFY(!frmMdiReview || !frmMdiReview->isVisible());
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.last().startsWith(kCannotOpen) &&
                 boxes.texts.last().contains(u"connection to the database was lost"),
             qPrintable(boxes.texts.last()));
    QVERIFY(m_shell->db().isLost());
    QVERIFY(m_server.start().isEmpty());
    // A dataset's open is the first step: it attaches again.
    command(
        [&] {
            m_shell->dm().tblStates->close();
            m_shell->dm().tblStates->open();
        },
        raised);
    QVERIFY2(raised.isEmpty(), qPrintable(raised.join(" | ")));
    QVERIFY(m_shell->db().isOpen() && !m_shell->db().isLost());
    QVERIFY(m_shell->openReview(kReview));
    for (const QString& t : boxes.texts)
        QVERIFY2(!t.contains(u"The database is not open."), qPrintable(t));
    QCOMPARE(boxes.texts.size(), 2);
}

// With the review list in front, the user opens a review while the server
// is away: the opening fails with the loss told, the review is not recorded
// as opened, and once the server is back the list shows the reviews without
// another window brought to the front first.
void TestServerUsers::failedOpeningLeavesTheListAsItWas() {
    const QString path = freshDatabase();
    QVERIFY(!path.isEmpty());
    m_shell = std::make_unique<WindowExits::Shell>(path, m_server.password());
    QPointer<TbrwManageSubjects> list = TbrwManageSubjects::Open(&m_shell->main());
    QVERIFY(list && list->BrowseDataset());
    QTRY_VERIFY(list->BrowseDataset()->isActive() && list->BrowseDataset()->recordCount() > 0);
    const int rows = list->BrowseDataset()->recordCount();
    QVERIFY(RecentReviews);
    const QString other = QStringLiteral("S44X60ZZ000AA");
    QVERIFY(!RecentReviews->Keys().contains(other));
    BoxAnswerer boxes({QMessageBox::Ok});
    QStringList raised;
    m_server.kill();
    command([&] { shellHooks().openReview(other); }, raised);
    QTest::qWait(50);
    QVERIFY2(raised.isEmpty(), qPrintable(raised.join(" | ")));
    QVERIFY(!frmMdiReview || !frmMdiReview->isVisible());
    QCOMPARE(lossMessages(boxes.texts).size(), 1);
    QVERIFY2(!RecentReviews->Keys().contains(other), qPrintable(RecentReviews->Keys().join(',')));
    QVERIFY(m_server.start().isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(list);
    QCOMPARE(list->BrowseDataset()->recordCount(), rows);
    // The next opening, with the server back, is recorded.
    QVERIFY(m_shell->openReview(other));
    QVERIFY(RecentReviews->Keys().contains(other));
}

// The review window's caption shows the names as stored whenever the REVIEW
// row is read again: after the other user's save when a tab change reads
// the row afresh, and when the user takes the other user's save with Reload.
void TestServerUsers::captionFollowsTheStoredRow_data() {
    QTest::addColumn<bool>("reload");
    QTest::newRow("row read again on a tab change") << false;
    QTest::newRow("the other user's save taken with Reload") << true;
}

void TestServerUsers::captionFollowsTheStoredRow() {
    QFETCH(bool, reload);
    openBoth();
    const QString theirs = QStringLiteral("RENAMED BY THE OTHER");
    QVERIFY(!frmMdiReview->windowTitle().contains(theirs));
    m_other->execute("update REVIEW set NAME_DBA = :N where REVKEY = :K",
                     {{"N", theirs}, {"K", kReview}});
    m_other->commitRetaining();
    Answers answers(QStringLiteral("Reload"));
    if (reload)
        typeDba(QStringLiteral("MINE, DROPPED"));
    WindowExits::showReviewTab(QStringLiteral("Part B"));
    QCoreApplication::processEvents();
    QCOMPARE(answers.texts.size(), reload ? 1 : 0);
    QVERIFY2(frmMdiReview->windowTitle().contains(theirs), qPrintable(frmMdiReview->windowTitle()));
    QVERIFY(!frmMdiReview->windowTitle().contains(u"MINE"));
}

// The program's application object, with the part of its error handler that
// answers a lost connection (TApplicationOptions): a step that meets the loss
// in an event handler is told or attached again as in the program; any other
// error is what the program would show as a System Error.
int main(int argc, char** argv) {
    // Started again as the other user of the opening-at-once rows.
    if (argc == 4 && qstrcmp(argv[1], "--other-user") == 0)
        return otherUser(argc, argv);
    GuardedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    GuardedApplication::setExceptionHandler([](const QString& message, const QStringList&, bool) {
        std::exception_ptr current = std::current_exception();
        if (!current)
            current = GuardedApplication::reportedException();
        try {
            if (current)
                std::rethrow_exception(current);
        } catch (const LostConnectionError& e) {
            TellConnectionLost(e.message());
            return;
        } catch (const DbError& e) {
            if (e.isConnectionLost() && AnswerConnectionLoss(&e) != LossAnswer::NotLost)
                return;
        } catch (...) {
        }
        systemErrors() << message;
    });
    TestServerUsers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_serverusers.moc"
