#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "platform/ui/TExplorerGroupLabel.h"

// Side bar of collapsible TExplorerGroup children, stacked from the top with margins.
// At most one label of the bar is selected.
class TExplorerBar : public QWidget {
    Q_OBJECT
public:
    explicit TExplorerBar(QWidget* parent = nullptr);

    int panelBorderWidth() const { return m_borderWidth; }
    void setPanelBorderWidth(int value);
    int panelGapHeight() const { return m_gapHeight; }
    void setPanelGapHeight(int value);

    // Background colour of the plain look.
    QColor color() const { return m_color; }
    void setColor(const QColor& value);

    TExplorerGroupLabel* selectedLabel() const { return m_selectedLabel; }
    // Called by a label that became selected: unselects the previous one and reports the change.
    void labelSelected(TExplorerGroupLabel* label);

    // Places the visible groups; untitled groups get "Explorer Panel " and their position in
    // the owner's component list.
    void arrangeGroups();
    // Places the groups once control returns to the event loop (coalesced).
    void requestArrange();

    QSize sizeHint() const override;

signals:
    void changeLabel(TExplorerGroupLabel* newLabel);

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_borderWidth = 5;
    int m_gapHeight = 5;
    QColor m_color;
    bool m_arranging = false;
    QPointer<TExplorerGroupLabel> m_selectedLabel;
};
