#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/ui/FieldLink.h"

// Answers the message boxes that come up while it lives: records each text
// and presses the first of the preferred buttons the box has (else closes
// it). Modal boxes run their own event loop, so the timer sees them.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> preferred = {QMessageBox::Ok})
        : m_preferred(std::move(preferred)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    // A message held back until a menu, a shortcut or a close was over comes
    // up once that is over: it is answered here too, not left to block
    // whatever the test runs next.
    ~BoxAnswerer() {
        QElapsedTimer waited;
        waited.start();
        while (FieldLink::waitingMessages() > 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    QStringList texts;
    // The title and icon of each box, beside its text.
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    void setPreferred(QList<QMessageBox::StandardButton> preferred) {
        m_preferred = std::move(preferred);
    }
    // When set, runs once for each box when it is first seen, and the box
    // is answered on a later tick: what a box that opens does to the window
    // under it (the pointer leaves the field, the focus goes) can be played
    // there, and a box it raises in turn is seen up beside the first.
    std::function<void(QMessageBox*)> onShown;
    // The most boxes seen up at one time.
    int mostAtOnce = 0;

private:
    void answer() {
        int up = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                ++up;
        mostAtOnce = std::max(mostAtOnce, up);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            if (onShown && !box->property("seen").toBool()) {
                box->setProperty("seen", true);
                onShown(box);
                return;
            }
            // The newest box first: an older one waits in its loop below it.
            if (box != QApplication::activeModalWidget() && QApplication::activeModalWidget() &&
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                continue;
            box->setProperty("answered", true);
            texts << box->text();
            titles << box->windowTitle();
            icons << box->icon();
            for (QMessageBox::StandardButton b : m_preferred)
                if (QAbstractButton* button = box->button(b)) {
                    button->click();
                    return;
                }
            box->done(QMessageBox::Cancel);
        }
    }
    QList<QMessageBox::StandardButton> m_preferred;
    QTimer m_timer;
};
