#include "exchange/profile/TXMLTransformProviderEx.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <vector>

#include "platform/io/RavloError.h"
#include "platform/io/RtfCodePage.h"

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
// The bytes read at a time.
constexpr qint64 kPiece = 1 << 16;

// Without a byte order mark the declaration decides: UTF-8 is tried when it
// names UTF-8 or no encoding at all.
bool declaresUtf8(QByteArrayView body) {
    static const QRegularExpression declared(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m =
        declared.match(QString::fromLatin1(body.first(std::min<qsizetype>(256, body.size()))));
    const QString encoding = m.hasMatch() ? m.captured(1).toUpper() : QString();
    return encoding.isEmpty() || encoding == u"UTF-8" || encoding == u"UTF8";
}

// The bytes at the end of valid UTF-8 that start a character without
// finishing it.
qsizetype incompleteUtf8Tail(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, n); ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Windows-1252 bytes as UTF-8, by RtfCodePage's table.
void appendWindows1252AsUtf8(QByteArray& out, QByteArrayView bytes) {
    static const std::vector<QByteArray> high = [] {
        RtfCodePage codePage;
        std::vector<QByteArray> table;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = char(b);
            table.push_back(
                codePage.decode(QByteArrayView(&c, 1), RtfCodePage::Windows1252).toUtf8());
        }
        return table;
    }();
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 3);
    char* to = out.data() + start;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *to++ = c;
        } else {
            const QByteArray& u = high[b - 0x80];
            for (const char x : u) *to++ = x;
        }
    }
    out.truncate(to - out.constData());
}

// What a piece given to the reader must not end with while more follows:
// XML white space and the end of a tag.
bool isHeldBack(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>';
}

}  // namespace

QString DecodeXmlText(const QByteArray& bytes) {
    const bool bom = bytes.startsWith(kBom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    if (bom || declaresUtf8(body)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(body);
        if (!utf8.hasError())
            return text;
    }
    RtfCodePage codePage;
    return codePage.decode(body, RtfCodePage::Windows1252);
}

QStringList XtrTransform::valueElements() const {
    QStringList out;
    for (const XtrColumn& c : columns) out.append(c.element);
    for (const XtrColumn& c : groupColumns)
        if (!out.contains(c.element))
            out.append(c.element);
    return out;
}

namespace {

// Element name -> index, found without making a string of the name.
class NameIndex {
public:
    void add(const QString& name, int index) {
        const size_t h = qHash(QStringView(name));
        if (m_byHash.contains(h))
            m_collided = true;
        else
            m_byHash.insert(h, int(m_names.size()));
        m_names.append(name);
        m_indexes.append(index);
    }
    int find(QStringView name) const {
        const auto it = m_byHash.constFind(qHash(name));
        if (it != m_byHash.cend() && m_names[*it] == name)
            return m_indexes[*it];
        if (m_collided)
            for (qsizetype i = 0; i < m_names.size(); ++i)
                if (m_names[i] == name)
                    return m_indexes[i];
        return -1;
    }

private:
    QHash<size_t, int> m_byHash;
    QStringList m_names;
    QList<int> m_indexes;
    bool m_collided = false;
};

// One column of a transform: its value slot and width.
struct Slot {
    int slot = -1;
    int width = 0;
};

// Where one transform stands while the file streams by.
struct TransformState {
    const XtrTransform* t = nullptr;
    int index = 0;
    int slotCount = 0;
    NameIndex columns;  // record columns -> position in recordSlots
    QList<Slot> recordSlots;
    NameIndex groupColumns;  // group columns -> position in groupSlots
    QList<Slot> groupSlots;
    int groupDepth = -1;   // depth of the open group element, -1 outside
    int recordDepth = -1;  // depth of the open record element, -1 outside
    bool done = false;     // the first group has closed
    QList<QString> groupValues;
    QList<QString> record;              // the record being read
    QList<QList<QString>> heldRecords;  // with group columns: until the group closes
};

// A present element with no text still differs from a missing one.
const QString kPresentEmpty = QStringLiteral("");

}  // namespace

void TXMLTransformProviderEx::StreamRecords(const QString& xmlDataFile,
                                            const XtrRecordSink& sink) const {
    if (xmlDataFile.isEmpty())
        return;
    QFile f(xmlDataFile);
    if (!f.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("The file \"%1\" cannot be read: %2")
                             .arg(QFileInfo(xmlDataFile).fileName(), f.errorString()));
    StreamRecords(f, xmlDataFile, sink);
}

void TXMLTransformProviderEx::StreamRecords(QIODevice& in, const QString& fileName,
                                            const XtrRecordSink& sink) const {
    const QString shown = QFileInfo(fileName).fileName();
    auto fail = [&shown](const QString& why) {
        throw RavloError(QStringLiteral("The file \"%1\" cannot be imported: %2").arg(shown, why));
    };
    auto readFailed = [&]() {
        fail(QStringLiteral("it could not be read to its end: %1.").arg(in.errorString()));
    };

    // Before any record: the whole file is free of NUL bytes, and whether it
    // reads as UTF-8 is known (one invalid sequence anywhere makes all of it
    // Windows-1252).
    if (!in.seek(0))
        readFailed();
    const QByteArray head = in.peek(kBom.size() + 256);
    const bool bom = head.startsWith(kBom);
    bool utf8 = bom || declaresUtf8(head);
    {
        QStringDecoder check(QStringDecoder::Utf8);
        std::vector<QChar> scratch;
        bool first = true;
        for (;;) {
            const QByteArray piece = in.read(kPiece);
            if (piece.isEmpty())
                break;
            if (piece.contains('\0'))
                fail(QStringLiteral("it holds a NUL byte, so it is not a text file."));
            if (utf8) {
                const QByteArrayView bytes = first && bom
                                                 ? QByteArrayView(piece).sliced(kBom.size())
                                                 : QByteArrayView(piece);
                scratch.resize(size_t(check.requiredSpace(bytes.size())));
                check.appendToBuffer(scratch.data(), bytes);
                if (check.hasError())
                    utf8 = false;
            }
            first = false;
        }
        if (!in.atEnd() || !in.seek(0))
            readFailed();
    }

    QList<TransformState> states;
    for (int i = 0; i < Transforms.size(); ++i) {
        const XtrTransform& t = Transforms[i];
        TransformState s;
        s.t = &t;
        s.index = i;
        const QStringList elements = t.valueElements();
        s.slotCount = int(elements.size());
        for (const XtrColumn& c : t.columns) {
            s.columns.add(c.element, int(s.recordSlots.size()));
            s.recordSlots.append({int(elements.indexOf(c.element)), c.width});
        }
        for (const XtrColumn& c : t.groupColumns) {
            s.groupColumns.add(c.element, int(s.groupSlots.size()));
            s.groupSlots.append({int(elements.indexOf(c.element)), c.width});
        }
        s.groupValues.resize(s.slotCount);
        states.append(std::move(s));
    }

    // Hands a record over, the group's values filling what it lacks.
    auto deliver = [&sink](TransformState& s, QList<QString>& record) {
        for (int i = 0; i < s.slotCount; ++i)
            if (record[i].isNull() && !s.groupValues[i].isNull())
                record[i] = s.groupValues[i];
        sink(s.index, record);
    };

    // The reader is given UTF-8 throughout (a UTF-8 file as it stands,
    // Windows-1252 converted), its own reading of the declaration locked out.
    QXmlStreamReader xml;
    xml.addData(QString());
    bool firstPiece = true;
    QByteArray carry;
    // Gives the reader the next piece. A piece never ends in white space or
    // ">" while more follows: at such a point after the root element the
    // reader would take the document for complete and not see what comes
    // after it.
    auto feed = [&]() -> bool {
        QByteArray piece = in.read(kPiece);
        if (piece.isEmpty()) {
            if (!in.atEnd())
                readFailed();
            if (carry.isEmpty())
                return false;
            xml.addData(carry);
            carry.clear();
            return true;
        }
        QByteArrayView bytes(piece);
        if (firstPiece && bom)
            bytes = bytes.sliced(kBom.size());
        firstPiece = false;
        // The end of a UTF-8 file cut inside a character is dropped, as
        // decoding the whole file would.
        if (utf8 && in.atEnd())
            bytes.chop(incompleteUtf8Tail(bytes));
        QByteArray text = carry;
        if (utf8)
            text += bytes;
        else
            appendWindows1252AsUtf8(text, bytes);
        qsizetype cut = text.size();
        while (cut > 0 && isHeldBack(text[cut - 1])) --cut;
        carry = text.mid(cut);
        text.truncate(cut);
        xml.addData(text);
        return true;
    };
    bool more = feed();

    int depth = -1;
    bool rootSeen = false;
    // The value element being read: its transform, its slot and width, and
    // whether it belongs to the group (not a record).
    struct Capture {
        TransformState* s;
        Slot slot;
        bool group;
    };
    QList<Capture> captures;
    int captureDepth = -1;
    QString text;

    for (;;) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && more &&
                (more = feed()))
                continue;
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (!RootElement.isEmpty() && name != RootElement)
                    fail(QStringLiteral("its root element is <%1>, not <%2>.")
                             .arg(name.toString(), RootElement));
            }
            for (TransformState& s : states) {
                if (s.done)
                    continue;
                if (s.groupDepth < 0) {
                    const bool isGroup =
                        s.t->groupElement.isEmpty() ? depth == 0 : name == s.t->groupElement;
                    if (isGroup)
                        s.groupDepth = depth;
                    continue;
                }
                if (s.recordDepth < 0 && depth == s.groupDepth + 1) {
                    if (name == s.t->recordElement) {
                        s.recordDepth = depth;
                        s.record = QList<QString>(s.slotCount);
                    } else if (const int c = s.groupColumns.find(name); c >= 0) {
                        captures.append({&s, s.groupSlots[c], true});
                        captureDepth = depth;
                    }
                } else if (s.recordDepth >= 0 && depth == s.recordDepth + 1) {
                    if (const int c = s.columns.find(name); c >= 0) {
                        captures.append({&s, s.recordSlots[c], false});
                        captureDepth = depth;
                    }
                }
            }
            if (captureDepth == depth)
                text.clear();
        } else if (token == QXmlStreamReader::Characters) {
            if (captureDepth >= 0)
                text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == captureDepth) {
                QString value = text.trimmed();
                if (value.isNull())
                    value = kPresentEmpty;
                for (const Capture& c : captures) {
                    QList<QString>& target = c.group ? c.s->groupValues : c.s->record;
                    target[c.slot.slot] = c.slot.width > 0 ? value.left(c.slot.width) : value;
                }
                captures.clear();
                captureDepth = -1;
            }
            for (TransformState& s : states) {
                if (s.recordDepth == depth) {
                    s.recordDepth = -1;
                    if (s.t->groupColumns.isEmpty())
                        deliver(s, s.record);
                    else
                        s.heldRecords.append(std::move(s.record));
                    s.record.clear();
                }
                if (s.groupDepth == depth) {
                    s.groupDepth = -1;
                    s.done = true;
                    for (QList<QString>& r : s.heldRecords) deliver(s, r);
                    s.heldRecords.clear();
                }
            }
            --depth;
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("%1 (line %2, column %3).")
                 .arg(xml.errorString())
                 .arg(xml.lineNumber())
                 .arg(xml.columnNumber()));
    if (!rootSeen)
        fail(QStringLiteral("it holds no XML element."));
}

namespace {

QHash<QString, QList<XtrRecord>> collect(const TXMLTransformProviderEx& provider, QIODevice& in,
                                         const QString& fileName) {
    QHash<QString, QList<XtrRecord>> result;
    QList<QStringList> elements;
    for (const XtrTransform& t : provider.Transforms) {
        result.insert(t.name, {});
        elements.append(t.valueElements());
    }
    provider.StreamRecords(in, fileName, [&](int transform, const QList<QString>& values) {
        XtrRecord r;
        for (qsizetype i = 0; i < values.size(); ++i)
            if (!values[i].isNull())
                r.insert(elements[transform][i], values[i]);
        result[provider.Transforms[transform].name].append(r);
    });
    return result;
}

}  // namespace

QHash<QString, QList<XtrRecord>> TXMLTransformProviderEx::GetRecords(
    const QString& xmlDataFile) const {
    if (xmlDataFile.isEmpty())
        return {};
    QFile f(xmlDataFile);
    if (!f.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("The file \"%1\" cannot be read: %2")
                             .arg(QFileInfo(xmlDataFile).fileName(), f.errorString()));
    return collect(*this, f, xmlDataFile);
}

QHash<QString, QList<XtrRecord>> TXMLTransformProviderEx::ReadRecords(
    const QByteArray& bytes, const QString& fileName) const {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return collect(*this, buffer, fileName);
}
