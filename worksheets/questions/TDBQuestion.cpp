/*
 * Supplies what question panels share: access to their two datasets, the refresh order of clear,
 * position and load, and a change of height that makes the container stack its panels again; the
 * answer handling itself comes from descendants.
 */
#include "worksheets/questions/TDBQuestion.h"

#include <QPainter>

#include "platform/db/DataSource.h"
#include "worksheets/questions/TDBQuestions.h"

TDBQuestion::TDBQuestion(QWidget* owner) : QFrame(owner) {
    m_container = qobject_cast<TDBQuestions*>(owner);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    resize(width(), 25);
}

TDBQuestion::~TDBQuestion() = default;

Dataset* TDBQuestion::answers() const {
    return Datasource ? Datasource->dataset() : nullptr;
}
Dataset* TDBQuestion::questions() const {
    return QuestionDatasource ? QuestionDatasource->dataset() : nullptr;
}

void TDBQuestion::RefreshAnswer() {
    ClearAnswer();
    PositionAnswer();
    LoadAnswer();
}

void TDBQuestion::ExpandPanel() {
    setPanelHeight(ExpandedHeight);
}
void TDBQuestion::CollapsePanel() {
    setPanelHeight(CollapsedHeight);
}

void TDBQuestion::setPanelHeight(int h) {
    if (height() == h)
        return;
    // The new size must be in place before PlacePanels runs, because it stacks the panels by their
    // current height().
    resize(width(), h);
    if (m_container)
        m_container->PlacePanels();
}

void TDBQuestion::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 128, 0));
    p.drawLine(0, height() - 1, width(), height() - 1);
}
