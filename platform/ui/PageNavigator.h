#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QStackedWidget;
class QTabWidget;
class QWidget;
class WindowPage;

// One row of a window's table of pages: the page, the caption of its tab or
// command, its help topic, the title the window shows over it and, where
// the window has commands, the command that shows it and its key.
struct PageCommand {
    const char* name = nullptr;  // the command's object name; none: no command
    QString caption;             // the command's caption (the tab's text over a tab widget)
    QKeySequence key;            // the command's key; none: no key
    int helpContext = 0;         // 0: the page keeps the window's topic
    WindowPage* page = nullptr;
    QString title;  // what the window shows over the page
};

// Drives the pages of one window through WindowPage's steps, from the
// window's one table of PageCommand rows: a page is left only once it
// agrees, then told it was left, and the next one is told it shows. Over a
// stack the rows' commands switch the pages; over a tab widget the user's
// own tab changes take the same road, and a page that refuses to be left
// keeps its tab.
//
// The navigator's parent is the window: the commands it makes are the
// window's actions, their keys working anywhere inside it.
class PageNavigator : public QObject {
    Q_OBJECT
public:
    PageNavigator(QStackedWidget* stack, QWidget* window);
    PageNavigator(QTabWidget* tabs, QWidget* window);

    // Adds the row's page after the others (as a tab under the caption over
    // a tab widget). The page and every control it holds now take the row's
    // help topic (SetHelpContextTree); what it embeds later keeps its own
    // topic or asks its parents. A row with a name gets its command: an
    // action of the window under that name, caption and key, which runs
    // (run) the page's chosen() and then shows it.
    void add(const PageCommand& row);
    const QList<PageCommand>& rows() const { return m_rows; }
    QList<WindowPage*> pages() const;
    // The row of page; null when the page is not one of this window's.
    const PageCommand* rowOf(const WindowPage* page) const;
    // The command a row named; null for none.
    QAction* command(const char* name) const;
    // A command of the window that is no page's (exit, a report): it runs
    // handler through run(), so that it too stops at a page's refusal.
    QAction* addCommand(const char* name, const QString& caption, const QKeySequence& key,
                        std::function<void()> handler);
    WindowPage* current() const;

    // Whether the page shown agrees to be left (it has said why when not).
    bool currentLetsGo();
    // Runs command once the page shown agrees to be left: every command that
    // could fill, save, print or switch past a page's refusal goes through
    // here, so that a refusal stops each one the same way. Inside command the
    // page is not asked a second time. False when the page refused.
    bool run(const std::function<void()>& command);
    // Shows page once the page shown agreed to be left and was left; false
    // when page already shows or the page shown refused.
    bool show(WindowPage* page);

    // Every page, in the order added: the window has opened its data.
    void opened();
    // Every page not told so yet, in the order added: the window closes.
    void closing();
    // The window goes (call first in its destructor): no more navigation,
    // every page not told closing() is told so (what one raises is logged,
    // StoreOnClosing), and the pages are deleted while what they refer to
    // (the window's state) still lives.
    void windowGoes();

signals:
    // page has become the one shown (after its shown()).
    void pageShown(WindowPage* page);

private:
    QWidget* window() const;
    void switchTo(WindowPage* page);
    void tabChanged(int index);

    QStackedWidget* m_stack = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<PageCommand> m_rows;
    QList<QAction*> m_commands;
    QPointer<WindowPage> m_shown;  // the page last told it shows
    bool m_agreed = false;         // the page shown agreed inside run()
    bool m_switching = false;      // the navigator itself changes the tab
    bool m_closed = false;         // the pages were told closing()
    bool m_gone = false;           // the window goes: no navigation
};
