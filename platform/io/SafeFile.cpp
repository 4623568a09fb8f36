#include "platform/io/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/io/RavloError.h"

namespace {

// The test fault: one at a time, read under the lock only while it is set.
std::atomic<bool> g_faultSet{false};
std::mutex g_faultLock;
QRegularExpression g_faultMask;
qint64 g_faultRoom = 0;
int g_faultError = 0;

// The room the fault leaves a file of this target (-1: no fault), and its error.
qint64 faultRoomFor(const QString& target, int* error) {
    if (!g_faultSet.load(std::memory_order_acquire))
        return -1;
    const std::lock_guard<std::mutex> lock(g_faultLock);
    if (!g_faultSet.load(std::memory_order_relaxed) ||
        !g_faultMask.match(QFileInfo(target).fileName()).hasMatch())
        return -1;
    *error = g_faultError;
    return g_faultRoom;
}

// One write of up to size bytes at offset at (at the end when append), cut to
// the room a test fault leaves (room -1: no fault); -1 with the fault's error
// when it leaves none.
ssize_t writeSome(int fd, const char* data, qint64 size, qint64 at, qint64 room, int faultError,
                  bool append) {
    qint64 chunk = size;
    if (room >= 0)
        chunk = std::min(chunk, std::max<qint64>(room - at, 0));
    if (chunk == 0) {
        errno = faultError != 0 ? faultError : ENOSPC;
        return -1;
    }
    return append ? ::write(fd, data, size_t(chunk)) : ::pwrite(fd, data, size_t(chunk), off_t(at));
}

QString systemReason(int error) {
    return qt_error_string(error);
}

// The mode a new file gets from open() when the target does not exist.
constexpr mode_t kNewFileMode = 0666;

}  // namespace

SafeFile::SafeFile(const QString& target, Sync sync)
    : m_target(QFileInfo(target).absoluteFilePath()), m_sync(sync) {
    const QFileInfo info(m_target);
    // An existing file keeps its mode; a link is replaced, never followed.
    struct stat existing {};
    const QByteArray targetName = QFile::encodeName(m_target);
    const bool keepMode =
        ::lstat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    const QDir dir = info.dir();
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.part")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
        m_temporary = dir.filePath(name);
        m_fd = ::open(QFile::encodeName(m_temporary).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw RavloError(failureText(m_target, systemReason(error)));
    }
    if (keepMode)
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

SafeFile::~SafeFile() {
    if (!m_committed)
        removeTemporary();
    releaseLock();
}

void SafeFile::releaseLock() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void SafeFile::setPermissions(QFileDevice::Permissions permissions) {
    // Qt's owner bits are the "user" bits on Unix.
    mode_t mode = 0;
    if (permissions & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        mode |= S_IRUSR;
    if (permissions & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        mode |= S_IWUSR;
    if (permissions & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        mode |= S_IXUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (permissions & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    if (m_fd >= 0 && ::fchmod(m_fd, mode) != 0 && m_error == 0)
        m_error = errno;
}

QString SafeFile::reason() const {
    return m_error != 0 ? systemReason(m_error) : QString();
}

QString SafeFile::failureText(const QString& target, const QString& reason) {
    QString why = reason.trimmed();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral("The file \"%1\" could not be written: %2.").arg(target, why);
}

bool SafeFile::seek(qint64 pos) {
    if (pos < 0 || m_fd < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 SafeFile::readData(char*, qint64) {
    return -1;
}

void SafeFile::setWriteBuffer(qint64 bytes) {
    flushBuffer();
    m_bufferLimit = std::max<qint64>(bytes, 0);
    m_buffer.reserve(m_bufferLimit);
}

qint64 SafeFile::writeData(const char* data, qint64 size) {
    if (m_fd < 0 || failed())
        return -1;
    const qint64 at = pos();
    if (m_bufferLimit > 0) {
        // Gathered while the writes follow each other and fit; anything else
        // sends what is gathered first.
        if (!m_buffer.isEmpty() &&
            (at != m_bufferAt + m_buffer.size() || m_buffer.size() + size > m_bufferLimit) &&
            !flushBuffer())
            return -1;
        if (size < m_bufferLimit) {
            if (m_buffer.isEmpty())
                m_bufferAt = at;
            m_buffer.append(data, size);
            m_end = std::max(m_end, at + size);
            return size;
        }
    }
    return writeAt(data, size, at) ? size : -1;
}

bool SafeFile::flushBuffer() {
    if (m_buffer.isEmpty())
        return !failed();
    // Emptied whatever the outcome, its room kept for the next writes.
    const bool written = writeAt(m_buffer.constData(), m_buffer.size(), m_bufferAt);
    m_buffer.resize(0);
    return written;
}

bool SafeFile::writeAt(const char* data, qint64 size, qint64 at) {
    qint64 left = size;
    int faultError = 0;
    const qint64 room = faultRoomFor(m_target, &faultError);
    while (left > 0) {
        const ssize_t n = writeSome(m_fd, data, left, at, room, faultError, false);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        if (n == 0) {
            m_error = ENOSPC;
            return false;
        }
        data += n;
        at += n;
        left -= n;
        m_end = std::max(m_end, at);
    }
    return true;
}

void SafeFile::fail(const QString& reason) {
    removeTemporary();
    throw RavloError(failureText(m_target, reason));
}

void SafeFile::throwIfFailed() {
    if (failed())
        fail(reason());
}

void SafeFile::finish() {
    if (m_finished)
        return;
    if (m_fd < 0)
        fail(QStringLiteral("it was given up"));
    if (!flushBuffer())
        fail(reason());
    if (m_sync == Sync::Durable && ::fsync(m_fd) != 0)
        fail(systemReason(errno));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail(systemReason(errno));
    if (qint64(st.st_size) != m_end)
        fail(QStringLiteral("only %1 of its %2 bytes reached the disk")
                 .arg(qint64(st.st_size))
                 .arg(m_end));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(systemReason(errno));
    QIODevice::close();
    m_finished = true;
}

void SafeFile::commit() {
    if (m_committed)
        return;
    finish();
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData()) != 0)
        fail(systemReason(errno));
    m_committed = true;
    releaseLock();
}

QString SafeFile::takeFinished() {
    finish();
    const QString path = std::exchange(m_temporary, QString());
    m_committed = true;
    releaseLock();
    return path;
}

void SafeFile::discard() {
    if (!m_committed)
        removeTemporary();
}

void SafeFile::removeTemporary() {
    m_buffer.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
    releaseLock();
    m_finished = false;
}

void RenameDurably(const QString& from, const QString& target) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0)
        throw RavloError(QStringLiteral("\"%1\" could not take the name \"%2\": %3")
                             .arg(from, target, systemReason(errno)));
    SyncFolder(QFileInfo(target).absolutePath());
}

void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void WriteWholeFile(const QString& target, const QByteArray& bytes, SafeFile::Sync sync,
                    QFileDevice::Permissions permissions) {
    SafeFile file(target, sync);
    if (permissions)
        file.setPermissions(permissions);
    file.write(bytes);
    file.commit();
}

void CopyWholeFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw RavloError(
            QStringLiteral("The file \"%1\" could not be read: %2.").arg(source, in.errorString()));
    SafeFile out(target);
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            throw RavloError(QStringLiteral("The file \"%1\" could not be read: %2.")
                                 .arg(source, in.errorString()));
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            break;  // commit() names the reason
    }
    out.commit();
}

QString AppendWholeEntry(const QString& target, const QByteArray& bytes) {
    const QString path = QFileInfo(target).absoluteFilePath();
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0)
        return SafeFile::failureText(path, systemReason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return SafeFile::failureText(path, systemReason(error));
    }
    const off_t oldEnd = st.st_size;
    int faultError = 0;
    const qint64 room = faultRoomFor(path, &faultError);
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    qint64 at = oldEnd;
    int error = 0;
    while (left > 0) {
        const ssize_t n = writeSome(fd, data, left, at, room, faultError, true);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 && errno != 0 ? errno : ENOSPC;
            break;
        }
        data += n;
        at += n;
        left -= n;
    }
    // The part that went in goes again: the next entry starts on a line of its own.
    if (error != 0 && ::ftruncate(fd, oldEnd) != 0)
        qWarning("The file \"%s\" keeps a cut entry: %s", qPrintable(path),
                 qPrintable(systemReason(errno)));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error != 0 ? SafeFile::failureText(path, systemReason(error)) : QString();
}

SafeFileFault::SafeFileFault(const QString& nameMask, qint64 room, int error) {
    const std::lock_guard<std::mutex> lock(g_faultLock);
    g_faultMask = QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                         nameMask, QRegularExpression::UnanchoredWildcardConversion)
                                         .prepend(QStringLiteral("\\A"))
                                         .append(QStringLiteral("\\z")),
                                     QRegularExpression::CaseInsensitiveOption);
    g_faultRoom = room;
    g_faultError = error;
    g_faultSet.store(true, std::memory_order_release);
}

SafeFileFault::~SafeFileFault() {
    const std::lock_guard<std::mutex> lock(g_faultLock);
    g_faultSet.store(false, std::memory_order_release);
}
