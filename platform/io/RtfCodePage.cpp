#include "platform/io/RtfCodePage.h"

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 value,
// as Windows itself maps them.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode1252(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh1252[b - 0x80]) : QChar(b));
    }
    return out;
}

}  // namespace

int RtfCodePage::forCharset(int charset) {
    switch (charset) {
        case 2:
            return Windows1252;  // symbol fonts: bytes are glyph numbers
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

bool RtfCodePage::isDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361;
}

bool RtfCodePage::isLeadByte(int codePage, unsigned char byte) {
    if (codePage == 932)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return isDoubleByte(codePage) && byte >= 0x81 && byte <= 0xFE;
}

int RtfCodePage::windows1252Byte(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QByteArray RtfCodePage::toWindows1252(QStringView text, char fallback) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out += fallback;
            continue;
        }
        const int b = windows1252Byte(text[i]);
        out += b < 0 ? fallback : char(b);
    }
    return out;
}

QString RtfCodePage::decode(QByteArrayView bytes, int codePage) {
    if (codePage == Windows1252 || codePage <= 0)
        return decode1252(bytes);
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        std::optional<QStringDecoder> found;
        const QByteArray number = QByteArray::number(codePage);
        const QByteArray names[] = {
            codePage == 10000 ? QByteArray("macintosh") : "windows-" + number, "cp" + number,
            "IBM" + number};
        for (const QByteArray& name : names) {
            QStringDecoder d(name.constData());
            if (d.isValid()) {
                found.emplace(std::move(d));
                break;
            }
        }
        it = m_decoders.emplace(codePage, std::move(found)).first;
    }
    if (!it->second)
        return decode1252(bytes);
    QStringDecoder& d = *it->second;
    d.resetState();
    return d.decode(bytes);
}
