/*
 * Supplies the input handling that the worksheet's grids and pages share, mostly through event
 * filters. EditKeys watches one combo box, while CtrlAlone and Busy sit on the application and see
 * events for every widget, so each first checks whether the event concerns its own page or window.
 * Grid instead overrides the table view's own hooks for closing an editor and for layout. Busy
 * works by scope: its constructor notes the front window and the focus, and its destructor
 * restores them.
 */
#include "worksheets/hours/HoursWidgets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace hours {

namespace {

// Walks up from the window itself, so a window that is its own MDI frame is found too; null means
// it is not inside an MDI area.
QMdiSubWindow* frameOf(QWidget* window) {
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    return nullptr;
}

// Shortcut and ShortcutOverride belong here as well, or a menu command could still start by its
// key while the mouse and plain keys are held off.
bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace {

class EditKeys : public QObject {
public:
    explicit EditKeys(QComboBox* combo) : QObject(combo), m_combo(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_combo)
            return QObject::eventFilter(watched, event);
        // The grid gives the cell's value to its editor before the focus.
        if (event->type() == QEvent::FocusIn && m_first < 0)
            m_first = m_combo->currentIndex();
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut);
        const bool paste = key->matches(QKeySequence::Paste);
        const bool undo = key->matches(QKeySequence::Undo);
        if (!copy && !paste && !undo)
            return false;
        // Qt asks with ShortcutOverride before it runs a shortcut. Accepting it makes the same key
        // arrive again as a KeyPress, which does the work below.
        if (event->type() == QEvent::ShortcutOverride) {
            // The cell's key, not the window's command on it.
            key->accept();
            return true;
        }
        if (copy) {
            QGuiApplication::clipboard()->setText(m_combo->currentText());
        } else if (paste) {
            // MatchFixedString compares the whole text without regard to case. Text that names no
            // item leaves the choice as it is.
            const int item = m_combo->findText(QGuiApplication::clipboard()->text().trimmed(),
                                               Qt::MatchFixedString);
            if (item >= 0)
                m_combo->setCurrentIndex(item);
        } else if (m_first >= 0) {
            m_combo->setCurrentIndex(m_first);
        }
        return true;
    }

private:
    QComboBox* m_combo;
    // Index at the first focus, the one undo returns to; -1 until then, and later focus changes do
    // not overwrite it.
    int m_first = -1;
};

}  // namespace

void KeepEditKeys(QComboBox* cellEditor) {
    // The filter is a child of the combo box and is deleted with it.
    auto* keys = new EditKeys(cellEditor);
    cellEditor->installEventFilter(keys);
}

Grid::Grid(QWidget* parent) : QTableView(parent) {
    // With tab navigation off, the view passes Tab on as a focus change instead of moving between
    // cells.
    setTabKeyNavigation(false);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Only the two Tab hints are treated specially; Enter, Escape and the like keep the view's own
    // handling.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (!next && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Tab in a cell's editor: what was typed is stored (the delegate
    // committed it), then the grid is left as from a cell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(next);
}

void Grid::updateGeometries() {
    // As the grid hides, its header hides and would have it measure every
    // column title again for a layout nobody sees (the window closing with
    // the hours page shown paid that each time). Its header showing again
    // lays it out.
    if (!isVisible())
        return;
    QTableView::updateGeometries();
}

CtrlAlone::CtrlAlone(QWidget* page, std::function<void()> toggle)
    : QObject(page), m_page(page), m_toggle(std::move(toggle)) {
    // Installed on the application because key events go to the focused widget, not to the page.
    qApp->installEventFilter(this);
}

bool CtrlAlone::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    const bool here = focus && m_page->isVisible() && m_page->isAncestorOf(focus);
    if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Control)
            m_alone = here && (m_alone || !key->isAutoRepeat());
        else
            m_alone = false;
        return false;
    }
    if (key->key() != Qt::Key_Control || !m_alone || key->isAutoRepeat())
        return false;
    // Cleared before the toggle, so a release that is delivered again finds nothing to do.
    m_alone = false;
    if (here)
        m_toggle();
    return here;
}

Busy::Busy(QWidget* window) : m_window(window) {
    m_active = QApplication::activeWindow();
    m_focus = QApplication::focusWidget();
    QMdiSubWindow* frame = frameOf(window);
    // False when no window of the application was active, so the destructor does not pull the
    // front away from another program. Inside an MDI area the window must also have been the
    // active child.
    m_wasInFront =
        m_active && (!frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

Busy::~Busy() {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    // The pointers are QPointers: a window deleted during the work reads as null and is left
    // alone.
    if (!m_window || !m_wasInFront || !m_active)
        return;
    // A progress window took the front meanwhile: it comes back here.
    if (QApplication::activeWindow() != m_active) {
        // activateWindow only asks the window system; setActiveWindow makes Qt take the window as
        // active now, before the focus is set below.
        m_active->activateWindow();
        QApplication::setActiveWindow(m_active);
    }
    if (QMdiSubWindow* frame = frameOf(m_window);
        frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() != frame)
        frame->mdiArea()->setActiveSubWindow(frame);
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled() &&
        QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::OtherFocusReason);
}

// Needs m_window to be alive, which eventFilter() tests first. isAncestorOf stops at window
// borders, so a separate dialog with this window as parent still gets its input.
bool Busy::inWindow(QObject* receiver) const {
    if (auto* w = qobject_cast<QWidget*>(receiver))
        return w == m_window || m_window->isAncestorOf(w);
    // An action is no widget, so it is traced through the menus, toolbars or widgets that carry
    // it, then through its parent; a null parent ends in false.
    if (auto* a = qobject_cast<QAction*>(receiver)) {
        for (QObject* o : a->associatedObjects())
            if (inWindow(o))
                return true;
        return inWindow(a->parent());
    }
    return false;
}

bool Busy::eventFilter(QObject* watched, QEvent* event) {
    return m_window && isInput(event->type()) && inWindow(watched);
}

}  // namespace hours
