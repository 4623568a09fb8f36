#pragma once

#include <QLabel>

#include "platform/ui/FieldLink.h"

// Shows a field's text; never writes.
class DbLabel : public DbControl<QLabel> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbLabel(QWidget* parent = nullptr);
    QString value() const { return text(); }
    void setValue(const QString& v) { setText(v); }
};
