#include "platform/io/Rtf.h"

#include <QTextDocument>

// Interim implementation: plain text only, until the RTF reader lands.
bool isRtfText(const QString& text) {
    return text.startsWith(QStringLiteral("{\\rtf"));
}

void rtfToDocument(const QString& text, QTextDocument* doc) {
    doc->setPlainText(text);
}

QString documentToRtf(const QTextDocument& doc) {
    return doc.toPlainText();
}

QString rtfToPlainText(const QString& text) {
    return text;
}
