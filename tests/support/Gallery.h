#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QWidget;

// The gallery: every window of the program, opened on the shared review
// fixture. A row opens one window and hands it to check(), which fails when a
// message box came up while it opened, when the caption differs, when the
// window does not fit a 1366 x 768 screen (sizeFaults), when a text does not
// show whole (textFaults) or a widget stands too small or over another
// (layoutFaults), and, when
// RAVLO_SHOTS names a folder, saves the window's picture there as
// "<ClassName>.png" so that a person can look at it.
//
// Every window class of the program has a picture of its own, named after
// it, except the calculator the drug worksheet embeds on its Calculator page
// (TdlgTestingCalculator, pictured there as TdlgDrugWorksheet). The lists
// that show inside another window are pictured there under their own names:
// the shipments list of the household goods worksheet on its page as
// TbrwHHGShipments, the engineers list of the CTFR window on its Personnel
// page as TbrwCtfrEngineers; the screen's report preview as ReportPreview.
namespace Gallery {

// Runs open() while watching for message boxes; every box that appears is
// closed and its text collected. Returns the texts (empty when none came).
QStringList watchMessageBoxes(const std::function<void()>& open);

// Shows the window if needed, lets it settle, compares its caption (skipped
// when expectedCaption is null) and saves the picture. Uses QTest's
// verification macros, so call it from a test function and return on failure
// (QTest::currentTestFailed()).
void check(QWidget* window, const QString& className, const QString& expectedCaption);

// Opens with open() under watchMessageBoxes and checks the window it returns:
// the usual row of a gallery test. A dialog (a window of its own) also goes
// through checkChoices.
void row(const QString& className, const QString& expectedCaption,
         const std::function<QWidget*()>& open);

// The titles and widths of every grid in window: a title is never a raw
// column name (the field's own upper-case name that no one gave a label), and
// a shown column is never narrower than its title. Returns one line per
// fault, "<grid>: <title> ...". check() fails on any.
QStringList listFaults(QWidget* window);

// The rows of a list's column whose text does not show whole in its cell:
// wider than the cell on one line, or, in a list that wraps its words, taller
// than the row once wrapped (or with a word wider than the cell). Returns one
// line per cut text.
QStringList cutTexts(const QAbstractItemView* view, int column);

// Every text of the window that does not show whole where it stands, read
// from what the widgets draw and the part of it their parents leave in
// sight:
// - a label, group title, button or tab whose text is wider (or, where it
//   wraps its words, taller) than its room, that its parent clips (a page
//   that scrolls the way it cuts, its bar shown, reaches the rest), or (a
//   label) that a neighbour drawn over it covers;
// - a text of a list (a cell, a list item, a column title), a combo box or
//   an edit that shows partly, cut off without a mark: it reads as another
//   value ("40" as "4"); a list may scroll sideways and show its last column
//   partly, and its last row below its bottom edge, but what shows of a text
//   reads whole or marked as cut;
// - a text of a list shortened with an ellipsis where the list has room for
//   the titles and texts of all its columns (a list of one column: always);
//   where it has not, unless its column stands at the width its texts need
//   or, with titles the user drags wider, at least at the width the list
//   keeps for it (DbGrid::minimumColumnWidth), and hovering over the text
//   shows it whole in a tool tip;
// - a list that has that room and still lays its columns out wider, so that
//   it scrolls them out of sight.
// Returns one line per fault, "<widget>: ...", the widget named by its
// object name. check() fails on any: no picture waives a cut.
QStringList textFaults(QWidget* window);

// What the window's layout does to its widgets: a list shorter than one row
// (an editor shorter than one line), two widgets side by side that overlap
// where both draw (one drawn over the other), a widget its layout gives less
// room than the least it needs (squeezed: its contents crushed), and a tool
// bar that hides commands behind its extension button ("»"). Returns one
// line per fault; check() fails on any.
QStringList layoutFaults(QWidget* window);

// After each choice: every radio button, check box (a checkable group too)
// and drop-down the shown dialog offers, on each page of its tab widgets, is
// changed as a user changes it (a click, a row picked from the drop-down),
// one at a time, and after each change the dialog is checked as check()
// checks its picture: nothing cut, no list shorter than one row, nothing
// drawn over anything else, the window within the screen. What a choice
// shows (a group that a radio button brings) is changed in its turn; a
// drop-down goes through its rows (a long one to its first, middle and last
// row). In the end the choices the dialog showed with are put back and the
// dialog is checked once more. A window a choice brings up modally (a
// message, a picker) is closed. Returns one line per fault, "after <control>
// = <value>: <fault>". With pictureName and RAVLO_SHOTS set, the dialog after
// a change that found a fault is saved as "<pictureName>-after-<n>.png".
QStringList choiceFaults(QWidget* dialog, const QString& pictureName = QString());
// choiceFaults as a check: fails the running test on any fault.
void checkChoices(QWidget* dialog, const QString& className);

// Presses, in window, every key that one of its commands or captions claims
// (a command's shortcut, the underlined letter of a button, label, group, tab
// or menu) with the window active, and returns one line for each key that
// Qt found ambiguous where one of the owners is a command or a button: the
// key then does nothing (labels, menus and tabs that share a letter take
// turns, as users expect). Nothing is run by the probe: the keys that match
// one owner are swallowed.
// check() fails on any, and on any "Ambiguous shortcut" warning that Qt
// wrote while the gallery ran.
QStringList ambiguousKeys(QWidget* window);
// Whether the window fits a 1366 x 768 screen: a window of its own is never
// larger than the screen, and no window's layout needs more room than it has
// there (an MDI child the main window's MDI area, kMdiRoom). Returns one line
// per fault; check() fails on any.
QStringList sizeFaults(QWidget* window);

// The screen the pictures are taken on, and the MDI area the main window
// leaves for its children on it.
inline constexpr int kScreenWidth = 1366;
inline constexpr int kScreenHeight = 768;
QSize mdiRoom();

// The folder named by RAVLO_SHOTS, or empty.
QString shotsFolder();

// Where a test saves a picture that is not a window (a printed page): in the
// RAVLO_SHOTS folder when it is set, else in a temporary folder removed when
// the test program ends. A window's picture goes through check().
QString picturePath(const QString& fileName);

}  // namespace Gallery
