#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "Controls.h"
#include "ShippedHelp.h"
#include "WindowManagerDisplay.h"
#include "app/services/THtmlHelp.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"
#include "review/validation/TdlgValidationErrors.h"

namespace {
// Set in the program's own run on the display it made.
const char* const kOnOwnDisplay = "RAVLO_HELP_STACKING_DISPLAY";
}  // namespace

// The help window against a window that stays on top of the others (the
// validation list), on a real X display under a real window manager: F1
// there shows the help in front of the list, and the help can be brought
// to the front again after the list was.
class TestHelpStacking : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void helpInFrontOfStayOnTopWindow_data();
    void helpInFrontOfStayOnTopWindow();

private:
    // Whether the window manager stacks `upper` above `lower`.
    bool stackedAbove(QWidget* upper, QWidget* lower) const;

    QTemporaryDir m_folder;
    std::unique_ptr<THtmlHelp> m_help;
    QStringList m_notices;
    QString m_display;
};

void TestHelpStacking::initTestCase() {
    m_display = qEnvironmentVariable(kOnOwnDisplay);
    QVERIFY(!m_display.isEmpty());
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY(m_folder.isValid());
    ProgramFolder::setPath(m_folder.path());
    QVERIFY(InstallShippedHelp(m_folder.path()));
    m_help = std::make_unique<THtmlHelp>();
    m_help->Notify = [this](const QString& title, const QString& text) {
        m_notices << title + "|" + text;
    };
    QVERIFY(m_help->isConnected());
}

void TestHelpStacking::cleanupTestCase() {
    m_help.reset();
}

bool TestHelpStacking::stackedAbove(QWidget* upper, QWidget* lower) const {
    const QList<quint64> order = WindowManagerDisplay::stacking(m_display);
    const qsizetype up = order.indexOf(quint64(upper->winId()));
    const qsizetype low = order.indexOf(quint64(lower->winId()));
    return up >= 0 && low >= 0 && up > low;
}

void TestHelpStacking::helpInFrontOfStayOnTopWindow_data() {
    QTest::addColumn<bool>("listActive");
    QTest::addColumn<bool>("helpOpenBefore");
    QTest::newRow("the list active") << true << false;
    QTest::newRow("another window active") << false << false;
    QTest::newRow("help already open from another window") << true << true;
}

void TestHelpStacking::helpInFrontOfStayOnTopWindow() {
    QFETCH(bool, listActive);
    QFETCH(bool, helpOpenBefore);
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.setProperty("HelpContext", 34);
    other.resize(400, 300);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    if (helpOpenBefore) {
        QTest::keyClick(&other, Qt::Key_F1);
        QVERIFY(m_help->window());
        QVERIFY(QTest::qWaitForWindowExposed(m_help->window()));
    }
    TdlgValidationErrors& list = dlgValidationErrors();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QWidget* active = listActive ? static_cast<QWidget*>(&list) : &other;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));

    m_notices.clear();
    NAMED(findings, QTreeWidget, &list, "lvList");
    QTest::keyClick(findings, Qt::Key_F1);
    QPointer<HelpWindow> help = m_help->window();
    QVERIFY(help);
    QCOMPARE(help->currentTopic(), QString("Validation.htm"));
    QVERIFY(QTest::qWaitForWindowExposed(help.data()));
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(help, &list), "the help is behind the list", 5000);

    // The list is brought to the front (a click into it), then the help
    // again, as a click on it does: the help comes in front once more.
    list.raise();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    help->raise();
    help->activateWindow();
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(help, &list), "the help cannot be raised above the list",
                              5000);
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join('\n')));
    list.hide();
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    QTRY_VERIFY(!m_help->window());
}

// The program runs itself a second time on a display of its own with a
// window manager, as the X platform: the run that CTest starts (on the
// offscreen platform) only makes the display and waits for that run.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kOnOwnDisplay)) {
        QApplication app(argc, argv);
        TestHelpStacking test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication app(argc, argv);
    WindowManagerDisplay display;
    if (const QString failed = display.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : no display with a window manager: %s\n", qPrintable(failed));
        return 1;
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.display());
    env.insert(QLatin1String(kOnOwnDisplay), display.display());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
    if (!run.waitForStarted(10000) || !run.waitForFinished(300000)) {
        std::fprintf(stderr, "FAIL!  : the run on the display did not end: %s\n",
                     qPrintable(run.errorString()));
        run.kill();
        run.waitForFinished(3000);
        return 1;
    }
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}

#include "tst_helpstacking.moc"
