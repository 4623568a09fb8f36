#include "platform/ui/DbMemo.h"

DbMemo::DbMemo(QWidget* parent) : DbControl<QPlainTextEdit>(parent, false) {
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::valueChanged);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control, as from every other field; a memo
    // that kept it would hold a keyboard user for good.
    setTabChangesFocus(true);
    link()->setReadOnlyApplier([this](bool ro) {
        QPlainTextEdit::setReadOnly(ro);
        // A read-only memo keeps its caret for the keyboard: the focus shows
        // in it, and its text can be selected and copied without a mouse.
        if (ro)
            setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    });
}
