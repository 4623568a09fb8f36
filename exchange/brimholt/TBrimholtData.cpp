#include "exchange/brimholt/TBrimholtData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include <sys/mman.h>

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

// The lines of a file as (start, length) without their line end; a CR before
// the end is dropped. An empty run after the last end is no line.
struct Line {
    int start;
    int length;
    bool ended;
};

// One file read whole, with its lines and its first NUL byte (-1: none).
struct ExtractFile {
    std::shared_ptr<const QByteArray> bytes;
    brimholt::SpareVector<Line> lines;
    qsizetype firstNul = -1;
};

// Memory for the bytes of extract files and the reader's large arrays, kept
// for the next extract once an extract is let go. A fresh page costs the
// system a page fault and its clearing, several times the copying of its
// bytes (and far more on virtual machines), and so does giving a page back
// (every processor's address cache is flushed), so a load works in memory
// that earlier loads used wherever there is some. Where an event loop runs,
// the kept memory goes back to the system a few seconds after its last use.
class SpareBuffers {
public:
    struct Block {
        char* data = nullptr;
        size_t capacity = 0;
    };

    // Never destroyed: records may let go of their bytes until the very end.
    static SpareBuffers& instance() {
        static auto* spares = new SpareBuffers;
        return *spares;
    }

    // A block of at least size bytes: a kept one that fits, else a new one.
    Block take(size_t size) {
        const size_t capacity = roundUp(size);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto best = m_blocks.end();
            for (auto b = m_blocks.begin(); b != m_blocks.end(); ++b)
                if (b->capacity >= capacity && b->capacity <= 2 * capacity &&
                    (best == m_blocks.end() || b->capacity < best->capacity))
                    best = b;
            if (best != m_blocks.end()) {
                const Block block = *best;
                m_kept -= block.capacity;
                m_blocks.erase(best);
                return block;
            }
        }
        void* data =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            return {};
        // Fewer, larger pages where the system offers them.
        if (capacity >= kLarge)
            ::madvise(data, capacity, MADV_HUGEPAGE);
        return {static_cast<char*>(data), capacity};
    }

    // Keeps a block for a later file, the oldest kept ones making room.
    void give(Block block) {
        if (!block.data)
            return;
        std::vector<Block> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_blocks.push_back(block);
            m_kept += block.capacity;
            while (m_kept > kMostKept || m_blocks.size() > kMostBlocks) {
                dropped.push_back(m_blocks.front());
                m_kept -= m_blocks.front().capacity;
                m_blocks.erase(m_blocks.begin());
            }
        }
        for (const Block& b : dropped) ::munmap(b.data, b.capacity);
        releaseLater();
    }

    // Gives every kept block back to the system.
    void releaseAll() {
        std::vector<Block> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            dropped.swap(m_blocks);
            m_kept = 0;
        }
        for (const Block& b : dropped) ::munmap(b.data, b.capacity);
    }

private:
    // Releases the kept blocks once the application's event loop has seen
    // no load for a while; without an event loop they stay for later loads.
    static void releaseLater() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        static QPointer<QTimer> timer;
        if (!timer) {
            timer = new QTimer(app);
            timer->setSingleShot(true);
            timer->setInterval(kKeptFor);
            QObject::connect(timer, &QTimer::timeout, [] { instance().releaseAll(); });
        }
        timer->start();
    }

    static constexpr size_t kLarge = 2 * 1024 * 1024;
    static constexpr size_t kMostKept = size_t(256) * 1024 * 1024;
    static constexpr size_t kMostBlocks = 64;
    static constexpr std::chrono::milliseconds kKeptFor{10'000};

    static size_t roundUp(size_t size) {
        const size_t unit = size >= kLarge / 2 ? kLarge : 64 * 1024;
        return (size + unit - 1) / unit * unit;
    }

    std::mutex m_mutex;
    std::vector<Block> m_blocks;  // oldest first
    size_t m_kept = 0;
};

}  // namespace

namespace brimholt {

// Small arrays come from the heap; large ones take a spare block, whose
// capacity goes in front of the array.
constexpr size_t kSpareHeader = 64;
constexpr size_t kSpareLeast = 64 * 1024;

void* TakeSpare(size_t bytes) {
    if (bytes < kSpareLeast)
        return ::operator new(bytes);
    const SpareBuffers::Block block = SpareBuffers::instance().take(bytes + kSpareHeader);
    if (!block.data)
        throw std::bad_alloc();
    std::memcpy(block.data, &block.capacity, sizeof block.capacity);
    return block.data + kSpareHeader;
}

void GiveSpare(void* data, size_t bytes) {
    if (!data)
        return;
    if (bytes < kSpareLeast) {
        ::operator delete(data);
        return;
    }
    SpareBuffers::Block block{static_cast<char*>(data) - kSpareHeader, 0};
    std::memcpy(&block.capacity, block.data, sizeof block.capacity);
    SpareBuffers::instance().give(block);
}

}  // namespace brimholt

namespace {

// The bytes of a block as the records' shared buffer; the block goes back to
// the spares with the last record.
std::shared_ptr<const QByteArray> sharedBytes(SpareBuffers::Block block, qsizetype size) {
    return std::shared_ptr<const QByteArray>(
        new QByteArray(QByteArray::fromRawData(block.data, size)), [block](const QByteArray* b) {
            delete b;
            SpareBuffers::instance().give(block);
        });
}

// Reads a file whole and finds its NUL bytes and line ends (end) piece by
// piece, while each piece is in the processor's cache, rather than the whole
// file again and again. 0 read, 4 not readable.
int readFile(const QString& path, char end, int lineWidth, ExtractFile& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 4;
    constexpr qsizetype kPiece = 256 * 1024;
    constexpr qsizetype kMost = std::numeric_limits<int>::max();
    // One byte more than the file's size finds its end; the block is
    // replaced by a larger one only when the file grew since its size was
    // taken.
    SpareBuffers& spares = SpareBuffers::instance();
    SpareBuffers::Block block = spares.take(size_t(std::clamp<qint64>(f.size(), 0, kMost)) + 1);
    auto giveBack = qScopeGuard([&] { spares.give(block); });
    brimholt::SpareVector<Line> lines;
    if (lineWidth > 0)
        lines.reserve(size_t(f.size() / (lineWidth + 1) + 1));
    qsizetype size = 0;
    qsizetype lineStart = 0;
    qsizetype firstNul = -1;
    const auto addLine = [&](const char* data, qsizetype stop, bool ended) {
        int length = int(stop - lineStart);
        if (end == '\n' && length > 0 && data[lineStart + length - 1] == '\r')
            --length;
        lines.push_back({int(lineStart), length, ended});
        lineStart = stop + 1;
    };
    for (;;) {
        if (!block.data)
            return 4;
        if (qsizetype(block.capacity) == size) {
            if (size >= kMost)
                return 4;
            const SpareBuffers::Block larger = spares.take(size_t(size) + size_t(size) / 2);
            if (larger.data)
                std::memcpy(larger.data, block.data, size_t(size));
            spares.give(block);
            block = larger;
            continue;
        }
        const qint64 got = f.read(block.data + size,
                                  std::min<qsizetype>(kPiece, qsizetype(block.capacity) - size));
        if (got < 0)
            return 4;
        if (got == 0)
            break;
        const char* data = block.data;
        if (firstNul < 0)
            if (const void* nul = std::memchr(data + size, '\0', size_t(got)))
                firstNul = static_cast<const char*>(nul) - data;
        const qsizetype pieceEnd = size + got;
        qsizetype at = std::max(size, lineStart);
        while (at < pieceEnd) {
            const void* hit = std::memchr(data + at, end, size_t(pieceEnd - at));
            if (!hit)
                break;
            const qsizetype stop = static_cast<const char*>(hit) - data;
            addLine(data, stop, true);
            at = stop + 1;
        }
        size = pieceEnd;
    }
    if (f.error() != QFileDevice::NoError || size >= kMost)
        return 4;
    if (lineStart < size)
        addLine(block.data, size, false);
    giveBack.dismiss();
    out.bytes = sharedBytes(block, size);
    out.lines = std::move(lines);
    out.firstNul = firstNul;
    return 0;
}

// Why bytes are no text extract, naming the first bad line; empty for a
// text file. Extracts are single-byte text in which control characters may
// occur, but never NUL bytes (binary data or UTF-16) and never mostly.
QString notTextReason(const ExtractFile& file) {
    const QByteArray& bytes = *file.bytes;
    const auto lineOf = [&bytes](qsizetype at) { return bytes.left(at).count('\n') + 1; };
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text (line 1)");
    if (file.firstNul >= 0)
        return QStringLiteral("line %1 holds a NUL byte").arg(lineOf(file.firstNul));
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

// The key of a line: its first 10 bytes without the blanks around them. The
// bytes stand for the decoded text one to one (Windows-1252 gives every byte
// a character of its own, and the blanks that trimming drops are the bytes
// 9 to 13, 32 and 160), so equal keys are equal texts; nothing is decoded.
QByteArrayView lineKey(const QByteArray& bytes, const Line& l) {
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0; };
    const unsigned char* from = reinterpret_cast<const unsigned char*>(bytes.constData()) + l.start;
    const unsigned char* to = from + std::min(l.length, 10);
    while (from < to && blank(*from)) ++from;
    while (to > from && blank(to[-1])) --to;
    return QByteArrayView(from, to - from);
}

// The records of one file by their keys, for finding the first record of a
// key. Keys of 10 bytes at most are held in the index itself, so a look-up
// reads no file bytes; child rows mostly come in the order of their records,
// so the record of the last row and the one after it are tried first.
class KeyIndex {
public:
    explicit KeyIndex(size_t most) : m_mask(tableSize(most) - 1), m_slots(m_mask + 1, -1) {
        m_keys.reserve(most);
        m_first.reserve(most);
    }

    // Adds the next record with its key.
    void add(QByteArrayView key) {
        const Key k = pack(key);
        const int index = int(m_keys.size());
        m_keys.push_back(k);
        for (size_t slot = hash(k) & m_mask;; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] < 0) {
                m_slots[slot] = index;
                m_first.push_back(index);
                return;
            }
            if (m_keys[size_t(m_slots[slot])] == k) {
                m_first.push_back(m_slots[slot]);
                return;
            }
        }
    }

    // The first record of key; -1 when none has it.
    int find(QByteArrayView key) {
        const Key k = pack(key);
        // The record of the last row, then the one after it.
        for (size_t near : {m_last, m_last + 1})
            if (near < m_keys.size() && m_keys[near] == k) {
                m_last = near;
                return m_first[near];
            }
        for (size_t slot = hash(k) & m_mask;; slot = (slot + 1) & m_mask) {
            const int index = m_slots[slot];
            if (index < 0)
                return -1;
            if (m_keys[size_t(index)] == k) {
                m_last = size_t(index);
                return index;
            }
        }
    }

private:
    struct Key {
        quint64 low = 0;
        quint64 high = 0;  // bytes 9 and 10, and the length
        bool operator==(const Key&) const = default;
    };

    static Key pack(QByteArrayView key) {
        Key k;
        const auto length = size_t(std::min<qsizetype>(key.size(), 10));
        char bytes[16] = {};
        std::memcpy(bytes, key.data(), length);
        std::memcpy(&k.low, bytes, 8);
        std::memcpy(&k.high, bytes + 8, 8);
        k.high |= quint64(length) << 56;
        return k;
    }

    static size_t hash(const Key& k) {
        static const quint64 seed = quint64(QHashSeed::globalSeed()) | 1;
        quint64 h = (k.low ^ seed) * 0x9E3779B97F4A7C15ull;
        h ^= (k.high + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return size_t(h ^ (h >> 32));
    }

    static size_t tableSize(size_t most) {
        size_t size = 16;
        while (size < 2 * most) size *= 2;
        return size;
    }

    size_t m_mask;
    brimholt::SpareVector<int> m_slots;  // record index, -1 for a free slot
    brimholt::SpareVector<Key> m_keys;   // of each record
    brimholt::SpareVector<int> m_first;  // the first record with the key of each record
    size_t m_last = size_t(-1);          // the record of the last row found
};

}  // namespace

struct TBrimholtRows::Table {
    std::shared_ptr<const QByteArray> bytes;
    const TBrimholtLayout* layout = nullptr;
    brimholt::SpareVector<Line> rows;  // grouped by their record, each group in file order
};

TBrimholtRows::TBrimholtRows(std::shared_ptr<const Table> table, int first, int count)
    : m_table(std::move(table)), m_first(first), m_count(count) {}

TBrimholtRecord TBrimholtRows::value(int index) const {
    if (index < 0 || index >= m_count)
        return {};
    const Line& l = m_table->rows[size_t(m_first + index)];
    return TBrimholtRecord(m_table->bytes, l.start, l.length, m_table->layout);
}

namespace {

// Hands each record of a file its rows: every row to the first record of its
// key (keys), in file order; rows of no record are dropped.
template <typename Record>
void attachRows(const ExtractFile& file, const TBrimholtLayout& layout, KeyIndex& keys,
                brimholt::SpareVector<Record>& records, TBrimholtRows Record::*rows) {
    brimholt::SpareVector<int> owner(file.lines.size());
    brimholt::SpareVector<int> start(records.size() + 1, 0);
    for (size_t i = 0; i < file.lines.size(); ++i) {
        owner[i] = keys.find(lineKey(*file.bytes, file.lines[i]));
        if (owner[i] >= 0)
            ++start[size_t(owner[i]) + 1];
    }
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    auto table = std::make_shared<TBrimholtRows::Table>();
    table->bytes = file.bytes;
    table->layout = &layout;
    table->rows.resize(size_t(start.back()));
    brimholt::SpareVector<int> at(start.begin(), start.end() - 1);
    for (size_t i = 0; i < file.lines.size(); ++i)
        if (owner[i] >= 0)
            table->rows[size_t(at[size_t(owner[i])]++)] = file.lines[i];
    for (size_t r = 0; r < records.size(); ++r)
        if (const int count = start[r + 1] - start[r]; count > 0)
            records[r].*rows = TBrimholtRows(table, start[r], count);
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
    return index >= 0 && index < CensusCount() ? &m_census[size_t(index)] : nullptr;
}

const TComplaintData* TBrimholtData::Complaint(int index) const {
    return index >= 0 && index < ComplaintCount() ? &m_complaints[size_t(index)] : nullptr;
}

int TBrimholtData::IndexOfCensus(const QString& key) const {
    const QString k = key.trimmed();
    for (int i = 0; i < CensusCount(); ++i)
        if (m_census[size_t(i)].Key().trimmed() == k)
            return i;
    return -1;
}

int TBrimholtData::IndexOfComplaint(const QString& key) const {
    const QString k = key.trimmed();
    for (int i = 0; i < ComplaintCount(); ++i)
        if (m_complaints[size_t(i)].Key().trimmed() == k)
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
    const auto read = [&](const QString& path, ExtractFile& out, int failure,
                          const TBrimholtLayout* layout, char end = '\n') {
        if (readFile(path, end, layout ? layout->width() : 0, out) != 0)
            return failure;
        if (const QString why = notTextReason(out); !why.isEmpty()) {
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
    ExtractFile census;
    if (const int rc = read(cencr1, census, 2, &brimholt::CensusLayout()); rc != 0)
        return refused(rc);
    KeyIndex censusKeys(census.lines.size());
    m_census.reserve(census.lines.size());
    for (const Line& l : census.lines) {
        const QByteArrayView key = lineKey(*census.bytes, l);
        if (!l.ended && key.isEmpty())
            continue;
        censusKeys.add(key);
        m_census.emplace_back().Natl =
            TBrimholtRecord(census.bytes, l.start, l.length, &brimholt::CensusLayout());
    }
    struct Child {
        const char* file;
        const TBrimholtLayout& layout;
        TBrimholtRows TCensusData::*list;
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
        ExtractFile rows;
        if (const int rc = read(path, rows, 2, &child.layout); rc != 0)
            return refused(rc);
        attachRows(rows, child.layout, censusKeys, m_census, child.list);
    }

    // Complaints: a header line, then records with their text and details.
    const QString comtrn1 = FindFileAnyCase(dir.path(), QStringLiteral("comtrn1.dat"));
    if (comtrn1.isEmpty())
        return 2;
    ExtractFile complaints;
    if (const int rc = read(comtrn1, complaints, 4, &brimholt::ComplaintLayout()); rc != 0)
        return refused(rc);
    const std::shared_ptr<const QByteArray>& bytes = complaints.bytes;
    const brimholt::SpareVector<Line>& lines = complaints.lines;
    KeyIndex complaintKeys(lines.size());
    m_complaints.reserve(lines.size());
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
        const QByteArrayView key = lineKey(*bytes, l);
        if (!l.ended && key.isEmpty())
            continue;
        complaintKeys.add(key);
        m_complaints.emplace_back().Complaint =
            TBrimholtRecord(bytes, l.start, l.length, &brimholt::ComplaintLayout());
    }

    // Texts end at an escape character; line ends right after one belong to
    // no text.
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn2.dat"));
        !path.isEmpty()) {
        ExtractFile text;
        if (const int rc = read(path, text, 4, nullptr, '\x1b'); rc != 0)
            return refused(rc);
        const std::shared_ptr<const QByteArray>& rows = text.bytes;
        for (Line l : text.lines) {
            while (l.length > 0 && (rows->at(l.start) == '\n' || rows->at(l.start) == '\r')) {
                ++l.start;
                --l.length;
            }
            if (l.length == 0)
                continue;
            if (const int parent = complaintKeys.find(lineKey(*rows, l)); parent >= 0)
                m_complaints[size_t(parent)].Texts.append(
                    {decode(rows->constData() + l.start, std::min(l.length, 10)),
                     l.length > 10 ? decode(rows->constData() + l.start + 10, l.length - 10)
                                   : QString()});
        }
    }
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn3.dat"));
        !path.isEmpty()) {
        ExtractFile details;
        if (const int rc = read(path, details, 4, &brimholt::ComplaintDetailLayout()); rc != 0)
            return refused(rc);
        attachRows(details, brimholt::ComplaintDetailLayout(), complaintKeys, m_complaints,
                   &TComplaintData::Details);
    }
    if (const QString path = FindFileAnyCase(dir.path(), QStringLiteral("comtrn4.dat"));
        !path.isEmpty()) {
        ExtractFile summary;
        if (const int rc = read(path, summary, 4, &brimholt::ComplaintSummaryLayout()); rc != 0)
            return refused(rc);
        for (const Line& l : summary.lines) {
            const TBrimholtRecord r(summary.bytes, l.start, l.length,
                                    &brimholt::ComplaintSummaryLayout());
            if (r[0].trimmed().isEmpty())
                break;
            m_summary.append(r);
        }
    }
    return 0;
}
