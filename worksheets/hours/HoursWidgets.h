#pragma once

// Small builders shared by the hours worksheet's pages.

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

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

// A line edit that takes at most maxLength characters of pattern, width
// pixels wide.
inline QLineEdit* maskedEdit(QWidget* parent, const QString& name, int maxLength, int width,
                             const QString& pattern) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(width);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

inline QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption,
                               const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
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

// A line edit of the worksheet selects its text when it takes the focus, so
// that typing replaces it (for an event filter on the edit).
inline void SelectAllOnFocus(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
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
