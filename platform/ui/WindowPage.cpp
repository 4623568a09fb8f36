#include "platform/ui/WindowPage.h"

#include <QStackedWidget>

WindowPage::WindowPage(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(name));
}

bool WindowPage::isCurrent() const {
    // A tab widget keeps its pages on a stack of its own too.
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    return stack && stack->currentWidget() == this;
}
