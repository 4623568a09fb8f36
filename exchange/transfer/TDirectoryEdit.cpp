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
    // A folder typed and left is the one the window works on from then on,
    // as if confirmed with Enter.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (text() != m_chosen)
            choose();
    });
    m_edit->installEventFilter(this);
}

bool TDirectoryEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Enter confirms the folder; the window's default button (OK)
            // waits for the user's choice in the list it fills.
            choose();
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
    m_chosen = text();
}

void TDirectoryEdit::choose() {
    m_chosen = text();
    emit folderChosen(m_chosen);
}

void TDirectoryEdit::browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), text());
    if (folder.isEmpty())
        return;
    setText(folder);
    emit folderChosen(folder);
}
