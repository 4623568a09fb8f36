#include "platform/ui/DbEdit.h"

DbEdit::DbEdit(QWidget* parent) : DbControl<QLineEdit>(parent, false) {
    connect(this, &QLineEdit::textEdited, this, &DbEdit::valueChanged);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (!m_upperCase || typed == typed.toUpper())
            return;
        const int at = cursorPosition();
        setText(typed.toUpper());
        setCursorPosition(at);
    });
    link()->setReadOnlyApplier([this](bool ro) { QLineEdit::setReadOnly(ro); });
}

void DbEdit::setValue(const QString& v) {
    const Field* f = field();
    setMaxLength(f && f->type() == ColumnType::Text && f->size() > 0 && !f->onGetText ? f->size()
                                                                                      : 32767);
    setText(v);
    setCursorPosition(0);
}
