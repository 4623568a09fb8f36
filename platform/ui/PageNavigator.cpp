#include "platform/ui/PageNavigator.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "platform/io/ProgramClosing.h"
#include "platform/ui/WindowPage.h"

PageNavigator::PageNavigator(QStackedWidget* stack, QWidget* window)
    : QObject(window), m_stack(stack) {}

PageNavigator::PageNavigator(QTabWidget* tabs, QWidget* window) : QObject(window), m_tabs(tabs) {
    connect(tabs, &QTabWidget::currentChanged, this, &PageNavigator::tabChanged);
}

QWidget* PageNavigator::window() const {
    return qobject_cast<QWidget*>(parent());
}

void PageNavigator::add(const PageCommand& row) {
    WindowPage* page = row.page;
    m_rows << row;
    const bool first = m_tabs ? m_tabs->count() == 0 : m_stack->count() == 0;
    {
        // The first page becomes the one shown by being added; it is told so
        // when the window opens its data, not while the window is built.
        QScopedValueRollback<bool> quiet(m_switching, true);
        if (m_tabs)
            m_tabs->addTab(page, row.caption);
        else
            m_stack->addWidget(page);
    }
    if (first)
        m_shown = page;
    if (row.helpContext != 0)
        SetHelpContextTree(page, row.helpContext);
    if (row.name)
        addCommand(row.name, row.caption, row.key, [this, page] {
            // Inside run(): the page shown has agreed to be left.
            if (page->chosen())
                show(page);
        });
}

QList<WindowPage*> PageNavigator::pages() const {
    QList<WindowPage*> all;
    for (const PageCommand& row : m_rows) all << row.page;
    return all;
}

const PageCommand* PageNavigator::rowOf(const WindowPage* page) const {
    for (const PageCommand& row : m_rows)
        if (row.page == page)
            return &row;
    return nullptr;
}

QAction* PageNavigator::command(const char* name) const {
    for (QAction* a : m_commands)
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

QAction* PageNavigator::addCommand(const char* name, const QString& caption,
                                   const QKeySequence& key, std::function<void()> handler) {
    QWidget* w = window();
    auto* a = new QAction(caption, w);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] { run(handler); });
    if (w)
        w->addAction(a);
    m_commands << a;
    return a;
}

WindowPage* PageNavigator::current() const {
    QWidget* w = m_tabs ? m_tabs->currentWidget() : m_stack->currentWidget();
    return qobject_cast<WindowPage*>(w);
}

bool PageNavigator::currentLetsGo() {
    if (m_agreed)
        return true;
    WindowPage* page = current();
    return !page || page->canLeave();
}

bool PageNavigator::run(const std::function<void()>& command) {
    if (m_gone || !currentLetsGo())
        return false;
    QScopedValueRollback<bool> agreed(m_agreed, true);
    command();
    return true;
}

bool PageNavigator::show(WindowPage* page) {
    if (m_gone || !page || current() == page || !currentLetsGo())
        return false;
    switchTo(page);
    return true;
}

void PageNavigator::switchTo(WindowPage* page) {
    if (WindowPage* old = current())
        old->left();
    {
        QScopedValueRollback<bool> quiet(m_switching, true);
        if (m_tabs)
            m_tabs->setCurrentWidget(page);
        else
            m_stack->setCurrentWidget(page);
    }
    m_shown = page;
    page->shown();
    emit pageShown(page);
}

void PageNavigator::tabChanged(int index) {
    if (m_switching || m_gone)
        return;
    auto* page = qobject_cast<WindowPage*>(m_tabs->widget(index));
    WindowPage* old = m_shown;
    if (old == page)
        return;
    if (old && !m_agreed && !old->canLeave()) {
        // The page refused: its tab comes back, as if the click never was.
        QScopedValueRollback<bool> quiet(m_switching, true);
        m_tabs->setCurrentWidget(old);
        return;
    }
    if (old)
        old->left();
    m_shown = page;
    if (page) {
        page->shown();
        emit pageShown(page);
    }
}

void PageNavigator::opened() {
    for (WindowPage* page : pages()) page->opened();
}

void PageNavigator::closing() {
    if (m_closed)
        return;
    m_closed = true;
    for (WindowPage* page : pages()) page->closing();
}

void PageNavigator::windowGoes() {
    if (m_gone)
        return;
    m_gone = true;
    if (!m_closed) {
        m_closed = true;
        // Inside a destructor nothing may leave: a page that fails to let go
        // of what it holds has the failure logged, and the others go on.
        for (WindowPage* page : pages())
            StoreOnClosing(
                QStringLiteral("What the page \"%1\" of the window \"%2\" held")
                    .arg(page->objectName(), window() ? window()->windowTitle() : QString()),
                [page] { page->closing(); });
    }
    if (m_tabs)
        disconnect(m_tabs, nullptr, this, nullptr);
    // A page deleted leaves its tab or stack, which then shows another one:
    // nobody is told, the window being on its way. The page shown goes last,
    // so that no other page is made the shown one in its place (each time
    // the whole stack relayouts and the focus moves) only to be deleted next.
    QList<WindowPage*> all = pages();
    const QWidget* shown =
        m_stack ? m_stack->currentWidget() : (m_tabs ? m_tabs->currentWidget() : nullptr);
    std::stable_partition(all.begin(), all.end(), [shown](WindowPage* p) { return p != shown; });
    m_rows.clear();
    m_shown = nullptr;
    qDeleteAll(all);
}
