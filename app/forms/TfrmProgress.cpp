#include "app/forms/TfrmProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCursor(Qt::WaitCursor);
    QFont f = font();
    f.setBold(true);
    setFont(f);

    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setMinimumHeight(QFontMetrics(f).height() * 2);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_lblMin = new QLabel(this);
    m_lblMin->setObjectName(QStringLiteral("lblMin"));
    m_lblMax = new QLabel(this);
    m_lblMax->setObjectName(QStringLiteral("lblMax"));
    m_lblCurrent = new QLabel(this);
    m_lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    for (QLabel* l : {m_lblMin, m_lblMax, m_lblCurrent}) l->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblMessage);
    layout->addWidget(m_bar);
    setFixedSize(420, 110);
}

void TfrmProgress::Start(int max, const QString& caption, const QString& message) {
    setWindowTitle(caption);
    m_lblMessage->setText(message);
    m_bar->setRange(0, qMax(max, 0));
    m_bar->setValue(0);
    m_lblMax->setText(QString::number(m_bar->maximum()));
    showPosition();
    CenterInWorkArea(this);
    show();
    QApplication::processEvents();
    m_painted.start();
}

void TfrmProgress::StepIt() {
    // The bar stops at its maximum rather than ignoring the step.
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
    showPosition();
    QApplication::processEvents();
}

void TfrmProgress::StepWithMessage(const QString& text) {
    m_lblMessage->setText(text);
    StepIt();
}

void TfrmProgress::SetMessage(const QString& text) {
    m_lblMessage->setText(text);
    paintNowOrSoon(m_lblMessage);
}

void TfrmProgress::paintNowOrSoon(QWidget* what) {
    // The window shows each step at once while steps are far apart; short
    // steps (the parts of a review opening) would spend more time painting
    // it than working, so it is painted at most ten times a second between
    // them, and otherwise at the next pass of the event loop.
    constexpr qint64 kPaintEveryMs = 100;
    if (m_painted.isValid() && m_painted.elapsed() < kPaintEveryMs) {
        what->update();
        return;
    }
    what->repaint();
    m_painted.start();
}

void TfrmProgress::SetMax(int n) {
    m_bar->setMaximum(qMax(n, 0));
    m_lblMax->setText(QString::number(m_bar->maximum()));
}

int TfrmProgress::GetPosition() const {
    return m_bar->value();
}

void TfrmProgress::SetPosition(int n) {
    m_bar->setValue(qBound(m_bar->minimum(), n, m_bar->maximum()));
    showPosition();
    paintNowOrSoon(this);
}

void TfrmProgress::showPosition() {
    m_lblCurrent->setText(QString::number(m_bar->value()));
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Only its owner closes it; the user's close request is refused.
    // (QDialog's own handling would go through reject(), which does nothing here.)
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
