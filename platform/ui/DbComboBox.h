#pragma once

#include <QComboBox>

#include "platform/ui/FieldLink.h"

// A choice from a fixed list. Each item shows a text and stores its value
// (values default to the texts). An editable combo also stores typed text.
class DbComboBox : public DbControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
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
