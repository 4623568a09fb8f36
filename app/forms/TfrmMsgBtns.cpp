/*
 * Builds and runs a modal message box sized to its text and buttons, and gives the answer as a
 * button index. ShowButtonsDialog makes the window, has Build lay it out once and enters the modal
 * loop. The loop ends in ButtonClick, which stores the pressed button's index, or in reject, which
 * stores the index Build got from CloseResult. Both write m_tag before the dialog closes, so it
 * can be read once exec returns.
 */
#include "app/forms/TfrmMsgBtns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "app/data/RavloHelpers.h"

namespace {

constexpr int kIconSize = 50;
constexpr int kButtonHeight = 25;

// A doubled ampersand is a literal one, so it is parked as \x01 while the single shortcut marks
// are removed: "&Save && E&xit" becomes "Save & Exit".
QString plainCaption(QString caption) {
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

QPixmap iconPixmap(MsgIcon icon) {
    QStyle::StandardPixmap sp;
    switch (icon) {
        case MsgIcon::Error:
            sp = QStyle::SP_MessageBoxCritical;
            break;
        case MsgIcon::Warning:
            sp = QStyle::SP_MessageBoxWarning;
            break;
        case MsgIcon::Question:
            sp = QStyle::SP_MessageBoxQuestion;
            break;
        case MsgIcon::Information:
            sp = QStyle::SP_MessageBoxInformation;
            break;
        default:
            return {};
    }
    return QApplication::style()->standardIcon(sp).pixmap(kIconSize, kIconSize);
}

}  // namespace

TfrmMsgBtns::TfrmMsgBtns(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMsgBtns"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);
    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMessage->setAttribute(Qt::WA_TranslucentBackground);
}

int TfrmMsgBtns::CloseResult(const QStringList& buttonCaptions) {
    // The wanted words form the outer loop, so Cancel beats No wherever they stand: {"&No",
    // "Cancel"} gives 1.
    for (const char* wanted : {"Cancel", "No"})
        for (int i = 0; i < buttonCaptions.size(); ++i)
            if (plainCaption(buttonCaptions[i])
                    .trimmed()
                    .compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                return i;
    return buttonCaptions.size() == 1 ? 0 : -1;
}

void TfrmMsgBtns::Build(const QString& message, const QString& caption, int buttonsPerRow,
                        MsgIcon icon, const QStringList& buttonCaptions) {
    const int count = int(buttonCaptions.size());
    // Zero, a negative number or more than there are buttons means one single row: 5 with three
    // buttons becomes 3.
    if (buttonsPerRow <= 0 || buttonsPerRow > count)
        buttonsPerRow = qMax(count, 1);
    setWindowTitle(caption);
    m_closeResult = CloseResult(buttonCaptions);

    int left = 2;
    const QPixmap pm = iconPixmap(icon);
    if (icon != MsgIcon::None) {
        // An icon that cannot be loaded keeps its place in the layout.
        m_iconImage = new QLabel(this);
        m_iconImage->setObjectName(QStringLiteral("IconImage"));
        m_iconImage->setScaledContents(true);
        m_iconImage->setPixmap(pm);
        m_iconImage->setGeometry(2, 10, kIconSize, kIconSize);
        left = 2 + 2 + kIconSize;
    }

    const QFontMetrics fm(font());
    const QStringList lines = message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    int textWidth = 50;
    int textHeight = 0;
    for (const QString& line : lines) {
        textWidth = qMax(textWidth, left + fm.horizontalAdvance(line));
        textHeight += fm.height() + 1;
    }
    m_lblMessage->setText(lines.join(QLatin1Char('\n')));
    int width = left + textWidth + 10;

    int buttonWidth = 90;
    for (const QString& c : buttonCaptions)
        buttonWidth = qMax(buttonWidth, fm.horizontalAdvance(plainCaption(c)));
    buttonWidth += 10;
    // The button centres split the width into buttonsPerRow + 1 equal parts, and each part must
    // hold a button and a gap of 20. Three buttons 100 wide need 480 and are centred at 120, 240
    // and 360.
    width = qMax(width, (buttonWidth + 20) * (buttonsPerRow + 1));
    m_lblMessage->setGeometry(left, 10, width - left, textHeight);

    int bottom = 10 + textHeight;
    for (int i = 0; i < count; ++i) {
        auto* b = new QPushButton(buttonCaptions[i], this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->setProperty("tag", i);
        // Buttons fill row by row: with two per row, button 3 lands in column 1 of row 1.
        const int column = i % buttonsPerRow;
        const int row = i / buttonsPerRow;
        const int centre = (width / (buttonsPerRow + 1)) * (column + 1);
        const int top = textHeight + 30 + row * (kButtonHeight + 10);
        b->setGeometry(centre - buttonWidth / 2, top, buttonWidth, kButtonHeight);
        bottom = qMax(bottom, top + kButtonHeight);
        connect(b, &QPushButton::clicked, this, &TfrmMsgBtns::ButtonClick);
        m_buttons << b;
    }
    // A short message without buttons may end above the icon's lower edge at 60.
    if (icon != MsgIcon::None)
        bottom = qMax(bottom, 10 + kIconSize);
    setFixedSize(width, bottom + 10);
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setDefault(true);
        m_buttons.first()->setFocus();
    }

    CenterInWorkArea(this);
}

void TfrmMsgBtns::ButtonClick() {
    // sender() is set only while a button's signal is being handled, so this must not be called
    // directly.
    m_tag = sender()->property("tag").toInt();
    accept();
}

// Esc and the window's close button both end here, and the tag must be set before the base class
// ends the loop.
void TfrmMsgBtns::reject() {
    m_tag = m_closeResult;
    QDialog::reject();
}

int ShowButtonsDialog(QWidget* /*owner*/, const QString& message, const QString& caption,
                      int buttonsPerRow, MsgIcon icon, const QStringList& buttonCaptions,
                      int /*reserved*/) {
    TfrmMsgBtns dlg;
    dlg.Build(message, caption, buttonsPerRow, icon, buttonCaptions);
    dlg.raise();
    dlg.exec();
    return dlg.tag();
}
