#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class Database;
class QWidget;

// Windows of later folders are opened from the main window's commands through
// handlers that those folders register at start-up; the shell never includes
// them. A command without a handler stays disabled, so no command can be
// chosen and then do nothing.
namespace CommandRegistry {

using Handler = std::function<void()>;

// Binds the handler of a main-window command (its action name, "acNew",
// "acManageReviewsAudits", ...). A later registration replaces an earlier one.
void registerCommand(const QString& actionName, Handler handler);
void unregisterCommand(const QString& actionName);
bool hasCommand(const QString& actionName);
QStringList registeredCommands();
// Runs the handler; false when none is registered. Handler errors propagate.
bool runCommand(const QString& actionName);
// Forgets every handler (tests).
void clear();

// Emits changed() whenever a handler is registered or removed.
class Notifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};
Notifier* notifier();

}  // namespace CommandRegistry

// Hooks of the shell that other folders fill in. Each may stay empty; the
// shell then does without it (documented at each member).
struct ShellHooks {
    // The review window: whether one is open (none when empty).
    std::function<bool()> reviewWindowOpen;
    // Creates the review window as a maximised MDI child and opens the key.
    std::function<void(const QString& revKey)> openReview;
    // Closes the open review window; false when it refused to close.
    std::function<bool()> closeReviewWindow;
    // Before the program closes: the review window closes the windows it
    // opened (worksheets, notes, lists) through their own close, then its
    // parts, which saves them and clears CurrentRevKey. False when one of
    // its windows stays open (it said why): the program stays too.
    std::function<bool()> closePartForms;

    // Recent reviews: load the list of the database's section from the
    // settings and rebuild the main window's menu; the most recent key.
    std::function<void(const QString& section)> loadRecentReviews;
    std::function<QString()> lastReviewKey;

    // Error logging: install the crash hook (false when it could not be
    // installed), and attach the log table once the program runs.
    std::function<bool()> installCrashHook;
    std::function<void(const QString& userName, const QString& appVersion)> attachErrorLog;
    // Handles an error raised by a command. Without it, a message box.
    std::function<void(const std::exception& error)> handleError;

    // Posts pending edits of the data module's datasets before the final commit.
    std::function<void()> postPendingEdits;
    // Points the backup engine at the program's connection.
    std::function<void(Database& db)> setBackupDatabase;
};
ShellHooks& shellHooks();
