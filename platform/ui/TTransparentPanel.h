#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "platform/ui/ClickTracker.h"
#include "platform/ui/ThemePainting.h"

// Panel with a two-colour gradient and a caption through which a share of the parent's picture
// shows.
class TTransparentPanel : public QWidget {
    Q_OBJECT
public:
    explicit TTransparentPanel(QWidget* parent = nullptr);

    // Share in per cent of the parent's picture mixed into the panel (0 = the panel alone),
    // kept within 0..100. Repaints at once.
    int opacity() const { return m_opacity; }
    void setOpacity(int value);

    // Gradient start colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    QColor gradientColor() const { return m_gradientColor; }
    void setGradientColor(const QColor& value);
    TFillDirection gradientDirection() const { return m_direction; }
    void setGradientDirection(TFillDirection value);

    QString caption() const { return m_caption; }
    void setCaption(const QString& value);
    // Both 0 centres the caption.
    int captionLeft() const { return m_captionLeft; }
    void setCaptionLeft(int value);
    int captionTop() const { return m_captionTop; }
    void setCaptionTop(int value);

    // The panel's own picture before mixing: colour, gradient and caption.
    QImage content() const;
    // The finished picture: content mixed with the parent's picture behind the panel.
    QImage composed();

    // content + (background - content) * opacity / 100 for every colour channel.
    static QImage mix(const QImage& content, const QImage& background, int opacity);

signals:
    void clicked();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void captureBackground();

    int m_opacity = 45;
    QColor m_color;
    QColor m_gradientColor;
    TFillDirection m_direction = fdLeftToRight;
    QString m_caption;
    int m_captionLeft = 0;
    int m_captionTop = 0;
    QImage m_background;
    bool m_captureNeeded = true;
    ClickTracker m_click;
};
