#include "platform/io/RtfReader.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/io/RtfCodePage.h"
#include "platform/io/RtfCommon.h"

namespace {

// Groups nested deeper than this are skipped whole: real documents stay far
// below it, and it bounds the memory a hostile text can take.
constexpr std::size_t kMaxDepth = 400;
constexpr int kMaxTwips = 31680;  // 22 inches
constexpr std::size_t kMaxTabStops = 64;
constexpr std::size_t kMaxTableEntries = 4096;
constexpr qsizetype kMaxNameLength = 256;

enum class Numbering { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1;       // -1: the default font (\deffN)
    int halfPoints = 0;  // 0: not given
    int foreground = 0;  // colour table index; 0: automatic
    int background = 0;  // colour table index; 0: none
    int vertical = 0;    // 1 superscript, -1 subscript
    bool operator==(const CharProps&) const = default;
};

struct TabStop {
    int twips;
    QTextOption::TabType type;
};

struct ParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<TabStop> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    int pnKind = 0;  // from a \pn group: 0 none, 1 bullet, 2 numbered
    Numbering pnStyle = Numbering::Decimal;
    int listOverride = 0;  // \lsN; 0: none
    int listLevel = 0;     // \ilvlN
};

struct Run {
    QString text;
    CharProps chr;
};

struct Paragraph {
    std::vector<Run> runs;
    ParaProps para;
    CharProps mark;    // the formatting of the paragraph mark
    QString listText;  // the bullet or number as the writer spelled it
    Numbering numbering = Numbering::None;
    int listKey = 0;  // paragraphs of one list share it (the \lsN; 0 for \pn)
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
};

Numbering fromLevelFormat(int nfc) {
    switch (nfc) {
        case 1:
            return Numbering::UpperRoman;
        case 2:
            return Numbering::LowerRoman;
        case 3:
            return Numbering::UpperAlpha;
        case 4:
            return Numbering::LowerAlpha;
        case 23:
            return Numbering::Bullet;
        case 255:
            return Numbering::None;
        default:
            return Numbering::Decimal;
    }
}

QTextListFormat::Style listStyle(Numbering n) {
    switch (n) {
        case Numbering::Decimal:
            return QTextListFormat::ListDecimal;
        case Numbering::LowerAlpha:
            return QTextListFormat::ListLowerAlpha;
        case Numbering::UpperAlpha:
            return QTextListFormat::ListUpperAlpha;
        case Numbering::LowerRoman:
            return QTextListFormat::ListLowerRoman;
        case Numbering::UpperRoman:
            return QTextListFormat::ListUpperRoman;
        default:
            return QTextListFormat::ListDisc;
    }
}

// Lone surrogates (a \uN pair cut in half) become U+FFFD.
void repairSurrogates(QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            s[i] = QChar::ReplacementCharacter;
        }
    }
}

}  // namespace

struct RtfReader::Content {
    std::map<int, FontEntry> fonts;
    std::vector<QColor> colors;  // index 0 is "automatic"
    int defaultFont = 0;
    std::vector<Paragraph> paragraphs;

    QColor color(int index) const {
        if (index <= 0 || index >= static_cast<int>(colors.size()))
            return {};
        return colors[index];
    }
    QTextCharFormat charFormat(const CharProps& p) const;
};

QTextCharFormat RtfReader::Content::charFormat(const CharProps& p) const {
    QTextCharFormat f;
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    if (p.underline)
        f.setFontUnderline(true);
    if (p.strike)
        f.setFontStrikeOut(true);
    if (p.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const auto font = fonts.find(p.font >= 0 ? p.font : defaultFont);
    if (font != fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    if (p.halfPoints > 0)
        f.setFontPointSize(p.halfPoints / 2.0);
    if (const QColor c = color(p.foreground); c.isValid())
        f.setForeground(c);
    if (const QColor c = color(p.background); c.isValid())
        f.setBackground(c);
    return f;
}

namespace {

enum class Dest { Text, Skip, FontTable, ColorTable, ListTable, ListOverrides, Pn, ListText, Upr };

struct GroupState {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    Dest uprOuter = Dest::Text;
    int uc = 1;
};

// The list or list override being read; each is stored under its number as
// soon as that is known, and again whenever it changes.
struct ListDef {
    std::optional<int> id;
    std::vector<int> levelFormats;  // \levelnfcN of each level
};

struct ListOverride {
    std::optional<int> listId;
    int number = 0;  // \lsN
};

// clang-format off
enum class Kw {
    Unknown,
    // destinations
    FontTbl, ColorTbl, ListTable, ListOverrideTable, Pn, PnText, ListText, FldRslt, Upr, Ud,
    SkipDest, Bin,
    // document and font table
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, F, FCharset, Cpg, Red, Green, Blue,
    // lists
    List, ListLevel, LevelNfc, ListId, ListOverride, Ls, Ilvl,
    PnLvlBlt, PnLvlBody, PnLvlCont, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
    // character formatting
    Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Highlight, Super, Sub, NoSuperSub, V,
    // paragraph formatting
    Pard, Ql, Qc, Qr, Qj, Fi, Li, Ri, Sb, Sa, Tx, Tqr, Tqc, Tqdec,
    // special characters
    Par, Line, Tab, Page, Sect, Cell, Row, Char
};

struct KwInfo {
    Kw kw;
    char16_t ch = 0;  // the character of Kw::Char
};

using KeywordMap = std::unordered_map<std::u16string_view, KwInfo>;

const KeywordMap& keywords() {
    static const KeywordMap map = [] {
        KeywordMap m;
        const std::pair<const char16_t*, Kw> words[] = {
            {u"fonttbl", Kw::FontTbl}, {u"colortbl", Kw::ColorTbl},
            {u"listtable", Kw::ListTable}, {u"listoverridetable", Kw::ListOverrideTable},
            {u"pn", Kw::Pn}, {u"pntext", Kw::PnText}, {u"listtext", Kw::ListText},
            {u"fldrslt", Kw::FldRslt}, {u"upr", Kw::Upr}, {u"ud", Kw::Ud}, {u"bin", Kw::Bin},
            {u"ansi", Kw::Ansi}, {u"mac", Kw::Mac}, {u"pc", Kw::Pc}, {u"pca", Kw::Pca},
            {u"ansicpg", Kw::AnsiCpg}, {u"deff", Kw::Deff}, {u"uc", Kw::Uc}, {u"u", Kw::U},
            {u"f", Kw::F}, {u"fcharset", Kw::FCharset}, {u"cpg", Kw::Cpg}, {u"red", Kw::Red},
            {u"green", Kw::Green}, {u"blue", Kw::Blue},
            {u"list", Kw::List}, {u"listlevel", Kw::ListLevel}, {u"levelnfc", Kw::LevelNfc},
            {u"levelnfcn", Kw::LevelNfc}, {u"listid", Kw::ListId},
            {u"listoverride", Kw::ListOverride}, {u"ls", Kw::Ls}, {u"ilvl", Kw::Ilvl},
            {u"pnlvlblt", Kw::PnLvlBlt}, {u"pnlvlbody", Kw::PnLvlBody}, {u"pnlvl", Kw::PnLvlBody},
            {u"pnlvlcont", Kw::PnLvlCont}, {u"pndec", Kw::PnDec}, {u"pnucltr", Kw::PnUcLtr},
            {u"pnlcltr", Kw::PnLcLtr}, {u"pnucrm", Kw::PnUcRm}, {u"pnlcrm", Kw::PnLcRm},
            {u"plain", Kw::Plain}, {u"b", Kw::B}, {u"i", Kw::I}, {u"ulnone", Kw::UlNone},
            {u"strike", Kw::Strike}, {u"striked", Kw::Strike}, {u"fs", Kw::Fs}, {u"cf", Kw::Cf},
            {u"highlight", Kw::Highlight}, {u"cb", Kw::Highlight}, {u"chcbpat", Kw::Highlight},
            {u"super", Kw::Super}, {u"sub", Kw::Sub}, {u"nosupersub", Kw::NoSuperSub},
            {u"v", Kw::V},
            {u"pard", Kw::Pard}, {u"ql", Kw::Ql}, {u"qc", Kw::Qc}, {u"qr", Kw::Qr},
            {u"qj", Kw::Qj}, {u"qd", Kw::Qj}, {u"fi", Kw::Fi}, {u"li", Kw::Li},
            {u"lin", Kw::Li}, {u"ri", Kw::Ri}, {u"rin", Kw::Ri}, {u"sb", Kw::Sb},
            {u"sa", Kw::Sa}, {u"tx", Kw::Tx}, {u"tb", Kw::Tx}, {u"tqr", Kw::Tqr},
            {u"tqc", Kw::Tqc}, {u"tqdec", Kw::Tqdec},
            {u"par", Kw::Par}, {u"line", Kw::Line}, {u"tab", Kw::Tab}, {u"page", Kw::Page},
            {u"sect", Kw::Sect}, {u"cell", Kw::Cell}, {u"nestcell", Kw::Cell},
            {u"row", Kw::Row}, {u"nestrow", Kw::Row},
        };
        for (const auto& [name, kw] : words)
            m.emplace(name, KwInfo{kw});
        for (const char16_t* name :
             {u"ul", u"uld", u"uldash", u"uldashd", u"uldashdd", u"uldb", u"ulhwave", u"ulldash",
              u"ulth", u"ulthd", u"ulthdash", u"ulthdashd", u"ulthdashdd", u"ulthldash",
              u"ululdbwave", u"ulw", u"ulwave"})
            m.emplace(name, KwInfo{Kw::Ul});
        const std::pair<const char16_t*, char16_t> chars[] = {
            {u"emdash", 0x2014}, {u"endash", 0x2013}, {u"emspace", 0x2003},
            {u"enspace", 0x2002}, {u"qmspace", 0x2005}, {u"bullet", 0x2022},
            {u"lquote", 0x2018}, {u"rquote", 0x2019}, {u"ldblquote", 0x201C},
            {u"rdblquote", 0x201D}, {u"zwj", 0x200D}, {u"zwnj", 0x200C},
            {u"ltrmark", 0x200E}, {u"rtlmark", 0x200F}};
        for (const auto& [name, ch] : chars)
            m.emplace(name, KwInfo{Kw::Char, ch});
        // Destinations whose content is not part of the text, written by
        // some producers without the \* that marks them as skippable.
        for (const char16_t* name :
             {u"info", u"stylesheet", u"pict", u"header", u"headerl", u"headerr", u"headerf",
              u"footer", u"footerl", u"footerr", u"footerf", u"footnote", u"fldinst", u"xe",
              u"tc", u"tcn", u"txe", u"rxe", u"filetbl", u"revtbl", u"objdata", u"objclass",
              u"pntxta", u"pntxtb", u"template", u"do", u"shpinst", u"shptxt", u"nonshppict",
              u"annotation", u"atnid", u"atnauthor", u"bkmkstart", u"bkmkend", u"author",
              u"operator", u"title", u"subject", u"keywords", u"comment", u"doccomm",
              u"company", u"creatim", u"revtim", u"printim", u"buptim", u"private",
              u"themedata", u"colorschememapping", u"datastore", u"latentstyles", u"xmlnstbl",
              u"rsidtbl", u"generator", u"listpicture", u"pgdsctbl", u"userprops", u"docvar",
              u"falt", u"panose", u"fontemb", u"fontfile", u"listname", u"leveltext",
              u"levelnumbers", u"ftnsep", u"ftnsepc", u"ftncn", u"aftnsep", u"aftnsepc",
              u"aftncn", u"protusertbl", u"formfield", u"datafield", u"sp", u"sn", u"sv",
              u"picprop", u"mmathPr", u"wgrffmtfilter", u"passwordhash"})
            m.emplace(name, KwInfo{Kw::SkipDest});
        return m;
    }();
    return map;
}
// clang-format on

KwInfo keywordOf(QStringView word) {
    const KeywordMap& map = keywords();
    const auto it = map.find(std::u16string_view(reinterpret_cast<const char16_t*>(word.utf16()),
                                                 static_cast<std::size_t>(word.size())));
    return it == map.end() ? KwInfo{Kw::Unknown} : it->second;
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Appends s without unwanted characters, up to limit; a paragraph separator
// inside text is a line break.
void appendClean(QString& out, QStringView s, qsizetype limit) {
    for (const QChar c : s) {
        if (out.size() >= limit)
            return;
        const char16_t u = c.unicode();
        if (u == 0x2029)
            out.append(QChar::LineSeparator);
        else if (!rtfDropsChar(u))
            out.append(c);
    }
}

class Parser {
public:
    Parser(QStringView text, bool highBytesAreCodePage, RtfReader::Content& out)
        : m_text(text), m_highBytes(highBytesAreCodePage), m_out(out) {}

    void run();

private:
    GroupState& state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void control();
    void controlWord(QStringView word, bool hasParam, int param);
    void controlSymbol(QChar c);
    void literal(QChar c);
    void addByte(unsigned char b);
    void flushBytes();
    void text(QStringView s);
    void route(QStringView s);
    void appendText(QStringView s, const CharProps& chr);
    void endParagraph(const GroupState& st);
    void endRow(const GroupState& st);
    void finish(const GroupState& st);
    void openFont(int number);
    void finishFont();
    void finishColor();
    int currentCodePage() const;
    Numbering numberingOf(const ParaProps& p) const;
    void storeList();
    void storeOverride();
    bool consumeSkip();

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_highBytes;
    RtfReader::Content& m_out;
    std::vector<GroupState> m_stack;
    // Groups opened beyond kMaxDepth keep no state of their own: their text
    // goes on in the deepest kept group and their formatting is dropped. Each
    // one only remembers whether it is a destination whose text is skipped.
    std::vector<bool> m_overflow;
    bool inOverflow() const { return !m_overflow.empty(); }
    bool overflowSkipped() const { return !m_overflow.empty() && m_overflow.back(); }
    bool overflowControlWord(Kw kw, bool star);
    bool m_done = false;
    bool m_star = false;  // \* seen: the next control word names a destination
    int m_skip = 0;       // characters still to skip after \uN
    int m_ansiCodePage = RtfCodePage::Windows1252;
    RtfCodePage m_codePages;
    QByteArray m_bytes;  // \'hh bytes not decoded yet
    int m_bytesCodePage = 0;
    bool m_needTrail = false;
    bool m_fontOpen = false;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    int m_fontCpg = 0;
    QString m_fontName;
    int m_rgb[3] = {0, 0, 0};
    bool m_colorGiven = false;
    ListDef m_list;
    ListOverride m_override;
    std::unordered_map<int, std::vector<int>> m_listLevels;  // by list id
    std::unordered_map<int, int> m_overrideLists;            // list id by \lsN
    Paragraph m_para;
};

void Parser::run() {
    m_stack.reserve(32);
    m_stack.emplace_back();
    while (m_pos < m_text.size() && !m_done) {
        const QChar c = m_text[m_pos++];
        switch (c.unicode()) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                control();
                break;
            case '\r':
            case '\n':
                break;
            default:
                literal(c);
        }
    }
    flushBytes();
    if (!m_done)
        finish(state());
}

void Parser::openGroup() {
    flushBytes();
    m_skip = 0;
    m_star = false;
    if (inOverflow() || m_stack.size() > kMaxDepth) {
        m_overflow.push_back(overflowSkipped());
        return;
    }
    GroupState copy = m_stack.back();
    m_stack.push_back(std::move(copy));
}

void Parser::closeGroup() {
    flushBytes();
    m_skip = 0;
    m_star = false;
    if (inOverflow()) {
        m_overflow.pop_back();
        return;
    }
    if (m_stack.size() == 1)
        return;  // a stray closing brace
    GroupState closed = std::move(m_stack.back());
    m_stack.pop_back();
    if (closed.dest == Dest::FontTable)
        finishFont();
    if (closed.dest == Dest::Pn && state().dest != Dest::Pn) {
        state().para.pnKind = closed.para.pnKind;
        state().para.pnStyle = closed.para.pnStyle;
    }
    if (m_stack.size() == 1) {
        // The document's own group has ended; what follows is not part of it.
        finish(closed);
        m_done = true;
    }
}

void Parser::control() {
    if (m_pos >= m_text.size())
        return;
    const QChar c = m_text[m_pos];
    if (!isAsciiLetter(c)) {
        ++m_pos;
        controlSymbol(c);
        return;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && isAsciiLetter(m_text[m_pos])) ++m_pos;
    const QStringView word = m_text.sliced(start, m_pos - start);
    bool negative = false;
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == u'-' && isAsciiDigit(m_text[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    qint64 value = 0;
    while (m_pos < m_text.size() && isAsciiDigit(m_text[m_pos])) {
        hasParam = true;
        if (value < 10'000'000'000LL)
            value = value * 10 + (m_text[m_pos].unicode() - '0');
        ++m_pos;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u' ')
        ++m_pos;
    value = std::clamp<qint64>(negative ? -value : value, -2'000'000'000LL, 2'000'000'000LL);
    controlWord(word, hasParam, static_cast<int>(value));
}

bool Parser::consumeSkip() {
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void Parser::controlWord(QStringView word, bool hasParam, int param) {
    const KwInfo info = keywordOf(word);
    if (info.kw == Kw::Bin) {
        // Binary data: the parameter counts the characters that follow.
        flushBytes();
        if (hasParam && param > 0)
            m_pos += std::min<qsizetype>(param, m_text.size() - m_pos);
        return;
    }
    if (inOverflow() && !overflowControlWord(info.kw, m_star))
        return;
    const bool star = std::exchange(m_star, false);
    if (consumeSkip())
        return;
    GroupState& st = state();
    if (st.dest == Dest::Skip)
        return;
    flushBytes();
    const bool on = !hasParam || param != 0;
    const auto twips = [&](int lo) { return std::clamp(hasParam ? param : 0, lo, kMaxTwips); };

    switch (info.kw) {
        case Kw::FontTbl:
            st.dest = Dest::FontTable;
            return;
        case Kw::ColorTbl:
            st.dest = Dest::ColorTable;
            m_colorGiven = false;
            m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
            return;
        case Kw::ListTable:
            st.dest = Dest::ListTable;
            return;
        case Kw::ListOverrideTable:
            st.dest = Dest::ListOverrides;
            return;
        case Kw::Pn:
            st.dest = Dest::Pn;
            return;
        case Kw::PnText:
        case Kw::ListText:
            st.dest = st.dest == Dest::Text ? Dest::ListText : Dest::Skip;
            return;
        case Kw::FldRslt:
            return;  // a field shows its result as text
        case Kw::Upr:
            // {\upr{ansi text}{\*\ud{unicode text}}}: only the Unicode part is read.
            st.uprOuter = st.dest;
            st.dest = Dest::Upr;
            return;
        case Kw::Ud:
            if (st.dest == Dest::Upr)
                st.dest = st.uprOuter;
            return;
        case Kw::SkipDest:
            st.dest = Dest::Skip;
            return;
        default:
            break;
    }
    if (star) {
        // An optional destination this reader does not know.
        st.dest = Dest::Skip;
        return;
    }

    switch (info.kw) {
        case Kw::Ansi:
            m_ansiCodePage = RtfCodePage::Windows1252;
            break;
        case Kw::Mac:
            m_ansiCodePage = 10000;
            break;
        case Kw::Pc:
            m_ansiCodePage = 437;
            break;
        case Kw::Pca:
            m_ansiCodePage = 850;
            break;
        case Kw::AnsiCpg:
            if (hasParam && param > 0 && param < 100000)
                m_ansiCodePage = param;
            break;
        case Kw::Deff:
            m_out.defaultFont = hasParam ? param : 0;
            break;
        case Kw::Uc:
            st.uc = std::clamp(hasParam ? param : 1, 0, 16);
            break;
        case Kw::U: {
            if (!hasParam)
                break;
            const int v = param < 0 ? param + 0x10000 : param;
            if (v >= 0 && v <= 0xFFFF) {
                const QChar ch(static_cast<char16_t>(v));
                text(QStringView(&ch, 1));
            } else if (v <= 0x10FFFF) {
                const char32_t cp = static_cast<char32_t>(v);
                text(QString::fromUcs4(&cp, 1));
            }
            m_skip = st.uc;
            break;
        }
        case Kw::F:
            if (st.dest == Dest::FontTable)
                openFont(hasParam ? param : 0);
            else
                st.chr.font = std::max(hasParam ? param : 0, 0);
            break;
        case Kw::FCharset:
            if (st.dest == Dest::FontTable)
                m_fontCharset = param;
            break;
        case Kw::Cpg:
            if (st.dest == Dest::FontTable)
                m_fontCpg = param;
            break;
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue:
            if (st.dest == Dest::ColorTable) {
                m_rgb[info.kw == Kw::Red     ? 0
                      : info.kw == Kw::Green ? 1
                                             : 2] = std::clamp(param, 0, 255);
                m_colorGiven = true;
            }
            break;
        case Kw::List:
            if (st.dest == Dest::ListTable)
                m_list = ListDef{};
            break;
        case Kw::ListLevel:
            if (st.dest == Dest::ListTable && m_list.levelFormats.size() < 9) {
                m_list.levelFormats.push_back(0);
                storeList();
            }
            break;
        case Kw::LevelNfc:
            if (st.dest == Dest::ListTable && !m_list.levelFormats.empty()) {
                m_list.levelFormats.back() = param;
                storeList();
            }
            break;
        case Kw::ListId:
            if (st.dest == Dest::ListTable) {
                m_list.id = param;
                storeList();
            } else if (st.dest == Dest::ListOverrides) {
                m_override.listId = param;
                storeOverride();
            }
            break;
        case Kw::ListOverride:
            if (st.dest == Dest::ListOverrides)
                m_override = ListOverride{};
            break;
        case Kw::Ls:
            if (st.dest == Dest::ListOverrides) {
                m_override.number = param;
                storeOverride();
            } else {
                st.para.listOverride = std::max(param, 0);
            }
            break;
        case Kw::Ilvl:
            st.para.listLevel = std::clamp(param, 0, 8);
            break;
        case Kw::PnLvlBlt:
            st.para.pnKind = 1;
            break;
        case Kw::PnLvlBody:
            st.para.pnKind = 2;
            break;
        case Kw::PnLvlCont:
            st.para.pnKind = 0;
            break;
        case Kw::PnDec:
            st.para.pnStyle = Numbering::Decimal;
            break;
        case Kw::PnUcLtr:
            st.para.pnStyle = Numbering::UpperAlpha;
            break;
        case Kw::PnLcLtr:
            st.para.pnStyle = Numbering::LowerAlpha;
            break;
        case Kw::PnUcRm:
            st.para.pnStyle = Numbering::UpperRoman;
            break;
        case Kw::PnLcRm:
            st.para.pnStyle = Numbering::LowerRoman;
            break;
        case Kw::Plain:
            st.chr = CharProps{};
            break;
        case Kw::B:
            st.chr.bold = on;
            break;
        case Kw::I:
            st.chr.italic = on;
            break;
        case Kw::Ul:
            st.chr.underline = on;
            break;
        case Kw::UlNone:
            st.chr.underline = false;
            break;
        case Kw::Strike:
            st.chr.strike = on;
            break;
        case Kw::V:
            st.chr.hidden = on;
            break;
        case Kw::Fs:
            st.chr.halfPoints = !hasParam ? 24 : param <= 0 ? 0 : std::clamp(param, 2, 3276);
            break;
        case Kw::Cf:
            st.chr.foreground = std::max(param, 0);
            break;
        case Kw::Highlight:
            st.chr.background = std::max(param, 0);
            break;
        case Kw::Super:
            st.chr.vertical = on ? 1 : 0;
            break;
        case Kw::Sub:
            st.chr.vertical = on ? -1 : 0;
            break;
        case Kw::NoSuperSub:
            st.chr.vertical = 0;
            break;
        case Kw::Pard:
            st.para = ParaProps{};
            break;
        case Kw::Ql:
            st.para.alignment = Qt::AlignLeft;
            break;
        case Kw::Qc:
            st.para.alignment = Qt::AlignHCenter;
            break;
        case Kw::Qr:
            st.para.alignment = Qt::AlignRight;
            break;
        case Kw::Qj:
            st.para.alignment = Qt::AlignJustify;
            break;
        case Kw::Fi:
            st.para.firstIndent = twips(-kMaxTwips);
            break;
        case Kw::Li:
            st.para.leftIndent = twips(-kMaxTwips);
            break;
        case Kw::Ri:
            st.para.rightIndent = twips(-kMaxTwips);
            break;
        case Kw::Sb:
            st.para.spaceBefore = twips(0);
            break;
        case Kw::Sa:
            st.para.spaceAfter = twips(0);
            break;
        case Kw::Tqr:
            st.para.nextTabType = QTextOption::RightTab;
            break;
        case Kw::Tqc:
            st.para.nextTabType = QTextOption::CenterTab;
            break;
        case Kw::Tqdec:
            st.para.nextTabType = QTextOption::DelimiterTab;
            break;
        case Kw::Tx:
            if (st.para.tabs.size() < kMaxTabStops)
                st.para.tabs.push_back({twips(0), st.para.nextTabType});
            st.para.nextTabType = QTextOption::LeftTab;
            break;
        case Kw::Par:
            if (st.dest == Dest::Text)
                endParagraph(st);
            break;
        case Kw::Page:
        case Kw::Sect:
            if (st.dest == Dest::Text && !m_para.runs.empty())
                endParagraph(st);
            break;
        case Kw::Row:
            if (st.dest == Dest::Text)
                endRow(st);
            break;
        case Kw::Line:
            text(u"\u2028");
            break;
        case Kw::Tab:
        case Kw::Cell:
            text(u"\t");
            break;
        case Kw::Char:
            text(QStringView(&info.ch, 1));
            break;
        default:
            break;  // formatting this reader does not keep
    }
}

// Past the nesting cap a control word that makes text is read as usual, a
// destination skips its group, and formatting is dropped (it could not be
// undone when the group closes). False when the word is done with.
bool Parser::overflowControlWord(Kw kw, bool star) {
    if (overflowSkipped())
        return false;
    if (star) {
        m_star = false;
        m_overflow.back() = true;
        return false;
    }
    switch (kw) {
        case Kw::U:
        case Kw::Uc:
        case Kw::Par:
        case Kw::Page:
        case Kw::Sect:
        case Kw::Row:
        case Kw::Line:
        case Kw::Tab:
        case Kw::Cell:
        case Kw::Char:
            return true;
        case Kw::FontTbl:
        case Kw::ColorTbl:
        case Kw::ListTable:
        case Kw::ListOverrideTable:
        case Kw::Pn:
        case Kw::PnText:
        case Kw::ListText:
        case Kw::SkipDest:
            m_overflow.back() = true;
            return false;
        default:
            return false;
    }
}

void Parser::controlSymbol(QChar c) {
    if (c == u'\'') {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_text.size() && hexValue(m_text[m_pos]) >= 0) {
            value = value * 16 + hexValue(m_text[m_pos++]);
            ++digits;
        }
        if (overflowSkipped() || consumeSkip() || digits == 0 || state().dest == Dest::Skip)
            return;
        m_star = false;
        addByte(static_cast<unsigned char>(value));
        return;
    }
    if (c == u'\\' || c == u'{' || c == u'}') {
        literal(c);
        return;
    }
    if (overflowSkipped() || state().dest == Dest::Skip)
        return;
    if (c == u'*') {
        m_star = true;
        return;
    }
    m_star = false;
    if (consumeSkip())
        return;
    switch (c.unicode()) {
        case '~':
            text(u"\u00A0");
            break;
        case '_':
            text(u"\u2011");
            break;
        case '\t':
            text(u"\t");
            break;
        case '\r':
        case '\n':
            flushBytes();
            if (state().dest == Dest::Text)
                endParagraph(state());
            break;
        default:
            break;  // \- (optional hyphen), \: and \| show nothing
    }
}

void Parser::literal(QChar c) {
    if (overflowSkipped() || consumeSkip())
        return;
    GroupState& st = state();
    if (st.dest == Dest::Skip)
        return;
    m_star = false;
    const char16_t u = c.unicode();
    if (m_highBytes && u >= 0x80 && u <= 0xFF) {
        addByte(static_cast<unsigned char>(u));
        return;
    }
    if (m_needTrail && u >= 0x40 && u < 0x7F) {
        // The second byte of a double-byte character, written as is.
        addByte(static_cast<unsigned char>(u));
        return;
    }
    flushBytes();
    if (u == ';' && st.dest == Dest::FontTable) {
        finishFont();
        return;
    }
    if (u == ';' && st.dest == Dest::ColorTable) {
        finishColor();
        return;
    }
    route(QStringView(&c, 1));
}

void Parser::addByte(unsigned char b) {
    if (m_bytes.isEmpty())
        m_bytesCodePage = currentCodePage();
    m_bytes.append(static_cast<char>(b));
    m_needTrail = m_needTrail ? false : RtfCodePage::isLeadByte(m_bytesCodePage, b);
}

void Parser::flushBytes() {
    if (m_bytes.isEmpty())
        return;
    const QString s = m_codePages.decode(m_bytes, m_bytesCodePage);
    m_bytes.clear();
    m_needTrail = false;
    route(s);
}

void Parser::text(QStringView s) {
    flushBytes();
    route(s);
}

void Parser::route(QStringView s) {
    const GroupState& st = state();
    switch (st.dest) {
        case Dest::Text:
            if (!st.chr.hidden)
                appendText(s, st.chr);
            break;
        case Dest::FontTable:
            if (m_fontOpen)
                appendClean(m_fontName, s, kMaxNameLength);
            break;
        case Dest::ListText:
            appendClean(m_para.listText, s, kMaxNameLength);
            break;
        default:
            break;
    }
}

void Parser::appendText(QStringView s, const CharProps& chr) {
    if (m_para.runs.empty() || !(m_para.runs.back().chr == chr))
        m_para.runs.push_back({QString(), chr});
    QString& out = m_para.runs.back().text;
    appendClean(out, s, std::numeric_limits<qsizetype>::max());
    if (out.isEmpty())
        m_para.runs.pop_back();
}

Numbering Parser::numberingOf(const ParaProps& p) const {
    if (p.listOverride > 0) {
        // A list the tables do not describe still shows as a list.
        const auto ov = m_overrideLists.find(p.listOverride);
        if (ov == m_overrideLists.end())
            return Numbering::Bullet;
        const auto list = m_listLevels.find(ov->second);
        if (list == m_listLevels.end() || list->second.empty())
            return Numbering::Bullet;
        const auto level = std::min<std::size_t>(p.listLevel, list->second.size() - 1);
        return fromLevelFormat(list->second[level]);
    }
    if (p.pnKind == 1)
        return Numbering::Bullet;
    if (p.pnKind == 2)
        return p.pnStyle;
    return Numbering::None;
}

void Parser::storeList() {
    if (!m_list.id)
        return;
    if (m_listLevels.size() < kMaxTableEntries || m_listLevels.contains(*m_list.id))
        m_listLevels[*m_list.id] = m_list.levelFormats;
}

void Parser::storeOverride() {
    if (!m_override.listId || m_override.number <= 0)
        return;
    if (m_overrideLists.size() < kMaxTableEntries || m_overrideLists.contains(m_override.number))
        m_overrideLists[m_override.number] = *m_override.listId;
}

void Parser::endParagraph(const GroupState& st) {
    Paragraph p = std::exchange(m_para, Paragraph{});
    p.para = st.para;
    p.mark = st.chr;
    p.numbering = numberingOf(p.para);
    p.listKey = p.para.listOverride;
    if (p.numbering == Numbering::None && !p.listText.isEmpty()) {
        // A bullet spelled out without list formatting stays as text.
        const CharProps chr = p.runs.empty() ? p.mark : p.runs.front().chr;
        p.runs.insert(p.runs.begin(), Run{p.listText, chr});
    }
    p.listText.clear();
    for (Run& r : p.runs) repairSurrogates(r.text);
    m_out.paragraphs.push_back(std::move(p));
}

void Parser::endRow(const GroupState& st) {
    // Cells end with a tab each; the row's last one ends the paragraph instead.
    if (!m_para.runs.empty() && m_para.runs.back().text.endsWith(u'\t')) {
        m_para.runs.back().text.chop(1);
        if (m_para.runs.back().text.isEmpty())
            m_para.runs.pop_back();
    }
    endParagraph(st);
}

void Parser::finish(const GroupState& st) {
    finishFont();
    // Text after the last \par is a paragraph of its own; a final \par
    // itself does not open an empty one.
    if (!m_para.runs.empty() || !m_para.listText.isEmpty() || m_out.paragraphs.empty())
        endParagraph(st);
}

void Parser::openFont(int number) {
    finishFont();
    m_fontOpen = true;
    m_fontNumber = number;
    m_fontCharset = 0;
    m_fontCpg = 0;
    m_fontName.clear();
}

void Parser::finishFont() {
    if (!m_fontOpen)
        return;
    m_fontOpen = false;
    if (m_out.fonts.size() >= kMaxTableEntries && !m_out.fonts.contains(m_fontNumber))
        return;
    FontEntry& e = m_out.fonts[m_fontNumber];
    e.name = m_fontName.trimmed();
    e.codePage = m_fontCpg > 0 ? m_fontCpg : RtfCodePage::forCharset(m_fontCharset);
}

void Parser::finishColor() {
    if (m_out.colors.size() < kMaxTableEntries)
        m_out.colors.push_back(m_colorGiven ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
    m_colorGiven = false;
    m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
}

int Parser::currentCodePage() const {
    const GroupState& st = m_stack.back();
    if (st.dest == Dest::FontTable) {
        const int cp = m_fontCpg > 0 ? m_fontCpg : RtfCodePage::forCharset(m_fontCharset);
        return cp > 0 ? cp : m_ansiCodePage;
    }
    const auto font = m_out.fonts.find(st.chr.font >= 0 ? st.chr.font : m_out.defaultFont);
    if (font != m_out.fonts.end() && font->second.codePage > 0)
        return font->second.codePage;
    return m_ansiCodePage;
}

QTextBlockFormat blockFormat(const Paragraph& p) {
    QTextBlockFormat b;
    const ParaProps& pp = p.para;
    if (pp.alignment != Qt::AlignLeft)
        b.setAlignment(pp.alignment);
    int first = pp.firstIndent;
    int left = std::max(pp.leftIndent, 0);
    if (p.numbering != Numbering::None) {
        first = std::max(first, 0);
        left = std::max(left, kRtfBulletHang);
    }
    if (left != 0)
        b.setLeftMargin(double(left) / kRtfTwipsPerPixel);
    if (pp.rightIndent > 0)
        b.setRightMargin(double(pp.rightIndent) / kRtfTwipsPerPixel);
    if (first != 0)
        b.setTextIndent(double(first) / kRtfTwipsPerPixel);
    if (pp.spaceBefore > 0)
        b.setTopMargin(double(pp.spaceBefore) / kRtfTwipsPerPixel);
    if (pp.spaceAfter > 0)
        b.setBottomMargin(double(pp.spaceAfter) / kRtfTwipsPerPixel);
    if (!pp.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : pp.tabs)
            tabs.append(
                QTextOption::Tab(double(t.twips) / kRtfTwipsPerPixel, t.type,
                                 t.type == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        b.setTabPositions(tabs);
    }
    return b;
}

}  // namespace

RtfReader::RtfReader(QStringView rtf) : m_content(std::make_unique<Content>()) {
    Parser(rtf, false, *m_content).run();
}

RtfReader::RtfReader(const QByteArray& rtf) : m_content(std::make_unique<Content>()) {
    const QString text = QString::fromLatin1(rtf);
    Parser(text, true, *m_content).run();
}

RtfReader::~RtfReader() = default;

void RtfReader::toDocument(QTextDocument* doc) const {
    doc->clear();
    QTextCursor cur(doc);
    cur.beginEditBlock();
    QTextList* list = nullptr;
    Numbering listKind = Numbering::None;
    int listKey = 0;
    bool first = true;
    for (const Paragraph& p : m_content->paragraphs) {
        const QTextBlockFormat bf = blockFormat(p);
        const QTextCharFormat mark = m_content->charFormat(p.mark);
        if (first) {
            cur.setBlockFormat(bf);
            cur.setBlockCharFormat(mark);
            first = false;
        } else {
            cur.insertBlock(bf, mark);
        }
        for (const Run& r : p.runs) cur.insertText(r.text, m_content->charFormat(r.chr));
        if (p.numbering == Numbering::None) {
            list = nullptr;
        } else if (list && listKind == p.numbering && listKey == p.listKey) {
            list->add(cur.block());
        } else {
            // Indents live in the block format; the list adds none of its own.
            QTextListFormat lf;
            lf.setStyle(listStyle(p.numbering));
            lf.setIndent(0);
            list = cur.createList(lf);
            listKind = p.numbering;
            listKey = p.listKey;
        }
    }
    cur.endEditBlock();
}

QString RtfReader::toPlainText() const {
    QString out;
    bool first = true;
    for (const Paragraph& p : m_content->paragraphs) {
        if (!first)
            out += u"\r\n";
        first = false;
        for (const Run& r : p.runs) {
            for (const QChar c : r.text) {
                if (c == QChar::LineSeparator)
                    out += u"\r\n";
                else
                    out += c;
            }
        }
    }
    return out;
}
