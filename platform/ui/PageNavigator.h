#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QStackedWidget;
class QTabWidget;
class WindowPage;

// One row of a window's navigation table: the command that shows a page,
// its caption and key, the page's help topic and the title shown over it.
struct PageCommand {
    const char* name;  // the command's object name
    QString caption;
    QKeySequence key;
    int helpContext = 0;  // 0: the page keeps the window's topic
    WindowPage* page = nullptr;
    QString title;  // what the window shows over the page
};

// Drives the pages of one window through WindowPage's steps: a page is left
// only once it agrees, then told it was left, and the next one is told it
// shows. Over a stack the window's commands switch the pages; over a tab
// widget the user's own tab changes take the same road, and a page that
// refuses to be left keeps its tab.
class PageNavigator : public QObject {
    Q_OBJECT
public:
    explicit PageNavigator(QStackedWidget* stack, QObject* parent = nullptr);
    explicit PageNavigator(QTabWidget* tabs, QObject* parent = nullptr);

    // Adds page after the others (as a tab under caption over a tab widget).
    void add(WindowPage* page, const QString& caption = {});
    const QList<WindowPage*>& pages() const { return m_pages; }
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
    // Every page, in the order added: the window closes.
    void closing();

signals:
    // page has become the one shown (after its shown()).
    void pageShown(WindowPage* page);

private:
    void switchTo(WindowPage* page);
    void tabChanged(int index);

    QStackedWidget* m_stack = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<WindowPage*> m_pages;
    QPointer<WindowPage> m_shown;  // the page last told it shows
    bool m_agreed = false;         // the page shown agreed inside run()
    bool m_switching = false;      // the navigator itself changes the tab
};
