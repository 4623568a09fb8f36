#pragma once

// Small builders shared by the hours worksheet's pages.

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

namespace hours {

inline QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title,
                             const QStringList& items, QButtonGroup** group,
                             bool horizontal = false) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    *group = new QButtonGroup(box);
    QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    l->setContentsMargins(6, 2, 6, 2);
    int i = 0;
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        (*group)->addButton(b, i++);
        l->addWidget(b);
    }
    return box;
}

inline void setRadio(QButtonGroup* group, int id) {
    const QSignalBlocker block(group);
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

inline QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption = {}) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Runs a piece of work with the window's input blocked and the hourglass up.
class Busy {
public:
    explicit Busy(QWidget* window) : m_window(window), m_was(window->isEnabled()) {
        m_window->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Busy() {
        QApplication::restoreOverrideCursor();
        m_window->setEnabled(m_was);
    }

private:
    QWidget* m_window;
    bool m_was;
};

}  // namespace hours
