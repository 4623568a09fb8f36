#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/ui/ClickTracker.h"

class QAction;

// Link-like label of an explorer group: a click selects it (bold) and activates its tab page
// or runs its action.
class TExplorerGroupLabel : public QWidget {
    Q_OBJECT
public:
    explicit TExplorerGroupLabel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& value);

    // A 16 x 16 picture left of the text.
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& value);

    bool selected() const { return m_selected; }
    // Does nothing when setAsSelected() is false; selecting unselects the bar's previous label.
    void setSelected(bool value);

    bool setAsSelected() const { return m_setAsSelected; }
    void setSetAsSelected(bool value) { m_setAsSelected = value; }

    bool forceIndent() const { return m_forceIndent; }
    void setForceIndent(bool value);

    // Page of a QTabWidget made current by a click.
    QWidget* tabSheet() const { return m_tabSheet; }
    void setTabSheet(QWidget* page) { m_tabSheet = page; }

    // Run by a click when there is no tab page. Copies the action's text, and its tool tip
    // followed by the shortcut in brackets.
    QAction* action() const { return m_action; }
    void setAction(QAction* action);

    // Kept with the label; the text is drawn in fontColor().
    QColor captionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor& value) { m_captionColor = value; }

    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& value);
    bool isUnderlined() const { return m_underlined; }

    // The width the caption shows whole in, bold (as when selected), glyph
    // and indent included.
    int neededWidth() const;

    // The click as the mouse performs it on an enabled label.
    void click();

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QPixmap m_glyph;
    bool m_selected = false;
    bool m_setAsSelected = true;
    bool m_forceIndent = false;
    QPointer<QWidget> m_tabSheet;
    QPointer<QAction> m_action;
    QColor m_captionColor = Qt::black;
    QColor m_fontColor;
    bool m_underlined = false;
    ClickTracker m_click;
};
