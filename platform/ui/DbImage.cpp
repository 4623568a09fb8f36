#include "platform/ui/DbImage.h"

#include <QFile>
#include <QResizeEvent>

#include "platform/io/RavloError.h"

DbImage::DbImage(QWidget* parent) : DbControl<QLabel>(parent, true) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
}

void DbImage::setValue(const QByteArray& data) {
    m_data = data;
    m_pixmap = QPixmap();
    if (!data.isEmpty())
        m_pixmap.loadFromData(data);
    showScaled();
}

void DbImage::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        FieldLink::showError(
            this, RavloError(QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString())));
        return;
    }
    setValue(f.readAll());
    emit valueChanged();
}

void DbImage::showScaled() {
    if (m_pixmap.isNull()) {
        clear();
        return;
    }
    setPixmap(
        m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DbImage::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    showScaled();
}
