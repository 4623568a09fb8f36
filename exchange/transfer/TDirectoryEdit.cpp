#include "exchange/transfer/TDirectoryEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TDirectoryEdit::TDirectoryEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_browse(new QToolButton(this)) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(m_edit);
    lay->addWidget(m_browse);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Browse"));
    setFocusProxy(m_edit);
    connect(m_browse, &QToolButton::clicked, this, &TDirectoryEdit::browse);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit folderChosen(text()); });
    m_edit->installEventFilter(this);
}

bool TDirectoryEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && m_enterOnlyChooses && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            emit folderChosen(text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TDirectoryEdit::text() const {
    return m_edit->text().trimmed();
}

void TDirectoryEdit::setText(const QString& folder) {
    m_edit->setText(folder);
}

void TDirectoryEdit::browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), text());
    if (folder.isEmpty())
        return;
    setText(folder);
    emit folderChosen(folder);
}
