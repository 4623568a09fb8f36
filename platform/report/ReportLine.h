#pragma once

#include "platform/report/ReportElement.h"

// A line along one side of the element's box.
class ReportLine : public ReportElement {
public:
    enum Position { Top, Bottom, Left, Right };
    explicit ReportLine(QString name = {}, Position position = Top)
        : ReportElement(std::move(name)), m_position(position) {}
    void setPosition(Position p) { m_position = p; }
    void setPenWidth(double px) { m_penWidth = px; }

    ElementLayout layout(ReportContext&) override {
        ReportItem item;
        item.kind = ReportItem::Line;
        item.pen = QPen(color(), m_penWidth);
        const double w = width(), h = height(), half = m_penWidth / 2;
        switch (m_position) {
            case Top:
                item.line = QLineF(0, half, w, half);
                break;
            case Bottom:
                item.line = QLineF(0, h - half, w, h - half);
                break;
            case Left:
                item.line = QLineF(half, 0, half, h);
                break;
            case Right:
                item.line = QLineF(w - half, 0, w - half, h);
                break;
        }
        item.rect = QRectF(0, 0, w, h);
        return {{item}, h};
    }

private:
    Position m_position;
    double m_penWidth = 1;
};
