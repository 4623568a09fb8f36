#include "platform/ui/DbMemo.h"

DbMemo::DbMemo(QWidget* parent) : DbControl<QPlainTextEdit>(parent, false) {
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::valueChanged);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control, as from every other field; a memo
    // that kept it would hold a keyboard user for good.
    setTabChangesFocus(true);
    link()->setReadOnlyApplier([this](bool ro) { QPlainTextEdit::setReadOnly(ro); });
}
