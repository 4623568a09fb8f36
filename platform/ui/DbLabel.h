#pragma once

#include <QLabel>

#include "platform/ui/FieldLink.h"

// Shows a field's text; never writes.
class DbLabel : public DbControl<QLabel> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue USER true)
public:
    explicit DbLabel(QWidget* parent = nullptr);
    QString value() const { return text(); }
    void setValue(const QString& v) { setText(v); }
};
