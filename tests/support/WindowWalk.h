#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class QAbstractItemView;
class QWidget;

// One walk over every window the program opens, found from the program's own
// tables rather than from a list kept in a test: the review types of the
// database and a sample review of each, the part windows the review window
// makes for their tabs, the commands of the main window and of every window
// (their actions), the pages of every multi-page window (tab widgets and the
// stacks a PageNavigator drives) and the controls of every page (the widget
// tree). A window, page, control or key added later is walked without anyone
// adding a row. What is checked in each is the caller's.
namespace WindowWalk {

// ---- controls

// What a control is to a user pressing keys in it.
enum class Kind {
    Field,       // a one-line text (a line edit, the text of a spin or date box)
    Memo,        // several lines of text, plain or rich
    Grid,        // a table of cells
    CellEditor,  // the editor a grid opens on a cell
    List,        // a list or tree of items
    Tab,         // a tab bar
    Button,      // a push or tool button, a link
    Combo,       // a drop-down list that is not typed into
    Check,       // a check box or radio button
    Other
};
QString kindName(Kind kind);
Kind kindOf(const QWidget* control);
// A text field or cell editor: it keeps cut, copy, paste and undo.
bool keepsEditKeys(const QWidget* control);
// Whether a user gives the control a value: a text field, number, date or
// memo that is not read-only, a drop-down list, check box or radio button
// bound to a field (an unbound one chooses what the window shows), a grid
// with a cell that can be edited; not a control placed out of sight.
bool isEditable(const QWidget* control);

// "QLineEdit "meHr1"": the class and the object name, or for a control
// without a name the named control it belongs to ("qt_spinbox_lineedit of
// QDateEdit "dteDate"").
QString describe(const QWidget* control);
// The name a fault is filed under: the object name, or the named control it
// belongs to with its own class.
QString controlName(const QWidget* control);

// Whether Tab stops at the control: it takes Tab focus, hands its focus to no
// proxy, and is shown and enabled.
bool isStop(const QWidget* control);
// The Tab stops inside scope, in the order of the focus chain of its window.
QList<QWidget*> stops(QWidget* scope);
// The widget that draws the control: the outermost one that hands its focus
// to it (the frame of a date box or spin box), else the control itself.
QWidget* faceOf(QWidget* control);
// Whether the control, given the focus by the keyboard, looks different from
// the same control without it: the picture of its face (with two pixels
// around it, where a focus frame may stand) is taken with the focus on it and
// again with the focus on another control of its window; a control that draws
// no focus frame, caret, highlighted row or cell looks the same both times.
// A default button counts as marked: it is drawn framed either way, and Enter
// presses it either way.
bool showsFocus(QWidget* control);

// ---- pages

// One page of a window and the way a user brings it up.
struct Page {
    QString caption;
    QPointer<QWidget> widget;
    // Shows the page as its tab or the window's command does; false when the
    // window would not leave the page shown.
    std::function<bool()> show;
};
// Every page of the window, in the order a user meets them: the pages of a
// PageNavigator, and the tabs of every tab widget that no navigator drives
// (a tab widget inside a page is walked on that page). A window without pages
// is one page of its own (caption empty).
QList<Page> pagesOf(QWidget* window);
// Brings the pages and tabs that hold w to the front, outermost first.
void showPagesHolding(QWidget* w);

// ---- keys

// A key of a command table that a user can press at a control: the command (a
// QAction or QShortcut), its key, and where it belongs.
struct KeyOwner {
    QObject* owner = nullptr;
    QKeySequence key;
    QString name;    // the action's object name, else its text
    QWidget* table;  // the widget that holds it (a window, a list, an editor)
};
// Every command with a key whose shortcut context reaches control (as Qt
// decides it for the active window): the actions of the control's own
// window, of the windows it sits in, and of the program's main window.
// Disabled and hidden commands are left out: their keys cannot run them.
QList<KeyOwner> keysAt(QWidget* control);
// The keys of cut, copy, paste and undo.
bool isEditKey(const QKeySequence& key);

// What a key pressed at a control reached: the commands Qt handed it to
// (none when the control kept the key), and whether Qt found it claimed twice.
// Nothing runs: the shortcut events and the key presses are swallowed.
struct KeyPress {
    QList<QObject*> reached;
    bool ambiguous = false;
};
KeyPress pressAt(QWidget* control, const QKeySequence& key);

// A window that waits for a choice before it shows a record (a worksheet's
// driver): chooses the first item of each drop-down list shown that offers
// items but has none chosen, as a user picks one. Returns their names.
QStringList chooseFirst(QWidget* window);

// ---- grids

// Opens the editor of the first editable cell of the view's first row (the
// current row when there is one) and returns it, focused; null when the view
// has no editable cell.
QWidget* openCellEditor(QAbstractItemView* view);
// Closes the editor the view has open, keeping the cell's value.
void closeCellEditor(QAbstractItemView* view);

// ---- reviews

// One sample review for each review type of the program's tables
// (REVIEW_TYPES, and AUDIT_TYPES for the audits' kinds): the first review of
// the fixture of that type and kind, in key order. A type the fixture holds no
// review of is named in missing.
struct SampleReview {
    QString revKey;
    QString type;  // "C", "A/N", ...
};
QList<SampleReview> sampleReviews(Database& db, QStringList* missing = nullptr);

// The part windows of the review window shown on each of its tabs, in tab
// order: shows each tab as a click does and calls visit with the tab's caption
// and the part window it shows (null: the tab shows none).
void forEachPart(QWidget* reviewWindow,
                 const std::function<void(const QString& caption, QWidget* part)>& visit);

// ---- commands

// A command of a window as a user runs it: an action (its menu item, link or
// key), a push or tool button that runs no action of the window, or a double
// click on the first row of a list.
struct Command {
    QPointer<QObject> control;
    QString name;  // the action's or button's object name, else its caption
    // The widget it belongs to: the window, or a list or editor embedded in
    // it. A user runs it with the focus there.
    QPointer<QWidget> holder;
    void run() const;
};
// Every command of window a user can run: its enabled actions and those of
// the lists and editors embedded in it, its enabled buttons that run none of
// them, in the order they were made, and a double click on the first row of
// each list shown; not the ones that leave the window (OK, Cancel, Close,
// Exit: its ways out).
QList<Command> commandsOf(QWidget* window);
// Whether a command of that name or caption leaves its window.
bool leavesWindow(const QString& nameOrCaption);

// ---- windows that come up

// Windows that come and go by themselves while work runs (progress), left
// alone by catchWindows.
bool comesAndGoes(const QWidget* window);
// Qt's own windows (a file, font or print dialog): caught and left, not the
// program's to walk.
bool isQtOwn(const QWidget* window);

// What came up while a command ran, as catchWindows saw it.
struct Caught {
    // "<class>: <caption>" of each window, "box: <text>" of each message box.
    QStringList seen;
    // The MDI children the command opened (they stay open).
    QList<QPointer<QWidget>> mdiChildren;
};
// Runs command and calls visit with every window of the program that comes
// up while it runs (a modal window inside its own loop), then leaves that
// window: a message box is answered No, Cancel or OK, a report or dialog
// cancelled, any other window closed. MDI children the command opens are
// visited once it returns and stay open. A catchWindows inside a visit
// takes over until it returns.
Caught catchWindows(const std::function<void()>& command,
                    const std::function<void(QWidget* window)>& visit);
// As above, answering Yes to each message box whose text yesTo accepts (a
// close asking whether to go on).
Caught catchWindows(const std::function<void()>& command,
                    const std::function<void(QWidget* window)>& visit,
                    const std::function<bool(const QString& text)>& yesTo);

}  // namespace WindowWalk
