#pragma once

#include <QLineEdit>

#include "platform/ui/FieldLink.h"

// A one-line edit of a field's text. Written on leaving and before a post.
class DbEdit : public DbControl<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbEdit(QWidget* parent = nullptr);
    QString value() const { return text(); }
    void setValue(const QString& v);
    // While on, what the user types turns into upper case where the cursor is.
    void setUpperCase(bool on) { m_upperCase = on; }
    bool isUpperCase() const { return m_upperCase; }

signals:
    void valueChanged();

private:
    bool m_upperCase = false;
};
