#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "reports/framework/TbaseReport.h"

// What comes up while a command runs, as a user sees it: each window that
// opens is written down as "<class>: <caption>" (a message box as "box:
// <text>") and left again, so that a command that runs a modal window
// returns. A message box is answered No, Cancel or OK (in that order of
// choice), a report ("report: <caption>") is cancelled, another dialog rejected, any other window
// closed. MDI children the command opens are written down the same way
// ("mdi <class>: <caption>") and left open for the caller to look at.
class CommandWatch {
public:
    // The windows already up are not the command's.
    explicit CommandWatch(QMdiArea* area = nullptr) : m_area(area) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_before.insert(w);
        if (m_area)
            for (QMdiSubWindow* s : m_area->subWindowList()) m_before.insert(s->widget());
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }

    // Runs the command (a trigger, a click) and waits a moment for what it
    // shows without a loop of its own.
    QStringList press(const std::function<void()>& command) {
        command();
        QTest::qWait(50);
        look();
        return seen;
    }

    // Stops watching (a second watch for a command run from a window this
    // one brought up).
    void stop() { m_poll.stop(); }

    // Called for each window that came up, before it is left; a report is
    // left by the caller when it returns true.
    std::function<bool(QWidget* window)> onWindow;
    // The captions a message box is answered with, first found first, in
    // place of No, Cancel, OK (e.g. {"OK", "Yes"} to go on with what a
    // command asks).
    QStringList answers;
    QStringList seen;

    // What came up of one kind ("report: ", "box: "), without the prefix.
    QStringList seenAs(const QString& prefix) const {
        QStringList found;
        for (const QString& s : seen)
            if (s.startsWith(prefix))
                found << s.mid(prefix.size());
        return found;
    }
    QList<QPointer<QWidget>> mdiChildren;

private:
    static QString name(const QWidget* w) {
        return QLatin1String(w->metaObject()->className()) + QStringLiteral(": ") +
               w->windowTitle();
    }

    void look() {
        if (m_area)
            for (QMdiSubWindow* s : m_area->subWindowList())
                if (QWidget* w = s->widget(); w && !m_before.contains(w)) {
                    m_before.insert(w);
                    mdiChildren << w;
                    seen << QStringLiteral("mdi ") + name(w);
                }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || m_before.contains(w) || w->property("watched").toBool() ||
                w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
                continue;
            w->setProperty("watched", true);
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << QStringLiteral("box: ") + box->text();
                if (onWindow && onWindow(box))
                    continue;
                // A question while a window is being left is that window's
                // own "leave?": yes. Otherwise No, Cancel or OK, by role or
                // by the caption of a button of the box's own.
                const bool leaving = m_leaving && m_leaving->isVisible();
                const QStringList order = leaving ? QStringList{"Yes", "OK", "Ok"}
                                          : !answers.isEmpty()
                                              ? answers
                                              : QStringList{"No", "Cancel", "OK", "Ok"};
                QAbstractButton* choice = nullptr;
                for (const QString& caption : order)
                    for (QAbstractButton* b : box->buttons())
                        if (!choice && b->text().remove(u'&') == caption)
                            choice = b;
                if (!choice && !box->buttons().isEmpty())
                    choice = box->buttons().constLast();
                if (choice)
                    choice->click();
                continue;
            }
            seen << (qobject_cast<TbaseReport*>(w) ? QStringLiteral("report: ") + w->windowTitle()
                                                   : name(w));
            if (onWindow && onWindow(w))
                continue;
            m_leaving = w;
            if (auto* report = qobject_cast<TbaseReport*>(w)) {
                // Cancel, as the report's button does.
                if (auto* cancel = report->findChild<QAction*>(QStringLiteral("acCancel")))
                    cancel->trigger();
            } else if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    }

    QMdiArea* m_area;
    QSet<QWidget*> m_before;
    QPointer<QWidget> m_leaving;
    QTimer m_poll;
};
