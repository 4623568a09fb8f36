#pragma once

#include <QPlainTextEdit>

#include "platform/ui/FieldLink.h"

// Plain text of several lines. Written on leaving and before a post.
class DbMemo : public DbControl<QPlainTextEdit> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbMemo(QWidget* parent = nullptr);
    QString value() const { return toPlainText(); }
    void setValue(const QString& v) { setPlainText(v); }

signals:
    void valueChanged();
};
