#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

class TGroupTitleBar;

// Collapsible group of an explorer bar: a title bar on top and TExplorerGroupLabel children
// below it. Collapsed, it is as high as its title bar.
class TExplorerGroup : public QWidget {
    Q_OBJECT
public:
    explicit TExplorerGroup(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& value);

    bool expanded() const { return m_expanded; }
    // Collapsing keeps the current height as the height to return to.
    void setExpanded(bool value);

    int expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(int value) { m_expandedHeight = value; }

    // While expanded, the height follows the labels.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool value);

    bool special() const { return m_special; }
    void setSpecial(bool value);

    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& value);
    QList<QPixmap> images() const { return m_images; }
    void setImages(const QList<QPixmap>& images);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int value);

    // Kept with the group; the title bar's click does not consult it.
    bool allowMinMax() const { return m_allowMinMax; }
    void setAllowMinMax(bool value) { m_allowMinMax = value; }

    QColor color() const { return m_color; }
    void setColor(const QColor& value);

    TGroupTitleBar* titleBar() const { return m_titleBar; }

    // Places the labels below the title bar.
    void arrangeLabels();
    void requestArrange();

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrangeBar();
    void applyImage();

    TGroupTitleBar* m_titleBar = nullptr;
    bool m_expanded = true;
    int m_expandedHeight = 80;
    bool m_autoSize = true;
    bool m_special = false;
    QPixmap m_glyph;
    QList<QPixmap> m_images;
    int m_imageIndex = -1;
    bool m_allowMinMax = true;
    QColor m_color;
    bool m_arranging = false;
};
