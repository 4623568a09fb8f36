#include "platform/db/DataPacket.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DateText.h"
#include "platform/db/Decimal.h"
#include "platform/db/MemTable.h"
#include "platform/db/RawCursor.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {

constexpr int kSqlShort = 500;  // Firebird's SMALLINT

// ---------------------------------------------------------------- type words

struct TypeWord {
    const char* word;
    ColumnType type;
};

// The type words a packet may carry and the type their values take here.
constexpr TypeWord kTypeWords[] = {
    {"string", ColumnType::Text},
    {"string.uni", ColumnType::Text},
    {"i1", ColumnType::Integer},
    {"i2", ColumnType::Integer},
    {"i4", ColumnType::Integer},
    {"ui1", ColumnType::Integer},
    {"ui2", ColumnType::Integer},
    {"ui4", ColumnType::BigInt},
    {"i8", ColumnType::BigInt},
    {"r8", ColumnType::Float},
    {"fixed", ColumnType::Float},
    {"fixedFMT", ColumnType::Float},
    {"date", ColumnType::Date},
    {"dateTime", ColumnType::DateTime},
    {"SQLdateTime", ColumnType::DateTime},
    {"time", ColumnType::Time},
    {"boolean", ColumnType::Boolean},
    {"bin.hex", ColumnType::Blob},
};

bool typeFromWord(QStringView word, QStringView subtype, ColumnType* type, QString* canonical) {
    for (const TypeWord& t : kTypeWords) {
        if (word.compare(QLatin1String(t.word), Qt::CaseInsensitive) != 0)
            continue;
        *canonical = QLatin1String(t.word);
        *type = t.type;
        if (t.type == ColumnType::Blob &&
            (subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
             subtype.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0))
            *type = ColumnType::Memo;
        return true;
    }
    return false;
}

// An attribute or element name that XML accepts as it is.
bool isPlainName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------- writing

// Makes room for at least extra more bytes, growing by doubling so that many
// small values appended one by one cost linear time.
inline char* grow(QByteArray& out, qsizetype extra) {
    const qsizetype size = out.size();
    const qsizetype need = size + extra;
    if (need > out.capacity())
        out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    return out.data() + size;
}

// Cuts out back to where p (a pointer into its data) stands.
inline void trimTo(QByteArray& out, const char* p) {
    out.truncate(p - out.constData());
}

// "&#NNN;": the decimal code point, at least three digits.
inline char* writeCharRef(char* p, char32_t cp) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + cp % 10);
        cp /= 10;
    } while (cp > 0);
    while (n < 3) digits[n++] = '0';
    *p++ = '&';
    *p++ = '#';
    while (n > 0) *p++ = digits[--n];
    *p++ = ';';
    return p;
}

inline char* writeUtf8(char* p, char32_t cp) {
    if (cp < 0x800) {
        *p++ = char(0xC0 | (cp >> 6));
        *p++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = char(0xE0 | (cp >> 12));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        *p++ = char(0x80 | (cp & 0x3F));
    } else {
        *p++ = char(0xF0 | (cp >> 18));
        *p++ = char(0x80 | ((cp >> 12) & 0x3F));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        *p++ = char(0x80 | (cp & 0x3F));
    }
    return p;
}

// The ASCII characters that an attribute cannot hold as they are: markup
// and control characters.
struct AsciiEscapes {
    bool escaped[128] = {};
    constexpr AsciiEscapes() {
        for (int c = 0; c < 0x20; ++c) escaped[c] = true;
        escaped[int('&')] = escaped[int('<')] = escaped[int('>')] = true;
        escaped[int('"')] = escaped[int('\'')] = true;
    }
};
constexpr AsciiEscapes kAscii;

inline char* writeAsciiEscape(char* p, char16_t c) {
    const auto put = [&p](const char* s, int n) {
        std::memcpy(p, s, size_t(n));
        p += n;
    };
    switch (c) {
        case '&':
            put("&amp;", 5);
            break;
        case '<':
            put("&lt;", 4);
            break;
        case '>':
            put("&gt;", 4);
            break;
        case '"':
            put("&quot;", 6);
            break;
        case '\'':
            put("&apos;", 6);
            break;
        default:
            p = writeCharRef(p, c);
    }
    return p;
}

// Attribute text: markup characters as entities, line breaks and tabs as
// character references (attribute values lose them otherwise); beyond ASCII
// as UTF-8 or, in the plain variant, as character references.
void appendEscaped(QByteArray& out, QStringView s, bool utf8) {
    const char16_t* in = reinterpret_cast<const char16_t*>(s.data());
    const qsizetype n = s.size();
    // Room is made piece by piece, so that a long text never asks for much
    // more than it takes.
    constexpr qsizetype kPiece = 16 * 1024;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype end = std::min(n, i + kPiece);
        // No UTF-16 unit takes more than 8 bytes ("&#65535;"); a surrogate
        // pair takes at most 10 ("&#1114111;"), and one may cross the end.
        char* p = grow(out, 8 * (end - i) + 8);
        for (; i < end; ++i) {
            const char16_t c = in[i];
            if (c < 0x80) {
                if (!kAscii.escaped[c])
                    *p++ = char(c);
                else
                    p = writeAsciiEscape(p, c);
                continue;
            }
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                cp = QChar::surrogateToUcs4(c, in[i + 1]);
                ++i;
            } else if (QChar::isSurrogate(c)) {
                cp = 0xFFFD;  // half a pair cannot be written
            }
            // U+FFFE and U+FFFF are no XML characters: they travel as
            // references, which the reader takes back (see ForbiddenCharacters
            // below).
            if (utf8 && cp != 0xFFFE && cp != 0xFFFF)
                p = writeUtf8(p, cp);
            else
                p = writeCharRef(p, cp);
        }
        trimTo(out, p);
    }
}

inline char* writeDigits(char* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

inline char* writeDate(char* p, const QDate& d) {
    p = writeDigits(p, d.year(), 4);
    p = writeDigits(p, d.month(), 2);
    return writeDigits(p, d.day(), 2);
}

// Hours and minutes, then seconds and milliseconds as five digits.
inline char* writeTime(char* p, const QTime& t) {
    p = writeDigits(p, t.hour(), 2);
    *p++ = ':';
    p = writeDigits(p, t.minute(), 2);
    *p++ = ':';
    p = writeDigits(p, t.second(), 2);
    return writeDigits(p, t.msec(), 3);
}

// The shortest text that reads back to the same double; plain decimals for
// ordinary magnitudes so that amounts stay readable.
void appendDouble(QByteArray& out, double d) {
    char buf[400];
    const double a = std::fabs(d);
    const auto fmt = (a == 0 || (a >= 1e-5 && a < 1e16)) ? std::chars_format::fixed
                                                         : std::chars_format::scientific;
    const auto r = std::to_chars(buf, buf + sizeof buf, d, fmt);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(buf, r.ptr - buf);
}

// The text of a value held as a QString, without copying it.
inline QStringView stringOf(const QVariant& v, QString& holder) {
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    holder = v.toString();
    return holder;
}

void appendValue(QByteArray& out, const PacketField& f, const QVariant& v, bool utf8) {
    switch (f.type) {
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            char* p = grow(out, 24);
            trimTo(out, std::to_chars(p, p + 24, qlonglong(v.toLongLong())).ptr);
            break;
        }
        case ColumnType::Float:
            if (isDecimal(v))
                out += v.value<Decimal>().text().toLatin1();
            else
                appendDouble(out, v.toDouble());
            break;
        case ColumnType::DateTime: {
            const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                : v.toDateTime();
            char* p = writeDate(grow(out, 24), dt.date());
            *p++ = 'T';
            trimTo(out, writeTime(p, dt.time()));
            break;
        }
        case ColumnType::Date: {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            trimTo(out, writeDate(grow(out, 12), d));
            break;
        }
        case ColumnType::Time: {
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            trimTo(out, writeTime(grow(out, 16), t));
            break;
        }
        case ColumnType::Boolean:
            out += v.toBool() ? "TRUE" : "FALSE";
            break;
        case ColumnType::Blob:
            out += v.toByteArray().toBase64();
            break;
        default: {
            QString holder;
            appendEscaped(out, stringOf(v, holder), utf8);
        }
    }
}

void appendAttr(QByteArray& out, const char* name, const QString& value, bool utf8) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value, utf8);
    out += '"';
}

// Attributes whose names came from a packet; a name XML would not take as it
// stands is left out.
void appendAttrs(QByteArray& out, const QList<std::pair<QString, QString>>& attrs, bool utf8) {
    for (const auto& [name, value] : attrs)
        if (isPlainName(name))
            appendAttr(out, name.toLatin1().constData(), value, utf8);
}

// ------------------------------------------------------------------- reading

// Packets carry control characters and U+FFFE/U+FFFF as character references
// ("&#011;"), which XML 1.0 forbids and the XML parser refuses. Before parsing,
// each such reference (and each such character written as it is) becomes a
// pair of private-use characters: the escape U+F8F0 and U+F800 plus an index.
// A U+F8F0 of the data itself is doubled. Values are decoded after parsing.
namespace ForbiddenCharacters {

constexpr char16_t kEscape = 0xF8F0;
constexpr char16_t kBase = 0xF800;

bool isForbidden(char32_t cp) {
    return (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || cp == 0xFFFE || cp == 0xFFFF;
}

char16_t indexOf(char32_t cp) {
    return cp < 0x20 ? char16_t(cp) : char16_t(cp == 0xFFFE ? 32 : 33);
}

char16_t characterOf(char16_t index) {
    return index < 32 ? index : (index == 32 ? char16_t(0xFFFE) : char16_t(0xFFFF));
}

void appendEscapeOf(QByteArray& out, char32_t cp) {
    out += "&#xF8F0;";
    if (cp != kEscape) {
        char buf[16];
        out.append(buf, std::snprintf(buf, sizeof buf, "&#x%X;", unsigned(kBase + indexOf(cp))));
    } else {
        out += "&#xF8F0;";
    }
}

// The code point of the reference at xml[at] ("&#...;"), its length in
// *length; -1 when there is none.
qint64 referenceAt(const QByteArray& xml, qsizetype at, qsizetype* length) {
    qsizetype i = at + 2;
    const qsizetype n = xml.size();
    if (i >= n || xml[at + 1] != '#')
        return -1;
    const bool hex = xml[i] == 'x';
    if (hex)
        ++i;
    qint64 cp = 0;
    const qsizetype first = i;
    for (; i < n && i - first < 8; ++i) {
        const char c = xml[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        cp = cp * (hex ? 16 : 10) + digit;
    }
    if (i == first || i >= n || xml[i] != ';')
        return -1;
    *length = i + 1 - at;
    return cp;
}

// The packet with every forbidden character escaped; *changed tells whether
// anything changed. rawUtf8: the bytes are UTF-8, so that characters written
// as they are can be found too.
QByteArray escaped(const QByteArray& xml, bool rawUtf8, bool* changed) {
    QByteArray out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype at, qsizetype length, char32_t cp) {
        if (out.isEmpty())
            out.reserve(xml.size() + 64);
        out.append(xml.constData() + copied, at - copied);
        appendEscapeOf(out, cp);
        copied = at + length;
    };
    const char* data = xml.constData();
    const qsizetype n = xml.size();
    const char* const end = data + n;
    // Only a reference or (in UTF-8) a lead byte 0xEF can start what changes.
    const auto find = [end](const char* from, unsigned char c) {
        const void* at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* amp = find(data, '&');
    const char* lead = rawUtf8 ? find(data, 0xEF) : end;
    while (amp != end || lead != end) {
        if (amp < lead) {
            const qsizetype i = amp - data;
            qsizetype length = 0;
            const qint64 cp = referenceAt(xml, i, &length);
            if (cp >= 0 && (cp <= 0xFFFF && (isForbidden(char32_t(cp)) || cp == kEscape)))
                replace(i, length, char32_t(cp));
            amp = find(amp + 1, '&');
        } else {
            const qsizetype i = lead - data;
            if (i + 2 < n) {
                const unsigned char b1 = static_cast<unsigned char>(data[i + 1]);
                const unsigned char b2 = static_cast<unsigned char>(data[i + 2]);
                if (b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF))
                    replace(i, 3, b2 == 0xBE ? 0xFFFE : 0xFFFF);
                else if (b1 == 0xA3 && b2 == 0xB0)  // U+F8F0 itself
                    replace(i, 3, kEscape);
            }
            lead = find(lead + 1, 0xEF);
        }
    }
    *changed = copied > 0;
    if (!*changed)
        return xml;
    out.append(data + copied, n - copied);
    return out;
}

// A value of the escaped packet as the writer meant it.
QString decoded(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == kEscape && i + 1 < s.size()) {
            const char16_t next = s[++i].unicode();
            if (next == kEscape)
                out += QChar(kEscape);
            else if (next >= kBase && next <= kBase + 33)
                out += QChar(characterOf(char16_t(next - kBase)));
            else
                out += QChar(c), out += QChar(next);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

}  // namespace ForbiddenCharacters

// A name for a message: control characters and escapes as "?".
QString printable(QStringView name) {
    QString out = ForbiddenCharacters::decoded(name);
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == ForbiddenCharacters::kEscape)
            c = u'?';
    return out;
}

[[noreturn]] void packetFault(const QString& source, const QString& fault) {
    throw RavloError(
        QStringLiteral("The data packet \"%1\" cannot be read: %2.").arg(source, fault));
}

bool parseFixedDigits(QStringView s, qsizetype at, int count, int* out) {
    if (at + count > s.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// "hh:nn:ss" followed by up to three digits of milliseconds (the packet's own
// form is "hh:nn:sssss"; a '.' before them is accepted too).
bool parseTime(QStringView s, QTime* out) {
    int h = 0, m = 0, sec = 0;
    if (!parseFixedDigits(s, 0, 2, &h) || s.size() < 8 || s[2] != ':' ||
        !parseFixedDigits(s, 3, 2, &m) || s[5] != ':' || !parseFixedDigits(s, 6, 2, &sec))
        return false;
    QStringView rest = s.mid(8);
    if (rest.startsWith(u'.'))
        rest = rest.mid(1);
    if (rest.size() > 3)
        return false;
    int ms = 0;
    if (!rest.isEmpty() && !parseFixedDigits(rest, 0, int(rest.size()), &ms))
        return false;
    for (qsizetype i = rest.size(); i < 3; ++i) ms *= 10;
    *out = QTime(h, m, sec, ms);
    return out->isValid();
}

bool parseDate(QStringView s, QDate* out) {
    int y = 0, m = 0, d = 0;
    if (s.size() != 8 || !parseFixedDigits(s, 0, 4, &y) || !parseFixedDigits(s, 4, 2, &m) ||
        !parseFixedDigits(s, 6, 2, &d))
        return false;
    *out = QDate(y, m, d);
    return out->isValid();
}

bool parseDateTime(QStringView s, QDateTime* out) {
    QDate d;
    if (!parseDate(s.left(8), &d))
        return false;
    QTime t(0, 0);
    if (s.size() > 8) {
        if (s[8] != u'T' && s[8] != u't')
            return false;
        if (!parseTime(s.mid(9), &t))
            return false;
    }
    // Wall-clock values: never moved by the local zone's daylight-saving gaps.
    *out = wallClockDateTime(d, t);
    return true;
}

// A floating-point number as writers write it ("-12.5", "1e-07") is read
// straight from its ASCII characters; anything else as QStringView::toDouble
// reads it (both round correctly, so they agree where both read a number).
bool parseDouble(QStringView t, double* out) {
    char buf[40];
    if (t.size() < qsizetype(sizeof buf) && !t.startsWith(u'+')) {
        qsizetype n = 0;
        for (const QChar c : t) {
            if (c.unicode() >= 0x80)
                break;
            buf[n++] = char(c.unicode());
        }
        if (n == t.size()) {
            const auto [end, ec] = std::from_chars(buf, buf + n, *out);
            if (ec == std::errc() && end == buf + n)
                return std::isfinite(*out);
        }
    }
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok && std::isfinite(*out);
}

// What the reader keeps per field while it reads the rows: whether values
// are exact decimals, and the last text value, which a row repeating it
// shares (codes and flags repeat from row to row; a shared text costs no
// memory of its own).
struct FieldReading {
    bool fixedPoint = false;
    QString lastText;
};

// The value of one attribute as the field's type; false when it is not one.
bool parseValue(const PacketField& f, FieldReading& reading, QStringView text, QVariant* out,
                bool escaped) {
    switch (f.type) {
        case ColumnType::Text:
        case ColumnType::Memo:
            if (escaped) {
                *out = ForbiddenCharacters::decoded(text);
            } else {
                if (text != reading.lastText || reading.lastText.isNull())
                    reading.lastText = text.toString();
                *out = reading.lastText;
            }
            return true;
        default:
            break;
    }
    if (text.trimmed().isEmpty()) {
        *out = QVariant();
        return true;
    }
    const QStringView t = text.trimmed();
    bool ok = false;
    switch (f.type) {
        case ColumnType::Integer: {
            const qlonglong n = t.toLongLong(&ok);
            if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return false;
            *out = int(n);
            return true;
        }
        case ColumnType::BigInt: {
            const qlonglong n = t.toLongLong(&ok);
            *out = n;
            return ok;
        }
        case ColumnType::Float: {
            if (reading.fixedPoint) {
                const std::optional<Decimal> d = Decimal::parse(t);
                if (!d)
                    return false;
                *out = QVariant::fromValue(*d);
                return true;
            }
            double d = 0;
            ok = parseDouble(t, &d);
            *out = d;
            return ok;
        }
        case ColumnType::Date: {
            QDateTime dt;
            if (!parseDateTime(t, &dt))
                return false;
            *out = dt.date();
            return true;
        }
        case ColumnType::DateTime: {
            QDateTime dt;
            if (!parseDateTime(t, &dt))
                return false;
            *out = dt;
            return true;
        }
        case ColumnType::Time: {
            QTime tm;
            if (!parseTime(t.size() > 9 && t[8] == u'T' ? t.mid(9) : t, &tm))
                return false;
            *out = tm;
            return true;
        }
        case ColumnType::Boolean:
            if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == u"1")
                *out = true;
            else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == u"0")
                *out = false;
            else
                return false;
            return true;
        case ColumnType::Blob: {
            // Writers that break Base64 into lines leave line ends and blanks in it.
            QByteArray b64 = t.toLatin1();
            b64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
            auto r = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                return false;
            *out = std::move(*r);
            return true;
        }
        default:
            return false;
    }
}

template <typename Attributes>
QStringView attrValue(const Attributes& attrs, QLatin1String name) {
    for (const auto& a : attrs)
        if (a.name().compare(name, Qt::CaseInsensitive) == 0)
            return a.value();
    return {};
}

template <typename Attributes>
bool hasAttr(const Attributes& attrs, QLatin1String name) {
    for (const auto& a : attrs)
        if (a.name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A reader for packets as their writers write them: a plain subset of XML
// (ASCII element and attribute names without prefixes, attribute values
// with the predefined entities and character references, nothing but
// blanks between the tags; no comments, DTD, CDATA, processing instructions
// or text). accepts() walks the whole document first; only a document it
// accepts whole is read with this reader, anything else with
// QXmlStreamReader, so that the rows and the faults are what they always
// were. It offers the part of QXmlStreamReader's interface PacketReader uses.
class QuickXmlReader {
public:
    struct Attribute {
        QStringView n, v;
        QStringView name() const { return n; }
        QStringView value() const { return v; }
    };
    using Attributes = std::vector<Attribute>;

    explicit QuickXmlReader(const QByteArray& xml)
        : m_at(xml.constData()), m_end(xml.constData() + xml.size()) {
        skipDeclaration(m_at, m_end);
    }

    // Whether the document is whole, well-formed and inside the subset.
    static bool accepts(const QByteArray& xml) {
        if (!xml.isValidUtf8())
            return false;
        const char* p = xml.constData();
        const char* const end = p + xml.size();
        if (!skipDeclaration(p, end))
            return false;
        std::vector<std::pair<const char*, qsizetype>> open;
        std::vector<std::pair<const char*, qsizetype>> names;
        bool rootSeen = false;
        for (;;) {
            p = skipBlanks(p, end);
            if (p == end)
                return rootSeen && open.empty();
            if (*p != '<' || (rootSeen && open.empty()))
                return false;
            ++p;
            if (p < end && *p == '/') {
                ++p;
                const char* name = p;
                p = skipName(p, end);
                if (p == name || open.empty())
                    return false;
                const auto [top, length] = open.back();
                if (p - name != length || std::memcmp(name, top, size_t(length)) != 0)
                    return false;
                open.pop_back();
                p = skipBlanks(p, end);
                if (p == end || *p != '>')
                    return false;
                ++p;
                continue;
            }
            const char* name = p;
            p = skipName(p, end);
            if (p == name)
                return false;
            rootSeen = true;
            names.clear();
            for (;;) {
                const char* blank = p;
                p = skipBlanks(p, end);
                if (p == end)
                    return false;
                if (*p == '>' || *p == '/')
                    break;
                if (p == blank)
                    return false;
                const char* attr = p;
                p = skipName(p, end);
                if (p == attr || reserved(attr, p - attr))
                    return false;
                for (const auto& [other, length] : names)
                    if (length == p - attr && std::memcmp(other, attr, size_t(length)) == 0)
                        return false;
                names.emplace_back(attr, p - attr);
                p = skipBlanks(p, end);
                if (p == end || *p != '=')
                    return false;
                p = skipBlanks(p + 1, end);
                if (p == end || (*p != '"' && *p != '\''))
                    return false;
                const char quote = *p++;
                for (;;) {
                    if (p == end)
                        return false;
                    const unsigned char c = static_cast<unsigned char>(*p);
                    if (c == static_cast<unsigned char>(quote))
                        break;
                    if (c < 0x20 || c == '<')
                        return false;
                    if (c == '&') {
                        char32_t cp = 0;
                        const char* after = reference(p, end, &cp);
                        if (!after)
                            return false;
                        p = after;
                        continue;
                    }
                    if (c == 0xEF && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
                        static_cast<unsigned char>(p[2]) >= 0xBE)
                        return false;  // U+FFFE, U+FFFF
                    ++p;
                }
                ++p;
            }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
            } else {
                open.emplace_back(name, skipName(name, end) - name);
                ++p;
            }
        }
    }

    bool readNextStartElement() {
        while (next()) {
            if (m_start)
                return true;
            return false;
        }
        return false;
    }
    void skipCurrentElement() {
        int depth = 1;
        while (depth > 0 && next()) depth += m_start ? 1 : -1;
    }
    bool atEnd() const { return m_done && !m_pendingEnd; }
    void readNext() { next(); }
    QStringView name() const { return m_name; }
    const Attributes& attributes() const { return m_attributes; }
    bool hasError() const { return false; }
    // Never reached: accepts() found no fault.
    QXmlStreamReader::Error error() const { return QXmlStreamReader::NoError; }
    qint64 lineNumber() const { return 0; }
    qint64 columnNumber() const { return 0; }
    QString errorString() const { return {}; }

private:
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static const char* skipBlanks(const char* p, const char* end) {
        while (p < end && blank(*p)) ++p;
        return p;
    }
    static bool nameStart(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool nameChar(char c) {
        return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }
    // The end of the name at p (p itself when there is none).
    static const char* skipName(const char* p, const char* end) {
        if (p == end || !nameStart(*p))
            return p;
        ++p;
        while (p < end && nameChar(*p)) ++p;
        return p;
    }
    // Names the XML reader treats apart (namespaces and the like).
    static bool reserved(const char* name, qsizetype length) {
        return length >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
               (name[2] | 0x20) == 'l';
    }
    // The reference at p ('&'): its character in *cp and the position after
    // it; null when it is none that XML allows here.
    static const char* reference(const char* p, const char* end, char32_t* cp) {
        ++p;
        const char* semi =
            static_cast<const char*>(std::memchr(p, ';', size_t(std::min<qsizetype>(end - p, 12))));
        if (!semi)
            return nullptr;
        const QByteArrayView ref(p, semi - p);
        if (ref.startsWith('#')) {
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
            if (digits.isEmpty() || digits.size() > 8)
                return nullptr;
            char32_t v = 0;
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    return nullptr;
                v = v * (hex ? 16 : 10) + char32_t(d);
            }
            const bool allowed = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                                 (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF);
            if (!allowed)
                return nullptr;
            *cp = v;
        } else if (ref == "lt") {
            *cp = '<';
        } else if (ref == "gt") {
            *cp = '>';
        } else if (ref == "amp") {
            *cp = '&';
        } else if (ref == "quot") {
            *cp = '"';
        } else if (ref == "apos") {
            *cp = '\'';
        } else {
            return nullptr;
        }
        return semi + 1;
    }
    // The XML declaration, when there is one: version="1.0", then optionally
    // encoding="UTF-8" and standalone; false for any other.
    static bool skipDeclaration(const char*& p, const char* end) {
        if (end - p < 5 || std::memcmp(p, "<?xml", 5) != 0)
            return true;
        const char* q = p + 5;
        std::vector<std::pair<QByteArrayView, QByteArrayView>> items;
        for (;;) {
            const char* before = q;
            q = skipBlanks(q, end);
            if (end - q >= 2 && q[0] == '?' && q[1] == '>') {
                q += 2;
                break;
            }
            if (q == before || q == end)
                return false;
            const char* key = q;
            q = skipName(q, end);
            if (q == key)
                return false;
            const QByteArrayView name(key, q - key);
            q = skipBlanks(q, end);
            if (q == end || *q != '=')
                return false;
            q = skipBlanks(q + 1, end);
            if (q == end || (*q != '"' && *q != '\''))
                return false;
            const char quote = *q++;
            const char* value = q;
            while (q < end && *q != quote) ++q;
            if (q == end)
                return false;
            items.emplace_back(name, QByteArrayView(value, q - value));
            ++q;
        }
        std::size_t i = 0;
        if (items.empty() || items[0].first != "version" || items[0].second != "1.0")
            return false;
        ++i;
        if (i < items.size() && items[i].first == "encoding") {
            const QByteArrayView e = items[i].second;
            if (qstrnicmp(e.data(), e.size(), "UTF-8", 5) != 0)
                return false;
            ++i;
        }
        if (i < items.size() && items[i].first == "standalone") {
            if (items[i].second != "yes" && items[i].second != "no")
                return false;
            ++i;
        }
        if (i != items.size())
            return false;
        p = q;
        return true;
    }

    // The next tag: a start (m_start) or an end; false at the document's end.
    bool next() {
        if (m_pendingEnd) {
            m_pendingEnd = false;
            m_start = false;
            if (--m_depth == 0)
                m_done = true;
            return true;
        }
        m_at = skipBlanks(m_at, m_end);
        if (m_at == m_end) {
            m_done = true;
            return false;
        }
        ++m_at;  // '<'
        if (*m_at == '/') {
            m_at = static_cast<const char*>(std::memchr(m_at, '>', size_t(m_end - m_at))) + 1;
            m_start = false;
            if (--m_depth == 0)
                m_done = true;
            return true;
        }
        const char* name = m_at;
        m_at = skipName(m_at, m_end);
        setName(name, m_at - name);
        // The names and values of the attributes, then views of them. The
        // text keeps its memory from element to element.
        m_text.resize(0);
        m_spans.clear();
        for (;;) {
            m_at = skipBlanks(m_at, m_end);
            if (*m_at == '>' || *m_at == '/')
                break;
            const char* attr = m_at;
            m_at = skipName(m_at, m_end);
            const qsizetype nameAt = m_text.size();
            m_text.append(QLatin1String(attr, m_at - attr));
            m_at = skipBlanks(m_at, m_end);
            m_at = skipBlanks(m_at + 1, m_end);  // '='
            const char quote = *m_at++;
            const qsizetype valueAt = m_text.size();
            const char* run = m_at;
            bool ascii = true;
            for (;;) {
                const char c = *m_at;
                if (c == quote || c == '&') {
                    if (ascii)
                        m_text.append(QLatin1String(run, m_at - run));
                    else
                        m_text.append(QString::fromUtf8(run, m_at - run));
                    if (c == quote)
                        break;
                    char32_t cp = 0;
                    m_at = reference(m_at, m_end, &cp);
                    if (QChar::requiresSurrogates(cp)) {
                        m_text.append(QChar(QChar::highSurrogate(cp)));
                        m_text.append(QChar(QChar::lowSurrogate(cp)));
                    } else {
                        m_text.append(QChar(char16_t(cp)));
                    }
                    run = m_at;
                    ascii = true;
                    continue;
                }
                ascii = ascii && static_cast<signed char>(c) >= 0;
                ++m_at;
            }
            ++m_at;
            m_spans.push_back({nameAt, valueAt, m_text.size()});
        }
        m_attributes.clear();
        for (const Span& sp : m_spans)
            m_attributes.push_back({QStringView(m_text).mid(sp.name, sp.value - sp.name),
                                    QStringView(m_text).mid(sp.value, sp.end - sp.value)});
        if (*m_at == '/') {
            m_at += 2;
            m_pendingEnd = true;
        } else {
            ++m_at;
        }
        ++m_depth;
        m_start = true;
        return true;
    }

    void setName(const char* name, qsizetype length) {
        const QLatin1String latin(name, length);
        if (m_name != latin)
            m_name = latin;
    }

    struct Span {
        qsizetype name, value, end;
    };
    const char* m_at;
    const char* m_end;
    QString m_name;
    QString m_text;
    std::vector<Span> m_spans;
    Attributes m_attributes;
    int m_depth = 0;
    bool m_start = false;
    bool m_pendingEnd = false;
    bool m_done = false;
};

template <typename Xml>
class PacketReader {
public:
    PacketReader(const QByteArray& xml, const QString& source, bool escaped)
        : m_xml(xml), m_source(source), m_escaped(escaped) {}

    // Rows go to sink in batches as they are read, unless a change log needs
    // them all (see applyChangeLog).
    void setSink(const DataPacket::RowSink* sink, int batchSize) {
        m_sink = sink;
        m_batchSize = std::max(1, batchSize);
    }

    DataPacket read() {
        Xml xr(m_xml);
        m_xr = &xr;
        if (!xr.readNextStartElement())
            fail(xr.hasError() ? xmlFault() : QStringLiteral("the file holds no XML element"));
        if (xr.name() != u"DATAPACKET")
            fail(QStringLiteral("it is not a data packet (its first element is <%1>)")
                     .arg(xr.name().toString()));
        bool haveFields = false;
        bool haveRows = false;
        while (xr.readNextStartElement()) {
            if (xr.name() == u"METADATA") {
                readMetadata(&haveFields);
            } else if (xr.name() == u"ROWDATA") {
                if (!haveFields)
                    fail(QStringLiteral("the rows come before the field definitions"));
                if (haveRows)
                    fail(QStringLiteral("it holds two sets of rows"));
                readRows();
                haveRows = true;
            } else {
                xr.skipCurrentElement();
            }
        }
        while (!xr.atEnd()) xr.readNext();
        if (xr.hasError())
            fail(xmlFault());
        if (!haveFields)
            fail(QStringLiteral("it has no field definitions"));
        if (!haveRows)
            fail(QStringLiteral("it has no ROWDATA element"));
        applyChangeLog();
        if (m_sink) {
            // Rows held back for the change log, or the last batch.
            for (qsizetype at = 0; at < m_packet.rows.size(); at += m_batchSize) {
                DataPacket batch = header();
                batch.rows = m_packet.rows.mid(at, m_batchSize);
                (*m_sink)(batch);
            }
            m_packet.rows.clear();
        }
        return std::move(m_packet);
    }

private:
    [[noreturn]] void fail(const QString& fault) const { packetFault(m_source, fault); }

    QString xmlFault() const {
        if (m_xr->error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return QStringLiteral("the file ends early (it may be truncated)");
        return QStringLiteral("it is not well-formed XML (line %1, column %2: %3)")
            .arg(m_xr->lineNumber())
            .arg(m_xr->columnNumber())
            .arg(m_xr->errorString());
    }

    void readMetadata(bool* haveFields) {
        Xml& xr = *m_xr;
        while (xr.readNextStartElement()) {
            if (xr.name() == u"FIELDS") {
                if (*haveFields)
                    fail(QStringLiteral("it holds two sets of field definitions"));
                while (xr.readNextStartElement()) {
                    if (xr.name() == u"FIELD")
                        readField();
                    else
                        xr.skipCurrentElement();
                }
                *haveFields = true;
            } else if (xr.name() == u"PARAMS") {
                for (const auto& a : xr.attributes()) {
                    if (a.name() == u"CHANGE_LOG")
                        m_changeLog = a.value().toString();
                    else
                        m_packet.params.append(parameter(a));
                }
                xr.skipCurrentElement();
            } else {
                xr.skipCurrentElement();
            }
        }
        if (xr.hasError())
            fail(xmlFault());
    }

    // A parameter's name and value; a name the writer could not write back
    // (control characters, NUL, markup) is refused, as field names are.
    template <typename Attribute>
    std::pair<QString, QString> parameter(const Attribute& a) const {
        const QString name = a.name().toString();
        if (!isPlainName(name))
            fail(QStringLiteral("the parameter name '%1' cannot be used").arg(printable(name)));
        return {name, m_escaped ? ForbiddenCharacters::decoded(a.value()) : a.value().toString()};
    }

    void readField() {
        const auto attrs = m_xr->attributes();
        PacketField f;
        f.name = attrValue(attrs, QLatin1String("attrname")).toString();
        const int number = int(m_packet.fields.size()) + 1;
        if (f.name.isEmpty())
            fail(QStringLiteral("field definition %1 has no name").arg(number));
        if (!isPlainName(f.name))
            fail(QStringLiteral("the field name '%1' cannot be used").arg(f.name));
        if (m_lowerNames.contains(f.name.toLower()))
            fail(QStringLiteral("the field '%1' is defined twice").arg(f.name));
        m_lowerNames.insert(f.name.toLower());
        const QStringView word = attrValue(attrs, QLatin1String("fieldtype"));
        f.subtype = attrValue(attrs, QLatin1String("SUBTYPE")).toString();
        if (word.compare(QLatin1String("nested"), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("the field '%1' holds a nested table, which is not supported")
                     .arg(f.name));
        if (!typeFromWord(word, f.subtype, &f.type, &f.typeWord))
            fail(QStringLiteral("the field '%1' has the unknown type '%2'")
                     .arg(f.name, word.toString()));
        f.width = number_(attrs, QLatin1String("WIDTH"), f.name);
        f.decimals = number_(attrs, QLatin1String("DECIMALS"), f.name);
        f.required = attrValue(attrs, QLatin1String("required"))
                         .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        f.readOnly = attrValue(attrs, QLatin1String("readonly"))
                         .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        // PARAM children travel with the definition.
        Xml& xr = *m_xr;
        while (xr.readNextStartElement()) {
            if (xr.name() == u"PARAM") {
                QList<std::pair<QString, QString>> param;
                for (const auto& a : xr.attributes()) param.append(parameter(a));
                f.paramElements.append(std::move(param));
            }
            xr.skipCurrentElement();
        }
        m_byName.insert(f.name, int(m_packet.fields.size()));
        m_packet.fields.append(std::move(f));
    }

    template <typename Attributes>
    int number_(const Attributes& attrs, QLatin1String name, const QString& field) {
        if (!hasAttr(attrs, name))
            return 0;
        bool ok = false;
        const int n = attrValue(attrs, name).toInt(&ok);
        if (!ok || n < 0)
            fail(QStringLiteral("the %1 of field '%2' is not a number").arg(name, field));
        return n;
    }

    int fieldOf(QStringView name, int expected) const {
        const auto& fields = m_packet.fields;
        if (expected < fields.size() && fields[expected].name == name)
            return expected;
        const auto it = m_byName.constFind(name.toString());
        if (it != m_byName.constEnd())
            return it.value();
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // The fields and parameters, without rows.
    DataPacket header() const {
        DataPacket h;
        h.fields = m_packet.fields;
        h.params = m_packet.params;
        return h;
    }

    // Hands the rows read so far to the sink, when rows are streamed: without a
    // change log a row's fate is its own row state (deleted rows go).
    void flushRows() {
        DataPacket batch = header();
        batch.rows.reserve(m_packet.rows.size());
        for (qsizetype i = 0; i < m_packet.rows.size(); ++i)
            if (!(m_states[i] & 2))
                batch.rows.append(std::move(m_packet.rows[i]));
        m_packet.rows.clear();
        m_states.clear();
        if (!batch.rows.isEmpty())
            (*m_sink)(batch);
    }

    void readRows() {
        Xml& xr = *m_xr;
        const auto& fields = m_packet.fields;
        const int count = int(fields.size());
        const bool streaming = m_sink && m_changeLog.trimmed().isEmpty();
        std::vector<FieldReading> reading(fields.size());
        for (int i = 0; i < count; ++i) reading[i].fixedPoint = fields[i].isFixedPoint();
        while (xr.readNextStartElement()) {
            const int rowNo = ++m_rowsRead;
            if (xr.name() != u"ROW")
                fail(QStringLiteral("row %1 is an unexpected <%2> element")
                         .arg(rowNo)
                         .arg(xr.name().toString()));
            QVariantList row(count);
            int state = 0;
            int expected = 0;
            for (const auto& a : xr.attributes()) {
                if (a.name() == u"RowState") {
                    bool ok = false;
                    state = a.value().toInt(&ok);
                    if (!ok)
                        fail(QStringLiteral("row %1 has the row state '%2'")
                                 .arg(rowNo)
                                 .arg(a.value().toString()));
                    continue;
                }
                const int i = fieldOf(a.name(), expected);
                if (i < 0)
                    fail(QStringLiteral("row %1 has a value for the unknown field '%2'")
                             .arg(rowNo)
                             .arg(a.name().toString()));
                expected = i + 1;
                if (!parseValue(fields[i], reading[i], a.value(), &row[i], m_escaped))
                    fail(QStringLiteral("row %1, field '%2': '%3' is not a valid %4 value")
                             .arg(rowNo)
                             .arg(fields[i].name, a.value().left(40).toString(),
                                  fields[i].typeWord));
            }
            xr.skipCurrentElement();
            m_packet.rows.append(std::move(row));
            m_states.append(state);
            if (streaming && m_packet.rows.size() >= m_batchSize)
                flushRows();
        }
        if (xr.hasError())
            fail(xmlFault());
        if (streaming)
            flushRows();
    }

    // A packet saved with pending edits lists them as triples "row original
    // kind" (kind 2 deleted, 4 inserted, 8 modified; rows counted from 1). The
    // reader keeps the rows as the edits leave them: deleted rows go, a
    // modified row takes the place of the row it changes (the values it does
    // not carry stay as they were).
    void applyChangeLog() {
        const int n = int(m_packet.rows.size());
        bool logged = false;
        for (int s : std::as_const(m_states)) logged = logged || s != 0;
        if (!logged && m_changeLog.trimmed().isEmpty())
            return;
        const QStringList parts = m_changeLog.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() % 3 != 0)
            fail(QStringLiteral("its change log is incomplete"));
        QList<int> replacedBy(n, -1);
        QList<bool> gone(n, false);
        QList<bool> version(n, false);
        for (int i = 0; i < n; ++i)
            if (m_states[i] & 2)
                gone[i] = true;
        for (qsizetype k = 0; k < parts.size(); k += 3) {
            bool ok1 = false, ok2 = false, ok3 = false;
            const int row = parts[k].toInt(&ok1);
            const int orig = parts[k + 1].toInt(&ok2);
            const int kind = parts[k + 2].toInt(&ok3);
            if (!ok1 || !ok2 || !ok3 || row < 1 || row > n || orig < 0 || orig > n)
                fail(QStringLiteral("its change log names rows that it does not hold"));
            const int r = row - 1;
            const int o = orig - 1;
            if (kind & 2) {
                gone[r] = true;
                if (o >= 0)
                    gone[o] = true;
            } else if (kind & 8) {
                if (o < 0 || o == r || replacedBy[o] >= 0)
                    fail(QStringLiteral("its change log is inconsistent at row %1").arg(row));
                QVariantList& values = m_packet.rows[r];
                const QVariantList& before = m_packet.rows[o];
                for (int c = 0; c < values.size(); ++c)
                    if (values[c].isNull())
                        values[c] = before[c];
                replacedBy[o] = r;
                version[r] = true;
            }
        }
        QList<QVariantList> out;
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (version[i] || gone[i])
                continue;
            int j = i;
            int steps = 0;
            while (replacedBy[j] >= 0 && !gone[j] && ++steps <= n) j = replacedBy[j];
            if (gone[j])
                continue;
            out.append(m_packet.rows[j]);
        }
        m_packet.rows = std::move(out);
    }

    const QByteArray& m_xml;
    QString m_source;
    bool m_escaped = false;
    Xml* m_xr = nullptr;
    DataPacket m_packet;
    QHash<QString, int> m_byName;
    QSet<QString> m_lowerNames;
    QList<int> m_states;
    QString m_changeLog;
    int m_rowsRead = 0;
    const DataPacket::RowSink* m_sink = nullptr;
    int m_batchSize = 1;
};

// Reads the packet (escaped: see ForbiddenCharacters) with the quick reader
// when it takes the whole document, else with the general one.
DataPacket readPacket(const QByteArray& xml, const QString& source, bool escaped,
                      const DataPacket::RowSink* sink, int batchSize) {
    if (QuickXmlReader::accepts(xml)) {
        PacketReader<QuickXmlReader> reader(xml, source, escaped);
        if (sink)
            reader.setSink(sink, batchSize);
        return reader.read();
    }
    PacketReader<QXmlStreamReader> reader(xml, source, escaped);
    if (sink)
        reader.setSink(sink, batchSize);
    return reader.read();
}

// A plain packet from an older writer may carry single-byte characters
// instead of references; such a file is read as Latin-1.
QByteArray decodedForReading(const QByteArray& xml) {
    const qsizetype end = xml.indexOf("?>");
    const QByteArray decl = end > 0 && xml.startsWith("<?xml") ? xml.left(end) : QByteArray();
    if (decl.contains("encoding"))
        return xml;
    if (xml.isValidUtf8())
        return xml;
    return QString::fromLatin1(xml).toUtf8();
}

// Whether the bytes are UTF-8 by their declaration (none means UTF-8).
bool declaresUtf8OrNothing(const QByteArray& xml) {
    const qsizetype end = xml.indexOf("?>");
    if (end < 0 || !xml.startsWith("<?xml"))
        return true;
    const QByteArray decl = xml.left(end).toLower();
    const qsizetype at = decl.indexOf("encoding");
    return at < 0 || decl.indexOf("utf-8", at) > 0 || decl.indexOf("utf8", at) > 0;
}

}  // namespace

// ------------------------------------------------------------- PacketField

PacketField PacketField::forColumn(const QString& name, ColumnType type, int width, bool smallInt,
                                   bool required) {
    PacketField f;
    f.name = name;
    f.type = type;
    f.required = required;
    switch (type) {
        case ColumnType::Text:
            f.typeWord = QStringLiteral("string");
            f.width = width;
            break;
        case ColumnType::Integer:
            f.typeWord = smallInt ? QStringLiteral("i2") : QStringLiteral("i4");
            break;
        case ColumnType::BigInt:
            f.typeWord = QStringLiteral("i8");
            break;
        case ColumnType::Float:
            f.typeWord = QStringLiteral("r8");
            break;
        case ColumnType::DateTime:
            f.typeWord = QStringLiteral("dateTime");
            break;
        case ColumnType::Date:
            f.typeWord = QStringLiteral("date");
            break;
        case ColumnType::Time:
            f.typeWord = QStringLiteral("time");
            break;
        case ColumnType::Memo:
            f.typeWord = QStringLiteral("bin.hex");
            f.subtype = QStringLiteral("Text");
            break;
        case ColumnType::Blob:
            f.typeWord = QStringLiteral("bin.hex");
            f.subtype = QStringLiteral("Binary");
            break;
        case ColumnType::Boolean:
            f.typeWord = QStringLiteral("boolean");
            break;
        case ColumnType::Unknown:
            throw RavloError(
                QStringLiteral("The field '%1' has a type that a data packet cannot carry.")
                    .arg(name));
    }
    return f;
}

bool PacketField::isFixedPoint() const {
    return typeWord == QLatin1String("fixed") || typeWord == QLatin1String("fixedFMT");
}

// ---------------------------------------------------------------- DataPacket

int DataPacket::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// The definition of a column's field as a dataset holds it.
PacketField fieldOf(const QString& name, ColumnType type, int size, bool required,
                    const ColumnInfo& c) {
    const bool smallInt = c.sqlType == kSqlShort && c.scale == 0;
    PacketField f = PacketField::forColumn(name, type, size, smallInt, required || !c.nullable);
    f.column = c;
    return f;
}

// Gives each text field of unknown width the width of its longest value
// (textAt(row, field) for rows 0 to count - 1).
template <class TextAt>
void widenUnknownTexts(QList<PacketField>& fields, qsizetype count, TextAt&& textAt) {
    for (int i = 0; i < fields.size(); ++i) {
        PacketField& f = fields[i];
        if (f.type != ColumnType::Text || f.width > 0)
            continue;
        qsizetype w = 1;
        for (qsizetype r = 0; r < count; ++r) w = std::max(w, textAt(r, i).size());
        f.width = int(w);
    }
}

}  // namespace

// The field definitions of a dataset's data fields (source receives the
// fields in the same order); a text column of unknown width gets the width of
// its longest value.
static DataPacket definitionsOf(const Dataset& ds, QList<const Field*>* source) {
    DataPacket p;
    const auto* mem = qobject_cast<const MemTable*>(&ds);
    const QList<PacketField> defined = mem ? mem->packetFields() : QList<PacketField>();
    for (const Field* f : ds.fields()) {
        if (f->isCalculated())
            continue;
        p.fields.append(fieldOf(f->name(), f->type(), f->size(), f->isRequired(), f->column()));
        source->append(f);
    }
    // A memory table made from a packet keeps that packet's definitions.
    if (defined.size() == p.fields.size()) {
        bool same = true;
        for (int i = 0; i < defined.size() && same; ++i)
            same = defined[i].name == p.fields[i].name && defined[i].type == p.fields[i].type;
        if (same)
            p.fields = defined;
    }
    widenUnknownTexts(p.fields, ds.recordCount(), [&](qsizetype r, int i) {
        return ds.valueAt(int(r), source->at(i)).toString();
    });
    return p;
}

DataPacket DataPacket::fromDataset(const Dataset& ds) {
    QList<const Field*> source;
    DataPacket p = definitionsOf(ds, &source);
    const int count = ds.recordCount();
    p.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(source.size());
        for (const Field* f : std::as_const(source)) row.append(ds.valueAt(r, f));
        p.rows.append(std::move(row));
    }
    return p;
}

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, const QString& fault) {
    throw RavloError(
        QStringLiteral("The data packet \"%1\" cannot be written: %2.").arg(fileName, fault));
}

// The packet's text up to its rows; names receives, for each field, the text
// that opens its attribute in a row (' NAME="').
void appendHead(QByteArray& out, const DataPacket& p, bool utf8, QList<QByteArray>* names) {
    out += utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  "
                : "<?xml version=\"1.0\" standalone=\"yes\"?>  ";
    out += "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const PacketField& f : p.fields) {
        if (!isPlainName(f.name))
            throw RavloError(
                QStringLiteral("The field name '%1' cannot be written into a data packet.")
                    .arg(f.name));
        names->append(' ' + f.name.toLatin1() + "=\"");
        out += "<FIELD";
        appendAttr(out, "attrname", f.name, utf8);
        appendAttr(out, "fieldtype", f.typeWord, utf8);
        if (f.readOnly)
            out += " readonly=\"true\"";
        if (f.required)
            out += " required=\"true\"";
        if (!f.subtype.isEmpty())
            appendAttr(out, "SUBTYPE", f.subtype, utf8);
        if (f.decimals > 0)
            appendAttr(out, "DECIMALS", QString::number(f.decimals), utf8);
        if (f.width > 0)
            appendAttr(out, "WIDTH", QString::number(f.width), utf8);
        if (f.paramElements.isEmpty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const auto& param : f.paramElements) {
            out += "<PARAM";
            appendAttrs(out, param, utf8);
            out += "/>";
        }
        out += "</FIELD>";
    }
    out += "</FIELDS>";
    // Parameters read from several PARAMS elements may repeat a name, which
    // one element cannot hold: a repeated name starts the next element.
    QList<std::pair<QString, QString>> group;
    QSet<QString> inGroup;
    for (const auto& param : p.params) {
        if (!isPlainName(param.first))
            continue;
        if (inGroup.contains(param.first)) {
            out += "<PARAMS";
            appendAttrs(out, group, utf8);
            out += "/>";
            group.clear();
            inGroup.clear();
        }
        inGroup.insert(param.first);
        group.append(param);
    }
    out += "<PARAMS";
    appendAttrs(out, group, utf8);
    out += "/></METADATA><ROWDATA>";
}

constexpr char kTail[] = "</ROWDATA></DATAPACKET>";

// One ROW element: the non-null values, valueAt(i) giving field i's.
template <class ValueAt>
void appendRow(QByteArray& out, const QList<PacketField>& fields, const QList<QByteArray>& names,
               bool utf8, ValueAt&& valueAt) {
    out += "<ROW";
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant& v = valueAt(i);
        if (v.isNull())
            continue;
        out += names[i];
        appendValue(out, fields[i], v, utf8);
        out += '"';
    }
    out += "/>";
}

// A packet written into its file as it is made, through one buffer that is
// handed to the file whenever it fills: the text is never held whole. The
// file (through the program's write path) replaces fileName only when
// commit() succeeds.
// The values of a row that may hold fewer values than there are fields.
inline auto valuesOf(const QVariantList& row) {
    return [&row](int i) -> const QVariant& {
        static const QVariant null;
        return i < row.size() ? row[i] : null;
    };
}

class PacketFile {
public:
    static constexpr qsizetype kChunk = 256 * 1024;

    PacketFile(const QString& fileName, const DataPacket& head, bool utf8)
        : m_save(std::make_unique<SafeFile>(fileName)), m_out(m_save.get()), m_utf8(utf8) {
        start(head);
    }
    // Into a device the caller opened and closes; nothing is synced or renamed.
    PacketFile(QIODevice& out, const DataPacket& head, bool utf8) : m_out(&out), m_utf8(utf8) {
        start(head);
    }

    template <class ValueAt>
    void row(ValueAt&& valueAt) {
        appendRow(m_buf, m_fields, m_names, m_utf8, valueAt);
        if (m_buf.size() >= kChunk)
            flush();
    }

    // A row that appendTo writes into the buffer itself.
    template <class AppendTo>
    void rawRow(AppendTo&& appendTo) {
        appendTo(m_buf);
        if (m_buf.size() >= kChunk)
            flush();
    }

    void commit() {
        m_buf += kTail;
        flush();
        if (m_save)
            m_save->commit();
    }

private:
    void start(const DataPacket& head) {
        m_buf.reserve(2 * kChunk);
        m_fields = head.fields;
        appendHead(m_buf, head, m_utf8, &m_names);
    }
    QString name() const {
        const auto* file = qobject_cast<const QFileDevice*>(m_out);
        return file ? file->fileName() : QStringLiteral("(stream)");
    }
    void flush() {
        // Handed over as bytes, so that the device keeps no share of the buffer.
        if (m_out->write(m_buf.constData(), m_buf.size()) != m_buf.size()) {
            // The write path names the file and the system's reason.
            if (auto* safe = dynamic_cast<SafeFile*>(m_out))
                safe->throwIfFailed();
            cannotWrite(name(), m_out->errorString());
        }
        m_buf.truncate(0);
    }

    std::unique_ptr<SafeFile> m_save;
    QIODevice* m_out;
    bool m_utf8;
    QList<PacketField> m_fields;
    QList<QByteArray> m_names;
    QByteArray m_buf;
};

}  // namespace

void DataPacket::saveDataset(const Dataset& ds, const QString& fileName,
                             const QList<std::pair<QString, QString>>& params, Variant variant) {
    QList<const Field*> source;
    DataPacket p = definitionsOf(ds, &source);
    p.params = params;
    PacketFile file(fileName, p, variant == Variant::Utf8);
    const int count = ds.recordCount();
    QVariant value;
    for (int r = 0; r < count; ++r)
        file.row([&](int i) -> const QVariant& { return value = ds.valueAt(r, source[i]); });
    file.commit();
}

namespace {

// Writes the packet of the executed select statement s into the file that
// makeFile(head) opens.
template <class MakeFile>
void writeStatement(Statement& s, const QList<std::pair<QString, QString>>& params,
                    const MakeFile& makeFile) {
    // The fields a query over the statement would have.
    DataPacket p;
    p.params = params;
    bool widthsKnown = true;
    for (const ColumnInfo& c : s.columns()) {
        const bool text = c.type == ColumnType::Text;
        p.fields.append(fieldOf(c.name, c.type, text ? c.charLength : 0, false, c));
        widthsKnown = widthsKnown && (!text || c.charLength > 0);
    }
    if (!widthsKnown) {
        // A text column of unknown width takes the width of its longest
        // value, which only the whole result tells.
        while (s.next()) p.rows.append(s.row());
        widenUnknownTexts(p.fields, p.rows.size(),
                          [&](qsizetype r, int i) { return p.rows[r].value(i).toString(); });
        PacketFile file = makeFile(p);
        for (const QVariantList& row : p.rows) file.row(valuesOf(row));
        file.commit();
        return;
    }
    PacketFile file = makeFile(p);
    while (s.next()) {
        const QVariantList row = s.row();  // shares the statement's list
        file.row(valuesOf(row));
    }
    file.commit();
}

}  // namespace

void DataPacket::saveStatement(Statement& s, const QString& fileName,
                               const QList<std::pair<QString, QString>>& params, Variant variant) {
    writeStatement(s, params, [&](const DataPacket& head) {
        return PacketFile(fileName, head, variant == Variant::Utf8);
    });
}

void DataPacket::saveStatement(Statement& s, QIODevice& out,
                               const QList<std::pair<QString, QString>>& params, Variant variant) {
    writeStatement(s, params, [&](const DataPacket& head) {
        return PacketFile(out, head, variant == Variant::Utf8);
    });
}

namespace {

// ------------------------------------------------- writing from fetched bytes

// Text as the engine sends it (UTF-8), written as appendEscaped writes the
// QString made of it; text beyond ASCII takes that very road.
void appendUtf8Text(QByteArray& out, const char* s, qsizetype n, bool utf8) {
    const qsizetype start = out.size();
    constexpr qsizetype kPiece = 16 * 1024;
    for (qsizetype i = 0; i < n;) {
        const qsizetype end = std::min(n, i + kPiece);
        char* p = grow(out, 6 * (end - i));  // "&quot;", "&#031;"
        for (; i < end; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                out.truncate(start);
                appendEscaped(out, QString::fromUtf8(s, n), utf8);
                return;
            }
            if (!kAscii.escaped[c])
                *p++ = char(c);
            else
                p = writeAsciiEscape(p, c);
        }
        trimTo(out, p);
    }
}

// The engine's dates count days from 1858-11-17, its times ten-thousandths
// of a second from midnight.
inline QDate engineDate(qint32 days) {
    return QDate::fromJulianDay(qint64(days) + 2400001);
}

inline char* writeEngineTime(char* p, quint32 t) {
    constexpr quint32 kSecond = 10000;
    p = writeDigits(p, int(t / (3600 * kSecond)), 2);
    *p++ = ':';
    p = writeDigits(p, int(t / (60 * kSecond) % 60), 2);
    *p++ = ':';
    p = writeDigits(p, int(t / kSecond % 60), 2);
    return writeDigits(p, int(t % kSecond / 10), 3);
}

// A timestamp is read as a wall-clock value in local time
// (wallClockDateTime), which keeps date and time as they are except on a day
// when the clocks change: only such a day takes the conversion, and whether
// a day is one is asked once per day.
class WallClockDays {
public:
    char* write(char* p, qint32 days, quint32 time) {
        const QDate date = engineDate(days);
        if (plainDay(days, date)) {
            p = writeDate(p, date);
            *p++ = 'T';
            return writeEngineTime(p, time);
        }
        const QDateTime dt =
            wallClockDateTime(date, QTime(int(time / 36000000), int(time / 600000 % 60),
                                          int(time / 10000 % 60), int(time % 10000 / 10)));
        p = writeDate(p, dt.date());
        *p++ = 'T';
        return writeTime(p, dt.time());
    }

private:
    bool plainDay(qint32 days, const QDate& date) {
        if (days == m_lastDay)
            return m_lastPlain;
        auto it = m_days.find(days);
        if (it == m_days.end()) {
            // The same offset from noon the day before to noon the day after,
            // with no local time missing on either.
            const QDateTime before(date.addDays(-1), QTime(12, 0));
            const QDateTime after(date.addDays(1), QTime(12, 0));
            const bool plain = before.isValid() && after.isValid() &&
                               before.offsetFromUtc() == after.offsetFromUtc();
            it = m_days.insert(days, plain);
        }
        m_lastDay = days;
        m_lastPlain = *it;
        return m_lastPlain;
    }

    QHash<qint32, bool> m_days;
    qint32 m_lastDay = std::numeric_limits<qint32>::min();
    bool m_lastPlain = false;
};

// How one column of the fetched messages is written.
struct RawField {
    QByteArray name;  // ' NAME="'
    RawCursor::Place place;
    int sqlType = 0;
    int subType = 0;
    int length = 0;
    double divisor = 1.0;  // of a scaled integer
    bool scaled = false;
};

// A block of fetched rows on its way to the text: the messages one after
// another, and the contents of their blobs in the order of rows and columns.
struct RowBlock {
    std::vector<unsigned char> messages;
    int rows = 0;
    std::vector<QByteArray> blobs;
};

// The text of one fetched row, as appendRow writes the row Statement makes
// of the same message.
void appendRawRow(QByteArray& out, const std::vector<RawField>& fields, const unsigned char* msg,
                  const QByteArray*& blob, bool utf8, WallClockDays& clock) {
    out += "<ROW";
    for (const RawField& f : fields) {
        if (*reinterpret_cast<const short*>(msg + f.place.nullOffset))
            continue;
        const unsigned char* p = msg + f.place.offset;
        switch (f.sqlType) {
            case SQL_TEXT: {
                const char* s = reinterpret_cast<const char*>(p);
                int len = f.length;
                // CHAR pads with blanks; the padding is not part of the value.
                if (!f.place.octets)
                    while (len > 0 && s[len - 1] == ' ') --len;
                out += f.name;
                appendUtf8Text(out, s, len, utf8);
                break;
            }
            case SQL_VARYING:
                out += f.name;
                appendUtf8Text(out, reinterpret_cast<const char*>(p + 2),
                               *reinterpret_cast<const unsigned short*>(p), utf8);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                const qlonglong v = f.sqlType == SQL_SHORT ? *reinterpret_cast<const short*>(p)
                                    : f.sqlType == SQL_LONG
                                        ? *reinterpret_cast<const ISC_LONG*>(p)
                                        : *reinterpret_cast<const ISC_INT64*>(p);
                out += f.name;
                if (f.scaled) {
                    appendDouble(out, double(v) / f.divisor);
                } else {
                    char* at = grow(out, 24);
                    trimTo(out, std::to_chars(at, at + 24, v).ptr);
                }
                break;
            }
            case SQL_FLOAT:
                out += f.name;
                appendDouble(out, double(*reinterpret_cast<const float*>(p)));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                out += f.name;
                appendDouble(out, *reinterpret_cast<const double*>(p));
                break;
            case SQL_TIMESTAMP: {
                const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
                out += f.name;
                char* at = grow(out, 24);
                trimTo(out, clock.write(at, ts->timestamp_date, ts->timestamp_time));
                break;
            }
            case SQL_TYPE_DATE:
                out += f.name;
                trimTo(out,
                       writeDate(grow(out, 12), engineDate(*reinterpret_cast<const ISC_DATE*>(p))));
                break;
            case SQL_TYPE_TIME:
                out += f.name;
                trimTo(out, writeEngineTime(grow(out, 16), *reinterpret_cast<const ISC_TIME*>(p)));
                break;
            case SQL_BOOLEAN:
                out += f.name;
                out += *p ? "TRUE" : "FALSE";
                break;
            case SQL_BLOB: {
                const QByteArray& data = *blob++;
                out += f.name;
                if (f.subType == 1)
                    appendUtf8Text(out, data.constData(), data.size(), utf8);
                else
                    out += data.toBase64();
                break;
            }
            default:
                continue;  // a type without a value here, as a null
        }
        out += '"';
    }
    out += "/>";
}

// Blocks of rows handed from the fetching thread to the writing one: a few
// blocks go round, so the memory of a block is used again and again.
class RowBlockQueue {
public:
    explicit RowBlockQueue(size_t messageBytes) {
        for (auto& b : m_blocks) {
            b.messages.resize(messageBytes);
            m_free.push_back(&b);
        }
    }
    // Null once no more blocks come that way.
    RowBlock* takeFree() { return take(m_free); }
    RowBlock* takeFull() { return take(m_full); }
    void giveFull(RowBlock* b, bool last) { give(m_full, b, last); }
    void giveFree(RowBlock* b) { give(m_free, b, false); }
    // The last block was given.
    bool complete() {
        std::lock_guard lock(m_mutex);
        return m_last && !m_stopped;
    }
    // A side failed: no more blocks come either way.
    void stop() {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

private:
    RowBlock* take(std::deque<RowBlock*>& from) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !from.empty() || m_stopped || m_last; });
        if (from.empty())
            return nullptr;
        RowBlock* b = from.front();
        from.pop_front();
        return b;
    }
    void give(std::deque<RowBlock*>& to, RowBlock* b, bool last) {
        std::lock_guard lock(m_mutex);
        to.push_back(b);
        m_last = m_last || last;
        m_changed.notify_all();
    }

    RowBlock m_blocks[4];
    std::deque<RowBlock*> m_free, m_full;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_last = false;
    bool m_stopped = false;
};

}  // namespace

void DataPacket::saveSelect(Database& db, const QString& sql, QIODevice& out,
                            const QList<std::pair<QString, QString>>& params, Variant variant) {
    const bool utf8 = variant == Variant::Utf8;
    auto cursor = std::make_unique<RawCursor>(db, sql);
    DataPacket p;
    p.params = params;
    std::vector<RawField> raw;
    bool hasBlobs = false;
    for (qsizetype i = 0; i < cursor->columns().size(); ++i) {
        const ColumnInfo& c = cursor->columns()[i];
        const bool text = c.type == ColumnType::Text;
        if (text && c.charLength <= 0) {
            // Its width is that of its longest value: the whole result first.
            cursor.reset();
            Statement s(db, sql);
            s.execute();
            saveStatement(s, out, params, variant);
            return;
        }
        p.fields.append(fieldOf(c.name, c.type, text ? c.charLength : 0, false, c));
        RawField f;
        f.name = ' ' + c.name.toLatin1() + "=\"";
        f.place = cursor->places()[size_t(i)];
        f.sqlType = c.type == ColumnType::Unknown ? 0 : c.sqlType;
        f.subType = c.subType;
        f.length = c.length;
        f.scaled = c.scale < 0;
        f.divisor = f.scaled ? std::pow(10.0, -c.scale) : 1.0;
        hasBlobs = hasBlobs || f.sqlType == SQL_BLOB;
        raw.push_back(f);
    }
    PacketFile file(out, p, utf8);  // checks the names before a row is fetched

    // Messages keep the alignment the engine laid them out with.
    const size_t stride = (size_t(cursor->messageLength()) + 15) & ~size_t(15);
    constexpr size_t kBlockBytes = 256 * 1024;
    const size_t perBlock = std::max<size_t>(16, kBlockBytes / std::max<size_t>(stride, 1));
    RowBlockQueue queue(perBlock * stride);
    std::exception_ptr writeFault;
    std::thread writer([&] {
        try {
            WallClockDays clock;
            while (RowBlock* b = queue.takeFull()) {
                const QByteArray* blob = b->blobs.data();
                for (int r = 0; r < b->rows; ++r)
                    file.rawRow([&](QByteArray& text) {
                        appendRawRow(text, raw, b->messages.data() + size_t(r) * stride, blob, utf8,
                                     clock);
                    });
                queue.giveFree(b);
            }
            if (queue.complete())
                file.commit();
        } catch (...) {
            writeFault = std::current_exception();
            queue.stop();
        }
    });
    std::exception_ptr fetchFault;
    try {
        bool more = true;
        while (more) {
            RowBlock* b = queue.takeFree();
            if (!b)
                break;  // the writer failed
            b->rows = 0;
            b->blobs.clear();
            while (size_t(b->rows) < perBlock) {
                unsigned char* msg = b->messages.data() + size_t(b->rows) * stride;
                if (!cursor->fetch(msg)) {
                    more = false;
                    break;
                }
                if (hasBlobs)
                    for (size_t i = 0; i < raw.size(); ++i)
                        if (raw[i].sqlType == SQL_BLOB &&
                            !*reinterpret_cast<const short*>(msg + raw[i].place.nullOffset))
                            b->blobs.push_back(cursor->blob(msg, int(i)));
                ++b->rows;
            }
            queue.giveFull(b, !more);
        }
    } catch (...) {
        fetchFault = std::current_exception();
        queue.stop();
    }
    writer.join();
    if (fetchFault)
        std::rethrow_exception(fetchFault);
    if (writeFault)
        std::rethrow_exception(writeFault);
}

void DataPacket::fillMemTable(MemTable& table) const {
    table.close();
    table.clearFields();
    for (const PacketField& f : fields) {
        if (f.column.type == f.type) {
            // Made from a dataset: the column keeps its scale and the rest.
            ColumnInfo c = f.column;
            c.name = f.name;
            if (f.type == ColumnType::Text)
                c.charLength = f.width;
            table.addField(c);
        } else {
            table.addField(f.name, f.type, f.type == ColumnType::Text ? f.width : 0);
        }
    }
    table.loadRows(rows);
    table.setPacketFields(fields);
    table.open();
    // Set after the rows are in, as a loaded packet is taken as it is.
    for (int i = 0; i < fields.size(); ++i) table.field(i)->setRequired(fields[i].required);
}

QByteArray DataPacket::toXml(Variant variant) const {
    const bool utf8 = variant == Variant::Utf8;
    QByteArray out;
    out.reserve(256 + rows.size() * fields.size() * 12);
    QList<QByteArray> names;
    appendHead(out, *this, utf8, &names);
    for (const QVariantList& row : rows) appendRow(out, fields, names, utf8, valuesOf(row));
    out += kTail;
    return out;
}

void DataPacket::save(const QString& fileName, Variant variant) const {
    PacketFile file(fileName, *this, variant == Variant::Utf8);
    for (const QVariantList& row : rows) file.row(valuesOf(row));
    file.commit();
}

namespace {

// A packet's text as the readers take it: in UTF-8 whatever it declared, with
// the characters XML cannot carry escaped (escaped tells whether any were).
QByteArray readableText(const QByteArray& xml, const QString& source, bool* escaped) {
    if (xml.trimmed().isEmpty())
        packetFault(source, QStringLiteral("the file is empty"));
    const QByteArray data = decodedForReading(xml);
    return ForbiddenCharacters::escaped(data, declaresUtf8OrNothing(data), escaped);
}

QByteArray packetFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        packetFault(fileName, f.errorString());
    return f.readAll();
}

}  // namespace

DataPacket DataPacket::fromXml(const QByteArray& xml, const QString& sourceName) {
    bool escaped = false;
    const QByteArray parsed = readableText(xml, sourceName, &escaped);
    return readPacket(parsed, sourceName, escaped, nullptr, 0);
}

DataPacket DataPacket::load(const QString& fileName) {
    return fromXml(packetFile(fileName), fileName);
}

namespace {

// Batches handed from the thread that reads a packet to the thread that takes
// them, in order, with room for a few: the reader waits when they are not
// taken, the taker when none is ready. A fault of the reader reaches the taker
// after the batches before it; the taker can call the reading off.
//
// The taker hands each batch back once it is through with it, and the reader
// frees it: freeing a batch's every row and value took the taker (which
// stores the rows into a database) about a twentieth of a restore's time,
// while the reader waits for room most of the time.
class BatchQueue {
public:
    struct Cancelled {};

    explicit BatchQueue(std::size_t room) : m_room(room) {}

    // Reader: waits for room; throws Cancelled once the taker gave up.
    void push(DataPacket&& batch) {
        std::deque<DataPacket> spent;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_cancelled || m_batches.size() < m_room; });
            if (m_cancelled)
                throw Cancelled{};
            m_batches.push_back(std::move(batch));
            spent.swap(m_spent);
            m_changed.notify_all();
        }
        // freed here, outside the lock
    }
    void finish(std::exception_ptr fault) {
        std::lock_guard lock(m_mutex);
        m_fault = std::move(fault);
        m_done = true;
        m_changed.notify_all();
    }
    // Reader, after finish(): frees the batches handed back until the taker
    // is through or gave up.
    void freeSpent() {
        for (;;) {
            std::deque<DataPacket> spent;
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_cancelled || m_taken || !m_spent.empty(); });
            if (m_spent.empty())
                return;
            spent.swap(m_spent);
            lock.unlock();
        }
    }
    // Taker: the next batch; false when there are no more (a fault of the
    // reader is thrown then).
    bool pop(DataPacket* batch) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done || !m_batches.empty(); });
        if (m_batches.empty()) {
            if (m_fault)
                std::rethrow_exception(m_fault);
            return false;
        }
        *batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return true;
    }
    // Taker: a batch it is through with, for the reader to free.
    void handBack(DataPacket&& batch) {
        std::lock_guard lock(m_mutex);
        m_spent.push_back(std::move(batch));
        m_changed.notify_all();
    }
    // Taker: it takes no more batches (the reader frees what was handed back
    // and ends).
    void taken() {
        std::lock_guard lock(m_mutex);
        m_taken = true;
        m_changed.notify_all();
    }
    void cancel() {
        std::deque<DataPacket> dropped;
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        dropped.swap(m_batches);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<DataPacket> m_batches;
    std::deque<DataPacket> m_spent;
    std::size_t m_room;
    bool m_done = false;
    bool m_taken = false;
    bool m_cancelled = false;
    std::exception_ptr m_fault;
};

}  // namespace

struct DataPacket::BatchReader::Impl {
    BatchQueue queue{3};
    std::thread reader;
};

DataPacket::BatchReader::BatchReader(std::function<QByteArray()> text, QString sourceName,
                                     int batchSize)
    : d(std::make_unique<Impl>()) {
    // The packet is read on a thread of its own while the taker works on the
    // batch before (the taker stays on its own thread, so that a database it
    // writes to stays with the thread that uses it).
    d->reader = std::thread([q = &d->queue, text = std::move(text),
                             sourceName = std::move(sourceName), batchSize] {
        try {
            const RowSink handOver = [&](const DataPacket& batch) { q->push(DataPacket(batch)); };
            bool escaped = false;
            const QByteArray parsed = readableText(text(), sourceName, &escaped);
            readPacket(parsed, sourceName, escaped, &handOver, batchSize);
            q->finish(nullptr);
        } catch (const BatchQueue::Cancelled&) {
            q->finish(nullptr);
        } catch (...) {
            q->finish(std::current_exception());
        }
        q->freeSpent();
    });
}

DataPacket::BatchReader::~BatchReader() {
    if (d->reader.joinable()) {
        d->queue.cancel();
        d->reader.join();
    }
}

void DataPacket::BatchReader::takeAll(const BatchSink& sink) {
    try {
        DataPacket batch;
        while (d->queue.pop(&batch)) {
            sink(batch);
            d->queue.handBack(std::move(batch));
            batch = DataPacket();
        }
    } catch (...) {
        d->queue.cancel();
        d->reader.join();
        throw;
    }
    d->queue.taken();
    d->reader.join();
}

void DataPacket::loadInBatches(const QString& fileName, const BatchSink& sink, int batchSize) {
    BatchReader([fileName] { return packetFile(fileName); }, fileName, batchSize).takeAll(sink);
}
