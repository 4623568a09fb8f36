#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// While it lives, asks the system on a thread of its own, every few tens of
// milliseconds, to start writing to the disk what was written into a file
// (sync_file_range without waiting), so that the sync that makes the file
// durable later finds little left to write. It changes nothing of what is
// written or when the file counts as durable: the caller still syncs it. A
// file that cannot be opened is left to that sync alone.
class EarlyWriteback {
public:
    explicit EarlyWriteback(const QString& path);
    ~EarlyWriteback();
    EarlyWriteback(const EarlyWriteback&) = delete;
    EarlyWriteback& operator=(const EarlyWriteback&) = delete;

private:
    void run();

    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
