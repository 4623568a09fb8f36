#include "app/forms/TbasePartForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ComponentOwner.h"
#include "platform/ui/FieldLink.h"

TbasePartForm::TbasePartForm(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("basePartForm"));
    edToggleFocus = new QLineEdit(this);
    edToggleFocus->setObjectName(QStringLiteral("edToggleFocus"));
    // Outside the visible area: it can hold the focus without being seen,
    // and so it is no stop of Tab (the program gives it the focus).
    edToggleFocus->setGeometry(0, -100, 10, 20);
    edToggleFocus->setFocusPolicy(Qt::ClickFocus);
    connect(edToggleFocus, &QLineEdit::textChanged, this, [this] { DataModified(); });
}

void TbasePartForm::LeaveActiveControl() {
    FlushActiveControl();
}

namespace {

// A control the user types or chooses a stored value in: a text that takes
// typing, a spin or date box, a drop-down list, check box or radio button
// bound to a field, a grid whose cells edit.
bool isField(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* model = view->model();
        if (!model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            return false;
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->flags(model->index(0, column)) & Qt::ItemIsEditable)
                return true;
        return false;
    }
    if (!qobject_cast<const QComboBox*>(w) &&
        !(qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QPushButton*>(w) &&
          !qobject_cast<const QToolButton*>(w)))
        return false;
    // Bound: it or the group box of radio buttons it sits in has a field.
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* link = p->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            return !link->fieldName().isEmpty();
        if (p != w && !qobject_cast<const QGroupBox*>(p))
            break;
    }
    return false;
}

}  // namespace

void TbasePartForm::FocusFirstField() {
    // A part without a field keeps the focus where it is: F1 there means the
    // page shown, and its lists and filters belong to the whole part.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisible() && w->isEnabled() && isField(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

QObject* TbasePartForm::FindPartComponent(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    for (QWidget* w : ComponentOwner::components(this))
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    for (QObject* child : children())
        if (!child->isWidgetType() && child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    // Pages of a page control sit inside its own stack, which the component list skips as an
    // internal part; the controls on them are still this window's (a form embedded in it
    // answers for its own).
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0 &&
            ComponentOwner::ownerOf(w) == this)
            return w;
    return nullptr;
}

void TbasePartForm::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    Q_UNUSED(keyFields);
    Q_UNUSED(keyValues);
}

bool TbasePartForm::SaveAndValidate() {
    SaveData(true);
    return true;
}

bool TbasePartForm::SaveAndValidateQuietly() {
    SaveData(true);
    return true;
}

QList<Dataset*> TbasePartForm::PartDataSets() const {
    return findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly);
}

void TbasePartForm::SaveData(bool reopen) {
    LeaveActiveControl();
    const QList<Dataset*> datasets = PartDataSets();
    for (Dataset* ds : datasets)
        if (ds->isEditing())
            ds->post();
    if (AppDatabase)
        AppDatabase->commitRetaining();
    for (Dataset* ds : datasets) {
        ds->disableControls();
        ds->close();
        if (!reopen)
            continue;
        try {
            ds->open();
        } catch (...) {
            ds->enableControls();
            throw;
        }
        ds->enableControls();
    }
}

void TbasePartForm::OpenPartData() {}
