#include "app/forms/TbasePartForm.h"

#include <QLineEdit>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ComponentOwner.h"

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
