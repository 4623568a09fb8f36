/*
 * Shows how far a script run has got and notes a request to stop it. The running code calls
 * setStep after its statements and asks cancelled() in between; Cancel only sets a flag and leaves
 * the window open. Events have to be processed during the run, or the click is not noticed.
 */
#include "app/dialogs/TdlgProgress.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TdlgProgress::TdlgProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgProgress"));
    setWindowTitle(QStringLiteral("Run Script"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* group = new QGroupBox(QStringLiteral("Progress "), this);
    auto* label = new QLabel(QStringLiteral("Statements Processed:"), group);
    m_counter = new QLabel(QStringLiteral("0"), group);
    m_counter->setObjectName(QStringLiteral("lblCounter"));
    m_counter->setStyleSheet(QStringLiteral("color: maroon;"));
    m_gauge = new QProgressBar(group);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    // A navy bar; the style writes the percentage white where it stands on
    // the bar and black beside it (a style sheet would write it black on
    // navy).
    QPalette bar = m_gauge->palette();
    bar.setColor(QPalette::Highlight, QColor(0, 0, 128));
    bar.setColor(QPalette::HighlightedText, Qt::white);
    m_gauge->setPalette(bar);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_counter, 1);
    auto* g = new QVBoxLayout(group);
    g->addLayout(row);
    g->addWidget(m_gauge);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addWidget(cancel, 0, Qt::AlignHCenter);
    resize(320, 140);
}

// Clears the flag left by an earlier run, so one instance can be shown again.
void TdlgProgress::showEvent(QShowEvent* e) {
    m_cancelled = false;
    QDialog::showEvent(e);
}

// The percentage is rounded down: 3 of 7 gives 300 / 7 = 42. A total of 0 sets the gauge to 0 and
// avoids the division.
void TdlgProgress::setStep(int number, int total) {
    m_counter->setText(QStringLiteral("%1 of %2").arg(number).arg(total));
    m_gauge->setValue(total > 0 ? int(number * 100 / total) : 0);
}
