#include "platform/ui/DbMemo.h"

DbMemo::DbMemo(QWidget* parent) : DbControl<QPlainTextEdit>(parent, false) {
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::valueChanged);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    link()->setReadOnlyApplier([this](bool ro) { QPlainTextEdit::setReadOnly(ro); });
}
