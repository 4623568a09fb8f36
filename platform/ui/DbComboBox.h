#pragma once

#include <QComboBox>

#include "platform/ui/FieldLink.h"

// A choice from a fixed list. Each item shows a text and stores its value
// (values default to the texts). An editable combo also stores typed text.
class DbComboBox : public DbControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    void setItems(const QStringList& texts, const QStringList& values = {});
    QStringList itemValues() const { return m_values; }
    QString value() const;
    void setValue(const QString& v);

signals:
    void valueChanged();

private:
    QStringList m_values;
};
