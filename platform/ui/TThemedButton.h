#pragma once

#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/ui/ClickTracker.h"

class QAction;
class TThemedPanel;

// Where a button's glyph sits relative to its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Flat check button with hot tracking, a glyph and a caption. Inside a TThemedPanel a member
// button asks the panel's owner before it toggles and keeps its group exclusive.
class TThemedButton : public QWidget {
    Q_OBJECT
public:
    explicit TThemedButton(QWidget* parent = nullptr);
    ~TThemedButton() override;

    bool checked() const { return m_checked; }
    // Unchecks the other checked buttons of the same owner and group index (member buttons on a
    // panel only), then sets the state and makes this button the panel's selected one.
    void setChecked(bool value);

    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int value) { m_groupIndex = value; }

    TButtonLayout buttonLayout() const { return m_layout; }
    void setButtonLayout(TButtonLayout value);

    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& value);

    QString caption() const { return m_caption; }
    void setCaption(const QString& value);

    // Copies the action's text, tool tip and trigger once.
    QAction* action() const { return m_action; }
    void setAction(QAction* action);

    QList<QPixmap> images() const { return m_images; }
    void setImages(const QList<QPixmap>& images);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int value);

    int index() const { return m_index; }
    void setIndex(int value) { m_index = value; }

    bool themed() const { return m_themed; }
    void setThemed(bool value);

    // A member takes part in its panel's selection: the change veto and group exclusivity.
    // Buttons a form places on a panel are made members by the form; TThemedPanel::addButton
    // makes its buttons members.
    bool isMember() const { return m_member; }
    void setMember(bool value) { m_member = value; }

    bool isHot() const { return m_hot; }

    // The picture that is drawn: the image list's entry when an index is set, else the glyph.
    QPixmap effectiveGlyph() const;

    // The click as the mouse performs it: veto, toggle, then clicked().
    void click();

    QSize sizeHint() const override;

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
    TThemedPanel* panel() const;
    void paintPlain(QPainter& painter);
    void paintContent(QPainter& painter, const QRect& content);

    bool m_checked = false;
    int m_groupIndex = 0;
    TButtonLayout m_layout = blGlyphTop;
    QPixmap m_glyph;
    QPixmap m_imageGlyph;
    QString m_caption;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_actionConnection;
    QList<QPixmap> m_images;
    int m_imageIndex = -1;
    int m_index = 0;
    bool m_themed = true;
    bool m_member = false;
    bool m_hot = false;
    ClickTracker m_click;
};
