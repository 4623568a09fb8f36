#include <QTest>

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "BoxAnswerer.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"
#include "review/window/TfrmMdiReview.h"

// Every moment the database connection can be lost, with a review open: the
// investigator has typed a DBA Name that is not written yet (or has typed
// nothing), the server goes away, and then the investigator saves, brings
// another window to the front, closes the review or quits. The server then
// answers again, or stays away. Whatever the moment, the program does not
// end by itself, one message says what is kept, and once the database
// answers the next step writes the typing; with nothing typed, nothing is
// said about changes.
class TestConnectionLoss : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moments_data();
    void moments();
    void firstSaveAfterServerIsBack();

private:
    QString storedDba();
    void loseConnection(bool serverAway);
    void serverBack();
    void typeDba(const QString& text);
    // Check Data, the review window's save; what it raises is what the
    // program's error handler shows.
    void save(TfrmMdiReview* review);

    QStringList m_raised;

    std::unique_ptr<WindowExits::Shell> m_shell;
    QString m_storedBefore;
    bool m_away = false;
};

namespace {
const QString kReview = QStringLiteral("S44X63ZZ000AA");
const QString kTyped = QStringLiteral("TYPED WHILE AWAY");
const QString kLost = QStringLiteral("The connection to the database was lost");

QStringList lossMessages(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (t.startsWith(kLost))
            out << t;
    return out;
}
}  // namespace

void TestConnectionLoss::init() {
    m_shell = std::make_unique<WindowExits::Shell>();
    QVERIFY(m_shell->openReview(kReview));
    m_storedBefore = storedDba();
    m_away = false;
    m_raised.clear();
}

void TestConnectionLoss::cleanup() {
    if (m_away)
        serverBack();
    m_shell.reset();
    SetConnectionLost(false);
}

QString TestConnectionLoss::storedDba() {
    auto other = m_shell->fixture().attachAgain();
    return other->value("select NAME_DBA from REVIEW where REVKEY = :K", {{"K", kReview}})
        .toString();
}

// Another attachment ends the program's, as a stopped server would; a server
// that stays away is a file that cannot be attached again.
void TestConnectionLoss::loseConnection(bool serverAway) {
    Database& db = m_shell->db();
    const QVariant id = db.value("select current_connection from rdb$database");
    {
        auto other = m_shell->fixture().attachAgain();
        other->execute("delete from mon$attachments where mon$attachment_id = :ID", {{"ID", id}});
        other->commit();
    }
    QVERIFY(!db.isConnectionAlive());
    if (serverAway) {
        const QString path = m_shell->fixture().path();
        QVERIFY(QFile::rename(path, path + ".away"));
        m_away = true;
    }
}

void TestConnectionLoss::serverBack() {
    const QString path = m_shell->fixture().path();
    QVERIFY(QFile::rename(path + ".away", path));
    m_away = false;
}

// Typed into Part A's DBA Name and taken into the review row, not written.
void TestConnectionLoss::typeDba(const QString& text) {
    auto* edit = frmMdiReview->findChild<DbEdit*>(QStringLiteral("dbeDBAName"));
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->link()->flush();
    QVERIFY(m_shell->dm().tblReview->isEditing());
}

void TestConnectionLoss::save(TfrmMdiReview* review) {
    try {
        review->ValidateCurrentPart(false);
    } catch (const RavloError& e) {
        m_raised << e.message();
    }
}

void TestConnectionLoss::moments_data() {
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("away");
    for (const char* moment : {"save", "activate", "close review", "open review", "quit"})
        for (const bool pending : {true, false})
            for (const bool away : {true, false}) {
                // Another review opens once the one with the typing closed.
                if (pending && QByteArray(moment) == "open review")
                    continue;
                QTest::addRow("%s, %s, server %s", moment,
                              pending ? "typing pending" : "nothing pending",
                              away ? "away" : "back")
                    << QString::fromLatin1(moment) << pending << away;
            }
}

void TestConnectionLoss::moments() {
    QFETCH(QString, moment);
    QFETCH(bool, pending);
    QFETCH(bool, away);
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    TfrmRavlo& main = m_shell->main();
    QMdiArea* mdi = main.mdiArea();
    QPointer<QMdiSubWindow> other;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->widget() != frmMdiReview)
            other = w;
    QVERIFY2(other, "no window beside the review");
    if (pending)
        typeDba(kTyped);
    if (moment == "open review")
        m_shell->closeReview();
    loseConnection(away);

    QPointer<TfrmMdiReview> review = frmMdiReview;
    if (moment == "save") {
        save(review);
    } else if (moment == "activate") {
        mdi->setActiveSubWindow(other);
    } else if (moment == "close review") {
        review->close();
    } else if (moment == "open review") {
        shellHooks().openReview(kReview);
        review = frmMdiReview;
    } else if (moment == "quit") {
        main.close();
    }
    QTest::qWait(50);

    // Only the user's quit ends the program.
    QCOMPARE(main.isVisible(), moment != "quit");
    const QStringList told = lossMessages(boxes.texts + m_raised);
    if (!away || !pending) {
        // A server that answers takes the typing without a word; with
        // nothing typed nothing is said about changes.
        for (const QString& t : told) QVERIFY2(!t.contains("changes"), qPrintable(t));
        if (!away)
            QCOMPARE(told, QStringList());
        QVERIFY(told.size() <= 1);
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains("Part A: DBA Name"), qPrintable(told.first()));
        if (moment != "quit")
            QVERIFY2(told.first().contains("kept"), qPrintable(told.first()));
    }
    if (moment == "quit") {
        if (away)
            serverBack();
        QCOMPARE(storedDba(), pending && !away ? kTyped : m_storedBefore);
        return;
    }
    // Closing the review with nothing typed is not held up by the loss.
    if (moment == "close review" && !pending)
        QTRY_VERIFY(!review || !review->isVisible());
    if (pending && away) {
        // The typing stays where the user left it.
        QVERIFY(m_shell->dm().tblReview->isEditing());
        QCOMPARE(m_shell->dm().tblReview->value("NAME_DBA").toString(), kTyped);
        QVERIFY(review);
    }
    if (away) {
        serverBack();
        // The next step reaches the database again and writes the typing.
        if (review)
            mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(review->parentWidget()));
        mdi->setActiveSubWindow(other);
        QTest::qWait(50);
    }
    QTRY_COMPARE(storedDba(), pending ? kTyped : m_storedBefore);
    if (moment == "open review" && !review) {
        QVERIFY(m_shell->openReview(kReview));
        review = frmMdiReview;
    }
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), told.size());
    // The next save works the first time.
    if (review && !review->isHidden()) {
        typeDba(QStringLiteral("SAVED AFTERWARDS"));
        save(review);
        QCOMPARE(m_raised, told.isEmpty() || moment != "save" ? QStringList() : told);
        QCOMPARE(storedDba(), QString("SAVED AFTERWARDS"));
    }
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), told.size());
}

// A save while the server is away fails and keeps the typing; the first save
// once it answers writes it.
void TestConnectionLoss::firstSaveAfterServerIsBack() {
    BoxAnswerer boxes({QMessageBox::Ok});
    typeDba(kTyped);
    loseConnection(true);
    save(frmMdiReview);
    QTest::qWait(20);
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    serverBack();
    QCOMPARE(storedDba(), m_storedBefore);
    save(frmMdiReview);
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    QCOMPARE(m_raised.size(), 1);
    QCOMPARE(storedDba(), kTyped);
}

QTEST_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
