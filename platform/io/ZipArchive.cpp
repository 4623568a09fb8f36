#include "platform/io/ZipArchive.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"

namespace {

QString zipErrorText(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

QString openErrorText(int err) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

ZipResult fail(int code, const QString& text) {
    return ZipResult{code, text};
}

// Archives are flat: an entry name is one plain file name. Refused are names
// with a separator, an absolute name, a drive letter and the names "." and
// ".."; dots elsewhere ("a..b.xml", ".hidden.xml") are ordinary characters.
bool isUnsafeEntry(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    if (name.contains('/') || name.contains('\\'))
        return true;
    return name.size() >= 2 && name[1] == ':' && name[0].isLetter();
}

}  // namespace

namespace ZipArchive {

namespace {

QRegularExpression maskExpression(const QString& mask) {
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  mask, QRegularExpression::UnanchoredWildcardConversion)
                                  .prepend(QStringLiteral("\\A"))
                                  .append(QStringLiteral("\\z")),
                              QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

bool matchesMask(const QString& name, const QString& mask) {
    return maskExpression(mask).match(name).hasMatch();
}

namespace {

// The archive as libzip sees it: read from the file that stands there now,
// written through SafeFile beside it, which takes the archive's name only once
// complete and on disk.
struct ArchiveTarget {
    QString path;
    zip_source_t* original = nullptr;  // the file as it stands, for reading
    std::unique_ptr<SafeFile> out;
    zip_error_t error;
    QString failure;  // the write path's own text, when writing failed
};

zip_int64_t archiveTargetCommand(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* t = static_cast<ArchiveTarget*>(state);
    // A command on the file as it stands: its error becomes ours.
    const auto original = [t](zip_int64_t result) {
        if (result < 0) {
            zip_error_t* e = zip_source_error(t->original);
            zip_error_set(&t->error, zip_error_code_zip(e), zip_error_code_system(e));
        }
        return result;
    };
    const auto writeFailed = [t] {
        t->failure = SafeFile::failureText(t->path, t->out->reason());
        zip_error_set(&t->error, ZIP_ER_WRITE, 0);
        return zip_int64_t(-1);
    };
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return original(zip_source_open(t->original));
        case ZIP_SOURCE_READ:
            return original(zip_source_read(t->original, data, len));
        case ZIP_SOURCE_CLOSE:
            return original(zip_source_close(t->original));
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &t->error);
            if (!st || original(zip_source_stat(t->original, st)) < 0)
                return -1;
            return sizeof(*st);
        }
        case ZIP_SOURCE_SEEK: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &t->error);
            if (!args)
                return -1;
            return original(zip_source_seek(t->original, args->offset, args->whence));
        }
        case ZIP_SOURCE_TELL:
            return original(zip_source_tell(t->original));
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&t->error, data, len);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            try {
                t->out = std::make_unique<SafeFile>(t->path);
                // libzip hands on headers of a few bytes and data a block at
                // a time: gathered, they reach the file in few system calls.
                t->out->setWriteBuffer();
            } catch (const RavloError& e) {
                t->failure = e.message();
                zip_error_set(&t->error, ZIP_ER_TMPOPEN, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_WRITE:
            if (!t->out ||
                t->out->write(static_cast<const char*>(data), qint64(len)) != qint64(len))
                return writeFailed();
            return zip_int64_t(len);
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &t->error);
            if (!args || !t->out)
                return -1;
            const qint64 base = args->whence == SEEK_CUR   ? t->out->pos()
                                : args->whence == SEEK_END ? t->out->size()
                                                           : 0;
            if (!t->out->seek(base + args->offset)) {
                zip_error_set(&t->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return t->out ? zip_int64_t(t->out->pos()) : -1;
        case ZIP_SOURCE_COMMIT_WRITE:
            try {
                t->out->commit();
            } catch (const RavloError& e) {
                t->failure = e.message();
                zip_error_set(&t->error, ZIP_ER_WRITE, 0);
                return -1;
            }
            t->out.reset();
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            t->out.reset();
            return 0;
        case ZIP_SOURCE_REMOVE:
            if (QFileInfo::exists(t->path) && !QFile::remove(t->path)) {
                zip_error_set(&t->error, ZIP_ER_REMOVE, EACCES);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

namespace {

// The name a file is known by in DeflatedFiles.
QString deflatedKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

// The single-entry archives in memory of the files deflated ahead, and the
// thread that makes them.
struct DeflatedFiles::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QString> waiting;
    QString working;  // being deflated
    bool stop = false;
    // Done, by key: open for reading, or null when deflating failed.
    QHash<QString, zip_t*> done;
    std::thread worker;

    ~State() {
        for (zip_t* z : std::as_const(done))
            if (z)
                zip_discard(z);
    }

    // The file deflated into an archive of one entry in memory, open for
    // reading; null when anything failed.
    static zip_t* deflateOne(const QString& path) {
        zip_error_t err;
        zip_error_init(&err);
        const auto end = [&err](zip_t* result) {
            zip_error_fini(&err);
            return result;
        };
        zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &err);
        if (!memory)
            return end(nullptr);
        // The writer takes one reference and gives it back when closed.
        zip_source_keep(memory);
        zip_t* writer = zip_open_from_source(memory, ZIP_TRUNCATE, &err);
        if (!writer) {
            zip_source_free(memory);
            zip_source_free(memory);
            return end(nullptr);
        }
        zip_source_t* file = zip_source_file(writer, QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index = file ? zip_file_add(writer, "entry", file, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 ||
            zip_set_file_compression(writer, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0 ||
            zip_close(writer) < 0) {
            if (index < 0 && file)
                zip_source_free(file);
            zip_discard(writer);
            zip_source_free(memory);
            return end(nullptr);
        }
        // The reader takes the last reference.
        zip_t* reader = zip_open_from_source(memory, ZIP_RDONLY, &err);
        if (!reader)
            zip_source_free(memory);
        return end(reader);
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || !waiting.empty(); });
            if (stop)
                return;
            working = waiting.front();
            waiting.pop_front();
            lock.unlock();
            zip_t* z = deflateOne(working);
            lock.lock();
            done.insert(working, z);
            working.clear();
            changed.notify_all();
        }
    }

    // The archive of key once deflated (waiting for it when handed on and
    // not yet done); null when it was never handed on or failed. It stays
    // open (and owned here) until the object goes.
    zip_t* take(const QString& key) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return working != key &&
                   std::find(waiting.begin(), waiting.end(), key) == waiting.end();
        });
        return done.value(key);
    }
};

DeflatedFiles::DeflatedFiles() : m_state(std::make_shared<State>()) {}

DeflatedFiles::~DeflatedFiles() {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->waiting.clear();
    }
    m_state->changed.notify_all();
    if (m_state->worker.joinable())
        m_state->worker.join();
}

void DeflatedFiles::deflate(const QString& path) {
    State& s = *m_state;
    {
        const std::lock_guard lock(s.mutex);
        s.waiting.push_back(deflatedKey(path));
        if (!s.worker.joinable())
            s.worker = std::thread([&s] { s.run(); });
    }
    s.changed.notify_all();
}

ZipResult add(const QString& zipFile, const QString& folder, const QString& mask,
              QStringList* added) {
    return add(zipFile, QList<FileSpec>{{folder, mask}}, added);
}

ZipResult add(const QString& zipFile, const QList<FileSpec>& specs, QStringList* added,
              DeflatedFiles* deflated) {
    // Each file as its entry name and its path.
    QList<std::pair<QString, QString>> files;
    for (const FileSpec& spec : specs) {
        const QDir dir(spec.folder);
        if (dir.exists())
            for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name))
                if (matchesMask(fi.fileName(), spec.mask))
                    files.append({fi.fileName(), dir.filePath(fi.fileName())});
    }
    if (files.isEmpty())
        return fail(ZipResult::NothingToDo, QStringLiteral("No files were found to process."));
    ArchiveTarget target;
    target.path = QFileInfo(zipFile).absoluteFilePath();
    zip_error_init(&target.error);
    const auto cannotOpen = [&](zip_error_t* e) {
        return fail(ZipResult::CannotOpen,
                    QStringLiteral("Cannot open \"%1\": %2")
                        .arg(zipFile, QString::fromUtf8(zip_error_strerror(e))));
    };
    zip_error_t err;
    zip_error_init(&err);
    const auto done = [&](ZipResult r) {
        if (target.original)
            zip_source_free(target.original);
        zip_error_fini(&err);
        zip_error_fini(&target.error);
        return r;
    };
    target.original =
        zip_source_file_create(QFile::encodeName(target.path).constData(), 0, -1, &err);
    if (!target.original)
        return done(cannotOpen(&err));
    zip_source_t* source = zip_source_function_create(archiveTargetCommand, &target, &err);
    if (!source)
        return done(cannotOpen(&err));
    zip_t* z = zip_open_from_source(source, ZIP_CREATE, &err);
    if (!z) {
        zip_source_free(source);
        return done(cannotOpen(&err));
    }
    for (const auto& [f, filePath] : files) {
        const QByteArray path = QFile::encodeName(filePath);
        // Deflated ahead: its deflated data is copied as it stands.
        zip_t* ahead = deflated ? deflated->m_state->take(deflatedKey(filePath)) : nullptr;
        zip_source_t* src = ahead ? zip_source_zip(z, ahead, 0, 0, 0, -1) : nullptr;
        const bool copied = src != nullptr;
        if (!src)
            src = zip_source_file(z, path.constData(), 0, -1);
        const zip_int64_t index =
            src ? zip_file_add(z, f.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                : -1;
        // The fastest deflate level: packets are repetitive text, and the
        // better levels cost several times the time for a few per cent.
        if (index >= 0 && !copied)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        if (index < 0) {
            if (src)
                zip_source_free(src);
            const ZipResult r =
                fail(ZipResult::CannotRead,
                     QStringLiteral("Cannot add \"%1\": %2").arg(f, zipErrorText(z)));
            zip_discard(z);
            return done(r);
        }
        if (added)
            added->append(f);
    }
    if (zip_close(z) < 0) {
        const ZipResult r =
            fail(ZipResult::CannotWrite,
                 !target.failure.isEmpty()
                     ? target.failure
                     : QStringLiteral("Cannot write \"%1\": %2").arg(zipFile, zipErrorText(z)));
        zip_discard(z);
        return done(r);
    }
    return done({});
}

namespace {

ZipResult openForReading(const QString& zipFile, zip_t** z) {
    int err = 0;
    *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    if (!*z)
        return fail(ZipResult::CannotOpen,
                    QStringLiteral("Cannot open \"%1\": %2").arg(zipFile, openErrorText(err)));
    return {};
}

QString entryName(zip_t* z, zip_int64_t i) {
    const char* raw = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

// Whether a mask takes an entry: its whole name or its last part matches.
bool picks(const QRegularExpression& mask, const QString& name) {
    const QString leaf = name.section('/', -1).section('\\', -1);
    return mask.match(name).hasMatch() || mask.match(leaf).hasMatch();
}

// The entries of z that mask picks, in archive order: their index and name.
// Unsafe ones go to refused instead.
QList<std::pair<zip_int64_t, QString>> pickedEntries(zip_t* z, const QString& mask,
                                                     QStringList* refused) {
    const QRegularExpression matching = maskExpression(mask);
    QList<std::pair<zip_int64_t, QString>> picked;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = entryName(z, i);
        if (!picks(matching, name))
            continue;
        if (isUnsafeEntry(name))
            refused->append(name);
        else
            picked.append({i, name});
    }
    return picked;
}

ZipResult nothingFound() {
    return fail(ZipResult::NothingToDo, QStringLiteral("No files were found to process."));
}

ZipResult damaged(const QString& name) {
    return fail(ZipResult::CannotRead,
                QStringLiteral("Cannot read \"%1\": the archive is damaged.").arg(name));
}

// The outcome of an extraction or a read that refused the entries in refused.
ZipResult withRefused(const ZipResult& result, const QStringList& refused) {
    if (result.ok() && !refused.isEmpty())
        return fail(ZipResult::UnsafeEntry,
                    QStringLiteral(
                        "Entries that would be written outside the target folder were refused: %1")
                        .arg(refused.join(QStringLiteral(", "))));
    return result;
}

}  // namespace

namespace {

// Extracts the entries mask picks into folder, each through SafeFile: put in
// place at once, or, with staged, left whole beside its target for the
// caller to put in place.
ZipResult extractEntries(const QString& zipFile, const QString& mask, const QString& folder,
                         QStringList* extracted, Written written, StagedFiles* staged) {
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    QDir().mkpath(folder);
    ZipResult result = nothingFound();
    QStringList refused;
    const SafeFile::Sync sync =
        written == Written::Synced ? SafeFile::Sync::Durable : SafeFile::Sync::Scratch;
    for (const auto& [i, name] : pickedEntries(z, mask, &refused)) {
        zip_file_t* zf = zip_fopen_index(z, i, 0);
        if (!zf) {
            result = fail(ZipResult::CannotRead,
                          QStringLiteral("Cannot read \"%1\": %2").arg(name, zipErrorText(z)));
            break;
        }
        // A symbolic link standing at the target is replaced by the rename,
        // never written through.
        const QString target = QDir(folder).filePath(name);
        std::unique_ptr<SafeFile> out;
        zip_int64_t got = 0;
        try {
            out = std::make_unique<SafeFile>(target, sync);
            char buf[64 * 1024];
            while (!out->failed() && (got = zip_fread(zf, buf, sizeof buf)) > 0)
                out->write(buf, got);
            zip_fclose(zf);
            zf = nullptr;
            if (got < 0) {
                result = damaged(name);
                break;
            }
            if (staged)
                out->finish();
            else
                out->commit();
        } catch (const RavloError& e) {
            if (zf)
                zip_fclose(zf);
            result = fail(ZipResult::CannotWrite, e.message());
            break;
        }
        if (staged)
            staged->add(name, std::move(out));
        if (extracted)
            extracted->append(name);
        result = {};
    }
    zip_discard(z);
    return withRefused(result, refused);
}

}  // namespace

ZipResult extract(const QString& zipFile, const QString& mask, const QString& folder,
                  QStringList* extracted, Written written) {
    return extractEntries(zipFile, mask, folder, extracted, written, nullptr);
}

ZipResult stage(const QString& zipFile, const QString& mask, const QString& folder,
                StagedFiles* staged) {
    return extractEntries(zipFile, mask, folder, nullptr, Written::Synced, staged);
}

namespace {

// Each 4 KB page a process touches for the first time costs a fault, tens of
// microseconds on some virtual machines: 5,000 of them for a 20 MB packet,
// paid before the packet's first row can be read. Where the system offers
// large pages on request, the room's whole 2 MB stretches take them instead.
void adviseLargePages(QByteArray& room) {
    constexpr quintptr kLarge = quintptr(2) << 20;
    const auto begin = reinterpret_cast<quintptr>(room.data());
    const quintptr from = (begin + kLarge - 1) & ~(kLarge - 1);
    const quintptr to = (begin + quintptr(room.capacity())) & ~(kLarge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

ZipResult read(const QString& zipFile, const QString& mask, QByteArray* content) {
    content->clear();
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    QStringList refused;
    const QList<std::pair<zip_int64_t, QString>> picked = pickedEntries(z, mask, &refused);
    ZipResult result = nothingFound();
    if (!picked.isEmpty()) {
        const auto& [i, name] = picked.first();
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* zf = zip_fopen_index(z, i, 0);
        if (!zf) {
            result = fail(ZipResult::CannotRead,
                          QStringLiteral("Cannot read \"%1\": %2").arg(name, zipErrorText(z)));
        } else {
            // The size the archive states only sets the first room, at most
            // 256 MB, so a false one cannot claim more ahead; the rest is
            // made as the bytes come. The room holds one byte more than
            // stated, so that the read that finds the end fits in it: made
            // larger, the whole entry would be copied into fresh memory.
            constexpr qsizetype kPart = 1 << 20;
            if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
                content->reserve(qsizetype(std::min<zip_uint64_t>(st.size, 256u << 20)) + 1);
                adviseLargePages(*content);
            }
            zip_int64_t got = 0;
            do {
                const qsizetype at = content->size();
                const qsizetype room = content->capacity() - at;
                const qsizetype part = room > 0 ? std::min(room, kPart) : kPart;
                content->resize(at + part);
                got = zip_fread(zf, content->data() + at, zip_uint64_t(part));
                content->resize(at + qsizetype(std::max<zip_int64_t>(got, 0)));
            } while (got > 0);
            zip_fclose(zf);
            if (got < 0) {
                content->clear();
                result = damaged(name);
            } else {
                result = {};
            }
        }
    }
    zip_discard(z);
    result = withRefused(result, refused);
    if (!result.ok())
        content->clear();
    return result;
}

ZipResult statedSizes(const QString& zipFile, const QStringList& masks, QList<qint64>* sizes) {
    *sizes = QList<qint64>(masks.size(), -1);
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < n; ++i) names.append(entryName(z, i));
    for (qsizetype m = 0; m < masks.size(); ++m) {
        const QRegularExpression matching = maskExpression(masks[m]);
        for (zip_int64_t i = 0; i < n; ++i) {
            if (!picks(matching, names[i]))
                continue;
            zip_stat_t st;
            zip_stat_init(&st);
            const bool known =
                zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
            (*sizes)[m] =
                known ? qint64(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max()))
                      : 0;
            break;
        }
    }
    zip_discard(z);
    return {};
}

ZipResult statedTotal(const QString& zipFile, const QString& mask, qint64* total) {
    *total = 0;
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    QStringList refused;
    for (const auto& [i, name] : pickedEntries(z, mask, &refused)) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            *total +=
                qint64(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max() / 2));
    }
    zip_discard(z);
    return {};
}

ZipResult list(const QString& zipFile, QStringList* names) {
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
        if (name && names)
            names->append(QString::fromUtf8(name));
    }
    zip_discard(z);
    return {};
}

StagedFiles::StagedFiles() = default;
StagedFiles::StagedFiles(StagedFiles&&) noexcept = default;
StagedFiles& StagedFiles::operator=(StagedFiles&&) noexcept = default;
StagedFiles::~StagedFiles() {
    for (const Staged& f : std::as_const(m_files))
        ::unlink(QFile::encodeName(f.staged).constData());
}

void StagedFiles::add(const QString& name, std::unique_ptr<SafeFile> file) {
    m_names.append(name);
    const QString target = file->target();
    m_files.append({file->takeFinished(), target});
}

void StagedFiles::handTo(StepJournal& journal) {
    for (const Staged& f : std::as_const(m_files)) journal.stage(f.staged, f.target);
    m_files.clear();
}

}  // namespace ZipArchive
