#include "platform/ui/WindowPage.h"

#include <QStackedWidget>

#include "platform/ui/DbDateEdit.h"

WindowPage::WindowPage(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(name));
}

bool WindowPage::isCurrent() const {
    // A tab widget keeps its pages on a stack of its own too.
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    return stack && stack->currentWidget() == this;
}

void SetHelpContextTree(QWidget* control, int helpContext) {
    if (!control)
        return;
    // A date field and the editor inside it, which has the keyboard focus,
    // take the topic on entering dates (23).
    const auto inDateField = [control](QWidget* w) {
        for (; w; w = w == control ? nullptr : w->parentWidget())
            if (qobject_cast<DbDateEdit*>(w))
                return true;
        return false;
    };
    control->setProperty("HelpContext", inDateField(control) ? 23 : helpContext);
    for (QWidget* w : control->findChildren<QWidget*>())
        w->setProperty("HelpContext", inDateField(w) ? 23 : helpContext);
}
