#pragma once

#include <QByteArray>
#include <QLabel>

#include "platform/ui/FieldLink.h"

// A picture held in a binary field (any format Qt reads), scaled to fit.
class DbImage : public DbControl<QLabel> {
    Q_OBJECT
    Q_PROPERTY(QByteArray value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbImage(QWidget* parent = nullptr);
    QByteArray value() const { return m_data; }
    void setValue(const QByteArray& data);
    // Replaces the picture with a file's content, as the user's edit.
    void loadFromFile(const QString& path);

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showScaled();
    QByteArray m_data;
    QPixmap m_pixmap;
};
