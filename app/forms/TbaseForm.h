#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QAction;
class QEventLoop;

// How a modal run of a window ended.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The root of the application's windows: a top-level window (or an embedded
// one) that frees itself when closed, can run modally, can turn Enter into Tab,
// and reads or writes a control's properties by name.
//
// Enter presses the visible, enabled default button of the window (a
// QPushButton with isDefault()), the way dialogs behave; with EnterAsTab it
// moves to the next control instead, except on buttons and grids.
class TbaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TbaseForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TbaseForm() override;

    bool EnterAsTab = false;

    // Shows the window modally and returns how it ended: the value given to
    // setModalResult, or mrCancel when it was closed otherwise. The window may
    // be freed by the time this returns (it frees itself on close).
    int ShowModal();
    bool isModalRunning() const { return m_loop != nullptr; }
    int modalResult() const { return m_modalResult; }
    // Ends a modal run with result (closes the window); mrNone does nothing.
    void setModalResult(int result);

    // The main window of the program, over which dialogs centre and by which
    // windows place themselves; set once by the main window.
    static void setMainForm(QWidget* mainForm);
    static QWidget* MainForm();
    // The tooltip background, which marks read-only and disabled controls.
    static QColor InfoBackground();
    // Paints a control's background (edit area and window) in colour.
    static void SetControlColor(QWidget* control, const QColor& colour);

    // The button Escape presses (the dialog's Cancel), while it is visible
    // and enabled; none by default.
    void setCancelButton(QAbstractButton* button);

    // Ties a button to an action: a click triggers it; the button follows the
    // action's enabled and visible state, and its text once the action's text
    // changes (the button keeps its own text until then).
    static void BindButton(QAbstractButton* button, QAction* action);

    // Properties by name through Qt's property system (Q_PROPERTY only; a
    // dynamic property does not count). Setters ignore an absent property or
    // one of another kind; getters give false or empty text then.
    static bool GetBoolProp(const QObject* object, const char* name);
    static void SetBoolProp(QObject* object, const char* name, bool value);
    static QString GetStrProp(const QObject* object, const char* name);
    static void SetStrProp(QObject* object, const char* name, const QString& value);
    // Integer properties, and colours given as 0xRRGGBB.
    static void SetIntProp(QObject* object, const char* name, int value);
    static bool HasProp(const QObject* object, const char* name);

protected:
    // The dialog keys: Enter (as Tab, or the default button), Escape (the
    // cancel button).
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Centres the window over the main window (or its owner's window).
    void CenterOnMainForm();

private:
    QPointer<QAbstractButton> m_cancelButton;
    QEventLoop* m_loop = nullptr;
    int* m_resultSink = nullptr;
    int m_modalResult = mrNone;
};
