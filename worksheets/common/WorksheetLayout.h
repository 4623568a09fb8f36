#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "review/ReviewHooks.h"

class Database;
class QAction;
class QObject;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TExplorerBar;
class TExplorerGroup;
class TbaseRavloBrowse;

// Pieces every worksheet window is made of: the explorer bar's groups and
// links, the number-checked edits, check-box columns of embedded lists, help
// contexts and the main window's audit status command.
namespace wks {

// A command of the window named name, running handler.
QAction* AddAction(QWidget* window, const char* name, const QString& text,
                   std::function<void()> handler);
TExplorerGroup* AddGroup(TExplorerBar* bar, const char* name, const QString& title);
// A link of the group to a command, named "lbl" + the command's name without "ac". A side
// bar of fixed width grows to show the link whole.
void AddLinks(TExplorerGroup* group, const QList<QAction*>& actions);

// The list window embedded in page, named and captioned.
TbaseRavloBrowse* EmbedList(TbaseRavloBrowse* list, QWidget* page, const char* name,
                            const QString& caption);
// A plain list window of owner embedded in page, named and captioned.
TbaseRavloBrowse* EmbedList(QWidget* owner, QWidget* page, const char* name,
                            const QString& caption);

// A number-checked edit: digits only, starting at "0".
QLineEdit* NumberCheckedEdit(QWidget* parent, const char* name);
// A panel with a caption and the edit, to be placed above a list.
QWidget* NumberCheckedPanel(QWidget* parent, const QString& caption, QLineEdit* edit);

// Shows the fields of an embedded list (once it is open) as check boxes with
// the values "T;F"; width, when given, is the columns' width in characters.
void ShowCheckBoxColumns(TbaseRavloBrowse* list, const QStringList& fields, int width = 0);

// Gives the help context to the widget and every widget inside it.
void SetHelpContext(QWidget* widget, int context);

// Enables or disables the main window's "Safety Audit Status" command; the
// worksheets turn it off while they are active.
void EnableAuditStatusReport(bool on);

// The look of an input that takes input (on): a white background, else one
// in the information-tip colour.
void ApplyInputLook(QWidget* input, bool on);

// The "Selected" look of a question dialog: the groups enabled with white
// edits, or disabled with edits in the information-tip colour.
void ApplySelectedLook(const QList<QWidget*>& groups, bool on);

// Registers worksheet class W as the review target className: the review
// window opens it as an MDI child, synchronising only where the review
// allows it.
template <class W>
void RegisterWorksheet(const QString& className) {
    ReviewHooks::registerReviewTarget(className, [](const ReviewHooks::ReviewContext& review) {
        auto* w = new W(review.owner, true);
        w->SyncEnabled = w->SyncEnabled && review.syncEnabled;
        w->OpenWorksheet(review.revKey);
    });
}

// The end of a worksheet data module: pending edits of its queries posted,
// a commit retaining, every query closed. A failed post has been shown by
// the window that made it; nothing further is saved then.
void CloseDataModule(QObject* module, Database& db);

// The text a title shows for a caption whose "&&" stands for one "&".
QString ShownCaption(const QString& caption);

}  // namespace wks
