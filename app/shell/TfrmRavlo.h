#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMargins>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class MenuMerger;
class ShutdownSignals;

// What the command states depend on.
struct ShellState {
    bool publicEdition = true;
    bool reviewWindowOpen = false;
    bool revKeyEmpty = true;  // CurrentRevKey is empty
    QString userCode;
    int mdiChildCount = 0;
    bool qoxFound = false;
    bool auditStatusReportEnabled = true;
    bool hasRecentReviews = false;  // the recent-reviews menu has items
    QSet<QString> registered;       // commands with a handler
    QSet<QString> openLists;        // administration lists that are open
};

struct CommandState {
    bool enabled = true;
    bool visible = true;
    bool operator==(const CommandState& o) const {
        return enabled == o.enabled && visible == o.visible;
    }
};

// Every enable and visibility state of the main window's commands and menu
// items, by object name, derived from the state alone.
QHash<QString, CommandState> ComputeCommandStates(const ShellState& state);

// The administration list command that code 1 to 5 of the "list closed"
// message re-enables; empty for any other code.
QString AdminListCommand(int code);

// The MDI main window.
class TfrmRavlo : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmRavlo(QWidget* parent = nullptr);
    ~TfrmRavlo() override;

    // The creation steps: settings, placement, database, folders. False when
    // the program must end (no database, or the connection failed); the
    // reason has been shown and logged.
    bool FormCreate();
    // The first activation (later calls do nothing).
    void FormActivate();

    QString UserCode;
    bool FirstActivation = true;
    QString QoxPath;

    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QMdiArea* mdiArea() const { return m_mdi; }
    QMenu* miRecentReviews() const;
    QLabel* statusPanel(int index) const;

    // Turns the "Safety Audit Status" report command on or off.
    void EnableAuditStatusReport(bool value);
    // A recent-review menu item was chosen.
    void RecentReviewClick(const QString& revKey);
    // The list window opened by actionName closed (Users, Countries).
    void CommandWindowClosed(const QString& actionName);

    // Closes through the normal close path without asking "Close Ravlo?":
    // the answer to a shutdown signal (logout, shutdown, Ctrl+C).
    void CloseOnShutdownSignal();
    // Answers every signal that watcher reports, and one that came before this call.
    void WatchShutdownSignals(ShutdownSignals& watcher);

    // Applies ComputeCommandStates to the actions and menu items.
    void UpdateCommandStates();

    // Questions and messages go through these, so that tests can answer them.
    std::function<bool(const QString& question)> Ask;
    std::function<void(const QString& text)> Warn;
    std::function<void(const QString& text)> Inform;
    // Errors before the first activation: shown in a plain box and logged.
    std::function<void(const QString& text)> StartupError;

signals:
    // The window's close went through: the program ends (QuitWithMainWindow).
    void closed();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The window to open at start and the database's folder, from the settings.
    int AutoStart = 1;
    QString RemoteDatabase;

    ShellState currentState() const;
    void buildMenus();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, const QString& hint);
    void bindCommands();
    void runCommand(const QString& name, bool refreshAfter = false, bool disableWhileOpen = false);
    void reportError(const std::exception& e);
    void applyPlacement(bool scaleForms);
    // Places the window again once the window manager's frame is known.
    void refitToFrame();
    bool openDatabase(const QString& dbFileName);
    void finishCreation();
    void locateQox();
    void startQox();
    void openWebPage(const QString& page);
    void importLocalFields();
    void showWindowList();
    void tile(bool sideBySide);
    void closeTaggedWindows();
    // The close is accepted: the program ends, and its windows go.
    void endProgram();
    void refreshIdlePanels();
    void bringToFront();
    bool formCloseQuery();
    bool formClose();

    QMdiArea* m_mdi = nullptr;
    std::unique_ptr<MenuMerger> m_merger;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QLabel* m_panels[4] = {};
    QLabel* m_image = nullptr;
    QLabel* m_publicLabel = nullptr;
    QTimer* m_idle = nullptr;
    QSet<QString> m_openLists;
    bool m_qoxFound = false;
    bool m_auditStatusEnabled = true;
    bool m_shown = false;
    bool m_placed = false;
    bool m_scaleForms = true;
    QMargins m_placedFrame;
    bool m_closingOnSignal = false;
};

// The one main window.
extern TfrmRavlo* frmRavlo;
// The main window's "Window" menu; MDI children add their items under it.
extern QMenu* MainWindowMenu;
