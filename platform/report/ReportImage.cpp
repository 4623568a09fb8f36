#include "platform/report/ReportImage.h"

bool ReportImage::loadFile(const QString& fileName) {
    QImage image;
    if (fileName.isEmpty() || !image.load(fileName)) {
        m_image = QImage();
        return false;
    }
    m_image = image;
    return true;
}

ElementLayout ReportImage::layout(ReportContext&) {
    ElementLayout out{{}, height()};
    if (m_image.isNull())
        return out;
    ReportItem item;
    item.kind = ReportItem::Image;
    item.image = m_image;
    QSizeF size(width(), height());
    if (!m_stretch)
        size = QSizeF(m_image.size()).scaled(size, Qt::KeepAspectRatio);
    item.rect = QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    out.items.push_back(item);
    return out;
}
