#include "exchange/brimholt/TBrimholtData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>

#include "platform/db/DateText.h"
#include "platform/io/FileNames.h"
#include "platform/io/RtfCodePage.h"

TBrimholtLayout::TBrimholtLayout(std::initializer_list<std::pair<int, int>> runs,
                                 std::initializer_list<int> dropped,
                                 std::initializer_list<int> phones) {
    for (const auto& [count, width] : runs)
        for (int i = 0; i < count; ++i) m_fields.push_back({width});
    for (int n : dropped) m_fields[size_t(n - 1)].kept = false;
    for (int n : phones) m_fields[size_t(n - 1)].phone = true;
    int at = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].kept) {
            m_starts.push_back(at);
            m_kept.push_back(int(i));
        }
        at += m_fields[i].width;
    }
    m_width = at;
}

namespace brimholt {

const TBrimholtLayout& CensusLayout() {
    static const TBrimholtLayout l(
        {{1, 10}, {1, 8},  {1, 12}, {1, 6},  {2, 6},  {1, 9},  {1, 1},  {1, 9}, {2, 120}, {3, 2},
         {1, 50}, {1, 25}, {1, 3},  {1, 2},  {1, 10}, {1, 50}, {1, 25}, {1, 3}, {1, 2},   {1, 10},
         {2, 13}, {1, 80}, {1, 1},  {1, 10}, {9, 1},  {4, 5},  {15, 6}, {1, 1}, {1, 2},   {1, 10},
         {1, 1},  {1, 10}, {1, 2},  {2, 10}, {1, 1},  {1, 5},  {1, 10}, {1, 3}, {3, 1},   {2, 10},
         {1, 6},  {1, 1},  {1, 7},  {1, 5},  {8, 4},  {15, 5}, {2, 6},  {1, 5}, {1, 2},   {1, 10},
         {1, 6},  {1, 10}, {1, 1},  {1, 15}, {1, 1},  {2, 15}, {3, 2}},
        {13}, {110, 112, 113});
    return l;
}

const TBrimholtLayout& CargoLayout() {
    static const TBrimholtLayout l({{1, 10}, {1, 3}, {1, 20}});
    return l;
}

const TBrimholtLayout& CarrierClassLayout() {
    static const TBrimholtLayout l({{1, 10}, {1, 3}, {1, 10}});
    return l;
}

const TBrimholtLayout& HazmatLayout() {
    static const TBrimholtLayout l({{1, 10}, {1, 3}, {1, 1}, {1, 1}});
    return l;
}

const TBrimholtLayout& ReviewLayout() {
    static const TBrimholtLayout l({{1, 10},
                                    {1, 10},
                                    {7, 1},
                                    {1, 10},
                                    {2, 1},
                                    {1, 25},
                                    {1, 2},
                                    {1, 6},
                                    {6, 1},
                                    {1, 20},
                                    {4, 1},
                                    {1, 7},
                                    {1, 5},
                                    {1, 10},
                                    {1, 4},
                                    {3, 3},
                                    {1, 5}});
    return l;
}

const TBrimholtLayout& ComplaintHeaderLayout() {
    static const TBrimholtLayout l({{1, 10}, {1, 7}, {1, 10}, {1, 15}}, {3}, {4});
    return l;
}

const TBrimholtLayout& ComplaintLayout() {
    static const TBrimholtLayout l(
        {{1, 10}, {1, 18}, {1, 1},  {1, 8},  {1, 12}, {1, 1},  {1, 55}, {1, 30}, {1, 25}, {1, 3},
         {1, 2},  {1, 10}, {1, 13}, {1, 35}, {1, 30}, {1, 25}, {1, 2},  {1, 10}, {1, 13}, {2, 1},
         {9, 10}, {1, 1},  {1, 6},  {1, 1},  {1, 18}, {1, 1},  {1, 15}, {1, 10}, {7, 15}, {2, 1},
         {1, 7},  {1, 15}, {1, 10}, {1, 15}, {1, 10}, {1, 15}, {1, 1},  {4, 15}, {1, 10}},
        {}, {38, 39, 40, 41, 42, 43, 44, 48, 50, 52, 54, 55, 56, 57});
    return l;
}

const TBrimholtLayout& ComplaintDetailLayout() {
    static const TBrimholtLayout l({{1, 10}, {1, 2}, {1, 5}});
    return l;
}

const TBrimholtLayout& ComplaintSummaryLayout() {
    static const TBrimholtLayout l({{1, 18}, {1, 1}, {1, 7}});
    return l;
}

bool TryParseDateTime(const QString& text, QDateTime& value) {
    if (text.trimmed().isEmpty())
        return false;
    const QDateTime d = parseDateText(text.trimmed());
    if (!d.isValid())
        return false;
    value = d;
    return true;
}

}  // namespace brimholt

namespace {

QString decode(const char* bytes, int length) {
    thread_local RtfCodePage codePage;
    return codePage.decode(QByteArrayView(bytes, length), RtfCodePage::Windows1252);
}

QString phoneStyle(const QString& s) {
    // A blank goes after the 10th character (at the end of a shorter text).
    return s.size() >= 10 ? s.left(10) + u' ' + s.mid(10) : s + u' ';
}

// The file of folder whose name equals name without regard to case; empty
// when there is none.
// One file read whole; 0 read, 4 not readable.
int readFile(const QString& path, std::shared_ptr<const QByteArray>& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 4;
    auto bytes = std::make_shared<QByteArray>(f.readAll());
    if (f.error() != QFileDevice::NoError)
        return 4;
    out = std::move(bytes);
    return 0;
}

// Why bytes are no text extract, naming the first bad line; empty for a
// text file. Extracts are single-byte text in which control characters may
// occur, but never NUL bytes (binary data or UTF-16) and never mostly.
QString notTextReason(const QByteArray& bytes) {
    const auto lineOf = [&bytes](qsizetype at) { return bytes.left(at).count('\n') + 1; };
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text (line 1)");
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QStringLiteral("line %1 holds a NUL byte").arg(lineOf(nul));
    // Binary data: most of the first kilobyte is control bytes.
    const qsizetype probe = std::min<qsizetype>(bytes.size(), 1024);
    qsizetype control = 0, first = -1;
    for (qsizetype i = 0; i < probe; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != 0x1b) {
            ++control;
            if (first < 0)
                first = i;
        }
    }
    if (probe > 0 && control * 4 > probe)
        return QStringLiteral("it holds binary data (line %1)").arg(lineOf(first));
    return {};
}

// The lines of a file as (start, length) without their line end; a CR before
// the end is dropped. A final line without an end is kept when keepLast says
// so for it; an empty run after the last end is no line.
struct Line {
    int start;
    int length;
    bool ended;
};
std::vector<Line> splitLines(const QByteArray& bytes, char end) {
    std::vector<Line> lines;
    const char* data = bytes.constData();
    const int size = int(bytes.size());
    int at = 0;
    while (at < size) {
        const void* hit = std::memchr(data + at, end, size_t(size - at));
        const int stop = hit ? int(static_cast<const char*>(hit) - data) : size;
        int length = stop - at;
        if (end == '\n' && length > 0 && data[at + length - 1] == '\r')
            --length;
        lines.push_back({at, length, hit != nullptr});
        at = stop + 1;
    }
    return lines;
}

QString trimmedKey(const QByteArray& bytes, const Line& l) {
    return decode(bytes.constData() + l.start, std::min(l.length, 10)).trimmed();
}

}  // namespace

TBrimholtRecord::TBrimholtRecord(std::shared_ptr<const QByteArray> file, int start, int length,
                                 const TBrimholtLayout* layout)
    : m_file(std::move(file)), m_start(start), m_length(length), m_layout(layout) {}

QString TBrimholtRecord::operator[](int index) const {
    if (!m_layout || index < 0 || index >= m_layout->keptCount())
        return {};
    const int from = m_layout->start(index);
    const TBrimholtField& f = m_layout->keptField(index);
    QString text;
    if (from < m_length)
        text = decode(m_file->constData() + m_start + from, std::min(f.width, m_length - from));
    return f.phone ? phoneStyle(text) : text;
}

QByteArray TBrimholtRecord::line() const {
    return m_file ? m_file->mid(m_start, m_length) : QByteArray();
}

QString TCensusData::Field(int number) const {
    if (number < 1 || number == 13)
        return {};
    return Natl[number < 13 ? number - 1 : number - 2];
}

void TBrimholtData::Clear() {
    Name.clear();
    LoadError.clear();
    Header1.clear();
    Header2.clear();
    Header3.clear();
    m_census.clear();
    m_complaints.clear();
    m_summary.clear();
}

const TCensusData* TBrimholtData::Census(int index) const {
    return index >= 0 && index < CensusCount() ? m_census[size_t(index)].get() : nullptr;
}

const TComplaintData* TBrimholtData::Complaint(int index) const {
    return index >= 0 && index < ComplaintCount() ? m_complaints[size_t(index)].get() : nullptr;
}

int TBrimholtData::IndexOfCensus(const QString& key) const {
    const QString k = key.trimmed();
    for (int i = 0; i < CensusCount(); ++i)
        if (m_census[size_t(i)]->Key().trimmed() == k)
            return i;
    return -1;
}

int TBrimholtData::IndexOfComplaint(const QString& key) const {
    const QString k = key.trimmed();
    for (int i = 0; i < ComplaintCount(); ++i)
        if (m_complaints[size_t(i)]->Key().trimmed() == k)
            return i;
    return -1;
}

int TBrimholtData::LoadFromFolder(const QString& folder, const QString& name) {
    Clear();
    if (folder.isEmpty())
        return 1;
    const QDir dir(folder);
    // A file that is no text extract would load as garbage carriers: the
    // whole extract is refused (code 5).
    const auto read = [&](const QString& path, std::shared_ptr<const QByteArray>& out,
                          int failure) {
        if (readFile(path, out) != 0)
            return failure;
        if (const QString why = notTextReason(*out); !why.isEmpty()) {
            LoadError = QStringLiteral("The Brimholt file \"%1\" of %2 is no text extract: %3.")
                            .arg(QFileInfo(path).fileName(), name, why);
            return 5;
        }
        return 0;
    };
    const auto refused = [this](int code) {
        const QString error = LoadError;
        Clear();
        LoadError = error;
        return code;
    };

    // Census records, then their children, each row to the first record of
    // its key.
    const QString cencr1 = FindFileAnyCase(dir.path(), QStringLiteral("cencr1.dat"));
    if (cencr1.isEmpty())
        return 2;
    Name = name;
    std::shared_ptr<const QByteArray> bytes;
    if (const int rc = read(cencr1, bytes, 2); rc != 0)
        return refused(rc);
    QHash<QString, TCensusData*> censusByKey;
    for (const Line& l : splitLines(*bytes, '\n')) {
        if (!l.ended && trimmedKey(*bytes, l).isEmpty())
            continue;
        auto c = std::make_unique<TCensusData>();
        c->Natl = TBrimholtRecord(bytes, l.start, l.length, &brimholt::CensusLayout());
        const QString key = trimmedKey(*bytes, l);
        if (!censusByKey.contains(key))
            censusByKey.insert(key, c.get());
        m_census.push_back(std::move(c));
    }
    struct Child {
        const char* file;
        const TBrimholtLayout& layout;
        QList<TBrimholtRecord> TCensusData::*list;
    };
    const Child children[] = {
        {"cencr2.dat", brimholt::CargoLayout(), &TCensusData::Cargo},
        {"cencr3.dat", brimholt::CarrierClassLayout(), &TCensusData::Classes},
        {"cencr4.dat", brimholt::HazmatLayout(), &TCensusData::Hazmat},
        {"cencr5.dat", brimholt::ReviewLayout(), &TCensusData::Reviews},
    };
    for (const Child& child : children) {
        const QString path = FindFileAnyCase(dir.path(), QLatin1String(child.file));
        if (path.isEmpty())
            continue;
        std::shared_ptr<const QByteArray> rows;
        if (const int rc = read(path, rows, 2); rc != 0)
            return refused(rc);
        for (const Line& l : splitLines(*rows, '\n'))
            if (TCensusData* parent = censusByKey.value(trimmedKey(*rows, l)))
                (parent->*child.list)
                    .append(TBrimholtRecord(rows, l.start, l.length, &child.layout));
    }

    // Complaints: a header line, then records with their text and details.
    const QString comtrn1 = FindFileAnyCase(dir.path(), QStringLiteral("comtrn1.dat"));
    if (comtrn1.isEmpty())
        return 2;
    if (const int rc = read(comtrn1, bytes, 4); rc != 0)
        return refused(rc);
    const std::vector<Line> lines = splitLines(*bytes, '\n');
    QHash<QString, TComplaintData*> complaintByKey;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (i == 0) {
            const TBrimholtRecord header(bytes, l.start, l.length,
                                         &brimholt::ComplaintHeaderLayout());
            Header1 = header[0];
            Header2 = header[1];
            Header3 = header[2];
            continue;
        }
        if (!l.ended && trimmedKey(*bytes, l).isEmpty())
            continue;
        auto c = std::make_unique<TComplaintData>();
        c->Complaint = TBrimholtRecord(bytes, l.start, l.length, &brimholt::ComplaintLayout());
        const QString key = trimmedKey(*bytes, l);
        if (!complaintByKey.contains(key))
            complaintByKey.insert(key, c.get());
        m_complaints.push_back(std::move(c));
    }

    // Texts end at an escape character; line ends right after one belong to
    // no text.
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn2.dat"));
        !path.isEmpty()) {
        std::shared_ptr<const QByteArray> rows;
        if (const int rc = read(path, rows, 4); rc != 0)
            return refused(rc);
        for (Line l : splitLines(*rows, '\x1b')) {
            while (l.length > 0 && (rows->at(l.start) == '\n' || rows->at(l.start) == '\r')) {
                ++l.start;
                --l.length;
            }
            if (l.length == 0)
                continue;
            if (TComplaintData* parent = complaintByKey.value(trimmedKey(*rows, l)))
                parent->Texts.append({decode(rows->constData() + l.start, std::min(l.length, 10)),
                                      l.length > 10
                                          ? decode(rows->constData() + l.start + 10, l.length - 10)
                                          : QString()});
        }
    }
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn3.dat"));
        !path.isEmpty()) {
        std::shared_ptr<const QByteArray> rows;
        if (const int rc = read(path, rows, 4); rc != 0)
            return refused(rc);
        for (const Line& l : splitLines(*rows, '\n'))
            if (TComplaintData* parent = complaintByKey.value(trimmedKey(*rows, l)))
                parent->Details.append(
                    TBrimholtRecord(rows, l.start, l.length, &brimholt::ComplaintDetailLayout()));
    }
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn4.dat"));
        !path.isEmpty()) {
        std::shared_ptr<const QByteArray> rows;
        if (const int rc = read(path, rows, 4); rc != 0)
            return refused(rc);
        for (const Line& l : splitLines(*rows, '\n')) {
            const TBrimholtRecord r(rows, l.start, l.length, &brimholt::ComplaintSummaryLayout());
            if (r[0].trimmed().isEmpty())
                break;
            m_summary.append(r);
        }
    }
    return 0;
}
