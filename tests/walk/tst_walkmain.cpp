#include <QAction>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QUrl>

#include "Walk.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// The main window: its start page and every command of its menus, and every
// window those bring up (the review list, the wizards, the imports and
// exports, the administration lists, the preferences), walked page by page
// with their own commands. The review window is walked by its own programs.
class TestWalkMain : public QObject {
    Q_OBJECT
private slots:
    void mainWindow();

public slots:
    // A web page the program opens goes here instead of to a browser.
    void openUrl(const QUrl& url) { m_urls << url.toString(); }

private:
    QStringList m_urls;
};

void TestWalkMain::mainWindow() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    WindowExits::Shell shell;
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("CHR_ADDR"),
                     QStringLiteral("'.,#-/&"));
    // A review without a type opens on the wizard that gives it one, and
    // opened from the review list and left there it comes back for good (a
    // fault of the review window's, mended apart): here the sample reviews
    // all have a type, so that the list's commands open them.
    shell.db().execute(QStringLiteral("update REVIEW set REVTYPE = 'C' where REVTYPE = 'Z'"));
    shell.db().commitRetaining();
    Walk::Faults faults;
    Walk::Figures figures;
    Walk::Walker walker(faults, figures);
    walker.skip = {QStringLiteral("TfrmMdiReview")};
    TfrmRavlo& main = shell.main();
    QApplication::setActiveWindow(&main);
    // The start page the program opens on.
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
        if (s->widget() && s->widget()->inherits("TfrmStartPage"))
            walker.walkWindow(Walk::classOf(s->widget()), s->widget());
    // Every command of the main window's menus, but those that manage the
    // program's windows (tile, close all) or leave it.
    QStringList commands;
    for (QAction* a : main.findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("ac")) && !a->menu() &&
            !a->objectName().startsWith(QLatin1String("acWindow")) &&
            !WindowWalk::leavesWindow(a->objectName()) && !commands.contains(a->objectName()))
            commands << a->objectName();
    for (const QString& name : std::as_const(commands)) {
        QAction* a = main.action(name);
        if (!a || !a->isEnabled())
            continue;
        // Each command starts from the program's window with nothing else open.
        shell.closeReview();
        walker.runCommand(QStringLiteral("TfrmRavlo"), &main, WindowWalk::Command{a, name, &main},
                          0);
    }
    shell.closeReview();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    figures.print("the main window");
    faults.verify();
}

QTEST_MAIN(TestWalkMain)
#include "tst_walkmain.moc"
