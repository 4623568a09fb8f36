#pragma once

#include <QList>
#include <QWidget>

// Controls that coordinate with their siblings (exclusive buttons, default titles) do so within
// the form that owns them. A form embedded in another window marks itself so that its controls
// keep to themselves; otherwise the owner is the top-level window.
namespace ComponentOwner {

// Marks a widget as a form: the owner of the controls below it.
void markAsForm(QWidget* form);
bool isForm(const QWidget* widget);

// The form that owns a control (never the control itself).
QWidget* ownerOf(const QWidget* control);

// The owner's controls in creation order (parents before their children), without the contents
// of nested forms and without the internal parts of compound controls.
QList<QWidget*> components(const QWidget* owner);

// The control's position in its owner's component list, -1 when it is not there.
int indexInOwner(const QWidget* control);

template <class T>
QList<T*> componentsOfType(const QWidget* owner) {
    QList<T*> result;
    for (QWidget* w : components(owner))
        if (T* t = qobject_cast<T*>(w))
            result.append(t);
    return result;
}

// Marks a child widget as an internal part of its parent control, so that it is not counted
// among the owner's components.
void markAsInternal(QWidget* part);

}  // namespace ComponentOwner
