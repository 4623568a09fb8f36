#include "platform/ui/TThemedPanel.h"

#include <QChildEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/ui/TThemedButton.h"
#include "platform/ui/ThemePainting.h"

namespace {
constexpr int kGap = 3;
}

TThemedPanel::TThemedPanel(QWidget* parent) : QWidget(parent) {}

void TThemedPanel::setButtonAlignment(TButtonAlignment value) {
    m_alignment = value;
    update();
}

void TThemedPanel::setAutoWidth(bool value) {
    m_autoWidth = value;
    update();
}

void TThemedPanel::setThemed(bool value) {
    m_themed = value;
    update();
}

void TThemedPanel::setSelected(TThemedButton* button) {
    m_selected = button;
}

QList<TThemedButton*> TThemedPanel::buttons() const {
    QList<TThemedButton*> result;
    for (QObject* child : children())
        if (auto* button = qobject_cast<TThemedButton*>(child))
            result.append(button);
    return result;
}

int TThemedPanel::buttonCount() const {
    return buttons().size();
}

TThemedButton* TThemedPanel::getButton(int index) const {
    const QList<TThemedButton*> list = buttons();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

TThemedButton* TThemedPanel::addButton(const QString& caption, const QList<QPixmap>& images,
                                       std::function<void()> onClick, int imageIndex) {
    auto* button = new TThemedButton(this);
    button->setObjectName(objectName() + QLatin1String("Button") +
                          QString::number(buttonCount() + 1));
    button->setCaption(caption);
    button->setImages(images);
    button->setImageIndex(imageIndex);
    if (onClick)
        connect(button, &TThemedButton::clicked, button, std::move(onClick));
    button->setMember(true);
    button->show();
    arrangeButtons();
    return button;
}

void TThemedPanel::clearButtons() {
    const QList<TThemedButton*> list = buttons();
    for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
}

void TThemedPanel::arrangeButtons() {
    if (m_arranging)
        return;
    QScopedValueRollback<bool> guard(m_arranging, true);
    const QList<TThemedButton*> list = buttons();
    if (m_alignment == baHorizontal) {
        const int count = list.size();
        const int autoWidth = count > 0 ? (width() - count * kGap - kGap) / count : width() - 6;
        int x = kGap;
        for (TThemedButton* button : list) {
            if (button->isHidden())
                continue;
            const int w = m_autoWidth ? autoWidth : button->width();
            button->setGeometry(x, kGap, qMax(0, w), qMax(0, height() - 6));
            x += button->width() + kGap;
        }
    } else {
        int y = kGap;
        for (TThemedButton* button : list) {
            if (button->isHidden())
                continue;
            button->setGeometry(kGap, y, qMax(0, width() - 7), button->height());
            y += button->height() + kGap;
        }
    }
}

void TThemedPanel::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() || event->removed())
        arrangeButtons();
}

void TThemedPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void TThemedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    if (m_themed && ThemePainting::usesVisualStyle(this)) {
        // A quiet raised surface: the style's button panel in its disabled state.
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r;
        option.state = QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        return;
    }
    const QPalette& pal = palette();
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), pal.color(QPalette::Dark));
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), pal.color(QPalette::Dark));
    painter.setPen(Qt::white);
    painter.drawRect(r.adjusted(0, 0, -2, -2));
    painter.fillRect(r.adjusted(1, 1, -2, -2), pal.color(QPalette::Midlight));
}
