#pragma once

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

// Runs work(0) to work(count - 1) on up to most threads at once (never more
// than the processors), the calling thread being one of them: each thread
// takes the next index until none is left. Returns when all are done, with
// the number of threads that ran. A thread the system will not give leaves
// its share to the others.
template <class Work>
int RunSideBySide(std::size_t count, int most, Work&& work) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    const int threads = int(std::min<std::size_t>(
        count, std::size_t(std::max(1, std::min(most, QThread::idealThreadCount())))));
    std::vector<std::future<void>> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.push_back(std::async(std::launch::async, run));
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    for (std::future<void>& h : helpers) h.get();
    return int(helpers.size()) + 1;
}
