#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/DbDateEdit.h"
#include "platform/ui/PageNavigator.h"
#include "platform/ui/WindowPage.h"

namespace {

// A page that writes each step it is taken through into a shared log.
struct LoggingPage : WindowPage {
    LoggingPage(const char* name, QStringList& log) : WindowPage(name), m_log(log) {}
    void opened() override { m_log << objectName() + ":opened"; }
    bool chosen() override {
        m_log << objectName() + ":chosen";
        return readies;
    }
    bool canLeave() override {
        m_log << objectName() + ":ask";
        return agrees;
    }
    void left() override { m_log << objectName() + ":left"; }
    void shown() override { m_log << objectName() + ":shown"; }
    void closing() override { m_log << objectName() + ":closing"; }
    QStringList& m_log;
    bool agrees = true;
    bool readies = true;
};

// A window of two pages, a and b (a shows), over a stack or a tab widget;
// b's row has a command ("acB", Ctrl+B) where the window has commands.
struct TwoPages {
    QWidget window;
    QTabWidget* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    PageNavigator* nav;
    LoggingPage* a;
    LoggingPage* b;
    QStringList log;

    explicit TwoPages(bool overTabs, bool commands = false) {
        auto* layout = new QVBoxLayout(&window);
        if (overTabs)
            layout->addWidget(tabs = new QTabWidget(&window));
        else
            layout->addWidget(stack = new QStackedWidget(&window));
        nav = overTabs ? new PageNavigator(tabs, &window) : new PageNavigator(stack, &window);
        a = new LoggingPage("a", log);
        b = new LoggingPage("b", log);
        nav->add({commands ? "acA" : nullptr, "A", {}, 0, a, "Title A"});
        nav->add({commands ? "acB" : nullptr, "B",
                  commands ? QKeySequence("Ctrl+B") : QKeySequence(), 0, b, "Title B"});
    }
};

}  // namespace

class TestPageNavigator : public QObject {
    Q_OBJECT
private slots:
    void pagesAreLeftOnlyWhenTheyAgree_data();
    void pagesAreLeftOnlyWhenTheyAgree();
    void openedAndClosingTellEveryPageOnce_data();
    void openedAndClosingTellEveryPageOnce();
    void rowsGiveCommandsTitlesAndHelp();
};

void TestPageNavigator::pagesAreLeftOnlyWhenTheyAgree_data() {
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<bool>("agrees");   // a agrees to be left
    QTest::addColumn<bool>("readies");  // b's chosen() says yes
    // show; run (a command that shows); click (a tab); command (b's row's own)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("shown");
    const QStringList moved{"a:ask", "a:left", "b:shown"};
    const QStringList stayed{"a:ask"};
    const QStringList chosen{"a:ask", "b:chosen", "a:left", "b:shown"};
    QTest::newRow("stack, show, agrees") << false << true << true << "show" << moved << "b";
    QTest::newRow("stack, show, refuses") << false << false << true << "show" << stayed << "a";
    // Inside a command the page shown is asked once, not again by the switch.
    QTest::newRow("stack, command, agrees") << false << true << true << "run" << moved << "b";
    QTest::newRow("stack, command, refuses") << false << false << true << "run" << stayed << "a";
    QTest::newRow("tabs, show, agrees") << true << true << true << "show" << moved << "b";
    QTest::newRow("tabs, show, refuses") << true << false << true << "show" << stayed << "a";
    QTest::newRow("tabs, command, agrees") << true << true << true << "run" << moved << "b";
    QTest::newRow("tabs, command, refuses") << true << false << true << "run" << stayed << "a";
    QTest::newRow("tabs, click, agrees") << true << true << true << "click" << moved << "b";
    QTest::newRow("tabs, click, refuses") << true << false << true << "click" << stayed << "a";
    // A row's own command: the page it shows readies itself first.
    QTest::newRow("row's command, agrees") << false << true << true << "row" << chosen << "b";
    QTest::newRow("row's command, refuses") << false << false << true << "row" << stayed << "a";
    QTest::newRow("row's command, page not ready")
        << false << true << false << "row" << QStringList{"a:ask", "b:chosen"} << "a";
}

void TestPageNavigator::pagesAreLeftOnlyWhenTheyAgree() {
    QFETCH(bool, tabs);
    QFETCH(bool, agrees);
    QFETCH(bool, readies);
    QFETCH(QString, how);
    QFETCH(QStringList, log);
    QFETCH(QString, shown);
    TwoPages w(tabs, how == "row");
    PageNavigator& nav = *w.nav;
    w.a->agrees = agrees;
    w.b->readies = readies;
    int told = 0;
    QObject::connect(&nav, &PageNavigator::pageShown, [&] { ++told; });
    bool ran = false;
    if (how == "show")
        QCOMPARE(nav.show(w.b), agrees);
    else if (how == "run")
        QCOMPARE(nav.run([&] {
            ran = true;
            nav.show(w.b);
        }),
                 agrees);
    else if (how == "row")
        nav.command("acB")->trigger();
    else
        w.tabs->setCurrentIndex(1);
    QCOMPARE(ran, how == "run" && agrees);
    QCOMPARE(w.log, log);
    QCOMPARE(nav.current()->objectName(), shown);
    QCOMPARE(w.a->isCurrent(), shown == "a");
    QCOMPARE(told, shown == "b" ? 1 : 0);
}

void TestPageNavigator::openedAndClosingTellEveryPageOnce_data() {
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<bool>("closedFirst");  // the window closed before it goes
    QTest::newRow("stack, closed, then goes") << false << true;
    QTest::newRow("stack, goes unclosed") << false << false;
    QTest::newRow("tabs, closed, then goes") << true << true;
    QTest::newRow("tabs, goes unclosed") << true << false;
}

void TestPageNavigator::openedAndClosingTellEveryPageOnce() {
    QFETCH(bool, tabs);
    QFETCH(bool, closedFirst);
    TwoPages w(tabs);
    PageNavigator& nav = *w.nav;
    // Opened in the order added, the first page showing, told nothing more.
    nav.opened();
    QCOMPARE(w.log, QStringList({"a:opened", "b:opened"}));
    QCOMPARE(nav.current(), w.a);
    w.log.clear();
    if (closedFirst) {
        nav.closing();
        nav.closing();
        QCOMPARE(w.log, QStringList({"a:closing", "b:closing"}));
        w.log.clear();
    }
    // The window goes: the pages not yet told are told once, then deleted
    // without being told of the tab or stack showing another page (none is
    // made the shown one on the way: the shown page goes last), and no
    // command moves anything any more.
    const QPointer<WindowPage> a = w.a, b = w.b;
    int told = 0;
    QObject::connect(&nav, &PageNavigator::pageShown, [&] { ++told; });
    QSignalSpy turned(tabs ? static_cast<QObject*>(w.tabs) : w.stack, SIGNAL(currentChanged(int)));
    nav.windowGoes();
    for (const QList<QVariant>& args : turned) QCOMPARE(args.value(0).toInt(), -1);
    QCOMPARE(w.log, closedFirst ? QStringList() : QStringList({"a:closing", "b:closing"}));
    QVERIFY(!a && !b);
    QCOMPARE(told, 0);
    bool ran = false;
    QVERIFY(!nav.run([&] { ran = true; }));
    QVERIFY(!ran);
    QVERIFY(nav.pages().isEmpty());
    nav.windowGoes();
    QCOMPARE(w.log.size(), closedFirst ? 0 : 2);
}

void TestPageNavigator::rowsGiveCommandsTitlesAndHelp() {
    QWidget window;
    auto* stack = new QStackedWidget(&window);
    PageNavigator nav(stack, &window);
    QStringList log;
    auto* first = new LoggingPage("first", log);
    auto* edit = new QLineEdit(first);
    auto* date = new DbDateEdit(first);
    auto* second = new LoggingPage("second", log);
    nav.add({nullptr, "First", {}, 141, first, "   First"});
    nav.add({"acSecond", "Second", QKeySequence("Ctrl+S"), 0, second, "   Second"});

    // The row with a name has its command, a window's action with the
    // row's caption and key working anywhere inside the window; a row
    // without one has none.
    QAction* command = nav.command("acSecond");
    QVERIFY(command);
    QVERIFY(window.actions().contains(command));
    QCOMPARE(command->text(), QString("Second"));
    QCOMPARE(command->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(command->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(!nav.command(nullptr) && !nav.command("acFirst"));
    // A command that is no page's runs only where the page shown agrees.
    int exits = 0;
    QAction* exit =
        nav.addCommand("acExit", "Exit", QKeySequence(Qt::Key_Escape), [&] { ++exits; });
    QCOMPARE(nav.command("acExit"), exit);
    first->agrees = false;
    exit->trigger();
    command->trigger();
    QCOMPARE(exits, 0);
    QCOMPARE(nav.current(), first);
    first->agrees = true;
    exit->trigger();
    command->trigger();
    QCOMPARE(exits, 1);
    QCOMPARE(nav.current(), second);

    // Each row's title, found by its page.
    QCOMPARE(nav.rowOf(second)->title, QString("   Second"));
    QVERIFY(!nav.rowOf(nullptr));

    // The row's help topic: the page and each control it held when added (a
    // date field takes the topic on entering dates); a page of topic 0 keeps
    // its window's, and a control added later asks its parents.
    auto* later = new QLineEdit(first);
    QCOMPARE(first->property("HelpContext").toInt(), 141);
    QCOMPARE(edit->property("HelpContext").toInt(), 141);
    QCOMPARE(date->property("HelpContext").toInt(), 23);
    for (QWidget* inside : date->findChildren<QWidget*>())
        QCOMPARE(inside->property("HelpContext").toInt(), 23);
    QVERIFY(!later->property("HelpContext").isValid());
    QVERIFY(!second->property("HelpContext").isValid());
}

QTEST_MAIN(TestPageNavigator)
#include "tst_pagenavigator.moc"
