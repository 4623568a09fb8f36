#include "platform/io/EarlyWriteback.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <chrono>
#include <system_error>

EarlyWriteback::EarlyWriteback(const QString& path) {
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without a thread the sync does all the writing, as it would anyway.
        ::close(m_fd);
        m_fd = -1;
    }
}

void EarlyWriteback::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        // Starts the writes of every page written so far and returns: a page
        // written again later is simply written again.
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
    }
}

EarlyWriteback::~EarlyWriteback() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}
