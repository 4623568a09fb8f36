/*
 * Gives windows a modal loop, dialog keys, button-to-action ties and property access by name.
 * ShowModal runs a nested event loop and lends the window pointers to that loop and to a local
 * result. setModalResult stores the outcome and closes; closeEvent supplies mrCancel if nothing
 * was stored and quits the loop. Because the window frees itself on close, the result lives on
 * ShowModal's stack and not only in the window.
 */
#include "app/forms/TbaseForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "platform/ui/ComponentOwner.h"
#include "platform/ui/InnermostKeys.h"

namespace {
// A QPointer, so MainForm() turns null by itself once the main window is destroyed.
QPointer<QWidget>& mainFormRef() {
    static QPointer<QWidget> form;
    return form;
}

// An invalid QMetaProperty stands for both a null object and an unknown name, so callers need only
// test isValid().
QMetaProperty findProperty(const QObject* object, const char* name) {
    if (!object)
        return {};
    const int i = object->metaObject()->indexOfProperty(name);
    return i < 0 ? QMetaProperty() : object->metaObject()->property(i);
}

bool isIntegerType(int typeId) {
    switch (typeId) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}
}  // namespace

TbaseForm::TbaseForm(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Themed controls of an embedded form keep to the form, not to its host.
    ComponentOwner::markAsForm(this);
    // A key is one command's where it is pressed, also in a text field.
    ResolveKeysByInnermostWindow();
}

TbaseForm::~TbaseForm() {
    // Still set if the window dies before ShowModal has returned; a window deleted without a close
    // would otherwise leave its loop running.
    if (m_loop)
        m_loop->quit();
}

void TbaseForm::setMainForm(QWidget* mainForm) {
    mainFormRef() = mainForm;
}

QWidget* TbaseForm::MainForm() {
    return mainFormRef();
}

QColor TbaseForm::InfoBackground() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}

void TbaseForm::SetControlColor(QWidget* control, const QColor& colour) {
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    control->setPalette(pal);
}

void TbaseForm::BindButton(QAbstractButton* button, QAction* action) {
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // A caption's underlined letter that is also the action's key would make
    // the key ambiguous, and Qt then runs neither: the action keeps the key.
    const auto oneOwnerPerKey = [button, action] {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (!mnemonic.isEmpty() && action->shortcuts().contains(mnemonic))
            button->setShortcut(QKeySequence());
    };
    // Shared pointers, because the remembered state has to outlive this call inside the lambda
    // below.
    auto lastText = std::make_shared<QString>(action->text());
    // The button follows a change of the action's visibility only: a window
    // that hides the button itself (a dialog embedded in a wizard page) keeps
    // it hidden when the action's text or enabled state changes.
    auto lastVisible = std::make_shared<bool>(action->isVisible());
    // The button is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(action, &QAction::changed, button,
                     [button, action, lastText, lastVisible, oneOwnerPerKey] {
                         if (action->text() != *lastText) {
                             *lastText = action->text();
                             button->setText(action->text());
                         }
                         // Has to follow setText, which sets the button's shortcut anew from the
                         // caption's mnemonic; the action's own shortcuts may have changed too.
                         oneOwnerPerKey();
                         button->setEnabled(action->isEnabled());
                         if (action->isVisible() != *lastVisible) {
                             *lastVisible = action->isVisible();
                             button->setVisible(action->isVisible());
                         }
                     });
    oneOwnerPerKey();
    // The changed signal reports later changes only, so the present state is copied once here.
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
}

int TbaseForm::ShowModal() {
    int result = mrNone;
    QEventLoop loop;
    m_loop = &loop;
    m_resultSink = &result;
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    // The window may be deleted inside exec, so its members are touched afterwards only if this
    // pointer is still set.
    QPointer<TbaseForm> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_loop = nullptr;
        m_resultSink = nullptr;
    }
    // Nothing is recorded when the window was destroyed without a close; that counts as a cancel.
    return result == mrNone ? mrCancel : result;
}

void TbaseForm::setModalResult(int result) {
    if (result == mrNone)
        return;
    // Recorded before close(), since closeEvent fills in mrCancel wherever it still finds mrNone.
    m_modalResult = result;
    if (m_resultSink)
        *m_resultSink = result;
    close();
}

void TbaseForm::closeEvent(QCloseEvent* event) {
    // A derived window that refuses the close ignores the event before this runs.
    if (!event->isAccepted())
        return;
    // A plain close, such as from the title bar, arrives with nothing recorded; a result already
    // given, say mrOk, is kept.
    if (m_modalResult == mrNone) {
        m_modalResult = mrCancel;
        if (m_resultSink)
            *m_resultSink = mrCancel;
    }
    // Null when the window was shown without ShowModal.
    if (m_loop)
        m_loop->quit();
}

void TbaseForm::setCancelButton(QAbstractButton* button) {
    m_cancelButton = button;
}

void TbaseForm::keyPressEvent(QKeyEvent* event) {
    // With the cancel button unset, hidden or disabled, Escape falls through to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_cancelButton &&
        m_cancelButton->isVisible() && m_cancelButton->isEnabled()) {
        m_cancelButton->click();
        event->accept();
        return;
    }
    // Shift+Enter still counts as Enter; with Ctrl or Alt held the key goes to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget* focused = focusWidget();
    // The casts give null for a null pointer, so Enter moves the focus even when nothing has it.
    // Buttons and item views go on to the default button search instead.
    if (EnterAsTab && !qobject_cast<QAbstractButton*>(focused) &&
        !qobject_cast<QAbstractItemView*>(focused)) {
        focusNextChild();
        event->accept();
        return;
    }
    // The window's own buttons: an embedded form's buttons belong to that form.
    for (QPushButton* b : ComponentOwner::componentsOfType<QPushButton>(this)) {
        if (b->isDefault() && b->isVisible() && b->isEnabled()) {
            b->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TbaseForm::CenterOnMainForm() {
    QWidget* over = MainForm();
    if (!over && parentWidget())
        over = parentWidget()->window();
    QRect area;
    // A hidden main window is not centred over, nor is the window centred over itself; the
    // screen's available area serves instead.
    if (over && over != this && over->isVisible())
        area = over->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    else
        return;
    // For example, a main window at (100, 100) of 800 x 600 has its centre at (499, 399), so a 400
    // x 200 window moves to (299, 299).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

bool TbaseForm::GetBoolProp(const QObject* object, const char* name) {
    const QMetaProperty p = findProperty(object, name);
    // The type is tested before the read because toBool() would also convert a number or text.
    return p.isValid() && p.typeId() == QMetaType::Bool && p.read(object).toBool();
}

void TbaseForm::SetBoolProp(QObject* object, const char* name, bool value) {
    const QMetaProperty p = findProperty(object, name);
    if (p.isValid() && p.isWritable() && p.typeId() == QMetaType::Bool)
        p.write(object, value);
}

QString TbaseForm::GetStrProp(const QObject* object, const char* name) {
    const QMetaProperty p = findProperty(object, name);
    if (!p.isValid() || p.typeId() != QMetaType::QString)
        return {};
    return p.read(object).toString();
}

void TbaseForm::SetStrProp(QObject* object, const char* name, const QString& value) {
    const QMetaProperty p = findProperty(object, name);
    if (p.isValid() && p.isWritable() && p.typeId() == QMetaType::QString)
        p.write(object, value);
}

void TbaseForm::SetIntProp(QObject* object, const char* name, int value) {
    const QMetaProperty p = findProperty(object, name);
    if (!p.isValid() || !p.isWritable())
        return;
    // A colour property takes the value as red, green and blue, with the alpha byte ignored:
    // 0xFF8000 gives 255, 128, 0, fully opaque. Enum properties carry a type id of their own, so
    // isIntegerType alone would not admit them.
    if (p.typeId() == QMetaType::QColor)
        p.write(object, QColor::fromRgb(QRgb(value)));
    else if (isIntegerType(p.typeId()) || p.isEnumType())
        p.write(object, value);
}

bool TbaseForm::HasProp(const QObject* object, const char* name) {
    return findProperty(object, name).isValid();
}
