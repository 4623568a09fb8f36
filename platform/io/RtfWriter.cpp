#include "platform/io/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

#include "platform/io/RtfCodePage.h"
#include "platform/io/RtfCommon.h"

namespace {

int twips(double pixels) {
    return static_cast<int>(std::lround(std::clamp(pixels, -1e6, 1e6) * kRtfTwipsPerPixel));
}

QString familyOf(const QTextCharFormat& f, const QTextDocument& doc) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return doc.defaultFont().family();
}

bool isBullet(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

const char* numberingWord(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListLowerAlpha:
            return "\\pnlcltr";
        case QTextListFormat::ListUpperAlpha:
            return "\\pnucltr";
        case QTextListFormat::ListLowerRoman:
            return "\\pnlcrm";
        case QTextListFormat::ListUpperRoman:
            return "\\pnucrm";
        default:
            return "\\pndec";
    }
}

}  // namespace

RtfWriter::RtfWriter(const QTextDocument& doc) : m_doc(doc) {}

void RtfWriter::appendEscaped(QString& out, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            out += c;
        } else if (u == '\t') {
            out += u"\\tab ";
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator || u == '\n') {
            out += u"\\line ";
        } else if (u == QChar::Nbsp) {
            out += u"\\~";
        } else if (rtfDropsChar(u)) {
            // pictures and frame marks carry no text
        } else if (u < 0x80) {
            out += c;
        } else if (const int b = RtfCodePage::windows1252Byte(c); b >= 0) {
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
}

int RtfWriter::fontIndex(const QString& family) {
    const auto found = m_fontIndex.constFind(family);
    if (found != m_fontIndex.constEnd())
        return *found;
    m_fonts.append(family);
    m_fontIndex.insert(family, m_fonts.size() - 1);
    return m_fonts.size() - 1;
}

int RtfWriter::colorIndex(const QColor& color) {
    const QRgb rgb = color.rgb() & RGB_MASK;
    const auto found = m_colorIndex.constFind(rgb);
    if (found != m_colorIndex.constEnd())
        return *found;
    m_colors.append(QColor(rgb));
    m_colorIndex.insert(rgb, m_colors.size());
    return m_colors.size();
}

RtfWriter::CharState RtfWriter::stateOf(const QTextCharFormat& f) {
    CharState s;
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.vertical = 1;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.vertical = -1;
    s.font = fontIndex(familyOf(f, m_doc));
    double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0;
    if (points <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (points <= 0) {
        const QFont def = m_doc.defaultFont();
        points = def.pointSizeF() > 0 ? def.pointSizeF() : def.pixelSize() * 0.75;
    }
    s.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 2, 3276);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.foreground = colorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        s.background = colorIndex(f.background().color());
    return s;
}

void RtfWriter::collectTables() {
    fontIndex(m_doc.defaultFont().family());
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        stateOf(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) stateOf(it.fragment().charFormat());
        if (b.textList() && isBullet(b.textList()->format().style()) && m_symbolFont < 0)
            m_symbolFont = fontIndex(QStringLiteral("Symbol"));
    }
}

void RtfWriter::writeCharState(const CharState& next) {
    const qsizetype before = m_out.size();
    const auto toggle = [&](bool was, bool now, const char* word) {
        if (was != now)
            m_out += QLatin1String(word) + (now ? QLatin1String("") : QLatin1String("0"));
    };
    if (m_state.font != next.font)
        m_out += QStringLiteral("\\f%1").arg(next.font);
    if (m_state.halfPoints != next.halfPoints)
        m_out += QStringLiteral("\\fs%1").arg(next.halfPoints);
    if (m_state.foreground != next.foreground)
        m_out += QStringLiteral("\\cf%1").arg(next.foreground);
    if (m_state.background != next.background)
        m_out += QStringLiteral("\\highlight%1").arg(next.background);
    toggle(m_state.bold, next.bold, "\\b");
    toggle(m_state.italic, next.italic, "\\i");
    if (m_state.underline != next.underline)
        m_out += next.underline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
    toggle(m_state.strike, next.strike, "\\strike");
    if (m_state.vertical != next.vertical)
        m_out += next.vertical > 0   ? QLatin1String("\\super")
                 : next.vertical < 0 ? QLatin1String("\\sub")
                                     : QLatin1String("\\nosupersub");
    if (m_out.size() != before)
        m_out += u' ';
    m_state = next;
}

void RtfWriter::writeListPrefix(const QTextBlock& block) {
    const QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    if (isBullet(style)) {
        // The \pntext group is what a reader without list support shows.
        m_out += QStringLiteral(
                     "{\\pntext\\f%1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0"
                     "{\\pntxtb\\'b7}}")
                     .arg(m_symbolFont);
        return;
    }
    // Each item names its own number, so a reader that starts counting anew
    // at every \pn group shows the same numbers as one that counts on.
    QString number;
    appendEscaped(number, list->itemText(block));
    m_out += QStringLiteral(
                 "{\\pntext\\f0 %1\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart%2%3"
                 "{\\pntxta.}}")
                 .arg(number, QString::number(list->itemNumber(block) + 1),
                      QLatin1String(numberingWord(style)));
}

void RtfWriter::writeBlock(const QTextBlock& block) {
    const QTextBlockFormat bf = block.blockFormat();
    m_out += u"\\pard";
    const QTextList* list = block.textList();
    if (list)
        writeListPrefix(block);
    const double indentWidth = m_doc.indentWidth();
    double left = bf.leftMargin() + bf.indent() * indentWidth;
    if (list)
        left += list->format().indent() * indentWidth;
    const int li = twips(left);
    int fi = twips(bf.textIndent());
    if (list && fi == 0)
        fi = -std::min(kRtfBulletHang, li);
    if (fi != 0)
        m_out += QStringLiteral("\\fi%1").arg(fi);
    if (li != 0)
        m_out += QStringLiteral("\\li%1").arg(li);
    if (const int ri = twips(bf.rightMargin()); ri != 0)
        m_out += QStringLiteral("\\ri%1").arg(ri);
    if (const int sb = twips(bf.topMargin()); sb > 0)
        m_out += QStringLiteral("\\sb%1").arg(sb);
    if (const int sa = twips(bf.bottomMargin()); sa > 0)
        m_out += QStringLiteral("\\sa%1").arg(sa);
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_out += u"\\qc";
    else if (align & Qt::AlignJustify)
        m_out += u"\\qj";
    else if (align & (Qt::AlignRight | Qt::AlignTrailing))
        m_out += u"\\qr";
    for (const QTextOption::Tab& tab : bf.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            m_out += u"\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_out += u"\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_out += u"\\tqdec";
        m_out += QStringLiteral("\\tx%1").arg(std::max(twips(tab.position), 0));
    }
    m_out += u' ';

    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        writeCharState(stateOf(frag.charFormat()));
        appendEscaped(m_out, frag.text());
        empty = false;
    }
    if (empty)
        writeCharState(stateOf(block.charFormat()));  // the empty line keeps its height
    m_out += u"\\par\r\n";
}

QString RtfWriter::write() {
    collectTables();
    m_out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        m_out += QStringLiteral("{\\f%1\\fnil\\fcharset%2 ").arg(i).arg(i == m_symbolFont ? 2 : 0);
        appendEscaped(m_out, m_fonts[i]);
        m_out += u";}";
    }
    m_out += u"}\r\n";
    if (!m_colors.isEmpty()) {
        m_out += u"{\\colortbl ;";
        for (const QColor& c : m_colors)
            m_out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue());
        m_out += u"}\r\n";
    }
    m_out += u"\\viewkind4\\uc1";
    m_state = CharState{};
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) writeBlock(b);
    m_out += u'}';
    return m_out;
}
