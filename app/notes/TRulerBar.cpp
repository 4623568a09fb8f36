/*
 * Draws a ruler with three draggable indent markers and converts between indents in points and
 * marker positions in pixels. The owner passes the indents to setIndents, which stores them and
 * lets placeMarkers work out the positions that painting and hit testing share. A drag moves only
 * the marker's pixel position, and its release emits markerReleased. The stored indents stay as
 * they were until the next setIndents.
 */
#include "app/notes/TRulerBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTextOption>

namespace {
// 4/3 pixels per point at 96 pixels per inch.
constexpr double RulerAdj = 4.0 / 3.0;

// Drops the fraction toward zero: 10 points are 13.33 pixels and give 13, and -10 points give -13.
int whole(double v) {
    return static_cast<int>(v);
}
}  // namespace

TRulerBar::TRulerBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    setAutoFillBackground(true);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
}

void TRulerBar::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

int TRulerBar::FirstMarkerLeft(int firstIndent) {
    return whole(firstIndent * RulerAdj) + 2;
}

// The left indent counts from the first indent, so the marker stands at their sum: 18 and 36 give
// 54 points, 72 pixels, plus 2.
int TRulerBar::LeftMarkerLeft(int firstIndent, int leftIndent) {
    return whole((leftIndent + firstIndent) * RulerAdj) + 2;
}

int TRulerBar::RightMarkerLeft(int rulerWidth, int rightIndent) {
    return rulerWidth - GutterWid - whole((rightIndent + GutterWid) * RulerAdj);
}

int TRulerBar::FirstIndentAt(int markerLeft) {
    return whole((markerLeft + MarkerWidth / 2 - GutterWid) / RulerAdj);
}

// Takes firstIndent off again, since the left indent is relative to it.
int TRulerBar::LeftIndentAt(int markerLeft, int firstIndent) {
    return whole((markerLeft + MarkerWidth / 2 - GutterWid) / RulerAdj) - firstIndent;
}

int TRulerBar::RightIndentAt(int rulerWidth, int markerLeft) {
    return whole((rulerWidth + MarkerWidth / 2 - markerLeft - 2) / RulerAdj) - 2 * GutterWid;
}

void TRulerBar::setIndents(int firstIndent, int leftIndent, int rightIndent) {
    m_first = firstIndent;
    m_leftIndent = leftIndent;
    m_right = rightIndent;
    // During a drag the new values are only stored, so that the marker doesn't jump away from the
    // mouse.
    if (m_drag == NoMarker)
        placeMarkers();
}

void TRulerBar::placeMarkers() {
    m_left[FirstInd] = FirstMarkerLeft(m_first);
    m_left[LeftInd] = LeftMarkerLeft(m_first, m_leftIndent);
    m_left[RightInd] = RightMarkerLeft(width(), m_right);
    update();
}

void TRulerBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The right marker is measured from the right edge and must follow the width.
    placeMarkers();
}

QRect TRulerBar::markerRect(Marker m) const {
    const int h = 7;
    const int top = m == FirstInd ? 0 : height() - h;
    return QRect(m_left[m], top, MarkerWidth, h);
}

void TRulerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The strip the text runs in, between the gutters.
    const QRect strip(GutterWid, 7, width() - 2 * GutterWid, height() - 14);
    p.fillRect(strip, palette().base());
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom.
    p.drawRect(strip.adjusted(0, 0, -1, -1));

    // The caption as a label draws it: tabs expand to the default tab stops.
    p.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setTabStopDistance(TabWidth);
    option.setWrapMode(QTextOption::NoWrap);
    QFont f = font();
    f.setPixelSize(8);
    p.setFont(f);
    // The huge width keeps a long caption from being cut at the strip's end.
    p.drawText(QRectF(GutterWid, strip.top(), 1e6, strip.height()), m_caption, option);

    // The markers: the first indent points down, the other two point up.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Shadow));
    for (Marker m : {FirstInd, LeftInd, RightInd}) {
        // Half a pixel inward puts the antialiased outline on pixel centres.
        const QRectF r = QRectF(markerRect(m)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPolygonF tri;
        if (m == FirstInd)
            tri << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
        else
            tri << r.bottomLeft() << r.bottomRight() << QPointF(r.center().x(), r.top());
        p.drawPolygon(tri);
    }
}

void TRulerBar::mousePressEvent(QMouseEvent* event) {
    m_drag = NoMarker;
    if (event->button() != Qt::LeftButton)
        return;
    // The left and right markers lie over the first one's row only at the
    // bottom; test the bottom ones first where both could match.
    for (Marker m : {LeftInd, RightInd, FirstInd}) {
        // The target is slightly larger than the drawn marker. Where the left and right markers
        // overlap, the left one is taken.
        if (markerRect(m).adjusted(-1, -2, 1, 2).contains(event->position().toPoint())) {
            m_drag = m;
            return;
        }
    }
}

void TRulerBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == NoMarker)
        return;
    // Held at its middle.
    m_left[m_drag] = event->position().toPoint().x() - MarkerWidth / 2;
    update();
}

void TRulerBar::mouseReleaseEvent(QMouseEvent* event) {
    if (m_drag == NoMarker)
        return;
    // Takes in the release position, which needs m_drag still set.
    mouseMoveEvent(event);
    const Marker m = m_drag;
    // Cleared before the signal, so that a setIndents call from a connected slot places the
    // markers again.
    m_drag = NoMarker;
    emit markerReleased(m);
}
