#include "platform/ui/ComponentOwner.h"

namespace {
const char* const kFormProperty = "ravloForm";
const char* const kInternalProperty = "ravloInternalPart";

bool isInternal(const QWidget* w) {
    return w->property(kInternalProperty).toBool() ||
           w->objectName().startsWith(QLatin1String("qt_"));
}

void collect(const QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || isInternal(w))
            continue;
        out.append(w);
        if (!ComponentOwner::isForm(w))
            collect(w, out);
    }
}
}  // namespace

namespace ComponentOwner {

void markAsForm(QWidget* form) {
    form->setProperty(kFormProperty, true);
}

bool isForm(const QWidget* widget) {
    return widget->property(kFormProperty).toBool();
}

void markAsInternal(QWidget* part) {
    part->setProperty(kInternalProperty, true);
}

QWidget* ownerOf(const QWidget* control) {
    QWidget* w = control->parentWidget();
    while (w && !w->isWindow() && !isForm(w)) w = w->parentWidget();
    return w;
}

QList<QWidget*> components(const QWidget* owner) {
    QList<QWidget*> result;
    if (owner)
        collect(owner, result);
    return result;
}

int indexInOwner(const QWidget* control) {
    return components(ownerOf(control)).indexOf(const_cast<QWidget*>(control));
}

}  // namespace ComponentOwner
