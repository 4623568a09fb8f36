#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/db/DataSource.h"

#include "platform/io/RavloError.h"

class QWidget;

// What a field's control throws when the field refuses the value typed into
// it. Wherever it is met (leaving the control, a save, a close, a command) it
// is told as FieldLink::showError tells it, once; it is no system error.
class FieldRefusal : public RavloError {
public:
    using RavloError::RavloError;
};

// The one place where a data-aware widget meets its field. The widget exposes
// its value as its USER property; the link writes the field's value into that
// property whenever the row, the field or the state changes, and writes the
// property back into the field: at once for widgets that change by a click, on
// leaving the widget and before every post for widgets that are typed into.
// A QString property travels as the field's text (get-text and set-text
// handlers apply), any other type as the field's value.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget* widget, bool writeOnChange);
    ~FieldLink() override;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // The bound field; null while the dataset is closed or has no such field.
    Field* field() const;
    void setWriteOnChange(bool on) { m_writeOnChange = on; }
    // A check of the widget's own before the field sees a value: it returns
    // why the value is refused, with "%1" where the field's name goes, or an
    // empty text.
    void setValueCheck(std::function<QString(const QVariant&)> check) {
        m_check = std::move(check);
    }

    // The widget's own read-only setting; the field, the dataset and a missing
    // field make it read-only too. A control bound to nothing at all (no data
    // source, no field name) holds a value of its window's own and follows
    // only this setting.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // How the effective read-only state reaches the widget.
    void setReadOnlyApplier(std::function<void(bool)> apply);
    // Focus leaving any of these widgets writes the pending edit.
    void watchFocus(QWidget* w);

    // Writes a pending edit into the field; throws what the field refuses
    // (a FieldRefusal).
    void flush();
    // flush(), showing a refusal to the user; the typed value stays.
    bool flushShowingErrors();
    // How the window names the widget: the text of the label whose buddy it
    // is, else its accessible name, else the field's display label; the
    // column's name when none is set.
    QString caption() const;
    // Shows the field's current value (drops a pending edit).
    void load();
    bool isModified() const { return m_dirty; }

    // How refusals reach the user; tests and the application may replace it.
    // The handlers that one leaving of a field runs (the window's and the
    // field's own, or a close that saves after flushing the field) may meet
    // the same refusal: a message is told once per action of the user (a
    // key, a mouse button pressed on a window, a window closed from its title
    // bar), however long the work of that action takes.
    static void setErrorHandler(std::function<void(QWidget*, const RavloError&)> handler);
    // Looked at before the handler: true when it dealt with the error itself
    // (the program tells a lost connection once, however many fields meet it).
    static void setErrorFilter(std::function<bool(QWidget*, const RavloError&)> filter);
    static void showError(QWidget* w, const RavloError& e);
    // How the window names a bound widget: the text of the label whose buddy
    // it is (without its mnemonic and colon), else its accessible name, else
    // the field's display label when one is set; empty when none of these is.
    static QString captionOf(const QWidget* widget, const Field* field);

    // A message box takes the focus and the pointer from the field that was
    // being left: the focus-out and pointer-leave events it causes are no
    // leaving by the user. While a message is up (one of showError, one
    // marked by a MessageScope, or any message box), showError shows no
    // second one (it goes to the process log) and the handlers of those
    // events skip their work, so a refused value gets one message and stays
    // on screen for correction.
    static bool messageUp();
    // True while the message last shown is `text` and the user has not acted
    // since: a caller that meets the same refusal does not say it again.
    static bool justShown(const QString& text);
    // Marks a message shown in another way than by a message box (a handler
    // of the tests, say) as such a message while it lives.
    class MessageScope {
    public:
        MessageScope();
        ~MessageScope();
        MessageScope(const MessageScope&) = delete;
        MessageScope& operator=(const MessageScope&) = delete;
    };
    // Whether event is a focus-out or pointer-leave that such a message
    // caused: the handler leaves it alone.
    static bool causedByMessage(const QEvent* event);
    // Whether event, met by control, is no leaving of the control by the
    // user: one a message caused, or the focus going into a menu or a list
    // that drops down (it comes back when that closes), or to another window
    // (another window of the program, a dialog, another program). A command
    // chosen meanwhile runs without the control being left; what it saves
    // writes the control's edit itself. The handlers of leaving skip it.
    static bool staysInControl(const QEvent* event, const QWidget* control);

    // Marks the work of a focus-out or pointer-leave handler (ControlEvents,
    // the field's own write on leaving) while it lives. A message it raises
    // while a menu, a shortcut or a close is on its way (the focus left for a
    // menu or by a shortcut, a menu is open or its bar active, a window is
    // closing) is not shown there, where a modal box would run inside the
    // menu's or the close's own handling: it waits, and is shown once none of
    // them is and no other box is up.
    class LeaveScope {
    public:
        explicit LeaveScope(const QEvent* event);
        ~LeaveScope();
        LeaveScope(const LeaveScope&) = delete;
        LeaveScope& operator=(const LeaveScope&) = delete;

    private:
        bool m_outerBusy;
    };
    // A window's close is on its way while one lives.
    class ClosingScope {
    public:
        ClosingScope();
        ~ClosingScope();
        ClosingScope(const ClosingScope&) = delete;
        ClosingScope& operator=(const ClosingScope&) = delete;
    };
    // Messages raised as above that wait to be shown.
    static int waitingMessages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void userEdited();

private:
    void connectSource();
    void updateReadOnly();
    QMetaProperty property() const;

    QWidget* m_widget;
    bool m_writeOnChange;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_loading = false;
    bool m_writing = false;
    bool m_dirty = false;
    bool m_notifyConnected = false;
    int m_flushId = 0;
    std::function<void(bool)> m_applyReadOnly;
    std::function<QString(const QVariant&)> m_check;
    QList<QMetaObject::Connection> m_conns;
};

// The data-binding surface shared by every data-aware widget.
template <class Base>
class DbControl : public Base {
public:
    explicit DbControl(QWidget* parent, bool writeOnChange)
        : Base(parent), m_link(new FieldLink(this, writeOnChange)) {}
    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    bool isReadOnly() const { return m_link->isReadOnly(); }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    FieldLink* link() const { return m_link; }

private:
    FieldLink* m_link;
};
