#pragma once

#include <QList>

#include "platform/db/DbTypes.h"

class DataSource;
class Field;
class QWidget;

// Which data-aware control the plain record dialog makes for a field type.
class TDialogControls {
public:
    // Makes a control of one class as a child of parent.
    using ControlClass = QWidget* (*)(QWidget* parent);
    struct TControlEntry {
        ColumnType FieldType;
        ControlClass Control;
    };

    // Filled with the standard table: text and numbers in a one-line edit,
    // dates in a date edit, Booleans in a check box, text blobs in a memo and
    // binary blobs in an image.
    TDialogControls();

    // Replaces the class of every entry of that type, or adds an entry.
    void RegisterControl(ColumnType fieldType, ControlClass controlClass);
    // The class of the first entry of that type; null when none is registered.
    ControlClass ControlClassFor(ColumnType fieldType) const;
    const QList<TControlEntry>& entries() const { return m_entries; }

    // The class for W: DialogControls().RegisterControl(t, &TDialogControls::make<W>).
    template <class W>
    static QWidget* make(QWidget* parent) {
        return new W(parent);
    }

private:
    QList<TControlEntry> m_entries;
};

// The one registry, made on first use and kept for the life of the program.
TDialogControls& DialogControls();

// The registered control for the field's type (a one-line edit for a type
// without one), named "db_<field>" and bound to the field through source.
QWidget* MakeFieldControl(const Field& field, DataSource* source, QWidget* parent);
// Binds a control made from the registry to a field of source.
void BindFieldControl(QWidget* control, DataSource* source, const QString& fieldName);
