#include "platform/ui/DbRichMemo.h"

#include "platform/io/Rtf.h"

DbRichMemo::DbRichMemo(QWidget* parent) : DbControl<QTextEdit>(parent, false) {
    setAcceptRichText(true);
    connect(this, &QTextEdit::textChanged, this, &DbRichMemo::valueChanged);
    link()->setReadOnlyApplier([this](bool ro) { QTextEdit::setReadOnly(ro); });
}

QString DbRichMemo::value() const {
    if (m_plain)
        return toPlainText();
    return documentToRtf(*document());
}

void DbRichMemo::setValue(const QString& v) {
    rtfToDocument(v, document());
}
