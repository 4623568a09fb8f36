#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>

class QTextDocument;

// Reads RTF as rich-edit controls and word processors write it: code pages
// (\ansicpgN, font character sets, \'hh, \uN with \ucN), font and colour
// tables, character formatting (bold, italic, underline, strike-out, super-
// and subscript, font, size, colour, highlight), paragraph formatting
// (alignment, indents, spacing, tab stops), bullets and numbering (\pn groups
// and \ls lists), tabs, line breaks, fields (their shown result) and tables
// (cells as tabs, rows as paragraphs). Headers, pictures, objects, style
// sheets, document information and unknown destinations are skipped.
//
// Malformed input never fails: unbalanced braces, truncated text, huge
// numbers, unknown control words and deep nesting keep what can be read.
class RtfReader final {
public:
    // Text as stored in a memo: characters above 0x7F are taken as they are.
    explicit RtfReader(QStringView rtf);
    // Bytes of an RTF file: bytes above 0x7F are in the document's code page.
    explicit RtfReader(const QByteArray& rtf);
    ~RtfReader();
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;

    // Replaces the document's content.
    void toDocument(QTextDocument* doc) const;
    // Paragraphs joined by "\r\n"; a line break inside a paragraph is "\r\n"
    // too. Bullets and numbers are not part of the text.
    QString toPlainText() const;

    struct Content;

private:
    std::unique_ptr<Content> m_content;
};
