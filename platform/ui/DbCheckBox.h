#pragma once

#include <QCheckBox>

#include "platform/ui/FieldLink.h"

// A flag stored as text. checkedValues and uncheckedValues may list several
// values separated by ';' ("T;1;Y"), compared without regard to case; the
// first is the one written. A value in neither list shows unchecked.
class DbCheckBox : public DbControl<QCheckBox> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    DbCheckBox(const QString& text, QWidget* parent = nullptr);
    QString value() const;
    void setValue(const QString& v);
    QString checkedValues() const { return m_checked; }
    QString uncheckedValues() const { return m_unchecked; }
    void setCheckedValues(const QString& values) { m_checked = values; }
    void setUncheckedValues(const QString& values) { m_unchecked = values; }
    // Tells whether v is one of checkedValues.
    bool isCheckedValue(const QString& v) const;

signals:
    void valueChanged();

private:
    QString m_checked = QStringLiteral("T");
    QString m_unchecked = QStringLiteral("F");
};
