/*
 * Lays out one question from left to right: its number, its read-only text and a box of three
 * choices.
 */
#include "worksheets/questions/TReviewQuestion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "platform/db/Dataset.h"

TReviewQuestion::TReviewQuestion(QWidget* owner) : TDBQuestion(owner) {
    ExpandedHeight = 55;
}

void TReviewQuestion::BuildControls() {
    ExpandPanel();
    const QString n = objectName();
    NumberLabel = new QLabel(NumberText + QStringLiteral(")"), this);
    NumberLabel->setObjectName(n + QStringLiteral("_NumberLabel"));
    NumberLabel->move(3, 3);
    Question = new QPlainTextEdit(this);
    Question->setObjectName(n + QStringLiteral("_Question"));
    Question->setFrameShape(QFrame::NoFrame);
    Question->setReadOnly(true);
    // The height is read once, so a later resize does not reach the box; a panel 55 high gives 49.
    Question->setGeometry(25, 3, 240, height() - 6);
    // Without a dataset or a QUESTION column the text stays blank.
    if (Dataset* q = questions())
        if (q->findField(QStringLiteral("QUESTION")))
            Question->setPlainText(q->value(QStringLiteral("QUESTION")).toString());
    Answer = new QGroupBox(this);
    Answer->setObjectName(n + QStringLiteral("_Answer"));
    // QRect's right() is 25 + 240 - 1 = 264, so the box starts at 274.
    Answer->setGeometry(Question->geometry().right() + 10, 3, 150, height() - 6);
    auto* row = new QHBoxLayout(Answer);
    // Sharing one parent makes the buttons mutually exclusive.
    for (const char* item : {"Yes", "No", "N/A"})
        row->addWidget(new QRadioButton(QLatin1String(item), Answer));
}
