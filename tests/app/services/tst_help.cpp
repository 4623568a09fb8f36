#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "Gallery.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpIndex.h"
#include "platform/services/HelpWindow.h"
#include "review/parta/PartARules.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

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
    void everyContextSetInCodeHasATopic();
    void topicLinksResolve();
    void searchFindsTopics_data();
    void searchFindsTopics();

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
    QTest::newRow("section") << 40 << "PartA.htm#misc";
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
        "40=PartA.htm#misc\n"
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
        QVERIFY2(QFile::exists(kShipped + "/" + topic.section('#', 0, 0)), qPrintable(topic));
    }
    QVERIFY(QFile::exists(kShipped + "/Contents.htm"));
}

void TestHelp::installShippedHelp(const QString& folder) {
    QDir().mkpath(folder + "/Help");
    for (const QString& name : QDir(kShipped).entryList({"*.htm", "*.css"}, QDir::Files))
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
    QTest::newRow("section of a topic")
        << int(THtmlHelp::HELP_CONTEXT) << QVariant(101) << "PartB.htm" << false;
    QTest::newRow("unknown context")
        << int(THtmlHelp::HELP_CONTEXT) << QVariant(4242) << "Contents.htm" << true;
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
        help.window()->grab().save(Gallery::picturePath("HelpWindow.png"));
    QVERIFY(!help.window()->browser()->toPlainText().isEmpty());
    QCOMPARE(notices.size(), notFoundMessage ? 1 : 0);
    if (notFoundMessage)
        QVERIFY(notices.first().startsWith("Help Topic not Found|Topic " + data.toString() +
                                           " was not found in Ravlo Help.\n"));
    if (QTest::currentDataTag() == QByteArray("section of a topic"))
        QCOMPARE(help.window()->browser()->source().fragment(), QString("federal"));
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
    QTRY_COMPARE(w->currentTopic(), QString("GettingStarted.htm"));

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

namespace {

// The text of a source file without its comments (strings are left alone;
// none of the help context setters holds "//" or "/*").
QString sourceWithoutComments(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("//[^\n]*"));
    return text.remove(block).remove(line);
}

QList<int> integersIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    QList<int> all;
    for (auto it = number.globalMatch(text); it.hasNext();) all << it.next().captured(1).toInt();
    return all;
}

// Every help context the program's code sets, with where it is set. The
// windows set them in a few ways, each read here: the property with a number,
// the tables of pages and their contexts, the helpers and base classes that
// take a context as their last argument, the lists' set-up rows, and Part A's
// table by review type. A property set from an expression none of these
// explains is reported in unread, so that a new way is not missed silently.
QMultiMap<int, QString> contextsSetInCode(const QString& root, QStringList* unread) {
    QMultiMap<int, QString> found;
    const auto opt = QRegularExpression::DotMatchesEverythingOption;
    const QRegularExpression property(
        QStringLiteral("setProperty\\(\\s*\"HelpContext\"\\s*,\\s*([^;]*?)\\)\\s*;"), opt);
    const QRegularExpression forwarded(QStringLiteral(
        "^(spec\\.helpContext|setup\\.helpContext|helpContext|help|spec\\.help|help\\[i\\+\\+\\]|"
        "helpTopic|context|parta::\\w*HelpContextFor\\(.*\\))$"));
    const QList<QRegularExpression> lastNumber{
        // a context handed to the help directly
        QRegularExpression(QStringLiteral("HELP_CONTEXT\\s*,\\s*(\\d+)\\s*\\)")),
        // a variable set before the property
        QRegularExpression(QStringLiteral("\\bhelp\\s*=\\s*(\\d+)\\s*;")),
        // a page of a review part: {&page, "name", "caption", context}
        QRegularExpression(QStringLiteral(
            "\\{\\s*&\\w+\\s*,\\s*\"\\w+\"\\s*,\\s*\"[^\"]*\"\\s*,\\s*(\\d+)\\s*\\}")),
        // the set-up row of a list: {"brwName", context, ...
        QRegularExpression(QStringLiteral("\\{\\s*\"brw\\w+\"\\s*,\\s*(\\d+)\\s*,")),
        // helpers and base classes that take the context last
        QRegularExpression(QStringLiteral("\\b(?:TdlgCtfrBase|TdlgQuestionAnswer|EmbedPlainNotes|"
                                          "SetHelpContextTree|SetHelpContext|setHelpContext|"
                                          "dlg\\.Execute|dlg\\.Prepare)\\s*\\(([^;]*?)\\)\\s*[;{]"),
                           opt),
    };
    // tables of pages and contexts: help{{page, context}, ...}; help[] = {...}
    const QRegularExpression pairTable(QStringLiteral("\\bhelp\\s*\\{(.*?)\\}\\s*;"), opt);
    const QRegularExpression plainTable(QStringLiteral("\\bhelp\\[\\]\\s*=\\s*\\{([^}]*)\\}"));
    const QRegularExpression pair(QStringLiteral(",\\s*(\\d+)\\s*\\}"));
    const QRegularExpression trailing(QStringLiteral(",\\s*(\\d+)\\s*$"));

    for (const char* folder : {"app", "review", "worksheets", "reports", "exchange", "platform"}) {
        QDirIterator files(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString where = QDir(root).relativeFilePath(path);
            const QString text = sourceWithoutComments(path);
            for (auto it = property.globalMatch(text); it.hasNext();) {
                const QString expr = it.next().captured(1).simplified();
                const QList<int> numbers = integersIn(expr);
                for (int n : numbers) found.insert(n, where);
                if (numbers.isEmpty() && !forwarded.match(expr).hasMatch())
                    unread->append(where + ": " + expr);
            }
            for (const QRegularExpression& re : lastNumber)
                for (auto it = re.globalMatch(text); it.hasNext();) {
                    const QString args = it.next().captured(1).simplified();
                    const auto m = trailing.match(args);
                    if (m.hasMatch())
                        found.insert(m.captured(1).toInt(), where);
                    else if (!args.isEmpty() && args.at(0).isDigit())
                        found.insert(args.toInt(), where);
                }
            for (auto it = pairTable.globalMatch(text); it.hasNext();) {
                const QString rows = it.next().captured(1);
                for (auto p = pair.globalMatch(rows + "}"); p.hasNext();)
                    found.insert(p.next().captured(1).toInt(), where);
            }
            for (auto it = plainTable.globalMatch(text); it.hasNext();)
                for (int n : integersIn(it.next().captured(1))) found.insert(n, where);
        }
    }
    // Part A: its pages and addresses by review type.
    for (QChar type : QStringLiteral("ACFGHIJKN")) {
        using parta::PartAPage;
        for (PartAPage page : {PartAPage::Identification, PartAPage::CargoHM,
                               PartAPage::DriverVehicle, PartAPage::Performance, PartAPage::Misc})
            found.insert(parta::HelpContextFor(page, QString(type)), "review/parta/PartARules.cpp");
        found.insert(parta::AddressHelpContextFor(QString(type)), "review/parta/PartARules.cpp");
    }
    found.remove(0);  // no context of its own
    return found;
}

bool topicHasSection(const QString& file, const QString& section) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    return text.contains("name=\"" + section + "\"") || text.contains("id=\"" + section + "\"");
}

}  // namespace

// Every context the code sets has a line in "HelpIds.dat" whose topic file
// (and section) exists, so F1 never falls back to the contents.
void TestHelp::everyContextSetInCodeHasATopic() {
    QStringList unread;
    const QMultiMap<int, QString> used =
        contextsSetInCode(QStringLiteral(RAVLO_TEST_DATA_DIR "/../.."), &unread);
    QVERIFY2(unread.isEmpty(),
             qPrintable("help contexts set in a way the scan cannot read:\n" + unread.join('\n')));
    // Each way of setting a context is seen (a broken scan finds nothing).
    for (int known : {34, 184, 101, 60, 89, 141, 64, 127, 82, 62, 207, 14, 221, 283, 300, 23})
        QVERIFY2(used.contains(known), qPrintable(QString::number(known)));
    HelpIndex idx;
    QVERIFY(idx.load(kShipped + "/HelpIds.dat"));
    QStringList missing;
    for (int context : used.uniqueKeys()) {
        const QString where = QStringList(used.values(context)).join(", ");
        if (!idx.contains(context)) {
            missing << QString("%1 (set in %2): no line in HelpIds.dat").arg(context).arg(where);
            continue;
        }
        const QString topic = idx.topicForContext(context);
        const QString file = kShipped + "/" + topic.section('#', 0, 0);
        const QString section = topic.section('#', 1);
        if (!QFile::exists(file))
            missing << QString("%1: topic %2 is missing").arg(context).arg(topic);
        else if (!section.isEmpty() && !topicHasSection(file, section))
            missing << QString("%1: %2 has no section %3").arg(context).arg(file, section);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
}

// The links of every topic lead to a topic (and section) of the folder, every
// topic is reachable from the contents, and the pictures the topics show were
// put in the program's help folder by the build.
void TestHelp::topicLinksResolve() {
    const QRegularExpression href(QStringLiteral("<a\\s+href=\"([^\"]+)\""));
    const QRegularExpression img(QStringLiteral("<img\\s+src=\"([^\"]+)\""));
    const QString built = QCoreApplication::applicationDirPath() + "/Help";
    const bool picturesBuilt = QDir(built + "/pictures").exists();
    QStringList faults;
    QSet<QString> fromContents;
    const QStringList topics = QDir(kShipped).entryList({"*.htm"}, QDir::Files);
    for (const QString& name : topics) {
        QFile f(kShipped + "/" + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        if (!text.contains("href=\"help.css\""))
            faults << name + ": does not use the shared style sheet";
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.startsWith("http"))
                continue;
            const QString file =
                target.section('#', 0, 0).isEmpty() ? name : target.section('#', 0, 0);
            const QString section = target.section('#', 1);
            if (!QFile::exists(kShipped + "/" + file))
                faults << name + ": link to missing " + target;
            else if (!section.isEmpty() && !topicHasSection(kShipped + "/" + file, section))
                faults << name + ": link to missing section " + target;
            if (name == "Contents.htm")
                fromContents << file;
        }
        for (auto it = img.globalMatch(text); it.hasNext();) {
            const QString picture = it.next().captured(1);
            if (picturesBuilt && !QFile::exists(built + "/" + picture))
                faults << name + ": picture " + picture + " was not made by the build";
        }
    }
    for (const QString& name : topics)
        if (name != "Contents.htm" && !fromContents.contains(name))
            faults << name + ": not listed in the contents";
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(fromContents.contains("GettingStarted.htm"));
    if (!picturesBuilt)
        qInfo("the build has not made the help pictures in %s", qPrintable(built));
}

void TestHelp::searchFindsTopics_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("found");
    QTest::newRow("a word") << "placardable"
                            << "PartA.htm" << true;
    QTest::newRow("two words, case ignored") << "reasonable SUSPICION"
                                             << "DrugWorksheet.htm" << true;
    QTest::newRow("a message") << "Duplicate CFR Equivalent"
                               << "ViolationDetail.htm" << true;
    QTest::newRow("nothing") << "zebracorn"
                             << "" << false;
}

void TestHelp::searchFindsTopics() {
    QFETCH(QString, words);
    QFETCH(QString, topic);
    QFETCH(bool, found);
    QTemporaryDir dir;
    installShippedHelp(dir.path());
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    help.Notify = [](const QString&, const QString&) {};
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTENTS, {}));
    HelpWindow* w = help.window();
    auto* box = w->findChild<QLineEdit*>("edtSearch");
    auto* results = w->findChild<QListWidget*>("lstResults");
    QVERIFY(box && results);
    box->setText(words);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(results->isVisible());
    const QStringList hits = w->search(words);
    QCOMPARE(hits.contains(topic), found);
    if (!found) {
        QVERIFY(hits.isEmpty());
        QCOMPARE(results->count(), 1);  // the "No topic contains" line
        return;
    }
    // Choosing the result shows the topic with the word marked.
    const int row = hits.indexOf(topic);
    emit results->itemActivated(results->item(row));
    QCOMPARE(w->currentTopic(), topic);
    QVERIFY(w->browser()->textCursor().selectedText().compare(words.section(' ', 0, 0),
                                                              Qt::CaseInsensitive) == 0);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
