#pragma once

#include <QWidget>

// The ruler above the notes editor: a tick at every default tab stop (drawn
// from its caption, tab characters and bars) and three indent markers: the
// first-line indent (top), the left indent and the right indent (bottom).
// Indents are in points; the ruler maps them at 4/3 pixels per point beside a
// gutter of 6 pixels, the editor's own inset, so the markers sit over the text.
class TRulerBar : public QWidget {
    Q_OBJECT
public:
    enum Marker { FirstInd, LeftInd, RightInd, NoMarker };

    static constexpr int GutterWid = 6;
    static constexpr int MarkerWidth = 10;
    // The editor's default tab stops (half an inch at 96 pixels per inch).
    static constexpr int TabWidth = 48;

    explicit TRulerBar(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Where a marker's left edge stands, in pixels from the ruler's left.
    int markerLeft(Marker m) const { return m_left[m]; }
    // Moves the markers to a paragraph's indents (points; left counts from
    // the first indent, as the paragraph keeps it).
    void setIndents(int firstIndent, int leftIndent, int rightIndent);

    // The geometry, all products truncated to whole pixels or points.
    static int FirstMarkerLeft(int firstIndent);
    static int LeftMarkerLeft(int firstIndent, int leftIndent);
    static int RightMarkerLeft(int rulerWidth, int rightIndent);
    static int FirstIndentAt(int markerLeft);
    static int LeftIndentAt(int markerLeft, int firstIndent);
    static int RightIndentAt(int rulerWidth, int markerLeft);

signals:
    // A marker was dropped; its left edge is markerLeft(marker).
    void markerReleased(TRulerBar::Marker marker);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect markerRect(Marker m) const;
    void placeMarkers();

    QString m_caption;
    int m_first = 0, m_leftIndent = 0, m_right = 0;
    int m_left[3] = {2, 2, 0};
    Marker m_drag = NoMarker;
};
