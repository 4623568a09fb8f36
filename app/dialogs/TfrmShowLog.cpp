/*
 * Builds a read-only text dialog and fills it from a list of lines; the constructor makes the memo
 * that setLog writes to, so setLog works before or after the dialog is shown.
 */
#include "app/dialogs/TfrmShowLog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmShowLog::TfrmShowLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShowLog"));
    setWindowTitle(QStringLiteral("Execution Log"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memLog"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    m_memo->setFont(mono);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_memo);
    v->addWidget(close, 0, Qt::AlignRight);
    resize(600, 400);
}

void TfrmShowLog::setLog(const QStringList& lines) {
    // Replaces the whole text, so a second call does not append; an empty list clears the view.
    m_memo->setPlainText(lines.join('\n'));
}
