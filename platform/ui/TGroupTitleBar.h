#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "platform/ui/ClickTracker.h"

// Title bar of an explorer group: title, optional glyph and the collapse/expand button.
// A click toggles the group.
class TGroupTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TGroupTitleBar(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& value);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);
    bool special() const { return m_special; }
    void setSpecial(bool value);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    bool isHot() const { return m_hot; }

    // The title colour for the current state.
    QColor textColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();

    QString m_caption;
    bool m_expanded = true;
    bool m_special = false;
    bool m_hot = false;
    ClickTracker m_click;
    QPixmap m_glyph;
    QColor m_color;
};
