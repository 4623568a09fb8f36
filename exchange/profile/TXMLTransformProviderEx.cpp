#include "exchange/profile/TXMLTransformProviderEx.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "platform/io/RavloError.h"
#include "platform/io/RtfCodePage.h"

QString DecodeXmlText(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(body);
        if (!utf8.hasError())
            return text;
    } else {
        static const QRegularExpression declared(
            QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = declared.match(QString::fromLatin1(body.left(256)));
        const QString encoding = m.hasMatch() ? m.captured(1).toUpper() : QString();
        if (encoding.isEmpty() || encoding == u"UTF-8" || encoding == u"UTF8") {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(body);
            if (!utf8.hasError())
                return text;
        }
    }
    RtfCodePage codePage;
    return codePage.decode(body, RtfCodePage::Windows1252);
}

QHash<QString, QList<XtrRecord>> TXMLTransformProviderEx::GetRecords(
    const QString& xmlDataFile) const {
    if (xmlDataFile.isEmpty())
        return {};
    QFile f(xmlDataFile);
    if (!f.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("The file \"%1\" cannot be read: %2")
                             .arg(QFileInfo(xmlDataFile).fileName(), f.errorString()));
    return ReadRecords(f.readAll(), xmlDataFile);
}

namespace {

// Where one transform stands while the file streams by.
struct TransformState {
    const XtrTransform* t = nullptr;
    int groupDepth = -1;   // depth of the open group element, -1 outside
    int recordDepth = -1;  // depth of the open record element, -1 outside
    bool done = false;     // the first group has closed
    XtrRecord groupValues;
    QList<XtrRecord> records;
};

const XtrColumn* columnOf(const QList<XtrColumn>& columns, QStringView element) {
    for (const XtrColumn& c : columns)
        if (c.element == element)
            return &c;
    return nullptr;
}

}  // namespace

QHash<QString, QList<XtrRecord>> TXMLTransformProviderEx::ReadRecords(
    const QByteArray& bytes, const QString& fileName) const {
    const QString shown = QFileInfo(fileName).fileName();
    auto fail = [&shown](const QString& why) {
        throw RavloError(QStringLiteral("The file \"%1\" cannot be imported: %2").arg(shown, why));
    };
    if (bytes.contains('\0'))
        fail(QStringLiteral("it holds a NUL byte, so it is not a text file."));

    QList<TransformState> states;
    for (const XtrTransform& t : Transforms) {
        TransformState s;
        s.t = &t;
        states.append(s);
    }

    QXmlStreamReader xml(DecodeXmlText(bytes));
    int depth = -1;
    bool rootSeen = false;
    // The value element being read: its transform, its depth, its column and
    // whether it belongs to the group (not a record).
    struct Capture {
        TransformState* s;
        const XtrColumn* column;
        bool group;
    };
    QList<Capture> captures;
    int captureDepth = -1;
    QString text;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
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
                        s.records.append(XtrRecord());
                    } else if (const XtrColumn* c = columnOf(s.t->groupColumns, name)) {
                        captures.append({&s, c, true});
                        captureDepth = depth;
                    }
                } else if (s.recordDepth >= 0 && depth == s.recordDepth + 1) {
                    if (const XtrColumn* c = columnOf(s.t->columns, name)) {
                        captures.append({&s, c, false});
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
                const QString value = text.trimmed();
                for (const Capture& c : captures) {
                    XtrRecord& target = c.group ? c.s->groupValues : c.s->records.last();
                    target.insert(c.column->element,
                                  c.column->width > 0 ? value.left(c.column->width) : value);
                }
                captures.clear();
                captureDepth = -1;
            }
            for (TransformState& s : states) {
                if (s.recordDepth == depth)
                    s.recordDepth = -1;
                if (s.groupDepth == depth) {
                    s.groupDepth = -1;
                    s.done = true;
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

    QHash<QString, QList<XtrRecord>> result;
    for (TransformState& s : states) {
        for (XtrRecord& r : s.records)
            for (auto it = s.groupValues.cbegin(); it != s.groupValues.cend(); ++it)
                if (!r.contains(it.key()))
                    r.insert(it.key(), it.value());
        result.insert(s.t->name, s.records);
    }
    return result;
}
