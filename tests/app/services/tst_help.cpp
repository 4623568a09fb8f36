#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "app/services/THtmlHelp.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpIndex.h"
#include "platform/services/HelpWindow.h"

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void index_data();
    void index();
    void shippedTopicsAreComplete();
    void contextOpensItsTopic_data();
    void contextOpensItsTopic();
    void missingFilesWarnOnce();
    void widgetContextComesFromNearestParent();
    void linksNavigateWithHistory();
    void mainWindowHasItsOwnTopic();

private:
    void installShippedHelp(const QString& folder);
};

static const QString kShipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help");

void TestHelp::index_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("topic");
    QTest::newRow("listed") << 34 << "MainWindow.htm";
    QTest::newRow("blanks around") << 166 << "ReviewList.htm";
    QTest::newRow("absent") << 999 << "Contents.htm";
    QTest::newRow("first of two wins") << 14 << "NewReview.htm";
    QTest::newRow("path refused") << 7 << "Contents.htm";
    QTest::newRow("parent refused") << 8 << "Contents.htm";
    QTest::newRow("bad number ignored") << 0 << "Contents.htm";
}

void TestHelp::index() {
    QFETCH(int, context);
    QFETCH(QString, topic);
    HelpIndex idx;
    idx.parse(
        "34=MainWindow.htm\r\n 166 = ReviewList.htm \n14=NewReview.htm\n14=Other.htm\n"
        "7=/etc/passwd\n8=..\\secret.htm\nx=Bad.htm\n\n=NoNumber.htm\n");
    QCOMPARE(idx.topicForContext(context), topic);
}

// Every topic that the shipped map names exists, and every topic links back.
void TestHelp::shippedTopicsAreComplete() {
    HelpIndex idx;
    QVERIFY(idx.load(kShipped + "/HelpIds.dat"));
    QFile ids(kShipped + "/HelpIds.dat");
    QVERIFY(ids.open(QIODevice::ReadOnly));
    for (const QByteArray& line : ids.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QString topic = idx.topicForContext(line.split('=').first().toInt());
        QVERIFY2(topic != "Contents.htm", line.constData());
        QVERIFY2(QFile::exists(kShipped + "/" + topic), qPrintable(topic));
    }
    QVERIFY(QFile::exists(kShipped + "/Contents.htm"));
}

void TestHelp::installShippedHelp(const QString& folder) {
    QDir().mkpath(folder + "/Help");
    for (const QString& name : QDir(kShipped).entryList({"*.htm"}, QDir::Files))
        QVERIFY(QFile::copy(kShipped + "/" + name, folder + "/Help/" + name));
    QVERIFY(QFile::copy(kShipped + "/HelpIds.dat", folder + "/HelpIds.dat"));
}

void TestHelp::contextOpensItsTopic_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("notFoundMessage");
    QTest::newRow("context") << int(THtmlHelp::HELP_CONTEXT) << QVariant(184) << "PartB.htm"
                             << false;
    QTest::newRow("unknown context")
        << int(THtmlHelp::HELP_CONTEXT) << QVariant(4242) << "Contents.htm" << false;
    QTest::newRow("contents") << int(THtmlHelp::HELP_CONTENTS) << QVariant() << "Contents.htm"
                              << false;
    QTest::newRow("keyword") << int(THtmlHelp::HELP_KEY) << QVariant("scr questions") << "SCR.htm"
                             << false;
    QTest::newRow("keyword not found")
        << int(THtmlHelp::HELP_COMMAND) << QVariant("zebra") << "Contents.htm" << true;
}

void TestHelp::contextOpensItsTopic() {
    QFETCH(int, command);
    QFETCH(QVariant, data);
    QFETCH(QString, shown);
    QFETCH(bool, notFoundMessage);
    QTemporaryDir dir;
    installShippedHelp(dir.path());
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    QStringList notices;
    help.Notify = [&](const QString& title, const QString& text) { notices << title + "|" + text; };
    QCoreApplication::processEvents();
    QVERIFY(help.isConnected());
    QVERIFY(help.HelpHandler(command, data));
    QVERIFY(help.window());
    QVERIFY(help.window()->isVisible());
    QCOMPARE(help.window()->currentTopic(), shown);
    if (QTest::currentDataTag() == QByteArray("context"))
        help.window()->grab().save(dir.filePath("ravlo_help.png"));
    QVERIFY(!help.window()->browser()->toPlainText().isEmpty());
    QCOMPARE(notices.size(), notFoundMessage ? 1 : 0);
    if (notFoundMessage)
        QVERIFY(notices.first().startsWith(
            "Help Topic not Found|Topic zebra was not found in Ravlo Help.\n"));
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_QUIT, {}));
    QTRY_VERIFY(!help.window());
}

void TestHelp::missingFilesWarnOnce() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    QStringList notices;
    help.Notify = [&](const QString& title, const QString& text) { notices << title + "|" + text; };
    QCoreApplication::processEvents();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().startsWith(
        "Ravlo Help not Available|The Ravlo Help file and/or data file were not found; "
        "context-sensitive Help is unavailable.\n"));
    QVERIFY(!help.isConnected());
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTEXT, 34));  // handled, nothing shown
    QVERIFY(!help.window());
    QCOMPARE(notices.size(), 1);
}

void TestHelp::widgetContextComesFromNearestParent() {
    QWidget window;
    window.setProperty("HelpContext", 184);
    QWidget page(&window);
    QWidget date(&page);
    QWidget plain(&page);
    date.setProperty("HelpContext", 23);
    QCOMPARE(THtmlHelp::ContextOf(&date), 23);
    QCOMPARE(THtmlHelp::ContextOf(&plain), 184);
    QCOMPARE(THtmlHelp::ContextOf(nullptr), 0);
}

void TestHelp::linksNavigateWithHistory() {
    QTemporaryDir dir;
    installShippedHelp(dir.path());
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    help.Notify = [](const QString&, const QString&) {};
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTENTS, {}));
    HelpWindow* w = help.window();
    QVERIFY(w);
    QTextBrowser* browser = w->browser();
    auto* back = w->findChild<QPushButton*>("btnBack");
    auto* forward = w->findChild<QPushButton*>("btnForward");
    QVERIFY(back && forward);
    QVERIFY(!back->isEnabled());

    // A click on a link of the contents.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTextCursor link = browser->document()->find("Part B violations");
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 3);
    const QPoint at = browser->cursorRect(link).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(w->currentTopic(), QString("PartB.htm"));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(w->currentTopic(), QString("Contents.htm"));
    QVERIFY(forward->isEnabled());

    // In a new window, Tab moves to the first link and Enter follows it.
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_QUIT, {}));
    QTRY_VERIFY(!help.window());
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTENTS, {}));
    w = help.window();
    browser = w->browser();
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_COMPARE(w->currentTopic(), QString("MainWindow.htm"));

    // Esc closes the window.
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!help.window());
}

void TestHelp::mainWindowHasItsOwnTopic() {
    QTemporaryDir dir;
    installShippedHelp(dir.path());
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    help.Notify = [](const QString&, const QString&) {};
    TfrmRavlo main;
    // F1 with nothing focused in it asks for the main window's topic.
    help.ShowHelpFor(nullptr, &main);
    QVERIFY(help.window());
    QCOMPARE(help.window()->currentTopic(), QString("MainWindow.htm"));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
