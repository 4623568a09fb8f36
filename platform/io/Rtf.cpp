#include "platform/io/Rtf.h"

#include <QTextDocument>

#include "platform/io/RtfReader.h"
#include "platform/io/RtfWriter.h"

bool isRtfText(const QString& text) {
    return text.startsWith(QStringLiteral("{\\rtf"));
}

void rtfToDocument(const QString& text, QTextDocument* doc) {
    if (!isRtfText(text)) {
        doc->setPlainText(text);
        return;
    }
    RtfReader(text).toDocument(doc);
}

QString documentToRtf(const QTextDocument& doc) {
    return RtfWriter(doc).write();
}

QString rtfToPlainText(const QString& text) {
    if (!isRtfText(text))
        return text;
    return RtfReader(text).toPlainText();
}
