#include "llib/gen/LFilesReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr size_t kWakeEvery = 64;
constexpr size_t kCachedToEnd = 256;

} // namespace

LFilesReadAhead::LFilesReadAhead(const std::string& folder, std::vector<std::string> names,
                                 unsigned threads, size_t window)
    : m_names(std::move(names)), m_window(window) {
    m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return;
    m_threads.reserve(threads);
    // Without a thread to spare, the reader reads on its own.
    try {
        for (unsigned i = 0; i < threads && i < m_names.size(); ++i)
            m_threads.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
    }
}

LFilesReadAhead::~LFilesReadAhead() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_moved.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_folder >= 0)
        close(m_folder);
}

void LFilesReadAhead::ReaderAt(size_t index) {
    size_t before;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (index <= m_reader)
            return;
        before = m_reader;
        m_reader = index;
    }
    // Waking the waiting threads at each file would cost more than the reads: a batch of
    // files at a time.
    if (index / kWakeEvery != before / kWakeEvery)
        m_moved.notify_all();
}

bool LFilesReadAhead::Next(size_t& index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_moved.wait(lock, [this] {
        return m_stop || m_next >= m_names.size() || m_next < m_reader + m_window;
    });
    if (m_stop || m_next >= m_names.size())
        return false;
    // Those the reader passed are read by now.
    if (m_next < m_reader)
        m_next = m_reader;
    index = m_next++;
    return index < m_names.size();
}

void LFilesReadAhead::Run() {
    char buffer[16384];
    iovec vector{buffer, sizeof buffer};
    size_t index = 0, cachedInARow = 0;
    // Files that are in the cache already cost their opening only: once a thread met many in
    // a row, the rest are taken to be too and the thread ends.
    while (cachedInARow < kCachedToEnd && Next(index)) {
        // A name that is not a regular file's (a pipe, a folder) is left to the reader.
        const int file = openat(m_folder, m_names[index].c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        struct stat status;
        if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
            if (preadv2(file, &vector, 1, 0, RWF_NOWAIT) >= 0) {
                ++cachedInARow;
            } else {
                cachedInARow = 0;
                while (read(file, buffer, sizeof buffer) > 0)
                    ;
            }
        }
        close(file);
    }
}
