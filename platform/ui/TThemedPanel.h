#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class TThemedButton;
class TThemedPanel;

enum TButtonAlignment { baVertical, baHorizontal };

// Asked before a member button of the panel toggles; clearing AAllowChange cancels the toggle.
using TOnChangeButtonEvent =
    std::function<void(TThemedPanel* AThemedPanel, TThemedButton* AOldSelected,
                       TThemedButton* ASelected, bool& AAllowChange)>;

// Button bar: lines up its TThemedButton children vertically or horizontally, 3 pixels apart,
// and remembers the selected button.
class TThemedPanel : public QWidget {
    Q_OBJECT
public:
    explicit TThemedPanel(QWidget* parent = nullptr);

    TButtonAlignment buttonAlignment() const { return m_alignment; }
    // Only repaints; the buttons move at the next resize or change of children.
    void setButtonAlignment(TButtonAlignment value);

    bool autoWidth() const { return m_autoWidth; }
    void setAutoWidth(bool value);

    bool themed() const { return m_themed; }
    void setThemed(bool value);

    const TOnChangeButtonEvent& onChange() const { return m_onChange; }
    void setOnChange(TOnChangeButtonEvent handler) { m_onChange = std::move(handler); }

    // The last button whose checked state was set, whatever the new state; none at first.
    TThemedButton* selected() const { return m_selected; }
    void setSelected(TThemedButton* button);

    // A new member button named after the panel: name + "Button" + (buttons incl. this one + 1).
    TThemedButton* addButton(const QString& caption, const QList<QPixmap>& images,
                             std::function<void()> onClick, int imageIndex);
    int buttonCount() const;
    // Frees the buttons, last first.
    void clearButtons();
    // The button at index, none when the index is out of range.
    TThemedButton* getButton(int index) const;
    // Lays the buttons out again (visible ones only; hidden ones keep their place in the list).
    void arrangeButtons();

protected:
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TThemedButton*> buttons() const;

    TButtonAlignment m_alignment = baVertical;
    bool m_autoWidth = false;
    bool m_themed = true;
    bool m_arranging = false;
    TOnChangeButtonEvent m_onChange;
    QPointer<TThemedButton> m_selected;
};
