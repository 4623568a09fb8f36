#pragma once

#include <QButtonGroup>
#include <QGroupBox>

#include "platform/ui/FieldLink.h"

// A framed group of radio buttons; each button stores its value (values
// default to the captions). A value that matches no button checks none.
class DbRadioGroup : public DbControl<QGroupBox> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbRadioGroup(QWidget* parent = nullptr);
    DbRadioGroup(const QString& title, QWidget* parent = nullptr);
    void setItems(const QStringList& captions, const QStringList& values = {});
    QStringList itemValues() const { return m_values; }
    int itemIndex() const { return m_group->checkedId(); }
    QString value() const;
    void setValue(const QString& v);

signals:
    void valueChanged();

private:
    QButtonGroup* m_group;
    QStringList m_values;
};
