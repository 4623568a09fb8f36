#include "platform/ui/FieldLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <typeinfo>
#include <utility>

#include "platform/io/ProgramClosing.h"
#include "platform/io/RavloError.h"
#include "platform/ui/TextLimit.h"

namespace {

std::function<void(QWidget*, const RavloError&)>& errorHandler() {
    static std::function<void(QWidget*, const RavloError&)> h;
    return h;
}

std::function<bool(QWidget*, const RavloError&)>& errorFilter() {
    static std::function<bool(QWidget*, const RavloError&)> f;
    return f;
}

int messagesUp = 0;

// The leave handlers at work, whether one of them runs while a menu, a
// shortcut or a close is on its way, and the messages they raised then.
int leaving = 0;
bool leavingBusy = false;
int closing = 0;
struct Waiting {
    QPointer<QWidget> widget;
    std::exception_ptr error;
};
QList<Waiting>& waiting() {
    static QList<Waiting> list;
    return list;
}

bool menuOpen() {
    if (QApplication::activePopupWidget())
        return true;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const QMenuBar* bar : top->findChildren<QMenuBar*>())
            if (bar->activeAction())
                return true;
    return false;
}

bool otherWorkOnItsWay() {
    return leavingBusy || closing > 0 || menuOpen();
}

// Shows the waiting messages once nothing holds them any more.
void showWaiting() {
    static QTimer* timer = nullptr;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (leaving > 0 || closing > 0 || menuOpen() || FieldLink::messageUp())
                return;
            timer->stop();
            const QList<Waiting> all = std::exchange(waiting(), {});
            for (const Waiting& m : all) {
                try {
                    std::rethrow_exception(m.error);
                } catch (const RavloError& e) {
                    FieldLink::showError(m.widget, e);
                } catch (...) {
                }
            }
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                         [] { timer = nullptr; });
    }
    if (!timer->isActive())
        timer->start();
}

// The message last shown and the user's action it was shown in: what one
// action of the user runs (the window's leave handler and the field's own, a
// close or save that writes the field, runs the event loop and then reports
// its failed post) meets the same refusal, and tells it once, however long
// that work takes. An action starts where the user's input reaches the
// program: a key, a mouse button pressed on a window (before the focus moves
// with it, so that a refusal told for the focus leaving and one of the click
// itself are one action), a window closed from its title bar. What the
// program does of itself meanwhile (timers, the event loop waiting) starts
// none.
struct Shown {
    QString text;
    quint64 action = 0;
};
Shown& lastShown() {
    static Shown shown;
    return shown;
}

class UserActions : public QObject {
public:
    void watch() {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && m_app != app)
            app->installEventFilter(this);
        m_app = app;
    }
    quint64 current() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (startsAction(watched, *event))
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    static bool startsAction(const QObject* watched, const QEvent& event) {
        switch (event.type()) {
            // A shortcut is tried before its key is delivered: the override
            // request comes first.
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                return true;
            // From the window system, where it reaches the window first.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Close:
                return event.spontaneous() && watched->isWindowType();
            default:
                return false;
        }
    }
    QPointer<QCoreApplication> m_app;
    quint64 m_count = 1;
};

UserActions& userActions() {
    static auto* watcher = new UserActions;
    return *watcher;
}

}  // namespace

// How the window names a bound widget: the text of the label whose buddy it
// is (without its mnemonic and colon), else its accessible name, else the
// text of a check box or the title of a group of choices, else the field's
// display label when one is set; empty when none of these is.
QString FieldLink::captionOf(const QWidget* widget, const Field* f) {
    QString text;
    for (const QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget) {
            text = label->text();
            break;
        }
    if (text.isEmpty())
        text = widget->accessibleName();
    // A check box or a group of choices carries its caption itself.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); text.isEmpty() && button)
        text = button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget); text.isEmpty() && group)
        text = group->title();
    if (text.isEmpty())
        return f && f->displayLabel() != f->name() ? f->displayLabel() : QString();
    // "&Fiscal Year Ending:" reads "Fiscal Year Ending" ("&&" is one "&").
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    plain = plain.trimmed();
    while (plain.endsWith(QLatin1Char(':'))) plain.chop(1);
    return plain.trimmed();
}

QString TextTooLong(const Field* f, const QString& text) {
    if (!f || f->type() != ColumnType::Text || f->size() <= 0 || f->onSetText ||
        text.size() <= f->size())
        return {};
    return QStringLiteral(
               "The text is too long for field '%1': it takes at most %2 characters, "
               "not %3.")
        .arg(f->name())
        .arg(f->size())
        .arg(text.size());
}

FieldLink::FieldLink(QWidget* widget, bool writeOnChange)
    : QObject(widget), m_widget(widget), m_writeOnChange(writeOnChange) {
    watchFocus(widget);
}

FieldLink::~FieldLink() {
    if (m_source && m_flushId)
        m_source->removeFlushHandler(m_flushId);
}

void FieldLink::setErrorHandler(std::function<void(QWidget*, const RavloError&)> handler) {
    errorHandler() = std::move(handler);
}

void FieldLink::setErrorFilter(std::function<bool(QWidget*, const RavloError&)> filter) {
    errorFilter() = std::move(filter);
}

FieldLink::MessageScope::MessageScope() {
    ++messagesUp;
}

FieldLink::MessageScope::~MessageScope() {
    --messagesUp;
}

bool FieldLink::messageUp() {
    // A message box is modal: while one is up, the user works in it alone.
    return messagesUp > 0 || qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

bool FieldLink::justShown(const QString& text) {
    const Shown& last = lastShown();
    return !last.text.isEmpty() && last.text == text && last.action == userActions().current();
}

FieldLink::LeaveScope::LeaveScope(const QEvent* event) : m_outerBusy(leavingBusy) {
    ++leaving;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ShortcutFocusReason ||
            reason == Qt::MenuBarFocusReason)
            leavingBusy = true;
    }
}

FieldLink::LeaveScope::~LeaveScope() {
    --leaving;
    leavingBusy = m_outerBusy;
}

FieldLink::ClosingScope::ClosingScope() {
    ++closing;
}

FieldLink::ClosingScope::~ClosingScope() {
    --closing;
}

int FieldLink::waitingMessages() {
    return int(waiting().size());
}

bool FieldLink::causedByMessage(const QEvent* event) {
    return messageUp() && (event->type() == QEvent::FocusOut || event->type() == QEvent::Leave);
}

namespace {
// The window a control works in: its window of the MDI area, or its top-level
// window.
const QWidget* formOf(const QWidget* w) {
    for (const QWidget* x = w; x; x = x->parentWidget())
        if (x->isWindow() || qobject_cast<const QMdiSubWindow*>(x))
            return x;
    return nullptr;
}
}  // namespace

bool FieldLink::staysInControl(const QEvent* event, const QWidget* control) {
    if (causedByMessage(event))
        return true;
    if (event->type() != QEvent::FocusOut)
        return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return true;
        case Qt::ActiveWindowFocusReason:
            // The window lost the focus to another window or program.
            return true;
        default:
            break;
    }
    // The focus is already where it goes; nowhere when the window of the MDI
    // area is being left for another (it is no longer active by then).
    const QWidget* form = formOf(control);
    if (const QWidget* now = QApplication::focusWidget())
        return formOf(now) != form;
    const auto* sub = qobject_cast<const QMdiSubWindow*>(form);
    return sub && !sub->windowState().testFlag(Qt::WindowActive);
}

void FieldLink::showError(QWidget* w, const RavloError& e) {
    if (LogIfProgramClosing(e.message()))
        return;
    if (leaving > 0 && otherWorkOnItsWay() && QCoreApplication::instance()) {
        // The error as it was thrown, so that the filter still knows its kind.
        std::exception_ptr error = std::current_exception();
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const RavloError& thrown) {
                if (&thrown != &e)
                    error = nullptr;
            } catch (...) {
                error = nullptr;
            }
        }
        waiting().append({w, error ? error : std::make_exception_ptr(RavloError(e.message()))});
        showWaiting();
        return;
    }
    if (errorFilter() && errorFilter()(w, e))
        return;
    if (messageUp()) {
        // Raised under the message the user is reading, by what its box did to
        // the focus or the pointer: one message at a time.
        qWarning().noquote() << "Not shown while another message is up:" << e.message();
        return;
    }
    if (justShown(e.message()))
        return;  // the user has just read it
    {
        const MessageScope up;
        if (errorHandler())
            errorHandler()(w, e);
        else
            QMessageBox::warning(w ? w->window() : nullptr, QApplication::applicationName(),
                                 e.message());
    }
    // The user's answer to the box belongs to the action that raised it.
    userActions().watch();
    lastShown() = {e.message(), userActions().current()};
}

QString FieldLink::caption() const {
    const QString shown = captionOf(m_widget, field());
    return shown.isEmpty() ? m_fieldName : shown;
}

QMetaProperty FieldLink::property() const {
    return m_widget->metaObject()->userProperty();
}

void FieldLink::setDataSource(DataSource* source) {
    if (m_source == source)
        return;
    if (m_source && m_flushId)
        m_source->removeFlushHandler(m_flushId);
    for (const auto& c : std::as_const(m_conns)) disconnect(c);
    m_conns.clear();
    m_flushId = 0;
    m_source = source;
    connectSource();
    load();
}

void FieldLink::setFieldName(const QString& name) {
    m_fieldName = name;
    connectSource();
    load();
}

void FieldLink::connectSource() {
    if (!m_notifyConnected) {
        // The widget is fully built by the time it is bound.
        const QMetaProperty p = property();
        if (p.hasNotifySignal()) {
            const int slot = metaObject()->indexOfSlot("userEdited()");
            QMetaObject::connect(m_widget, p.notifySignalIndex(), this, slot);
        }
        m_notifyConnected = true;
    }
    if (!m_source || !m_conns.isEmpty())
        return;
    m_conns << connect(m_source, &DataSource::dataChanged, this, &FieldLink::load)
            << connect(m_source, &DataSource::scrolled, this, &FieldLink::load)
            << connect(m_source, &DataSource::stateChanged, this,
                       [this] {
                           updateReadOnly();
                           if (m_source && !m_source->dataset()->isEditing())
                               load();
                       })
            << connect(m_source, &DataSource::recordChanged, this, [this](Field* f) {
                   if (m_writing)
                       return;
                   if (!f || f == field())
                       load();
               });
    m_flushId = m_source->addFlushHandler([this] { flush(); });
}

Field* FieldLink::field() const {
    Dataset* ds = m_source ? m_source->dataset() : nullptr;
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

void FieldLink::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

void FieldLink::setReadOnlyApplier(std::function<void(bool)> apply) {
    m_applyReadOnly = std::move(apply);
    updateReadOnly();
}

void FieldLink::updateReadOnly() {
    if (!m_applyReadOnly)
        return;
    if (!m_source && m_fieldName.isEmpty()) {
        // Not a field's control: a value the window reads itself.
        m_applyReadOnly(m_readOnly);
        return;
    }
    Field* f = field();
    const bool ro =
        m_readOnly || !f || f->isReadOnly() || f->isCalculated() || !f->dataset()->canModify();
    m_applyReadOnly(ro);
}

void FieldLink::watchFocus(QWidget* w) {
    w->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::FocusOut && m_dirty && !staysInControl(event, m_widget)) {
        const LeaveScope leavingField(event);
        flushShowingErrors();
    }
    return false;
}

void FieldLink::load() {
    updateReadOnly();
    const QMetaProperty p = property();
    if (!p.isValid())
        return;
    Field* f = field();
    QVariant v;
    if (p.metaType().id() == QMetaType::QString)
        v = f ? f->text() : QString();
    else
        v = f ? f->value() : QVariant();
    m_loading = true;
    p.write(m_widget,
            v.isNull() && p.metaType().id() != QMetaType::QVariant ? QVariant(p.metaType()) : v);
    m_loading = false;
    m_dirty = false;
}

void FieldLink::userEdited() {
    if (m_loading || m_writing)
        return;
    Field* f = field();
    if (!f)
        return;
    Dataset* ds = f->dataset();
    if (!ds->isEditing()) {
        if (!m_source->autoEdit() || m_readOnly) {
            load();
            return;
        }
        try {
            // The row a user starts typing into goes into edit state, as a typed
            // key would do.
            m_writing = true;
            ds->edit();
            m_writing = false;
        } catch (const RavloError& e) {
            m_writing = false;
            showError(m_widget, e);
            load();
            return;
        }
    }
    m_dirty = true;
    if (m_writeOnChange)
        flushShowingErrors();
}

void FieldLink::flush() {
    if (!m_dirty)
        return;
    Field* f = field();
    if (!f) {
        m_dirty = false;
        return;
    }
    const QMetaProperty p = property();
    const QVariant v = p.read(m_widget);
    if (m_check)
        if (const QString why = m_check(v); !why.isEmpty()) {
            const QString shown = captionOf(m_widget, f);
            throw FieldRefusal(why.arg(shown.isEmpty() ? f->name() : shown));
        }
    m_writing = true;
    try {
        if (p.metaType().id() == QMetaType::QString) {
            // Named by its column here; the caption goes in below.
            if (const QString why = TextTooLong(f, v.toString()); !why.isEmpty())
                throw RavloError(why);
            f->setText(v.toString());
        } else {
            f->setValue(v);
        }
    } catch (const FieldRefusal&) {
        m_writing = false;
        throw;
    } catch (const RavloError& e) {
        m_writing = false;
        // A failure of another kind (the database's) is no refusal of the value.
        if (typeid(e) != typeid(RavloError))
            throw;
        // The user knows the field by the caption beside it, not by its column.
        const QString column = QStringLiteral("for field '%1'").arg(f->name());
        const QString shown = captionOf(m_widget, f);
        if (shown.isEmpty())
            throw FieldRefusal(e.message());
        throw FieldRefusal(
            QString(e.message()).replace(column, QStringLiteral("for field '%1'").arg(shown)));
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_dirty = false;
}

bool FieldLink::flushShowingErrors() {
    try {
        flush();
        return true;
    } catch (const RavloError& e) {
        // What the user typed stays to be corrected; a post meets the same refusal.
        showError(m_widget, e);
        return false;
    }
}
