#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

// Writes a document as RTF that rich-edit controls and word processors read:
// \rtf1\ansi\ansicpg1252\deff0 with font and colour tables, character
// formatting (bold, italic, underline, strike-out, super- and subscript,
// font, size, colour, highlight), paragraph formatting (alignment, indents,
// spacing, tab stops) and bullets or numbering as \pn groups with their
// \pntext. Text beyond ASCII is written as \'hh for Windows-1252 and \uN?
// for the rest, so the result is plain ASCII.
class RtfWriter final {
public:
    explicit RtfWriter(const QTextDocument& doc);

    QString write();

    // Appends text escaped for RTF (braces, backslashes, tabs, line breaks,
    // characters beyond ASCII).
    static void appendEscaped(QString& out, QStringView text);

private:
    struct CharState {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int vertical = 0;
        int font = -1;
        int halfPoints = -1;
        int foreground = 0;
        int background = 0;
        bool operator==(const CharState&) const = default;
    };

    void collectTables();
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    CharState stateOf(const QTextCharFormat& f);
    void writeCharState(const CharState& next);
    void writeBlock(const QTextBlock& block);
    void writeListPrefix(const QTextBlock& block);

    const QTextDocument& m_doc;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    int m_symbolFont = -1;
    QList<QColor> m_colors;  // written from index 1; 0 stands for "automatic"
    QHash<QRgb, int> m_colorIndex;
    CharState m_state;
    QString m_out;
};
