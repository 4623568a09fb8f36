#pragma once

#include <QTextEdit>

#include "platform/ui/FieldLink.h"

// Formatted text. The field holds RTF or plain text; edits are stored as RTF,
// or as plain text when storesPlainText is set.
class DbRichMemo : public DbControl<QTextEdit> {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbRichMemo(QWidget* parent = nullptr);
    QString value() const;
    void setValue(const QString& v);
    bool storesPlainText() const { return m_plain; }
    void setStoresPlainText(bool on) { m_plain = on; }

signals:
    void valueChanged();

private:
    bool m_plain = false;
};
