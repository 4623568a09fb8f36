#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Reaching a window's controls the way a user does: by the name the control
// carries, not through the window's header. A missing or mistyped name fails
// the test where it is asked for, naming the window and the control, instead
// of a null pointer crashing later.
namespace Controls {

// The names of a window's controls of type T (for the failure message).
template <typename T>
QStringList namesOf(const QObject* window) {
    QStringList names;
    for (T* c : window->findChildren<T*>())
        if (!c->objectName().isEmpty())
            names << c->objectName();
    names.sort();
    return names;
}

// The control of type T named `name` inside `window`, or a failed check.
// Use through the NAMED macro below, which returns from the test on failure;
// a helper that calls it directly checks for null itself.
template <typename T>
T* find(const QObject* window, const QString& name, const char* file, int line) {
    T* c = window ? window->findChild<T*>(name) : nullptr;
    if (!c) {
        const QString what = window
                                 ? QString("%1 has no %2 named \"%3\" (it has: %4)")
                                       .arg(QString::fromLatin1(window->metaObject()->className()),
                                            QString::fromLatin1(T::staticMetaObject.className()),
                                            name, namesOf<T>(window).join(", "))
                                 : QString("no window to look for \"%1\" in").arg(name);
        QTest::qFail(what.toUtf8().constData(), file, line);
    }
    return c;
}

// Types `text` into a line edit (or a control holding one) as a user does:
// select what is there, type over it.
inline void typeInto(QWidget* control, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        edit = control->findChild<QLineEdit*>();
    QWidget* target = edit ? static_cast<QWidget*>(edit) : control;
    target->setFocus(Qt::OtherFocusReason);
    if (edit)
        edit->selectAll();
    QTest::keyClicks(target, text);
}

// Leaves the control as a user does with Tab: the focus moves on, and what
// the control does when it is left runs. False (nothing pressed) when the
// control does not hold the focus (the window is not active, or the test did
// not type into it first).
inline bool tabAway(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused)))
        return false;
    QTest::keyClick(focused, Qt::Key_Tab);
    return true;
}

// Picks a row of a combo box's list as a user does: opens the list, moves to
// the row and presses Enter, so that the box reports the row activated.
// False when the list does not open.
inline bool choose(QComboBox* box, int row) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    list->setCurrentIndex(list->model()->index(row, box->modelColumn(), box->rootModelIndex()));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}

}  // namespace Controls

// NAMED(x, T, window, "name"): declares `T* x`, the control, at a test
// function's top level; the test ends there, failed, when it is missing.
#define NAMED(var, T, window, name)                                                 \
    T* var = Controls::find<T>((window), QStringLiteral(name), __FILE__, __LINE__); \
    if (!var)                                                                       \
    return
