#include "review/window/ReviewPages.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

QTabWidget* BuildReviewPages(QWidget* window, QVBoxLayout* outer, const char* name,
                             std::initializer_list<ReviewPageSpec> pages) {
    if (!outer) {
        outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    auto* tabs = new QTabWidget(window);
    tabs->setObjectName(QLatin1String(name));
    // On the bar alone: a style sheet on the tab widget would style every
    // control of every page through the slower style-sheet path.
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; }"));
    outer->addWidget(tabs);
    for (const ReviewPageSpec& spec : pages) {
        auto* w = new QWidget(tabs);
        w->setObjectName(QLatin1String(spec.name));
        if (spec.helpContext)
            w->setProperty("HelpContext", spec.helpContext);
        tabs->addTab(w, QLatin1String(spec.caption));
        *spec.page = w;
    }
    return tabs;
}
