#include "platform/ui/DbRichMemo.h"

#include "platform/io/Rtf.h"

DbRichMemo::DbRichMemo(QWidget* parent) : DbControl<QTextEdit>(parent, false) {
    setAcceptRichText(true);
    // Tab goes on to the next control, as from every other field: an editor
    // that kept it would hold a keyboard user for good.
    setTabChangesFocus(true);
    connect(this, &QTextEdit::textChanged, this, &DbRichMemo::valueChanged);
    link()->setReadOnlyApplier([this](bool ro) {
        QTextEdit::setReadOnly(ro);
        // A read-only memo keeps its caret for the keyboard: the focus shows
        // in it, and its text can be selected and copied without a mouse.
        if (ro)
            setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    });
}

QString DbRichMemo::value() const {
    if (m_plain) {
        // Stored plain text keeps the line ends other installations expect.
        QString text = toPlainText();
        text.replace('\n', QStringLiteral("\r\n"));
        return text;
    }
    return documentToRtf(*document());
}

void DbRichMemo::setValue(const QString& v) {
    if (m_plain) {
        // A plain-text memo shows the text of an RTF value, never its codes.
        QString text = rtfToPlainText(v);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        setPlainText(text);
        return;
    }
    rtfToDocument(v, document());
}
