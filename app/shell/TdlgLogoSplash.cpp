/*
 * Builds a frameless window with a picture above a caption and lays both out by hand whenever it
 * is shown. The constructor creates the two labels; the picture is read from the program folder in
 * the show event, which then sizes, fills and centres the window.
 */
#include "app/shell/TdlgLogoSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "app/data/RavloGlobals.h"
#include "platform/io/ProgramFolder.h"

TdlgLogoSplash* dlgLogoSplash = nullptr;

TdlgLogoSplash::TdlgLogoSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("dlgLogoSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(QStringLiteral("TdlgLogoSplash { background: white; }"));
    setAttribute(Qt::WA_StyledBackground);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label = new QLabel(QStringLiteral("Public Version"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setStyleSheet(QStringLiteral("color: navy; font-size: 24px;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setVisible(PublicEdition());
    resize(480, 360);
}

void TdlgLogoSplash::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const QString logo = ProgramFolder::file(QStringLiteral("Ravlo6Logo.jpg"));
    if (QFileInfo::exists(logo)) {
        const QPixmap pix(logo);
        if (!pix.isNull()) {
            m_picture->setPixmap(pix);
            // The window widens for a wide picture but does not shrink for a narrow one: from 480
            // pixels, a picture 600 wide gives 600 and one 300 wide leaves 480.
            resize(std::max(width(), pix.width()), 360);
        }
    }
    m_picture->setGeometry(0, 0, width(), height() - 40);
    m_label->setGeometry(0, height() - 40, width(), 36);
    centreOnScreen();
    // Paints the window now; start-up work that does not return to the event loop would otherwise
    // leave it blank.
    QApplication::processEvents();
}

void TdlgLogoSplash::centreOnScreen() {
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.center() - rect().center());
    }
}
