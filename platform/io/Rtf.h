#pragma once

#include <QString>

class QTextDocument;

// Rich text as notes store it: RTF when the text starts with "{\rtf", plain
// text otherwise.
bool isRtfText(const QString& text);

// Fills doc from RTF (or plain text). Malformed RTF never fails: what can be
// read is kept.
void rtfToDocument(const QString& text, QTextDocument* doc);

// The document as RTF that other installations and word processors read.
QString documentToRtf(const QTextDocument& doc);

// The text without formatting (plain text passes through).
QString rtfToPlainText(const QString& text);
