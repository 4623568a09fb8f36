/*
 * Checks the help from three sides: the index that turns a context number into a topic, the window
 * that shows the topics, and the agreement of the shipped topics with the program. Window tests
 * copy the shipped help to a temporary folder, point ProgramFolder at it before they make
 * THtmlHelp, and then drive it by commands. The agreement tests scan the sources for context
 * numbers, follow the topics' links, and open the program's windows to compare menus and captions.
 * They gather faults in a list and fail at the end, so one run can report several.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "Gallery.h"
#include "HelpSection.h"
#include "ReviewSession.h"
#include "ShippedHelp.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/prefs/TfrmPref.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/ExchangeRegistration.h"
#include "exchange/brimholt/TdlgImportBrimholt.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "exchange/wizard/TwizBackupRestore.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpIndex.h"
#include "platform/services/HelpWindow.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TThemedButton.h"
#include "reports/ReportRegistration.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/ReviewRegistration.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TbrwViolationsDiscovered.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/notes/TfrmListAllNotes.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartARules.h"
#include "review/partb/TfrmPartBDet.h"
#include "review/rcmd/TdlgRcmdEdit.h"
#include "review/spell/TdlgSpellCheckReview.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/window/TfrmMdiReview.h"
#include "review/wizard/TwizStartNewReview.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/accident/TfrmAccidentWorksheet.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/TfrmHMWorksheet.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void index_data();
    void index();
    void shippedTopicsAreComplete();
    void contextOpensItsTopic_data();
    void contextOpensItsTopic();
    void sectionShowsAtTheTop_data();
    void sectionShowsAtTheTop();
    void missingFilesWarnOnce();
    void widgetContextComesFromNearestParent();
    void linksNavigateWithHistory();
    void mainWindowHasItsOwnTopic();
    void everyContextSetInCodeHasATopic();
    void topicLinksResolve();
    void searchFindsTopics_data();
    void searchFindsTopics();
    void topicClaimsHoldInTheProgram();
};

// Points into the source tree, two levels above the test data, so the tests read the help as it is
// kept there and not a copy made by the build.
static const QString kShipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help");

void TestHelp::index_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("topic");
    QTest::newRow("listed") << 34 << "MainWindow.htm";
    // The line for 166 has blanks before the number, around the equals sign and after the file
    // name; none of them may end up in the topic.
    QTest::newRow("blanks around") << 166 << "ReviewList.htm";
    // A context without a line falls back to the contents, and so do the refused entries below.
    QTest::newRow("absent") << 999 << "Contents.htm";
    QTest::newRow("first of two wins") << 14 << "NewReview.htm";
    QTest::newRow("section") << 40 << "PartA.htm#misc";
    // A topic has to be a file of the help folder itself, so an absolute path and one that climbs
    // with ".." are both dropped.
    QTest::newRow("path refused") << 7 << "Contents.htm";
    QTest::newRow("parent refused") << 8 << "Contents.htm";
    // "x=Bad.htm" and "=NoNumber.htm" have no number, and a careless conversion would file them
    // under 0. Asking for 0 shows that they were dropped.
    QTest::newRow("bad number ignored") << 0 << "Contents.htm";
}

void TestHelp::index() {
    QFETCH(int, context);
    QFETCH(QString, topic);
    HelpIndex idx;
    // The text mixes both kinds of line end and has an empty line, which the parser must pass
    // over.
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
        // The contents topic is what the index gives when it did not accept a line, so getting it
        // here means a line that does not work. It follows that the map cannot list the contents
        // page itself.
        QVERIFY2(topic != "Contents.htm", line.constData());
        // The part after '#' names a section inside the file and is cut off before the file is
        // looked for.
        QVERIFY2(QFile::exists(kShipped + "/" + topic.section('#', 0, 0)), qPrintable(topic));
    }
    QVERIFY(QFile::exists(kShipped + "/Contents.htm"));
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
    // An unknown context still opens the window, at the contents, and adds one notice that names
    // the topic asked for.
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
    QVERIFY(InstallShippedHelp(dir.path()));
    // The folder must be set before the help object is made, since that is where it looks for its
    // files.
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    QStringList notices;
    help.Notify = [&](const QString& title, const QString& text) { notices << title + "|" + text; };
    QCoreApplication::processEvents();
    QVERIFY(help.isConnected());
    // The handler returns true even when the topic is unknown: the request counts as handled, and
    // the row's notFoundMessage flag tells whether a notice must go with it.
    QVERIFY(help.HelpHandler(command, data));
    QVERIFY(help.window());
    QVERIFY(help.window()->isVisible());
    QCOMPARE(help.window()->currentTopic(), shown);
    if (QTest::currentDataTag() == QByteArray("context"))
        Gallery::check(help.window(), "HelpWindow", QString());
    QVERIFY(!help.window()->browser()->toPlainText().isEmpty());
    QCOMPARE(notices.size(), notFoundMessage ? 1 : 0);
    if (notFoundMessage)
        QVERIFY(notices.first().startsWith("Help Topic not Found|Topic " + data.toString() +
                                           " was not found in Ravlo Help.\n"));
    // currentTopic() gives the file name alone, "PartB.htm", so the section has to be read from
    // the fragment of the browser's address.
    if (QTest::currentDataTag() == QByteArray("section of a topic"))
        QCOMPARE(help.window()->browser()->source().fragment(), QString("federal"));
    // Quitting does not remove the window at once, so the check waits for it to go.
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_QUIT, {}));
    QTRY_VERIFY(!help.window());
}

// A context that names a section of a topic shows that section's heading at
// the top of the help window as it shows, also the last section of a short
// topic (the household goods question editor's), not the page above it.
void TestHelp::sectionShowsAtTheTop_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("section");
    HelpIndex idx;
    QVERIFY(idx.load(kShipped + "/HelpIds.dat"));
    QFile ids(kShipped + "/HelpIds.dat");
    QVERIFY(ids.open(QIODevice::ReadOnly));
    // Several contexts may lead to the same section. One row for each section is enough, and the
    // topic also serves as the row's name.
    QSet<QString> seen;
    for (const QByteArray& line : ids.readAll().split('\n')) {
        const int context = line.split('=').first().trimmed().toInt();
        const QString topic = idx.topicForContext(context);
        // This also drops blank lines: their number becomes 0, which gives the contents topic
        // without a section.
        if (!topic.contains('#') || seen.contains(topic))
            continue;
        seen.insert(topic);
        QTest::newRow(qPrintable(topic)) << context << topic.section('#', 1);
    }
}

void TestHelp::sectionShowsAtTheTop() {
    QFETCH(int, context);
    QFETCH(QString, section);
    // One copy of the help serves every row (the copy syncs every file).
    static QTemporaryDir dir;
    static bool installed = false;
    // A failed copy leaves the test before the flag is set, so the next row tries again.
    if (!installed) {
        QVERIFY(InstallShippedHelp(dir.path()));
        installed = true;
    }
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    QCoreApplication::processEvents();
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTEXT, context));
    QVERIFY(help.window());
    QVERIFY(help.window()->isVisible());
    // The scroll position is measured only after pending events have run, so that the window's
    // layout is done.
    QCoreApplication::processEvents();
    QTextBrowser* browser = help.window()->browser();
    // The helper returns an empty string when the heading stands at the top and otherwise a
    // description of what is wrong. It is asked three times, since a new window, a change of topic
    // and a jump within the loaded page may scroll in different ways.
    QString fault = SectionAtTheTop(browser, section);
    QVERIFY2(fault.isEmpty(), qPrintable("as the window first shows: " + fault));
    // Asked again while the help window shows another topic.
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTENTS, {}));
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTEXT, context));
    QCoreApplication::processEvents();
    fault = SectionAtTheTop(browser, section);
    QVERIFY2(fault.isEmpty(), qPrintable("in the open window: " + fault));
    // Asked again after the top of the same page (the page is not loaded
    // again).
    help.ShowTopic(help.window()->currentTopic());
    // The window now shows the top of the same page, because currentTopic() carries no section.
    // The jump must work although no new page is loaded.
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTEXT, context));
    QCoreApplication::processEvents();
    fault = SectionAtTheTop(browser, section);
    QVERIFY2(fault.isEmpty(), qPrintable("after the top of its page: " + fault));
}

void TestHelp::missingFilesWarnOnce() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    THtmlHelp help;
    QStringList notices;
    help.Notify = [&](const QString& title, const QString& text) { notices << title + "|" + text; };
    // The notice handler is set after the constructor has run, yet the warning is expected in it.
    // The check for the files therefore has to wait for the event loop, which runs here.
    QCoreApplication::processEvents();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().startsWith(
        "Ravlo Help not Available|The Ravlo Help file and/or data file were not found; "
        "context-sensitive Help is unavailable.\n"));
    QVERIFY(!help.isConnected());
    QVERIFY(help.HelpHandler(THtmlHelp::HELP_CONTEXT, 34));  // handled, nothing shown
    QVERIFY(!help.window());
    // A request made without help files is accepted silently; the warning from the start is not
    // repeated.
    QCOMPARE(notices.size(), 1);
}

// The number is looked up from the widget towards its parents. The date field has its own 23,
// while the plain field finds nothing on itself or on the page and takes 184 from the window. No
// widget at all gives 0, which stands for no context.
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
    QVERIFY(InstallShippedHelp(dir.path()));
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
    // The cursor goes three characters into the link, away from its edge. cursorRect() answers in
    // the coordinates of the viewport, so the click is sent there and not to the browser widget.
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
    // This relies on "Getting Started" being the first link of the contents page.
    QTRY_COMPARE(w->currentTopic(), QString("GettingStarted.htm"));

    // Esc closes the window.
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!help.window());
}

void TestHelp::mainWindowHasItsOwnTopic() {
    QTemporaryDir dir;
    QVERIFY(InstallShippedHelp(dir.path()));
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
    // A file that cannot be opened yields an empty text and so no contexts.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The match is lazy, so each block ends at its own first end mark and the code between two
    // blocks is kept. Blocks go before line comments, because a "//" inside a block would
    // otherwise take the block's end mark with it.
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("//[^\n]*"));
    return text.remove(block).remove(line);
}

// Takes whole numbers only. An expression such as "wide ? 34 : 184" gives both 34 and 184, while
// the digit in a name like page2 is passed over, since no word boundary stands before it.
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
    // A context may be set in more than one place. All the places are kept, so that a fault can
    // name them.
    QMultiMap<int, QString> found;
    const auto opt = QRegularExpression::DotMatchesEverythingOption;
    // The lazy capture runs to a closing parenthesis that is followed by a semicolon, so a call
    // inside the expression, such as f(x), is kept whole. It cannot cross a semicolon into the
    // next statement.
    const QRegularExpression property(
        QStringLiteral("setProperty\\(\\s*\"HelpContext\"\\s*,\\s*([^;]*?)\\)\\s*;"), opt);
    // These expressions pass on a number that is written elsewhere, where another pattern or the
    // Part A calls below pick it up. The pattern is anchored at both ends, so a new variable name
    // is reported until it is added here and its source can be read.
    const QRegularExpression forwarded(QStringLiteral(
        "^(spec\\.helpContext|setup\\.helpContext|helpContext|help|spec\\.help|help\\[i\\+\\+\\]|"
        "helpTopic|context|parta::\\w*HelpContextFor\\(.*\\))$"));
    // Each of these patterns has one capture, which is either the number itself or a whole
    // argument list that ends with it. The loop below tells the two apart.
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
    // Picks the number that stands right before a closing brace, so "{a, 34}, {b, 35}" gives 34
    // and 35.
    const QRegularExpression pair(QStringLiteral(",\\s*(\\d+)\\s*\\}"));
    // a row of a window's page commands (PageCommand): {name, caption, key,
    // context, page, title}, in a file that names the struct
    const QRegularExpression pageCommand(
        QStringLiteral("\\{\\s*(?:\"\\w+\"|nullptr)\\s*,\\s*(?:[^,{}]*|\\{\\})\\s*,\\s*(?:[^,{}]*|"
                       "\\{\\})\\s*,\\s*(\\d+)\\s*,"));
    const QRegularExpression trailing(QStringLiteral(",\\s*(\\d+)\\s*$"));

    for (const char* folder : {"app", "review", "worksheets", "reports", "exchange", "platform"}) {
        QDirIterator files(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString where = QDir(root).relativeFilePath(path);
            const QString text = sourceWithoutComments(path);
            for (auto it = property.globalMatch(text); it.hasNext();) {
                // Line breaks and runs of blanks become single blanks, so a call wrapped over
                // several lines still fits the anchored pattern of forwarded expressions.
                const QString expr = it.next().captured(1).simplified();
                const QList<int> numbers = integersIn(expr);
                for (int n : numbers) found.insert(n, where);
                // An expression with a number in it counts as read. The others have to be of a
                // known forwarding form, or they go to the list that fails the test.
                if (numbers.isEmpty() && !forwarded.match(expr).hasMatch())
                    unread->append(where + ": " + expr);
            }
            for (const QRegularExpression& re : lastNumber)
                for (auto it = re.globalMatch(text); it.hasNext();) {
                    const QString args = it.next().captured(1).simplified();
                    // For a captured "parent, 60" the trailing pattern gives 60. A captured "34"
                    // has no comma and is converted as it stands. A list that begins with a digit
                    // but ends otherwise converts to 0, which is removed before the result is
                    // returned.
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
            // The row pattern is loose and would fit many other brace lists with a number in
            // fourth place. It is therefore used only on files that mention the struct.
            if (text.contains(QLatin1String("PageCommand")))
                for (auto it = pageCommand.globalMatch(text); it.hasNext();)
                    found.insert(it.next().captured(1).toInt(), where);
        }
    }
    // Part A: its pages and addresses by review type.
    for (QChar type : QStringLiteral("ACFGHIJKN")) {
        using parta::PartAPage;
        // Part A computes its contexts, so there is no number beside the property to read. Calling
        // the same functions for the five pages and the address, with each of the nine type
        // letters, gives the numbers they can set. A new page or type has to be added to these
        // lists.
        for (PartAPage page : {PartAPage::Identification, PartAPage::CargoHM,
                               PartAPage::DriverVehicle, PartAPage::Performance, PartAPage::Misc})
            found.insert(parta::HelpContextFor(page, QString(type)), "review/parta/PartARules.cpp");
        found.insert(parta::AddressHelpContextFor(QString(type)), "review/parta/PartARules.cpp");
    }
    found.remove(0);  // no context of its own
    return found;
}

// Looks for the anchor as plain text, with double quotes and the exact case, in a name or an id
// attribute. A file that cannot be read counts as having no such section.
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
    // Checked before the contexts themselves: if some could not be read, the list of used numbers
    // would be incomplete and the rest of the test would prove too little.
    QVERIFY2(unread.isEmpty(),
             qPrintable("help contexts set in a way the scan cannot read:\n" + unread.join('\n')));
    // Each way of setting a context is seen (a broken scan finds nothing).
    for (int known : {34, 184, 101, 60, 89, 141, 64, 127, 82, 62, 207, 14, 221, 283, 300, 23})
        QVERIFY2(used.contains(known), qPrintable(QString::number(known)));
    HelpIndex idx;
    QVERIFY(idx.load(kShipped + "/HelpIds.dat"));
    QStringList missing;
    // A context is looked at once, however many files set it, and those files are joined for the
    // message.
    for (int context : used.uniqueKeys()) {
        const QString where = QStringList(used.values(context)).join(", ");
        // Presence has to be asked for separately, because topicForContext() answers an absent
        // context with the contents page, which exists.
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
    // Finds links whose first attribute is the href, in double quotes; the link to the style sheet
    // is no <a> element and is checked on its own below.
    const QRegularExpression href(QStringLiteral("<a\\s+href=\"([^\"]+)\""));
    const QRegularExpression img(QStringLiteral("<img\\s+src=\"([^\"]+)\""));
    // The pictures are looked for beside the built program, not in the source folder. If the build
    // made none, their absence is only reported as information and not as a fault.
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
            // Links to the web are left alone; nothing is fetched.
            if (target.startsWith("http"))
                continue;
            // A link such as "#misc" has no file part and means a section of the topic it stands
            // in, so the topic's own name is used.
            const QString file =
                target.section('#', 0, 0).isEmpty() ? name : target.section('#', 0, 0);
            const QString section = target.section('#', 1);
            if (!QFile::exists(kShipped + "/" + file))
                faults << name + ": link to missing " + target;
            else if (!section.isEmpty() && !topicHasSection(kShipped + "/" + file, section))
                faults << name + ": link to missing section " + target;
            // Only links on the contents page itself are counted here, so a topic that is linked
            // from another topic but not from the contents is still a fault.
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
    // With an empty or wrong folder there would be no topics and hence no faults. This check fails
    // even then.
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
    // The topic is empty because nothing should be found: an empty result list does not contain
    // it, which agrees with the expected false.
    QTest::newRow("nothing") << "zebracorn"
                             << "" << false;
}

void TestHelp::searchFindsTopics() {
    QFETCH(QString, words);
    QFETCH(QString, topic);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QVERIFY(InstallShippedHelp(dir.path()));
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
    // The same search is made directly to learn the order of the hits. The rows of the result list
    // are taken to stand in that order, so the index of the topic among the hits is also its row.
    const QStringList hits = w->search(words);
    QCOMPARE(hits.contains(topic), found);
    if (!found) {
        QVERIFY(hits.isEmpty());
        QCOMPARE(results->count(), 1);  // the "No topic contains" line
        return;
    }
    // Choosing the result shows the topic with the word marked.
    const int row = hits.indexOf(topic);
    // The signal is raised by hand, in place of a double click or Enter on the row.
    emit results->itemActivated(results->item(row));
    QCOMPARE(w->currentTopic(), topic);
    // The first word of the search is the one that must be marked. For "reasonable SUSPICION" that
    // is "reasonable", in whatever case the topic writes it.
    QVERIFY(w->browser()->textCursor().selectedText().compare(words.section(' ', 0, 0),
                                                              Qt::CaseInsensitive) == 0);
}

namespace {

// What a topic names of the program, marked in its text so that it can be
// checked: <span class="menu">File, Import</span> is a menu path (menus and
// the command, left to right), <span class="ui">Add Violation</span> a
// caption the topic's window shows (a button, label, group, page, column,
// list entry, tip or command of it).
struct TopicClaim {
    QString topic;
    QString kind;     // "menu" or "ui"
    QString text;     // as the topic says it
    QString context;  // the paragraph, row or item it stands in, as plain text
};

// Tags go before the entities are resolved, so that an escaped "&lt;" cannot turn into the start
// of a tag. The ampersand is resolved last: "&amp;lt;" must become the text "&lt;" and not "<".
// Other entities stay as they are written.
QString plainText(QString html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.simplified();
}

QList<TopicClaim> claimsOfTopics(const QString& folder) {
    QList<TopicClaim> claims;
    static const QRegularExpression mark(QStringLiteral("<span class=\"(menu|ui)\">(.*?)</span>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (const QString& name : QDir(folder).entryList({"*.htm"}, QDir::Files)) {
        QFile f(folder + "/" + name);
        // A topic that cannot be opened gives no claims and does not stop the others.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = mark.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // The block the claim stands in: from the opening of its
            // paragraph, table row or list item to its end.
            qsizetype from = 0;
            // The latest opening before the claim wins, so a paragraph inside a list item gives
            // the paragraph. A tag that is not found gives -1, which leaves the start of the text
            // as the limit.
            for (const char* open : {"<p", "<tr", "<li"})
                from = std::max(from, text.lastIndexOf(QLatin1String(open), m.capturedStart()));
            // The nearest end tag after the claim closes the block; without one the block runs to
            // the end of the text.
            qsizetype to = text.size();
            for (const char* close : {"</p>", "</tr>", "</li>"}) {
                const qsizetype at = text.indexOf(QLatin1String(close), m.capturedEnd());
                if (at >= 0)
                    to = std::min(to, at);
            }
            claims.append({name, m.captured(1), plainText(m.captured(2)),
                           plainText(text.mid(from, to - from))});
        }
    }
    return claims;
}

// A caption as a user reads it: without the underline marks of its keys,
// the dots of a command that opens a window and the blanks around it.
QString readCaption(QString text) {
    // A doubled ampersand stands for a real one and is set aside while the single marks are
    // removed. "Save && E&xit..." becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    if (text.endsWith(QLatin1String("...")))
        text = text.chopped(3).simplified();
    return text;
}

// Every caption a window shows or holds, hidden ones too.
QSet<QString> captionsOf(QWidget* window) {
    QSet<QString> all;
    const auto add = [&all](const QString& t) {
        const QString c = readCaption(t);
        if (!c.isEmpty())
            all.insert(c);
    };
    // findChildren() does not return the window itself, so it is added for the sake of its title.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // The properties are asked for by name, so one loop serves widgets of different classes. A
        // widget without such a property returns an invalid value, which the type check drops.
        for (const char* property : {"text", "title", "windowTitle", "toolTip"}) {
            const QVariant v = w->property(property);
            if (v.typeId() == QMetaType::QString)
                add(v.toString());
        }
        // The program's own buttons and groups are asked through their own methods as well.
        if (auto* b = qobject_cast<TThemedButton*>(w))
            add(b->caption());
        if (auto* g = qobject_cast<TExplorerGroup*>(w))
            add(g->title());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
        // Of a list or table, the column headings and the first column of at most 60 rows are
        // read. A topic that marks an entry further down or in another column would be reported as
        // a fault.
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(); ++c)
                add(m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < std::min(m->rowCount(), 60); ++r)
                add(m->index(r, 0).data().toString());
        }
    }
    // Commands are read from the actions, so a caption counts even if no visible button or menu
    // shows it. The tool tip counts too.
    for (QAction* a : window->findChildren<QAction*>()) {
        add(a->text());
        add(a->toolTip());
        // Painted as it is written by the worksheets' section bars.
        all.insert(a->text().simplified());
    }
    return all;
}

// The menus of a window that stand in its menu bar or join the main
// window's: those that are no submenu of another.
QList<QMenu*> topMenus(QWidget* window) {
    QList<QMenu*> tops;
    // The search returns nested menus as well. A submenu has a menu as its parent widget and is
    // left out, and so is a menu without a title, such as a context menu.
    for (QMenu* m : window->findChildren<QMenu*>())
        if (!qobject_cast<QMenu*>(m->parentWidget()) && !m->title().isEmpty())
            tops << m;
    return tops;
}

// The actions along a menu path ("Tools, Preferences"): the top menu's own
// action first; empty when some part is missing.
QList<QAction*> menuPath(const QList<QMenu*>& tops, const QString& path) {
    // The path is cut at a comma with a blank, so "Tools, Preferences" gives two parts. A caption
    // that holds such a comma itself cannot be named in a path.
    const QStringList parts = path.split(QStringLiteral(", "));
    for (QMenu* top : tops) {
        if (readCaption(top->title()) != parts.first())
            continue;
        // The top menu's own action leads the chain, so a menu that is hidden as a whole hides the
        // commands under it in the later check.
        QList<QAction*> chain{top->menuAction()};
        QMenu* menu = top;
        for (int i = 1; i < parts.size() && menu; ++i) {
            QAction* found = nullptr;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && readCaption(a->text()) == parts[i])
                    found = a;
            // A missing part gives up this top menu only. The search goes on, since the menus of
            // two windows are passed in together and may share a title.
            if (!found) {
                chain.clear();
                break;
            }
            chain << found;
            menu = found->menu();
        }
        if (!chain.isEmpty())
            return chain;
    }
    return {};
}

}  // namespace

// Every menu path and caption a topic names exists in the program, by name;
// a command that only the agency edition shows is said to be so where the
// topic names it, and no topic names a command that no edition shows.
void TestHelp::topicClaimsHoldInTheProgram() {
    // The claims are read and their kinds checked before the session starts and the global
    // pointers are set, so a failure here leaves nothing to undo.
    const QList<TopicClaim> claims = claimsOfTopics(kShipped);
    // Each kind of mark is read (a broken reading finds nothing).
    QSet<QString> kinds;
    for (const TopicClaim& c : claims) kinds.insert(c.kind);
    QCOMPARE(kinds, (QSet<QString>{"menu", "ui"}));

    ReviewSession session;
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ImportPath", session.folder());
    // The global pointer refers to this local object. It is reset at the end of the test, before
    // the object goes out of scope.
    TRecentReviews recent;
    recent.SectionName = session.path();
    RecentReviews = &recent;
    recent.AddReview("S44X63ZZ000AA");
    const QString compliance = QStringLiteral("S44X63ZZ000AA");

    // The windows the topics speak of, made when a topic first needs them.
    QList<QPointer<QWidget>> made;
    // Notes a window for the cleanup and stops it from deleting itself on closing, so that it
    // lives until then. The list holds QPointers, because a window may still be deleted together
    // with its parent; its entry then becomes null.
    const auto keep = [&made](QWidget* w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        made << w;
        return w;
    };
    // One review window is open at a time: the one before closes first.
    const auto openReview = [&keep](const QString& key) {
        // Sending the deferred deletions by hand carries them out now. Otherwise they would wait
        // for the event loop, and the old review would still be around while the next one opens.
        if (frmMdiReview) {
            frmMdiReview->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        auto* w = new TfrmMdiReview(nullptr, true, true);
        w->OpenReview(key);
        return QList<QWidget*>{keep(frmMdiReview)};
    };
    // A worksheet shows itself as an MDI child.
    QMdiArea* area = nullptr;
    const auto openWorksheet = [&](auto* worksheet) {
        // The first worksheet creates the MDI area and the later ones share it. The base class
        // keeps a pointer to it, which has to be cleared once the area is deleted.
        if (!area) {
            area = new QMdiArea;
            keep(area);
            area->resize(1200, 800);
            TbaseMdiChildForm::setMdiArea(area);
        }
        keep(worksheet);
        // Switched off before the worksheet opens, so the setting already holds while it loads.
        worksheet->SyncEnabled = false;
        worksheet->OpenWorksheet(compliance);
        return QList<QWidget*>{worksheet};
    };
    // For the transfer dialogs, which take no arguments: each is noted for cleanup, prepared and
    // handed on as a plain widget.
    const auto prepared = [&keep](auto* dialog) {
        keep(dialog);
        dialog->Prepare();
        return static_cast<QWidget*>(dialog);
    };
    // The table holds functions rather than windows, so nothing is made until a topic asks for it.
    // The functions use the locals above by reference and must not outlive this test.
    const QHash<QString, std::function<QList<QWidget*>()>> windows{
        {"main", [&] { return QList<QWidget*>{keep(new TfrmRavlo)}; }},
        {"review", [&] { return openReview(compliance); }},
        // A safety audit, an inactivation request, a review with SCR and one
        // with CTFR.
        {"review-A", [&] { return openReview("S44X60ZZ000AA"); }},
        {"review-I", [&] { return openReview("S44X67ZZ000AA"); }},
        {"review-J", [&] { return openReview("S44X68ZZ000AA"); }},
        {"review-G", [&] { return openReview("S44X65ZZ000AA"); }},
        {"notes",
         [&] {
             auto* w = new TfrmListAllNotes(nullptr, true, false);
             keep(w);
             w->CleanNotes(compliance);
             return QList<QWidget*>{w};
         }},
        {"spelling",
         [&] {
             auto* dlg = new TdlgSpellCheckReview;
             keep(dlg);
             dlg->Prepare(compliance);
             return QList<QWidget*>{dlg};
         }},
        {"dq", [&] { return openWorksheet(new TfrmDQWorksheet(nullptr, true)); }},
        {"drug", [&] { return openWorksheet(new TdlgDrugWorksheet(nullptr, true)); }},
        {"hours", [&] { return openWorksheet(new TdlgHoursWorksheet2004(nullptr, true)); }},
        {"hhg", [&] { return openWorksheet(new TfrmHHGWorksheet(nullptr, true)); }},
        {"hm", [&] { return openWorksheet(new TfrmHMWorksheet(nullptr, true)); }},
        {"accident", [&] { return openWorksheet(new TfrmAccidentWorksheet(nullptr, true)); }},
        {"violationstable",
         [&] {
             auto* list = new TbrwViolationsDiscovered(nullptr, true, false);
             keep(list);
             list->OpenReview(compliance);
             return QList<QWidget*>{list};
         }},
        {"startpage",
         [&] {
             auto* page = new TfrmStartPage(nullptr, true, true);
             keep(page);
             page->ShowForm();
             return QList<QWidget*>{page};
         }},
        {"wizard",
         [&] {
             // Two wizards are needed because the captions of both ends count. The first stays at
             // its opening page; the second is led on to the finish page.
             auto* first = new TwizStartNewReview(nullptr);
             first->UserCode = "ZZ0000";
             first->PrepareNewReview();
             auto* last = new TwizStartNewReview(nullptr);
             last->UserCode = "ZZ0000";
             last->PrepareNewReview();
             // From Scratch, then Next: the finish page.
             if (auto* scratch = last->findChild<QRadioButton*>(QStringLiteral("rbFromScratch")))
                 QTest::keyClick(scratch, Qt::Key_Space);
             if (auto* next = last->findChild<QAction*>(QStringLiteral("acNext")))
                 next->trigger();
             return QList<QWidget*>{keep(first), keep(last)};
         }},
        {"pickers",
         [&] {
             // The key is set globally before these dialogs are made, since most of their
             // constructors are given no review.
             CurrentRevKey = compliance;
             auto* items = new TdlgSelectItems(nullptr);
             items->Prepare("VEHICLE_TYPES", "VEHICLE_DATA", "KEY_VEHICLE_TYPE", "KEY_VEHICLE_TYPE",
                            "DESCRIPTION", compliance, "Select Vehicle Types to Add", 82);
             return QList<QWidget*>{keep(new TfrmCarrClass(nullptr)),
                                    keep(new TfrmSelCargo(nullptr)), keep(new TfrmHMEdit(nullptr)),
                                    keep(items)};
         }},
        {"violation",
         [&] {
             CurrentRevKey = compliance;
             return QList<QWidget*>{keep(new TfrmPartBDet(nullptr))};
         }},
        {"recommendation",
         [&] {
             // Choosing a standard recommendation, and removing one.
             Table* list = dmRavloFrm->tblRcmdStd;
             if (!list->isActive())
                 list->open();
             auto* choose = new TdlgRcmdEdit(nullptr);
             choose->Prepare(list, compliance, list->value("RCMDKEY").toString(), QString(),
                             TdlgRcmdEdit::kStandard, TdlgRcmdEdit::mEdit);
             // Preparing the dialog may leave the table in edit state. Cancelling drops that edit,
             // so nothing is written and the second dialog starts from a table at rest.
             if (list->isEditing())
                 list->cancel();
             auto* remove = new TdlgRcmdEdit(nullptr);
             remove->Prepare(list, compliance, list->value("RCMDKEY").toString(), QString(),
                             TdlgRcmdEdit::kStandard, TdlgRcmdEdit::mRemove);
             if (list->isEditing())
                 list->cancel();
             return QList<QWidget*>{keep(choose), keep(remove)};
         }},
        {"reports",
         [&] {
             // The plain base classes stand in for the reports here. Their titles are set by the
             // test, so "Part A" and "Safety Audit Status" say nothing about a real report's
             // title.
             auto* r = new TbaseReport;
             r->setWindowTitle("Part A");
             r->RevKey = compliance;
             auto* d = new TdlgBaseReport;
             d->setWindowTitle("Safety Audit Status");
             auto* selector = new TdlgReportSelector;
             selector->Prepare(compliance, "0", "C", "Z");
             return QList<QWidget*>{keep(r), keep(d), keep(selector)};
         }},
        {"validation", [&] { return QList<QWidget*>{&dlgValidationErrors()}; }},
        {"backup",
         [&] {
             auto* w = new TwizBackupRestore;
             keep(w);
             w->show();
             return QList<QWidget*>{w};
         }},
        {"drivers",
         [&] {
             CurrentRevKey = compliance;
             auto* list = new TbrwDrivers(nullptr, true, false);
             keep(list);
             list->ShowWithDialog({}, {}, "tbDrivers");
             return QList<QWidget*>{list};
         }},
        {"reviewlist",
         [&] {
             auto* list = new TbrwManageSubjects(nullptr, true, true);
             keep(list);
             // The list receives a function that makes its data module, together with the name of
             // the dataset in it to show.
             list->ShowDataset(
                 [](QObject* o) -> QObject* { return new TdmRavloMain(*AppDatabase, o); },
                 "qyOpenReviews");
             return QList<QWidget*>{list};
         }},
        {"preferences",
         [&] {
             auto* pref = new TfrmPref(nullptr, *AppDatabase, "VA1234");
             keep(pref);
             IniFile ini(ProgramFolder::file("Ravlo.ini"));
             pref->LoadSettings(ini);
             return QList<QWidget*>{pref};
         }},
        {"transfers",
         [&] {
             auto* log = new TdlgUploadStatus;
             keep(log);
             auto* errors = new TfrmZoltaUploadErrors(nullptr, nullptr, false);
             keep(errors);
             errors->LoadTree();
             return QList<QWidget*>{prepared(new TdlgXmlProfileImport),
                                    prepared(new TdlgImportBrimholt),
                                    prepared(new TdlgImportReviews),
                                    prepared(new TdlgImportSystemData),
                                    prepared(new TdlgExportReviews),
                                    prepared(new TdlgExportSystemData),
                                    prepared(new TdlgExportReviewsToEmail),
                                    prepared(new TdlgWebServiceUpload),
                                    log,
                                    errors};
         }},
    };
    // The windows of each topic that names captions.
    const QHash<QString, QStringList> topicWindows{
        {"GettingStarted.htm", {"startpage", "wizard", "review"}},
        {"NewReview.htm", {"wizard"}},
        {"StartPage.htm", {"startpage"}},
        {"PartA.htm", {"review"}},
        {"Addresses.htm", {"review"}},
        {"PartAPickers.htm", {"pickers"}},
        {"PartB.htm", {"review"}},
        {"ViolationDetail.htm", {"violation"}},
        {"Recommendations.htm", {"review", "recommendation"}},
        {"ReviewWindow.htm", {"review"}},
        {"Reports.htm", {"reports"}},
        {"ReportOutput.htm", {"reports"}},
        {"Validation.htm", {"validation"}},
        {"ReviewList.htm", {"reviewlist"}},
        {"Backup.htm", {"backup"}},
        {"Drivers.htm", {"drivers"}},
        {"Inactivation.htm", {"review-I"}},
        {"AuditQuestions.htm", {"review-A"}},
        {"SCR.htm", {"review-J"}},
        {"CTFR.htm", {"review-G"}},
        {"PartC.htm", {"review", "review-A"}},
        {"Notes.htm", {"notes"}},
        {"SpellCheck.htm", {"spelling"}},
        {"ViolationsTable.htm", {"violationstable"}},
        {"DQWorksheet.htm", {"dq"}},
        {"DrugWorksheet.htm", {"drug"}},
        {"HoursWorksheet.htm", {"hours"}},
        {"HHGWorksheet.htm", {"hhg"}},
        {"HMWorksheet.htm", {"hm"}},
        {"AccidentWorksheet.htm", {"accident"}},
        {"Preferences.htm", {"preferences"}},
        {"Transfers.htm", {"transfers", "startpage"}},
    };
    // A window's captions are read as it opens: a review window closes when
    // the next one opens.
    QHash<QString, QList<QWidget*>> opened;
    QHash<QString, QSet<QString>> captions;  // by window name
    QStringList faults;
    // Opens a window group the first time its name is asked for and reads the captions straight
    // away; later calls return the stored list. After another review has opened, the stored
    // captions are still good, but the widgets of the earlier review should not be used.
    const auto open = [&](const QString& name) {
        if (!opened.contains(name)) {
            QList<QWidget*> list;
            // A message box that appears while a window opens is recorded as a fault. The name
            // must be a key of the windows table, because calling the empty function that value()
            // returns for an unknown one throws.
            const QStringList boxes =
                Gallery::watchMessageBoxes([&] { list = windows.value(name)(); });
            if (!boxes.isEmpty())
                faults << name + " showed: " + boxes.join(" | ");
            QSet<QString> all;
            for (QWidget* w : list) all.unite(captionsOf(w));
            captions.insert(name, all);
            opened.insert(name, list);
        }
        return opened.value(name);
    };
    // open() fills the entry first, so the reference returned here always has something to refer
    // to. It should be used at once, as a later opening may move the contents of the hash.
    const auto captionsFor = [&](const QString& name) -> const QSet<QString>& {
        open(name);
        return captions[name];
    };

    // Menus: the main window's, and those the review window adds.
    QWidget* main = open("main").first();
    // The main window's menus are joined by those of the compliance review, so a path may start in
    // either.
    QList<QMenu*> menus = topMenus(main);
    menus += topMenus(open("review").first());
    QSet<QString> registered;
    for (QAction* a : main->findChildren<QAction*>()) registered.insert(a->objectName());
    // The two calls below differ in the edition alone. The other fields describe a busy program,
    // with a user, an open child window and recent reviews, so a command is not hidden just
    // because there is nothing to work on.
    const auto shownIn = [&registered](bool publicEdition) {
        ShellState state;
        state.publicEdition = publicEdition;
        state.registered = registered;
        state.userCode = QStringLiteral("VA1234");
        state.mdiChildCount = 1;
        state.hasRecentReviews = true;
        state.qoxFound = true;
        return ComputeCommandStates(state);
    };
    const QHash<QString, CommandState> publicStates = shownIn(true);
    const QHash<QString, CommandState> agencyStates = shownIn(false);
    const auto visible = [](const QHash<QString, CommandState>& states,
                            const QList<QAction*>& chain) {
        // One hidden link hides the whole path. Submenus are looked up by the name of the menu,
        // plain commands by the name of the action. A name that the states do not list counts as
        // visible.
        for (QAction* a : chain) {
            const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
            if (states.contains(name) && !states.value(name).visible)
                return false;
        }
        return true;
    };

    // The menu paths first, while the compliance review's window is open.
    for (const TopicClaim& c : claims) {
        const QString where = c.topic + ": \"" + c.text + "\"";
        if (c.kind == QLatin1String("menu")) {
            const QList<QAction*> chain = menuPath(menus, c.text);
            if (chain.isEmpty()) {
                faults << where + " is no menu path of the program";
                continue;
            }
            // A command shown in both editions, or in the public one, passes. One shown in the
            // agency edition alone passes only if the paragraph, row or item around the claim
            // contains the words "agency edition".
            const bool inPublic = visible(publicStates, chain);
            const bool inAgency = visible(agencyStates, chain);
            if (!inPublic && !inAgency)
                faults << where + " is shown in no edition";
            else if (!inPublic && !c.context.contains(QLatin1String("agency edition")))
                faults << where +
                              " is shown only in the agency edition, which the topic does "
                              "not say there: " +
                              c.context;
        }
    }
    // Captions come in a second pass because it may open other reviews, which closes the one whose
    // menus were used above.
    for (const TopicClaim& c : claims) {
        if (c.kind != QLatin1String("ui"))
            continue;
        const QString where = c.topic + ": \"" + c.text + "\"";
        const QStringList names = topicWindows.value(c.topic);
        // A topic with marked captions has to be listed in topicWindows. Without this fault, the
        // claims of a new topic would go unchecked.
        if (names.isEmpty()) {
            faults << where + ": the test knows no window of this topic";
            continue;
        }
        bool found = false;
        // The comparison is exact, including case. Once a caption is found, the remaining windows
        // of the topic are not opened for it.
        for (const QString& name : names) found = found || captionsFor(name).contains(c.text);
        if (!found)
            faults << where + " is no caption of " + names.join(", ");
    }

    // From here on everything is taken down while the session and the recent list still exist: the
    // review closes, the windows made here are deleted, and then the shared pointers and the
    // current key are cleared.
    if (frmMdiReview)
        frmMdiReview->close();
    dlgValidationErrors().hide();
    // An entry whose window has already gone is null, and deleting a null pointer does nothing.
    for (const QPointer<QWidget>& w : std::as_const(made)) delete w.data();
    TbaseMdiChildForm::setMdiArea(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RecentReviews = nullptr;
    CurrentRevKey.clear();
    // Stands last because a failing check leaves the function at once. Placed earlier, it would
    // skip the cleanup and leave global pointers to objects that no longer exist.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
