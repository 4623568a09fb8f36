#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <map>
#include <optional>

#include <QStringDecoder>

// Windows code pages as RTF names them (\ansicpgN, \cpgN, \fcharsetN).
// Windows-1252 is built in; the others go through the system's converters and
// fall back to Windows-1252 where none is available.
class RtfCodePage {
public:
    static constexpr int Windows1252 = 1252;

    // The code page of a font character set (\fcharsetN); 0 when the set
    // means "the document's code page" (ANSI and default).
    static int forCharset(int charset);
    // True for the double-byte code pages, whose lead bytes take a second byte.
    static bool isDoubleByte(int codePage);
    static bool isLeadByte(int codePage, unsigned char byte);
    // The Windows-1252 byte of ch, or -1 when it has none.
    static int windows1252Byte(QChar ch);
    // text as Windows-1252 bytes; a character without a byte becomes fallback
    // (a surrogate pair is one character: one fallback).
    static QByteArray toWindows1252(QStringView text, char fallback);

    // Decodes bytes of the code page; decoders are created once per code page.
    QString decode(QByteArrayView bytes, int codePage);

private:
    std::map<int, std::optional<QStringDecoder>> m_decoders;
};
