/*
 * Explores a live window the way a keyboard and mouse user meets it: sorts its widgets into kinds,
 * lists its focus stops, pages, shortcuts and commands, and runs those commands while noting what
 * comes up. The control queries work on whatever is shown at that moment, so a page has to be
 * shown through its Page entry before its stops or commands are listed. Commands run inside
 * catchWindows, whose polling timer keeps working in a modal window's own loop and closes that
 * window so the command can return. Nested calls share one static pointer to the innermost
 * catcher. Many helpers move the focus, switch tabs or pump events, so the window's state changes
 * as they work.
 */
#include "WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "platform/db/Database.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/PageNavigator.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "platform/ui/WindowPage.h"
#include "review/window/TfrmMdiReview.h"

namespace WindowWalk {

// ---- controls

QString kindName(Kind kind) {
    // Other leaves the switch by its own case and there is no default label, so a compiler that
    // warns about unhandled enum values can point out a kind added later without a name.
    switch (kind) {
        case Kind::Field:
            return QStringLiteral("field");
        case Kind::Memo:
            return QStringLiteral("memo");
        case Kind::Grid:
            return QStringLiteral("grid");
        case Kind::CellEditor:
            return QStringLiteral("cell editor");
        case Kind::List:
            return QStringLiteral("list");
        case Kind::Tab:
            return QStringLiteral("tab");
        case Kind::Button:
            return QStringLiteral("button");
        case Kind::Combo:
            return QStringLiteral("combo");
        case Kind::Check:
            return QStringLiteral("check");
        case Kind::Other:
            break;
    }
    return QStringLiteral("other");
}

namespace {

// The item view whose cell the widget edits, or null.
QAbstractItemView* cellEditorOf(const QWidget* w) {
    // Climbs from the parent, since an editor may be nested: the text field of a spin box in a
    // cell has the spin box and then the viewport above it. The nearest item view decides, and
    // only its viewport counts, so a scroll bar or header of the view is not taken for an editor.
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow();
         p = p->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(p->parentWidget()))
            return p == view->viewport() ? view : nullptr;
    return nullptr;
}

// A read-only text widget counts as no editor, and so does a widget of another type, such as a
// combo box or spin box itself; callers ask for those separately.
bool isTextEditor(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    return false;
}

}  // namespace

Kind kindOf(const QWidget* c) {
    if (!c)
        return Kind::Other;
    // The order of the tests matters: a line edit inside a grid cell is also a QLineEdit and would
    // pass for a plain field if the cell were not asked first.
    if (cellEditorOf(c))
        return Kind::CellEditor;
    if (qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QTextEdit*>(c))
        return Kind::Memo;
    if (qobject_cast<const QLineEdit*>(c)) {
        // The text of an editable combo box is its field; of one that is not
        // typed into, its face.
        if (auto* combo = qobject_cast<const QComboBox*>(c->parentWidget()))
            return combo->isEditable() ? Kind::Field : Kind::Combo;
        return Kind::Field;
    }
    if (qobject_cast<const QAbstractSpinBox*>(c))
        return Kind::Field;
    if (auto* combo = qobject_cast<const QComboBox*>(c))
        return combo->isEditable() ? Kind::Field : Kind::Combo;
    // A table view is an item view too, so it has to be asked before the general item view test or
    // grids would come out as lists.
    if (qobject_cast<const QTableView*>(c))
        return Kind::Grid;
    if (qobject_cast<const QAbstractItemView*>(c))
        return Kind::List;
    if (qobject_cast<const QTabBar*>(c) || qobject_cast<const TThemedButton*>(c))
        return Kind::Tab;
    // Check boxes and radio buttons are checkable by nature and a tool button may be made so;
    // these become Check. A push button stays a Button even when it is checkable.
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
        return b->isCheckable() && !qobject_cast<const QPushButton*>(c) ? Kind::Check
                                                                        : Kind::Button;
    if (c->inherits("TExplorerGroupLabel"))
        return Kind::Button;
    return Kind::Other;
}

// Tells whether the control wants the cut, copy, paste and undo keys for its own text. A cell
// editor counts whatever widget it is, while a read-only text or spin box does not.
bool keepsEditKeys(const QWidget* c) {
    // An editable drop-down list and a spin or date box type into their text.
    if (auto* combo = qobject_cast<const QComboBox*>(c); combo && combo->isEditable())
        return true;
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(c))
        return !spin->isReadOnly();
    return kindOf(c) == Kind::CellEditor || isTextEditor(c);
}

namespace {

// A data-aware control: it has a FieldLink with a field name.
bool boundToField(const QWidget* c) {
    // Looks for a link directly below the control, then below its parent, and goes on upwards only
    // through group boxes. The first link found settles it: one with an empty field name means
    // unbound, even if a widget further up has a named one. The window itself is not asked.
    for (const QWidget* w = c; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* link = w->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            return !link->fieldName().isEmpty();
        // A radio button of a bound group.
        if (w != c && !qobject_cast<const QGroupBox*>(w))
            break;
    }
    return false;
}

}  // namespace

bool isEditable(const QWidget* c) {
    // A control out of sight (placed outside its parent) is no one's to edit.
    if (!c || !c->isEnabled() || !c->parentWidget() ||
        !c->geometry().intersects(c->parentWidget()->rect()))
        return false;
    switch (kindOf(c)) {
        case Kind::Field:
            if (auto* spin = qobject_cast<const QAbstractSpinBox*>(c))
                return !spin->isReadOnly();
            // The text field inside a spin box is a widget of its own and kindOf calls it a field;
            // it answers with the state of the box around it.
            if (auto* spin = qobject_cast<const QAbstractSpinBox*>(c->parentWidget()))
                return !spin->isReadOnly();
            return isTextEditor(c);
        case Kind::Memo:
        case Kind::CellEditor:
            return isTextEditor(c);
        case Kind::Combo:
        case Kind::Check:
            // One bound to a field; an unbound drop-down list or check box
            // chooses what a window shows (a filter, a view).
            return boundToField(c);
        case Kind::Grid: {
            auto* view = static_cast<const QAbstractItemView*>(c);
            const QAbstractItemModel* model = view->model();
            if (!model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
                return false;
            // Row 0 stands for the whole grid: one editable cell in it is enough, and a grid whose
            // edit triggers are off counts as read-only whatever its model allows.
            for (int column = 0; column < model->columnCount(); ++column)
                if (model->flags(model->index(0, column)) & Qt::ItemIsEditable)
                    return true;
            return false;
        }
        default:
            return false;
    }
}

namespace {

// The nearest named widget at or above w inside its window.
const QWidget* namedOwner(const QWidget* w) {
    // The window itself is still asked before the climb ends, so a named window can be the owner.
    // Names starting with "qt_" are given by Qt to inner parts and say nothing about where the
    // control sits, so the climb passes them.
    for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p;
    return nullptr;
}

QString className(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className());
}

}  // namespace

// Text for failure messages. The inner field of a spin box named edtCount reads: QLineEdit
// "qt_spinbox_lineedit" of QSpinBox "edtCount". A control with a name of its own, or with no named
// widget above it, gets the first half only.
QString describe(const QWidget* c) {
    if (!c)
        return QStringLiteral("nothing");
    const QWidget* owner = namedOwner(c);
    const QString self = QStringLiteral("%1 \"%2\"").arg(className(c), c->objectName());
    if (owner == c || !owner)
        return self;
    return self + QStringLiteral(" of %1 \"%2\"").arg(className(owner), owner->objectName());
}

// A short key for a control: its own name, or the owner's name, a slash and the inner name, as in
// edtCount/qt_spinbox_lineedit. An inner widget without a name gives its class instead, so two
// unnamed siblings of one class share a key.
QString controlName(const QWidget* c) {
    if (!c)
        return {};
    const QWidget* owner = namedOwner(c);
    if (owner == c)
        return c->objectName();
    const QString own = c->objectName().isEmpty() ? className(c) : c->objectName();
    return owner ? owner->objectName() + u'/' + own : own;
}

// A widget with a focus proxy is left out, because focus given to it lands on the proxy, which is
// counted as the stop itself. The policy is compared with the whole TabFocus value, so a widget
// focused by click alone does not pass.
bool isStop(const QWidget* c) {
    return c && (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !c->focusProxy() &&
           c->isVisible() && c->isEnabled() && !c->isWindow();
}

QList<QWidget*> stops(QWidget* scope) {
    QList<QWidget*> found;
    if (!scope)
        return found;
    QSet<QWidget*> seen;
    // The focus chain runs through every widget of the window once.
    QWidget* start = scope->window();
    // The walk starts after the window and not at the scope, so the stops come in the order Tab
    // meets them in the window. It ends on returning to the start or on meeting a widget twice.
    for (QWidget* w = start->nextInFocusChain(); w && w != start && !seen.contains(w);
         w = w->nextInFocusChain()) {
        // Noted before the scope test, so that the second loop adds only what the chain does not
        // hold and does not repeat a widget rejected here.
        seen.insert(w);
        if ((w == scope || scope->isAncestorOf(w)) && isStop(w))
            found << w;
    }
    // A widget the chain does not hold (a cell editor) follows the others;
    // one of a window of its own (a drop-down calendar) is not the scope's.
    for (QWidget* w : scope->findChildren<QWidget*>())
        if (!seen.contains(w) && isStop(w) && w->window() == start)
            found << w;
    return found;
}

// Finds the outermost widget that stands for the control on screen. In a composite control that
// hands its focus to an inner field, the frame around the field may be what shows the focus, so
// the frame is the face. The climb goes on past parents without a proxy and keeps the highest
// match below the window.
QWidget* faceOf(QWidget* control) {
    QWidget* face = control;
    for (QWidget* p = control ? control->parentWidget() : nullptr; p && !p->isWindow();
         p = p->parentWidget()) {
        // A tab bar draws its own focus; its tab widget holds the pages.
        if (qobject_cast<QTabWidget*>(p))
            break;
        // A proxy may have a proxy of its own, so the chain is followed to its end before it is
        // compared with the control.
        QWidget* proxy = p;
        while (proxy->focusProxy()) proxy = proxy->focusProxy();
        if (proxy == control)
            face = p;
    }
    return face;
}

namespace {

// The parent does the drawing, with two pixels more on each side, so that a focus frame painted
// just outside the widget is in the picture. The area is cut to the parent: a 100 by 20 face at
// 0,0 in a larger parent gives 102 by 22 pixels, not 104 by 24.
QImage pictureOf(QWidget* face) {
    QWidget* parent = face->parentWidget();
    if (!parent)
        return face->grab().toImage();
    const QRect room = face->geometry().adjusted(-2, -2, 2, 2) & parent->rect();
    return parent->grab(room).toImage();
}

}  // namespace

// Compares a picture of the control with the focus and one without; any differing pixel counts as
// a mark. The focus does not go back afterwards: it stays on the other control or is cleared.
bool showsFocus(QWidget* control) {
    // A default button is drawn framed whether it has the focus or not; Enter
    // presses it either way.
    if (auto* button = qobject_cast<QPushButton*>(control); button && button->isDefault())
        return true;
    QWidget* face = faceOf(control);
    QWidget* window = control->window();
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != control)
        return true;  // it does not keep the focus: nothing to mark
    const QImage focused = pictureOf(face);
    // Another control of the window takes the focus, by the keyboard too.
    QWidget* other = nullptr;
    // A stop inside the same face is no use here: the face would go on showing a focus, and the
    // two pictures could be alike or differ for the wrong reason.
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain())
        if (isStop(w) && w != control && !face->isAncestorOf(w) && w->window() == window) {
            other = w;
            break;
        }
    if (other)
        other->setFocus(Qt::TabFocusReason);
    else
        control->clearFocus();
    // The focus change and the repaints it causes have to be handled before the second picture, as
    // they were before the first.
    QCoreApplication::processEvents();
    const QImage plain = pictureOf(face);
    return focused != plain;
}

// ---- pages

namespace {

// The tab widget whose page w is, or null.
QTabWidget* tabsOfPage(const QWidget* w) {
    // A QTabWidget keeps its pages in a QStackedWidget of its own, so the tab widget is the page's
    // grandparent. A page of a plain stack gives null.
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

}  // namespace

// Brings w into view by switching each stack on the way down to it. The chain is built with the
// outermost widget first, so an outer page is showing before the inner one is chosen. Stacks that
// already show the right page are left alone, and no change signal comes from them.
void showPagesHolding(QWidget* w) {
    QList<QWidget*> chain;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) chain.prepend(p);
    for (QWidget* child : std::as_const(chain)) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack || stack->currentWidget() == child)
            continue;
        // A page a navigator drives is shown through it, as its command does.
        PageNavigator* navigator = nullptr;
        for (PageNavigator* n : stack->window()->findChildren<PageNavigator*>())
            for (WindowPage* page : n->pages())
                if (page == child)
                    navigator = n;
        // The cast is sound because a navigator was found only by matching this very widget
        // against its WindowPage pointers. Going through the navigator or the tab widget keeps
        // their own idea of the current page in step with the stack.
        if (navigator)
            navigator->show(static_cast<WindowPage*>(child));
        else if (QTabWidget* tabs = tabsOfPage(child))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
    QCoreApplication::processEvents();
}

// The first entry is the window as it stands, with an empty caption and nothing to switch. Tab
// widgets at any depth are listed after the navigators' pages. The show functions may run long
// after the list is made, so they hold guarded pointers and return false when the page has gone or
// did not become visible.
QList<Page> pagesOf(QWidget* window) {
    QList<Page> pages;
    pages << Page{QString(), window, [] { return true; }};
    QSet<QWidget*> driven;
    // The pages of the window's navigators first, in their order.
    for (PageNavigator* n : window->findChildren<PageNavigator*>())
        for (WindowPage* page : n->pages()) {
            // Remembered so that the tab loop below does not list the same page a second time when
            // a navigator drives the pages of a tab widget.
            driven.insert(page);
            QString caption = page->windowTitle();
            if (QTabWidget* tabs = tabsOfPage(page))
                caption = tabs->tabText(tabs->indexOf(page));
            // The caption comes from the tab, else from the page's title, else from its object
            // name. The ampersand that marks the access key is dropped: "&General" becomes
            // "General".
            if (caption.isEmpty())
                caption = page->objectName();
            const QPointer<WindowPage> p(page);
            pages << Page{caption.remove(u'&'), page, [p] {
                              if (!p)
                                  return false;
                              showPagesHolding(p);
                              return p->isVisible();
                          }};
        }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (driven.contains(page) || !tabs->isTabVisible(i))
                continue;
            const QPointer<QWidget> p(page);
            pages << Page{tabs->tabText(i).remove(u'&'), page, [p] {
                              if (!p)
                                  return false;
                              showPagesHolding(p);
                              return p->isVisible();
                          }};
        }
    }
    return pages;
}

// ---- keys

namespace {

// Qt's rule for a shortcut of holder in context, with the focus on control
// in the active window.
bool reaches(const QWidget* holder, Qt::ShortcutContext context, const QWidget* control) {
    if (!holder->isVisible() || !holder->isEnabled())
        return false;
    switch (context) {
        case Qt::ApplicationShortcut:
            return true;
        case Qt::WidgetShortcut:
            return holder == control;
        // Climbs from the control through plain, popup and MDI child widgets. A dialog or other
        // real window ends the climb, so a dialog owned by the holder does not pass its focus on
        // to the holder's shortcuts.
        case Qt::WidgetWithChildrenShortcut: {
            const QWidget* w = control;
            while (w && w != holder &&
                   (w->windowType() == Qt::Widget || w->windowType() == Qt::Popup ||
                    w->windowType() == Qt::SubWindow))
                w = w->parentWidget();
            return w == holder;
        }
        case Qt::WindowShortcut: {
            if (holder->window() != control->window())
                return false;
            // In an MDI child, only while the focus is in that child.
            const QWidget* sub = holder;
            // Finds the MDI child the holder sits in, if any. A tool bar action inside a child
            // works only while the focus is in that child, whereas one on the main window's menu
            // bar ends the loop at the window and works for them all.
            while (sub && sub->windowType() != Qt::SubWindow && !sub->isWindow())
                sub = sub->parentWidget();
            if (sub && sub->windowType() == Qt::SubWindow)
                return sub == control || sub->isAncestorOf(control);
            return true;
        }
    }
    return false;
}

// Whether a shortcut of context, held by a, reaches control: through a menu
// the action sits in, the menu's own action is asked with that context.
bool actionReaches(const QAction* a, Qt::ShortcutContext context, const QWidget* control,
                   int depth = 0) {
    // Ends the climb for menus that lead back to themselves. Levels 0 to 8 are asked, which leaves
    // room for deeply nested submenus.
    if (depth > 8)
        return false;
    for (QObject* o : a->associatedObjects()) {
        // A closed menu is hidden and would fail the visibility test in reaches, so the question
        // passes to the menu's own action. For File, Export, Save the climb goes from the Save
        // action to that of Export, then to that of File, which sits on the menu bar.
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            if (actionReaches(menu->menuAction(), context, control, depth + 1))
                return true;
            continue;
        }
        if (auto* w = qobject_cast<QWidget*>(o); w && reaches(w, context, control))
            return true;
    }
    return false;
}

}  // namespace

// Lists the enabled shortcuts that would fire with the focus on control, without pressing
// anything. Two entries with the same key mean that the key is ambiguous there. pressAt finds the
// same out by a real key press.
QList<KeyOwner> keysAt(QWidget* control) {
    QList<KeyOwner> found;
    QSet<QObject*> seen;
    QWidget* top = control->window();
    QList<QWidget*> holders{top};
    holders += top->findChildren<QWidget*>();
    // Menus are windows of their own: the actions they hold are reached
    // through the menu's own action.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w))
            holders << w;
    for (QWidget* holder : std::as_const(holders)) {
        for (QAction* a : holder->actions()) {
            // An action often sits in a menu and on a tool bar at once; it is listed one time,
            // under the first holder that has it. actionReaches looks at every place it sits, so
            // which holder comes first does not change the answer.
            if (seen.contains(a) || a->shortcuts().isEmpty() || !a->isEnabled() || !a->isVisible())
                continue;
            seen.insert(a);
            // The commands of an MDI child's frame (its system menu) are Qt's:
            // the frame takes their keys itself.
            QObject* owner = a->parent();
            if (qobject_cast<QMenu*>(owner))
                owner = owner->parent();
            if (qobject_cast<QMdiSubWindow*>(owner))
                continue;
            if (!actionReaches(a, a->shortcutContext(), control))
                continue;
            // One entry per key sequence: an action with two shortcuts appears twice, with the
            // same name and holder.
            for (const QKeySequence& k : a->shortcuts())
                found << KeyOwner{a, k, a->objectName().isEmpty() ? a->text() : a->objectName(),
                                  holder};
        }
        for (QShortcut* s : holder->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
            if (!seen.contains(s) && s->isEnabled() && !s->key().isEmpty() &&
                reaches(holder, s->context(), control)) {
                seen.insert(s);
                found << KeyOwner{s, s->key(),
                                  s->objectName().isEmpty() ? s->key().toString() : s->objectName(),
                                  holder};
            }
    }
    return found;
}

// Asks the platform's bindings instead of fixed keys, since one command may have several: where
// Ctrl+Insert is bound to Copy it counts just as Ctrl+C does. Redo and Select All are not in the
// list.
bool isEditKey(const QKeySequence& key) {
    for (QKeySequence::StandardKey k :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Undo})
        if (QKeySequence::keyBindings(k).contains(key))
            return true;
    return false;
}

namespace {

// Swallows the key presses and the shortcut events they cause, noting the
// latter's receivers.
class KeySpy : public QObject {
public:
    KeyPress seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application it sees each event before the receiver does.
        // ShortcutOverride takes the default way and is let through, so a text control can still
        // claim a key for itself; then no shortcut event follows and nothing is noted as reached.
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return true;
            case QEvent::Shortcut: {
                auto* se = static_cast<QShortcutEvent*>(event);
                seen.reached << watched;
                seen.ambiguous = seen.ambiguous || se->isAmbiguous();
                return true;
            }
            default:
                return false;
        }
    }
};

}  // namespace

// Tells which shortcuts a real key press reaches, without running their commands or typing into
// the control. The focus is set before the spy is installed, because Qt picks the shortcuts by the
// focus widget and its window.
KeyPress pressAt(QWidget* control, const QKeySequence& key) {
    if (QApplication::focusWidget() != control) {
        QApplication::setActiveWindow(control->window());
        control->setFocus(Qt::TabFocusReason);
    }
    KeySpy spy;
    qApp->installEventFilter(&spy);
    QTest::keySequence(control, key);
    qApp->removeEventFilter(&spy);
    return spy.seen;
}

// Gives a window something to work on by filling the choices still open, and returns the names of
// the lists it set. A list that already has a selection is not touched.
QStringList chooseFirst(QWidget* window) {
    QStringList chosen;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        // A drop-down list bound to a field is a value of the record, not a
        // choice of one.
        if (!combo->isVisible() || !combo->isEnabled() || combo->count() == 0 ||
            combo->currentIndex() >= 0 || combo->window() != window->window() ||
            combo->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        // Passes blank entries: with "", " " and "2023" the index goes from 0 to 2. It stops at
        // the last entry even when that is blank too, so the index stays in range.
        int first = 0;
        while (first < combo->count() - 1 && combo->itemText(first).trimmed().isEmpty()) ++first;
        combo->setCurrentIndex(first);
        chosen << combo->objectName();
        // Lets the window react before the next list is tested, since one choice may fill, enable
        // or set another list.
        QCoreApplication::processEvents();
    }
    return chosen;
}

// ---- grids

QWidget* openCellEditor(QAbstractItemView* view) {
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model || model->rowCount() == 0)
        return nullptr;
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    auto* table = qobject_cast<QTableView*>(view);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table && table->isColumnHidden(column))
            continue;
        const QModelIndex index = model->index(row, column);
        if (!(model->flags(index) & Qt::ItemIsEditable))
            continue;
        QApplication::setActiveWindow(view->window());
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(index);
        view->edit(index);
        QCoreApplication::processEvents();
        // Success is judged by the focus: a cell may be marked editable and still open nothing, in
        // which case the focus stays on the view and the next column is tried.
        QWidget* editor = QApplication::focusWidget();
        if (editor && editor != view && view->isAncestorOf(editor))
            return editor;
    }
    return nullptr;
}

void closeCellEditor(QAbstractItemView* view) {
    if (!view)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != view && view->isAncestorOf(editor)) {
        // Both slots are protected in QAbstractItemView, so they are called by name. The commit
        // has to come first: it writes the editor's value to the model, while closing lets the
        // editor go. What was typed is therefore kept, not dropped.
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(
            view, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    QCoreApplication::processEvents();
}

// ---- reviews

namespace {

// The seconds of a review key's time part (its first six base-36 digits).
qint64 keyTime(const QString& revKey) {
    // A key that does not parse, an empty one included, gives -1, which lies outside any range of
    // real times. As an example, the digits S44X60 give 1700001000 and S44XXR gives 1700001999.
    bool ok = false;
    const qint64 t = revKey.left(6).toLongLong(&ok, 36);
    return ok ? t : -1;
}

}  // namespace

QList<SampleReview> sampleReviews(Database& db, QStringList* missing) {
    // The shared reviews of the fixture, one filled review per review type,
    // have the time parts 1700001000 to 1700001999 (tests/data/reviews,
    // 010_reviews.sql); a type it does not hold takes the first review of
    // that type another file adds.
    const auto shared = [](const QString& key) {
        const qint64 t = keyTime(key);
        return t >= 1700001000 && t <= 1700001999;
    };
    QList<SampleReview> found;
    // The left join gives one row per audit type, and a single row with a null kind for a review
    // type that has none. The loop below then searches by the review type alone for the latter.
    const auto rows =
        db.rows(QStringLiteral("select t.KEYREVIEWTYPE, a.KEYAUDITTYPE from REVIEW_TYPES t "
                               "left join AUDIT_TYPES a on a.KEYREVIEWTYPE = t.KEYREVIEWTYPE "
                               "order by t.CB_ORDER, t.KEYREVIEWTYPE, a.KEYAUDITTYPE"));
    for (const QVariantList& row : rows) {
        const QString type = row.value(0).toString().trimmed();
        const QString kind = row.value(1).toString().trimmed();
        const QStringList keys =
            kind.isEmpty()
                ? db.strings(QStringLiteral("select REVKEY from REVIEW where REVTYPE = :T "
                                            "order by REVKEY"),
                             {{QStringLiteral("T"), type}})
                : db.strings(QStringLiteral("select REVKEY from REVIEW where REVTYPE = :T and "
                                            "REVTYPE2 = :K order by REVKEY"),
                             {{QStringLiteral("T"), type}, {QStringLiteral("K"), kind}});
        // The lowest key is taken first and gives way to the first shared one, if there is one.
        // With neither, the type goes into missing (when the caller passed a list) and gets no
        // entry.
        QString key = keys.isEmpty() ? QString() : keys.first().trimmed();
        for (const QString& k : keys)
            if (shared(k.trimmed())) {
                key = k.trimmed();
                break;
            }
        const QString name = kind.isEmpty() ? type : type + u'/' + kind;
        if (key.isEmpty()) {
            if (missing)
                *missing << name;
            continue;
        }
        found << SampleReview{key, name};
    }
    return found;
}

void forEachPart(QWidget* reviewWindow,
                 const std::function<void(const QString& caption, QWidget* part)>& visit) {
    // The visitor may close the review. The guarded pointer ends the loop then, before the tab
    // panel, which lies inside the review window, is touched again.
    const QPointer<QWidget> review(reviewWindow);
    auto* tabs = review ? review->findChild<TThemedPanel*>(QStringLiteral("tpTabs")) : nullptr;
    if (!tabs)
        return;
    const int count = tabs->buttonCount();
    for (int i = 0; i < count && review; ++i) {
        TThemedButton* button = tabs->getButton(i);
        const QString caption = button->caption();
        // A tab that is already showing is not clicked again; the visitor still gets it.
        if (!button->checked())
            QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* shown = nullptr;
        // Goes by what is visible after the click, not by the tab's index. If several parts are
        // visible the last one found is passed on, and if none is, the visitor gets null and has
        // to expect it.
        for (QWidget* part : review->findChildren<QWidget*>())
            if (part->inherits("TbasePartForm") && part->isVisible())
                shown = part;
        visit(caption, shown);
    }
}

// ---- commands

void Command::run() const {
    // Does nothing when the control has gone since the list was made. Triggering or clicking may
    // not return until a modal window it opens is closed, so this is meant to run under
    // catchWindows, which closes such windows meanwhile.
    if (auto* a = qobject_cast<QAction*>(control.data()))
        a->trigger();
    else if (auto* b = qobject_cast<QAbstractButton*>(control.data()))
        QTest::mouseClick(b, Qt::LeftButton);
    else if (auto* view = qobject_cast<QAbstractItemView*>(control.data())) {
        QAbstractItemModel* model = view->model();
        if (!model || model->rowCount() == 0)
            return;
        // Takes the first cell of row 0 that has a place on screen; a hidden column has an empty
        // rectangle and cannot be clicked.
        QModelIndex first;
        for (int column = 0; column < model->columnCount() && !first.isValid(); ++column)
            if (!view->visualRect(model->index(0, column)).isEmpty())
                first = model->index(0, column);
        if (!first.isValid())
            return;
        view->setFocus(Qt::MouseFocusReason);
        const QPoint at = view->visualRect(first).center();
        // A single click comes first, as from a real mouse, so the row is current and selected by
        // the time the double click acts on it. The mouse events go to the viewport, which is
        // where an item view receives them.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
}

bool leavesWindow(const QString& nameOrCaption) {
    static const QStringList names = {
        QStringLiteral("acOk"),     QStringLiteral("acCancel"),      QStringLiteral("acClose"),
        QStringLiteral("acExit"),   QStringLiteral("acCloseReview"), QStringLiteral("FileExitCmd"),
        QStringLiteral("btnOk"),    QStringLiteral("btnOK"),         QStringLiteral("btnCancel"),
        QStringLiteral("btnClose"), QStringLiteral("btnExit"),       QStringLiteral("OK"),
        QStringLiteral("Cancel"),   QStringLiteral("Close"),         QStringLiteral("Exit")};
    // Compares the whole text without ampersands, outer blanks or case: "&Close" matches,
    // "acCloseAll" does not. Object names and captions share the one list, so callers ask once for
    // each.
    QString plain = nameOrCaption;
    plain.remove(u'&');
    return names.contains(plain.trimmed(), Qt::CaseInsensitive);
}

namespace {

// The embedded window (a list, an editor) or window that holds o.
QWidget* holderOf(QObject* o, QWidget* window) {
    // Climbs by QObject parents and not by widgets, since an action may hang on an object that is
    // no widget. With nothing suitable above it, the object counts as the window's.
    for (QObject* p = o; p; p = p->parent())
        if (auto* w = qobject_cast<QWidget*>(p); w && (w == window || w->inherits("TbaseForm")))
            return w;
    return window;
}

}  // namespace

// Lists what can be set off in the window now: named actions, visible buttons, and named item
// views that have rows, as a double click. What would leave the window is left out, so that
// running the list does not end it halfway.
QList<Command> commandsOf(QWidget* window) {
    QList<Command> found;
    QSet<QAction*> actions;
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || a->menu() ||
            a->objectName().isEmpty() || leavesWindow(a->objectName()) || leavesWindow(a->text()))
            continue;
        // An action of a window that comes up later (a dialog this window
        // owns) is that window's.
        QWidget* holder = holderOf(a, window);
        if (holder->isWindow() && holder != window)
            continue;
        actions.insert(a);
        found << Command{a, a->objectName(), holder};
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // A checkable button switches a state and is not listed as a command. Buttons in other
        // windows that this one owns are left out by comparing windows.
        if (b->isCheckable() || !b->isVisible() || !b->isEnabled() ||
            b->window() != window->window() || leavesWindow(b->objectName()) ||
            leavesWindow(b->text()))
            continue;
        // The button of a composite control (a date box's calendar, a spin
        // box's arrows) is a part of that control, not a command.
        if (QWidget* p = b->parentWidget();
            p && (p->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly) ||
                  qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)))
            continue;
        // A tool button that shows an action listed above would run the same command twice.
        if (auto* tool = qobject_cast<QToolButton*>(b);
            tool && actions.contains(tool->defaultAction()))
            continue;
        const QString name = b->objectName().isEmpty() ? b->text().remove(u'&') : b->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        found << Command{b, name, holderOf(b, window)};
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->isEnabled() && view->model() &&
            view->model()->rowCount() > 0 && !view->objectName().isEmpty() &&
            view->window() == window->window())
            found << Command{view, view->objectName() + QStringLiteral(" double click"),
                             holderOf(view, window)};
    return found;
}

// ---- windows that come up

bool comesAndGoes(const QWidget* w) {
    // Catcher passes over these windows: they are neither noted nor visited nor closed, so the
    // work they report on can go on.
    return w->inherits("TfrmProgress") || w->inherits("TdlgProgress") ||
           w->inherits("TdlgLogoSplash");
}

bool isQtOwn(const QWidget* w) {
    // Goes by the meta object, so a subclass of a Qt widget that has no Q_OBJECT macro of its own
    // reports the Qt class and counts as Qt's.
    return w->metaObject()->className()[0] == 'Q';
}

namespace {

// Sees the windows that come up while a command runs; the innermost one
// alive does the looking.
class Catcher {
public:
    // What is open at the start goes into m_before, so only windows that come up later are
    // handled. The timer also fires inside the loop of a modal window, which is the only chance to
    // act while the command is still blocked there.
    Catcher(const std::function<void(QWidget*)>& visit,
            const std::function<bool(const QString&)>& yesTo = {})
        : m_visit(visit), m_yesTo(yesTo), m_outer(s_current) {
        s_current = this;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_before.insert(w);
        if (QMdiArea* area = TbaseMdiChildForm::mdiArea())
            for (QMdiSubWindow* s : area->subWindowList()) m_before.insert(s->widget());
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }
    // Hands the watch back to the catcher outside. This needs catchers to end in the reverse order
    // of their making, which holds as long as they are local variables.
    ~Catcher() { s_current = m_outer; }
    Caught caught;

    // One pass over the windows. It does nothing in a catcher that is not the innermost, nor while
    // a pass is already running: visit may run event loops in which the timer fires again. Windows
    // that a visitor brings up are left to the catcher of its own catchWindows call.
    void look() {
        if (s_current != this || m_looking)
            return;
        m_looking = true;
        // A menu the command dropped down (a button's menu) runs a loop of
        // its own: it is noted and closed.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            caught.seen << QStringLiteral("menu: ") + popup->objectName();
            popup->close();
        }
        if (QMdiArea* area = TbaseMdiChildForm::mdiArea())
            for (QMdiSubWindow* s : area->subWindowList())
                if (QWidget* w = s->widget(); w && !m_before.contains(w)) {
                    // MDI children do not block the command, so they are only noted here;
                    // catchWindows visits them once the command is done.
                    m_before.insert(w);
                    caught.mdiChildren << w;
                    caught.seen << QStringLiteral("mdi ") + name(w);
                }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || m_before.contains(w) || w->windowType() == Qt::Popup ||
                w->windowType() == Qt::ToolTip || qobject_cast<QMenu*>(w) || comesAndGoes(w))
                continue;
            // Marked before it is handled, so a later pass does not take the same window again,
            // even when it refuses to close.
            m_before.insert(w);
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                caught.seen << QStringLiteral("box: ") + box->text().simplified();
                answer(box, m_yesTo && m_yesTo(box->text()));
                continue;
            }
            // A message with buttons of its own captions: as its title
            // bar's close answers it.
            if (auto* buttons = qobject_cast<TfrmMsgBtns*>(w)) {
                const QString text = buttons->lblMessage()->text();
                caught.seen << QStringLiteral("box: ") + text.simplified();
                if (!w->property("walkAnswered").toBool()) {
                    // The mark sits on the window and not in the catcher: an inner catcher may
                    // have answered a box that the outer one, with its own m_before, then sees for
                    // the first time.
                    w->setProperty("walkAnswered", true);
                    QPushButton* yes = nullptr;
                    if (m_yesTo && m_yesTo(text))
                        for (QPushButton* b : buttons->buttons())
                            if (!yes && (b->text().remove(u'&') == u"Yes" ||
                                         b->text().remove(u'&') == u"OK"))
                                yes = b;
                    const QPointer<TfrmMsgBtns> guard(buttons);
                    // The button is pressed from the event loop, not in the middle of this pass.
                    // The window may go before that, hence the guard. Without a Yes or OK button
                    // to press, or without leave to press it, the window is rejected.
                    QTimer::singleShot(0, w, [guard, yes] {
                        if (guard && yes)
                            yes->click();
                        else if (guard)
                            guard->reject();
                    });
                }
                continue;
            }
            caught.seen << name(w);
            const QPointer<QWidget> alive(w);
            m_visit(w);
            // The visitor may have closed or even deleted the window, so the guard is asked first.
            // A window still open has to be left here, or a modal one would keep the command from
            // returning.
            if (alive && alive->isVisible())
                leave(alive);
        }
        m_looking = false;
    }

private:
    static QString name(const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(": ") +
               w->windowTitle();
    }
    static void answer(QMessageBox* box, bool yes) {
        if (box->property("walkAnswered").toBool())
            return;
        box->setProperty("walkAnswered", true);
        // Yes is pressed only when asked for and present; otherwise the first of No, Cancel, OK
        // and Close that the box has. Yes, No and Cancel gives No, OK and Cancel gives Cancel, a
        // lone OK gives OK. A box with none of these gets its last button.
        QAbstractButton* choice = yes ? box->button(QMessageBox::Yes) : nullptr;
        for (QMessageBox::StandardButton b :
             {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Close})
            if (!choice)
                choice = box->button(b);
        if (!choice && !box->buttons().isEmpty())
            choice = box->buttons().constLast();
        const QPointer<QMessageBox> guard(box);
        QTimer::singleShot(0, box, [guard, choice] {
            if (guard && choice)
                choice->click();
            else if (guard)
                guard->done(QMessageBox::Cancel);
        });
    }
    static void leave(QWidget* w) {
        // A report window goes by its own cancel action; without one it is treated like the rest.
        // Dialogs are rejected so that their result is a refusal, other windows are closed.
        if (w->inherits("TbaseReport")) {
            if (auto* cancel = w->findChild<QAction*>(QStringLiteral("acCancel"))) {
                cancel->trigger();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    // The innermost catcher alive, or null outside catchWindows; the others find by it that they
    // are to keep still.
    static inline Catcher* s_current = nullptr;
    std::function<void(QWidget*)> m_visit;
    std::function<bool(const QString&)> m_yesTo;
    Catcher* m_outer;
    // Addresses for comparison only; they are not dereferenced, as the windows may be gone.
    QSet<QWidget*> m_before;
    QTimer m_poll;
    bool m_looking = false;
};

}  // namespace

Caught catchWindows(const std::function<void()>& command,
                    const std::function<void(QWidget* window)>& visit) {
    // An empty function stands for yesTo, so no question is answered Yes.
    return catchWindows(command, visit, {});
}

Caught catchWindows(const std::function<void()>& command,
                    const std::function<void(QWidget* window)>& visit,
                    const std::function<bool(const QString& text)>& yesTo) {
    Catcher catcher(visit, yesTo);
    command();
    // Leaves time for windows that are shown from the event loop after the command has returned, a
    // few ticks of the 10 ms timer. The direct look after it catches one that came up since the
    // last tick.
    QTest::qWait(30);
    catcher.look();
    // A drop-down the command opened (a menu, a calendar) closes again.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QCoreApplication::processEvents();
    }
    // The catcher is still watching here, so boxes and windows that a visit brings up are answered
    // as well. The children themselves are not closed: the caller gets them in the result and
    // decides what becomes of them.
    for (const QPointer<QWidget>& w : std::as_const(catcher.caught.mdiChildren))
        if (w)
            visit(w);
    return catcher.caught;
}

}  // namespace WindowWalk
