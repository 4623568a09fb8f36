#pragma once

#include <QToolBar>

// A tool bar of a list window. It keeps whether its buttons show their
// captions and on which side of the image, also while captions are hidden,
// so the choice survives in the layout. Without captions every button is
// 28 by 27 pixels.
class TBrowseToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TBrowseToolBar(const QString& name, QWidget* parent = nullptr);

    bool ShowCaptions() const { return m_showCaptions; }
    // Captions to the right of the images ("List"); below them otherwise.
    bool List() const { return m_list; }
    void setShowCaptions(bool on);
    void setList(bool on);
    // Applies the caption settings to every button (also to buttons added later).
    void applyStyle();

private:
    bool m_showCaptions = true;
    bool m_list = false;
};
