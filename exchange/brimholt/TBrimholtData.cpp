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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/DateText.h"
#include "platform/io/FileNames.h"
#include "platform/io/RtfCodePage.h"
#include "platform/io/SideBySide.h"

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
    // A block kept by another thread starts the wait in the event loop's.
    static void releaseLater() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() != app->thread()) {
            QMetaObject::invokeMethod(app, &SpareBuffers::releaseLater, Qt::QueuedConnection);
            return;
        }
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

constexpr qsizetype kPiece = 256 * 1024;
constexpr qsizetype kMost = std::numeric_limits<int>::max();

// Reads a file whole and finds its NUL bytes and line ends (end) piece by
// piece, while each piece is in the processor's cache, rather than the whole
// file again and again. 0 read, 4 not readable.
int readFile(const QString& path, char end, int lineWidth, ExtractFile& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 4;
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

// A file read in parts of kPart bytes, each part by whichever thread takes
// it: reading from the system's file cache is mostly copying, which several
// processors do side by side far faster than one. Each part finds its own
// NUL bytes and line ends; finish() joins the parts' lines. A part's first
// line began in an earlier part, so the part keeps only where it ends and
// finish() sets its start. A file that is no regular file, or that changed
// size while its parts were read, is read again whole, one piece after the
// other, as it is then.
class FileRead {
public:
    static constexpr qint64 kPart = 4 * 1024 * 1024;

    FileRead(QString path, char end, int lineWidth)
        : m_path(std::move(path)), m_end(end), m_lineWidth(lineWidth) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= kMost) {
            m_whole = true;
            return;
        }
        m_size = st.st_size;
        // One byte more than the size finds the file's end.
        m_block = SpareBuffers::instance().take(size_t(m_size) + 1);
        if (!m_block.data) {
            m_rc = 4;
            return;
        }
        for (qint64 from = 0; from < m_size || m_parts.empty(); from += kPart) {
            Part& p = m_parts.emplace_back();
            p.from = from;
            p.to = std::min(m_size, from + kPart);
            if (m_lineWidth > 0)
                p.lines.reserve(size_t((p.to - p.from) / (m_lineWidth + 1) + 1));
        }
    }
    ~FileRead() {
        if (m_fd >= 0)
            ::close(m_fd);
        SpareBuffers::instance().give(m_block);
    }
    FileRead(const FileRead&) = delete;
    FileRead& operator=(const FileRead&) = delete;

    const QString& path() const { return m_path; }
    // The pieces of work, and the bytes of each.
    int partCount() const { return m_rc != 0 ? 0 : m_whole ? 1 : int(m_parts.size()); }
    qint64 partBytes(int part) const {
        return m_whole ? kPart : m_parts[size_t(part)].to - m_parts[size_t(part)].from;
    }

    // Reads one part; parts may be read at the same time by different threads.
    void read(int part) noexcept {
        try {
            if (m_whole)
                m_rc = readFile(m_path, m_end, m_lineWidth, m_wholeFile);
            else
                readPart(m_parts[size_t(part)], part + 1 == int(m_parts.size()));
        } catch (...) {
            (m_whole ? m_error : m_parts[size_t(part)].error) = std::current_exception();
        }
    }

    // Once every part was read: the file with its lines. 0 read, 4 not readable.
    int finish(ExtractFile& out) {
        if (m_error)
            std::rethrow_exception(m_error);
        if (m_whole || m_rc != 0) {
            out = std::move(m_wholeFile);
            return m_rc;
        }
        bool changed = false;
        for (const Part& p : m_parts) {
            if (p.error)
                std::rethrow_exception(p.error);
            if (p.failed)
                return 4;
            changed = changed || p.readTo != p.to;
        }
        if (changed) {
            SpareBuffers::instance().give(std::exchange(m_block, {}));
            return readFile(m_path, m_end, m_lineWidth, out);
        }
        brimholt::SpareVector<Line> lines;
        qsizetype lineStart = 0;
        if (m_parts.size() == 1) {
            lines = std::move(m_parts[0].lines);
            lineStart = m_parts[0].nextStart;
        } else {
            size_t count = 1;
            for (const Part& p : m_parts) count += p.lines.size();
            lines.reserve(count);
            for (const Part& p : m_parts) {
                if (p.lines.empty())
                    continue;
                // The first line of a later part began where the earlier ones left off.
                auto from = p.lines.begin();
                if (p.from > 0) {
                    lines.push_back(line(lineStart, p.lines[0].start + p.lines[0].length, true));
                    ++from;
                }
                lines.insert(lines.end(), from, p.lines.end());
                lineStart = p.nextStart;
            }
        }
        if (lineStart < m_size)
            lines.push_back(line(lineStart, m_size, false));
        for (const Part& p : m_parts)
            if (p.firstNul >= 0) {
                out.firstNul = p.firstNul;
                break;
            }
        out.lines = std::move(lines);
        out.bytes = sharedBytes(std::exchange(m_block, {}), m_size);
        return 0;
    }

private:
    struct Part {
        qint64 from = 0, to = 0;
        qint64 readTo = 0;        // the end of what was read
        qsizetype nextStart = 0;  // where the line after the part's last line end starts
        qsizetype firstNul = -1;
        bool failed = false;
        std::exception_ptr error;
        // Lines ended in the part; the first one of a part after the first
        // holds only its end (start: the part's start).
        brimholt::SpareVector<Line> lines;
    };

    // The line from start to stop without a CR before its end.
    Line line(qsizetype start, qsizetype stop, bool ended) const {
        int length = int(stop - start);
        if (m_end == '\n' && length > 0 && m_block.data[stop - 1] == '\r')
            --length;
        return {int(start), length, ended};
    }

    // Reads the part piece by piece and searches each piece while it is in
    // the processor's cache. The last part reads on to the end of the block,
    // so that a file that grew is seen.
    void readPart(Part& p, bool last) {
        char* const data = m_block.data;
        const qint64 limit = last ? qint64(m_block.capacity) : p.to;
        qint64 at = p.from;
        qsizetype lineStart = p.from;
        bool open = p.from > 0;  // the current line began in an earlier part
        while (at < limit) {
            const ssize_t got =
                ::pread(m_fd, data + at, size_t(std::min<qint64>(kPiece, limit - at)), off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                p.failed = true;
                return;
            }
            if (got == 0)
                break;
            if (p.firstNul < 0)
                if (const void* nul = std::memchr(data + at, '\0', size_t(got)))
                    p.firstNul = static_cast<const char*>(nul) - data;
            const qint64 pieceEnd = at + got;
            for (qint64 from = at; from < pieceEnd;) {
                const void* hit = std::memchr(data + from, m_end, size_t(pieceEnd - from));
                if (!hit)
                    break;
                const qsizetype stop = static_cast<const char*>(hit) - data;
                p.lines.push_back(open ? Line{int(p.from), int(stop - p.from), true}
                                       : line(lineStart, stop, true));
                open = false;
                lineStart = stop + 1;
                from = stop + 1;
            }
            at = pieceEnd;
        }
        p.readTo = at;
        p.nextStart = lineStart;
    }

    QString m_path;
    char m_end;
    int m_lineWidth;
    int m_fd = -1;
    qint64 m_size = 0;
    SpareBuffers::Block m_block;
    std::vector<Part> m_parts;
    bool m_whole = false;  // read by readFile
    int m_rc = 0;
    ExtractFile m_wholeFile;
    std::exception_ptr m_error;
};

// Reads files side by side: their parts, largest first, go to a few threads
// (the caller being one of them) once there is enough to read for the
// threads to pay; a file's result waits in it for finish(). True when
// threads were worth it.
bool readAll(const std::vector<FileRead*>& files) {
    struct Work {
        FileRead* file;
        int part;
        qint64 bytes;
    };
    std::vector<Work> work;
    qint64 total = 0;
    for (FileRead* f : files)
        for (int part = 0; f && part < f->partCount(); ++part) {
            work.push_back({f, part, f->partBytes(part)});
            total += work.back().bytes;
        }
    std::stable_sort(work.begin(), work.end(),
                     [](const Work& a, const Work& b) { return a.bytes > b.bytes; });
    constexpr qint64 kWorthThreads = FileRead::kPart;
    return RunSideBySide(work.size(), total < kWorthThreads ? 1 : 4,
                         [&work](size_t i) { work[i].file->read(work[i].part); }) > 1;
}

// Runs work on a thread of its own when sideBySide, else on the thread that
// asks for its end.
std::future<void> launch(bool sideBySide, const std::function<void()>& work) {
    if (sideBySide) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
            // No thread to be had: the work waits for its caller.
        }
    }
    return std::async(std::launch::deferred, work);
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
    explicit KeyIndex(size_t most) : m_mask(tableSize(most) - 1), m_slots(m_mask + 1, 0) {
        m_keys.reserve(most);
        m_first.reserve(most);
    }

    // Adds the next record with its key.
    void add(QByteArrayView key) { addKey(pack(key)); }

    // Adds the records of lines in turn with their keys. The lines of
    // records lie far apart, so reading their keys mostly waits for memory:
    // when sideBySide, several threads read the keys of a run of lines each.
    // The slot of a key is asked for a few records before it is filled.
    void addAll(const QByteArray& bytes, const Line* lines, size_t count, bool sideBySide) {
        const size_t first = m_keys.size();
        m_keys.resize(first + count);
        const auto packRun = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) m_keys[first + i] = pack(lineKey(bytes, lines[i]));
        };
        const size_t runs = sideBySide ? 4 : 1;
        RunSideBySide(runs, int(runs),
                      [&](size_t r) { packRun(count * r / runs, count * (r + 1) / runs); });
        constexpr size_t kAhead = 8;
        for (size_t i = first; i < first + count; ++i) {
            if (i + kAhead < first + count)
                __builtin_prefetch(&m_slots[hash(m_keys[i + kAhead]) & m_mask]);
            addSlot(int(i));
        }
    }

    // The first record of key; -1 when none has it. last: the record of
    // the previous row found (size_t(-1) before the first), one for each
    // file's rows, so that several files may look up at once.
    int find(QByteArrayView key, size_t& last) const {
        const Key k = pack(key);
        // The record of the last row, then the one after it.
        for (size_t near : {last, last + 1})
            if (near < m_keys.size() && m_keys[near] == k) {
                last = near;
                return m_first[near];
            }
        const size_t h = hash(k);
        for (size_t slot = h & m_mask;; slot = (slot + 1) & m_mask) {
            const quint64 s = m_slots[slot];
            if (s == 0)
                return -1;
            if (const int index = recordOf(s);
                (s & kTag) == (h & kTag) && m_keys[size_t(index)] == k) {
                last = size_t(index);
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

    // A slot holds the upper half of its key's hash, and its record + 1
    // (0: free), so that keys of other hashes are passed over unread.
    static constexpr quint64 kTag = 0xFFFFFFFF00000000ull;
    static int recordOf(quint64 slot) { return int(quint32(slot)) - 1; }

    void addKey(const Key& k) {
        m_keys.push_back(k);
        addSlot(int(m_keys.size()) - 1);
    }

    // Files the record at index, whose key is in m_keys, in its key's slot.
    void addSlot(int index) {
        const Key& k = m_keys[size_t(index)];
        const size_t h = hash(k);
        for (size_t slot = h & m_mask;; slot = (slot + 1) & m_mask) {
            const quint64 s = m_slots[slot];
            if (s == 0) {
                m_slots[slot] = (h & kTag) | quint64(index + 1);
                m_first.push_back(index);
                return;
            }
            if (const int other = recordOf(s);
                (s & kTag) == (h & kTag) && m_keys[size_t(other)] == k) {
                m_first.push_back(other);
                return;
            }
        }
    }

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

    static quint64 hash(const Key& k) {
        static const quint64 seed = quint64(QHashSeed::globalSeed()) | 1;
        quint64 h = (k.low ^ seed) * 0x9E3779B97F4A7C15ull;
        h ^= (k.high + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }

    static size_t tableSize(size_t most) {
        size_t size = 16;
        while (size < 2 * most) size *= 2;
        return size;
    }

    size_t m_mask;
    brimholt::SpareVector<quint64> m_slots;
    brimholt::SpareVector<Key> m_keys;   // of each record
    brimholt::SpareVector<int> m_first;  // the first record with the key of each record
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

// The rows of a file grouped by their records: every row goes to the first
// record of its key (keys), in file order; rows of no record are dropped.
// Changes no record, so that several files may be grouped at once.
struct GroupedRows {
    std::shared_ptr<const TBrimholtRows::Table> table;
    brimholt::SpareVector<int> start;  // of each record's rows, and the end
};

GroupedRows groupRows(const ExtractFile& file, const TBrimholtLayout& layout, const KeyIndex& keys,
                      size_t records) {
    const size_t count = file.lines.size();
    brimholt::SpareVector<int> owner(count);
    size_t last = size_t(-1);
    for (size_t i = 0; i < count; ++i)
        owner[i] = keys.find(lineKey(*file.bytes, file.lines[i]), last);
    GroupedRows out;
    brimholt::SpareVector<int>& start = out.start;
    start.assign(records + 1, 0);
    for (size_t i = 0; i < count; ++i)
        if (owner[i] >= 0)
            ++start[size_t(owner[i]) + 1];
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    auto table = std::make_shared<TBrimholtRows::Table>();
    table->bytes = file.bytes;
    table->layout = &layout;
    table->rows.resize(size_t(start.back()));
    brimholt::SpareVector<int> at(start.begin(), start.end() - 1);
    for (size_t i = 0; i < count; ++i)
        if (owner[i] >= 0)
            table->rows[size_t(at[size_t(owner[i])]++)] = file.lines[i];
    out.table = std::move(table);
    return out;
}

// Hands each record its run of grouped rows. Records of several files are
// handed their rows one file after the other: the lists of one record share
// the processor's cache lines.
template <typename Record>
void handRows(const GroupedRows& grouped, brimholt::SpareVector<Record>& records,
              TBrimholtRows Record::*rows) {
    const brimholt::SpareVector<int>& start = grouped.start;
    for (size_t r = 0; r < records.size(); ++r)
        if (const int count = start[r + 1] - start[r]; count > 0)
            records[r].*rows = TBrimholtRows(grouped.table, start[r], count);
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
    const auto find = [&dir](const char* file) {
        return FindFileAnyCase(dir.path(), QLatin1String(file));
    };
    // A file the extract lacks, or one that could not be read, is named.
    const auto missing = [this, &name](const QString& file) {
        LoadError = QStringLiteral("The extract %1 has no file \"%2\".").arg(name, file);
    };
    const QString cencr1 = find("cencr1.dat");
    if (cencr1.isEmpty()) {
        missing(QStringLiteral("cencr1.dat"));
        return 2;
    }
    Name = name;

    // Every file of the extract is read at once (the complaint files only
    // when there are complaints) and then checked in the order of reading
    // them one after the other, so a refusal names the same file as such a
    // reading would. Only then are the files taken: their records can no
    // longer be refused, so census and complaints are taken side by side.
    const auto start = [](const QString& path, const TBrimholtLayout* layout, char end = '\n') {
        return path.isEmpty() ? nullptr
                              : std::make_unique<FileRead>(path, end, layout ? layout->width() : 0);
    };
    struct Child {
        const char* file;
        const TBrimholtLayout& layout;
        TBrimholtRows TCensusData::*list;
        std::unique_ptr<FileRead> read;
        ExtractFile rows;
        GroupedRows grouped;
    };
    Child children[] = {
        {"cencr2.dat", brimholt::CargoLayout(), &TCensusData::Cargo, nullptr, {}, {}},
        {"cencr3.dat", brimholt::CarrierClassLayout(), &TCensusData::Classes, nullptr, {}, {}},
        {"cencr4.dat", brimholt::HazmatLayout(), &TCensusData::Hazmat, nullptr, {}, {}},
        {"cencr5.dat", brimholt::ReviewLayout(), &TCensusData::Reviews, nullptr, {}, {}},
    };
    const std::unique_ptr<FileRead> censusRead = start(cencr1, &brimholt::CensusLayout());
    for (Child& child : children) child.read = start(find(child.file), &child.layout);
    const QString comtrn1 = find("comtrn1.dat");
    std::unique_ptr<FileRead> complaintRead, textRead, detailRead, summaryRead;
    if (!comtrn1.isEmpty()) {
        complaintRead = start(comtrn1, &brimholt::ComplaintLayout());
        // Texts end at an escape character.
        textRead = start(find("comtrn2.dat"), nullptr, '\x1b');
        detailRead = start(find("comtrn3.dat"), &brimholt::ComplaintDetailLayout());
        summaryRead = start(find("comtrn4.dat"), &brimholt::ComplaintSummaryLayout());
    }
    const bool sideBySide =
        readAll({censusRead.get(), children[0].read.get(), children[1].read.get(),
                 children[2].read.get(), children[3].read.get(), complaintRead.get(),
                 textRead.get(), detailRead.get(), summaryRead.get()});

    // A file that is no text extract would load as garbage carriers: the
    // whole extract is refused (code 5).
    const auto read = [&](const std::unique_ptr<FileRead>& file, ExtractFile& out, int failure) {
        if (!file)
            return 0;
        if (file->finish(out) != 0) {
            LoadError = QStringLiteral("The file \"%1\" of %2 could not be read.")
                            .arg(QFileInfo(file->path()).fileName(), name);
            return failure;
        }
        if (const QString why = notTextReason(out); !why.isEmpty()) {
            LoadError = QStringLiteral("The Brimholt file \"%1\" of %2 is no text extract: %3.")
                            .arg(QFileInfo(file->path()).fileName(), name, why);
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
    ExtractFile census, complaints, text, details, summary;
    if (const int rc = read(censusRead, census, 2); rc != 0)
        return refused(rc);
    for (Child& child : children)
        if (const int rc = read(child.read, child.rows, 2); rc != 0)
            return refused(rc);
    for (const auto& [file, out] : {std::pair{&complaintRead, &complaints},
                                    {&textRead, &text},
                                    {&detailRead, &details},
                                    {&summaryRead, &summary}})
        if (const int rc = read(*file, *out, 4); rc != 0)
            return refused(rc);

    // Complaints (beside the census): a header line, then records with their
    // text and details.
    const auto takeComplaints = [&] {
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

        // Line ends right after a text's escape character belong to no text.
        if (textRead) {
            const std::shared_ptr<const QByteArray>& rows = text.bytes;
            size_t last = size_t(-1);
            for (Line l : text.lines) {
                while (l.length > 0 && (rows->at(l.start) == '\n' || rows->at(l.start) == '\r')) {
                    ++l.start;
                    --l.length;
                }
                if (l.length == 0)
                    continue;
                if (const int parent = complaintKeys.find(lineKey(*rows, l), last); parent >= 0)
                    m_complaints[size_t(parent)].Texts.append(
                        {decode(rows->constData() + l.start, std::min(l.length, 10)),
                         l.length > 10 ? decode(rows->constData() + l.start + 10, l.length - 10)
                                       : QString()});
            }
        }
        if (detailRead)
            handRows(groupRows(details, brimholt::ComplaintDetailLayout(), complaintKeys,
                               m_complaints.size()),
                     m_complaints, &TComplaintData::Details);
        if (summaryRead)
            for (const Line& l : summary.lines) {
                const TBrimholtRecord r(summary.bytes, l.start, l.length,
                                        &brimholt::ComplaintSummaryLayout());
                if (r[0].trimmed().isEmpty())
                    break;
                m_summary.append(r);
            }
    };
    std::future<void> complaintsTaken;
    if (complaintRead)
        complaintsTaken = launch(sideBySide, takeComplaints);

    // Census records (every line but an open last one without a key; the
    // records and the index of their keys are made side by side), then the
    // rows of their child files, each row to the first record of its key.
    size_t records = census.lines.size();
    if (records > 0 && !census.lines.back().ended &&
        lineKey(*census.bytes, census.lines.back()).isEmpty())
        --records;
    std::future<void> censusTaken = launch(sideBySide, [&census, records, this] {
        m_census.reserve(records);
        for (size_t i = 0; i < records; ++i) {
            const Line& l = census.lines[i];
            m_census.emplace_back().Natl =
                TBrimholtRecord(census.bytes, l.start, l.length, &brimholt::CensusLayout());
        }
    });
    KeyIndex censusKeys(records);
    censusKeys.addAll(*census.bytes, census.lines.data(), records, sideBySide);
    censusTaken.get();
    std::vector<std::future<void>> childrenGrouped;
    for (Child& child : children)
        if (child.read)
            childrenGrouped.push_back(launch(sideBySide, [&child, &censusKeys, this] {
                child.grouped = groupRows(child.rows, child.layout, censusKeys, m_census.size());
            }));
    for (std::future<void>& f : childrenGrouped) f.get();
    for (const Child& child : children)
        if (child.read)
            handRows(child.grouped, m_census, child.list);
    if (!complaintRead) {
        missing(QStringLiteral("comtrn1.dat"));
        return 2;
    }
    complaintsTaken.get();
    return 0;
}
