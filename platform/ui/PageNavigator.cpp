#include "platform/ui/PageNavigator.h"

#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/ui/WindowPage.h"

PageNavigator::PageNavigator(QStackedWidget* stack, QObject* parent)
    : QObject(parent), m_stack(stack) {}

PageNavigator::PageNavigator(QTabWidget* tabs, QObject* parent) : QObject(parent), m_tabs(tabs) {
    connect(tabs, &QTabWidget::currentChanged, this, &PageNavigator::tabChanged);
}

void PageNavigator::add(WindowPage* page, const QString& caption) {
    m_pages << page;
    const bool first = m_tabs ? m_tabs->count() == 0 : m_stack->count() == 0;
    {
        // The first page becomes the one shown by being added; it is told so
        // when the window opens its data, not while the window is built.
        QScopedValueRollback<bool> quiet(m_switching, true);
        if (m_tabs)
            m_tabs->addTab(page, caption);
        else
            m_stack->addWidget(page);
    }
    if (first)
        m_shown = page;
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
    if (!currentLetsGo())
        return false;
    QScopedValueRollback<bool> agreed(m_agreed, true);
    command();
    return true;
}

bool PageNavigator::show(WindowPage* page) {
    if (!page || current() == page || !currentLetsGo())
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
    if (m_switching)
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
    for (WindowPage* page : m_pages) page->opened();
}

void PageNavigator::closing() {
    for (WindowPage* page : m_pages) page->closing();
}
