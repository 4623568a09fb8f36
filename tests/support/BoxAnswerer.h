#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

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
    QStringList texts;
    void setPreferred(QList<QMessageBox::StandardButton> preferred) {
        m_preferred = std::move(preferred);
    }

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            texts << box->text();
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
