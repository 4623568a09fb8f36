/*
 * Maps column types to factory functions and uses the map to build bound controls for a record
 * dialog. MakeFieldControl looks up the field's type in the one shared registry, calls the factory
 * found, names the control and hands it to BindFieldControl, which attaches it through a
 * FieldLink. A later RegisterControl therefore affects controls made afterwards, not those already
 * built.
 */
#include "app/forms/TDialogControls.h"

#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbImage.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"

TDialogControls::TDialogControls() {
    RegisterControl(ColumnType::Text, &make<DbEdit>);
    RegisterControl(ColumnType::Integer, &make<DbEdit>);
    RegisterControl(ColumnType::Float, &make<DbEdit>);
    RegisterControl(ColumnType::Date, &make<DbDateEdit>);
    RegisterControl(ColumnType::DateTime, &make<DbDateEdit>);
    RegisterControl(ColumnType::Boolean, &make<DbCheckBox>);
    RegisterControl(ColumnType::Memo, &make<DbMemo>);
    RegisterControl(ColumnType::Blob, &make<DbImage>);
}

void TDialogControls::RegisterControl(ColumnType fieldType, ControlClass controlClass) {
    bool found = false;
    for (TControlEntry& e : m_entries) {
        if (e.FieldType == fieldType) {
            e.Control = controlClass;
            found = true;
        }
    }
    // Appending only when nothing matched keeps one entry per type: registering Date again swaps
    // its factory and the list stays at eight.
    if (!found)
        m_entries.append({fieldType, controlClass});
}

TDialogControls::ControlClass TDialogControls::ControlClassFor(ColumnType fieldType) const {
    for (const TControlEntry& e : m_entries)
        if (e.FieldType == fieldType)
            return e.Control;
    return nullptr;
}

TDialogControls& DialogControls() {
    static TDialogControls registry;
    return registry;
}

void BindFieldControl(QWidget* control, DataSource* source, const QString& fieldName) {
    // Only a direct child counts, so a link inside a nested control is not rebound; a control
    // without one stays unbound.
    if (auto* link = control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly)) {
        link->setDataSource(source);
        link->setFieldName(fieldName);
    }
}

QWidget* MakeFieldControl(const Field& field, DataSource* source, QWidget* parent) {
    TDialogControls::ControlClass make = DialogControls().ControlClassFor(field.type());
    if (!make)
        make = &TDialogControls::make<DbEdit>;
    QWidget* control = make(parent);
    control->setObjectName(QStringLiteral("db_") + field.name());
    BindFieldControl(control, source, field.name());
    return control;
}
