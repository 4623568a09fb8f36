#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "platform/services/HelpIndex.h"

class HelpWindow;
class QWidget;

// Connects the program's help requests to its HTML help topics: the topics are
// the files of the "Help" folder of the program folder, and "HelpIds.dat" (in
// the program folder) maps help context numbers to them. A widget's help
// context is its "HelpContext" property, or that of the nearest parent with one.
// While it exists, F1 in any window of the program (modal dialogs included)
// shows the topic of the focused control's help context.
class THtmlHelp : public QObject {
    Q_OBJECT
public:
    // Help commands.
    enum Command {
        HELP_CONTEXT = 1,
        HELP_QUIT = 2,
        HELP_CONTENTS = 3,
        HELP_FINDER = 11,
        HELP_KEY = 0x101,
        HELP_COMMAND = 0x102
    };

    // Loads "HelpIds.dat"; when it or the help folder's "Contents.htm" is
    // missing, warns the user once and leaves help unconnected.
    explicit THtmlHelp(QObject* parent = nullptr);
    ~THtmlHelp() override;

    bool isConnected() const { return m_connected; }
    QString helpFolder() const { return m_folder; }

    // Handles a help request; always reports it as handled.
    bool HelpHandler(int command, const QVariant& data);
    QString TopicForContext(int contextNumber) const;
    // Shows a topic (HELP_CONTEXT and the like) or closes the help window
    // (HELP_QUIT); returns 1 when something was shown, 0 otherwise.
    int CallHtmlHelp(int command, const QString& topic);

    // The help context of a widget (0 when none is set on it or its parents).
    static int ContextOf(const QWidget* widget);
    // F1 on `control` (before its own context) or a control inside it that
    // sets no context of its own means the page that `shown` shows now (the
    // current page of its innermost visible tab widget, else `shown` itself);
    // null ends it.
    static void SetHelpMeans(QWidget* control, QWidget* shown);
    // F1 on a widget; without one (nothing has the focus), on fallback (the
    // active window). A widget whose windows set no context shows the
    // contents.
    void ShowHelpFor(const QWidget* widget, const QWidget* fallback = nullptr);
    // The topic the help window shows for a context: its entry in
    // "HelpIds.dat" when that names a file of the help folder, else empty.
    QString TopicFileForContext(int contextNumber) const;

    // Shows a topic file of the help folder by name ("GettingStarted.htm");
    // nothing when help is not connected.
    void ShowTopic(const QString& topic);

    HelpWindow* window() const;

    // The program's help connection while one exists (a window's help button
    // asks it for a topic); null otherwise.
    static THtmlHelp* instance();

    // Shows a warning box; tests replace it.
    std::function<void(const QString& title, const QString& text)> Notify;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepAboveOwner();
    void placeOnScreen();
    QString findTopicByKeyword(const QString& keyword) const;

    HelpIndex m_index;
    QString m_folder;
    bool m_connected = false;
    // Held as a plain widget: the application-wide filter sees the window's
    // last events while it is destroyed, when it is no HelpWindow any more.
    QPointer<QWidget> m_window;
    bool m_placed = false;  // the help window has a place on the screen
    // The window F1 was pressed in, while its request runs.
    QPointer<QWidget> m_askedFrom;
};
