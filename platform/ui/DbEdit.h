#pragma once

#include <QLineEdit>

#include "platform/ui/FieldLink.h"

// A one-line edit of a field's text. Written on leaving and before a post.
class DbEdit : public DbControl<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit DbEdit(QWidget* parent = nullptr);
    QString value() const { return text(); }
    void setValue(const QString& v);

signals:
    void valueChanged();
};
