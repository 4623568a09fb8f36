#pragma once

#include <QBrush>

#include "platform/report/ReportElement.h"

// A rectangle, rounded rectangle or ellipse filling the element's box.
class ReportShape : public ReportElement {
public:
    enum Shape { Rectangle, RoundRect, Ellipse };
    explicit ReportShape(QString name = {}, Shape shape = Rectangle)
        : ReportElement(std::move(name)), m_shape(shape) {}
    void setShape(Shape s) { m_shape = s; }
    void setPenWidth(double px) { m_penWidth = px; }
    void setBrush(const QBrush& brush) { m_brush = brush; }

    ElementLayout layout(ReportContext&) override {
        ReportItem item;
        item.kind = m_shape == Rectangle ? ReportItem::Rect
                    : m_shape == Ellipse ? ReportItem::Ellipse
                                         : ReportItem::RoundRect;
        item.pen = m_penWidth > 0 ? QPen(color(), m_penWidth) : QPen(Qt::NoPen);
        item.brush = m_brush;
        const double half = m_penWidth / 2;
        item.rect = QRectF(half, half, width() - m_penWidth, height() - m_penWidth);
        return {{item}, height()};
    }

private:
    Shape m_shape;
    double m_penWidth = 1;
    QBrush m_brush{Qt::NoBrush};
};
