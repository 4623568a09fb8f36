#pragma once

// Small builders shared by the hours worksheet's pages.

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <functional>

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

// A drop-down list that edits a grid's cell keeps cut, copy, paste and undo
// as a text cell does: copy (and cut) put the chosen text on the clipboard,
// paste chooses the item the clipboard names, undo goes back to the choice
// the cell had; none of them reaches the window's commands on those keys.
void KeepEditKeys(QComboBox* cellEditor);

// A grid of the worksheet: one Tab (or Shift+Tab) leaves it for the next (or
// previous) control of the window, from a cell as from the cell's editor
// (which stores what was typed first); the arrows move between cells.
// Hidden (its page left, its window closing), it lays its headers and scroll
// bars out only when it shows again.
class Grid : public QTableView {
public:
    explicit Grid(QWidget* parent = nullptr);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
};

// Ctrl pressed and let go with no other key between it runs toggle (the
// hours page moves between its grid and the day's findings) while the focus
// is inside page; Ctrl with another key (Ctrl+C) is that key's alone.
class CtrlAlone : public QObject {
public:
    CtrlAlone(QWidget* page, std::function<void()> toggle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_page;
    std::function<void()> m_toggle;
    bool m_alone = false;
};

// Runs a piece of work with the window's input waiting and the hourglass up:
// what the user types or clicks on the window while the work runs (its
// progress window lets events through) is dropped. The window stays
// enabled: a disabled window gives up the keyboard, and an MDI child that is
// disabled while a progress window has the front is passed over when the
// main window has it again (another child came to the front). Once the work
// is done, the window that had the front has it again, with the keyboard
// where it was.
class Busy : public QObject {
public:
    explicit Busy(QWidget* window);
    ~Busy() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* receiver) const;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_active;  // the window in front before the work
    QPointer<QWidget> m_focus;
    bool m_wasInFront = false;
};

}  // namespace hours
