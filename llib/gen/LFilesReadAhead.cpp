#include "llib/gen/LFilesReadAhead.h"

#include "llib/gen/LLoadText.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr size_t kWakeEvery = 64;
// A reader that caught up with the threads waits for this many files at once: waking it at
// each file would cost more than the file.
constexpr size_t kAwaitedBatch = 32;
// Files of many megabytes each hold no more than this many bytes ahead of the reader.
constexpr size_t kMaxHeldBytes = 32u << 20;

// The file's text read into a string of the size it had when opened, grown when it grew.
bool ReadWhole(int descriptor, size_t size, LStringLongTemplate<char>& text) {
    size_t capacity = size + 1, length = 0;
    text.Empty();
    for (;;) {
        if (capacity > kLLoadTextMaxSize)
            return false;
        text.GrowToSize(capacity + 1);
        const size_t asked = capacity - length;
        const ssize_t got =
            pread(descriptor, text.GetData() + length, asked, static_cast<off_t>(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        length += static_cast<size_t>(got);
        text.SetLength(length);
        // Short of what was asked at the size the file had when opened: its end, without
        // asking again (a file that grew meanwhile shows in its status after the read).
        if (length == size && static_cast<size_t>(got) < asked)
            break;
        if (length == capacity)
            capacity *= 2;
    }
    text.SetLength(length);
    return true;
}

// A regular file of the folder read whole, with its status before and after.
bool ReadRegularFile(int folder, const std::string& name, LFileReadAhead& file) {
    // Opened without waiting and without following a link: a pipe nobody writes to must
    // hold no thread, and what is not a regular file is the reader's to judge.
    const int descriptor =
        openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool read = fstat(descriptor, &file.opened) == 0 && S_ISREG(file.opened.st_mode) &&
                      ReadWhole(descriptor, static_cast<size_t>(file.opened.st_size), file.text) &&
                      fstat(descriptor, &file.read) == 0;
    close(descriptor);
    return read;
}

} // namespace

LFilesReadAhead::LFilesReadAhead(const std::string& folder, std::vector<std::string> names,
                                 unsigned threads, size_t window)
    : m_names(std::move(names)), m_window(window), m_states(m_names.size(), State::left),
      m_files(m_names.size()) {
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

bool LFilesReadAhead::Take(size_t index, LFileReadAhead& file) {
    if (index >= m_names.size())
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t before = m_reader;
    m_reader = std::max(m_reader, index + 1);
    // Waking the waiting threads at each file would cost more than the reads: a batch of
    // files at a time.
    const bool wake = m_reader / kWakeEvery != before / kWakeEvery;
    // No thread came to it: the threads go on after it.
    if (index >= m_next)
        m_next = index + 1;
    if (m_states[index] == State::reading) {
        m_awaited = index;
        m_awaitedEnd =
            std::min(m_names.size(), index + std::clamp<size_t>(m_window, 1, kAwaitedBatch));
        // Threads held at the window take the rest of the batch.
        if (m_awaitedEnd > m_next && m_threadsWaiting > 0)
            m_moved.notify_all();
        m_readerWaits = true;
        m_finished.wait(lock, [this] { return AwaitedRead(); });
        m_readerWaits = false;
    }
    const bool read = m_states[index] == State::read;
    if (read) {
        m_heldBytes -= m_files[index]->text.GetLength();
        file = std::move(*m_files[index]);
        m_files[index].reset();
    }
    m_states[index] = State::left;
    lock.unlock();
    if (wake)
        m_moved.notify_all();
    return read;
}

bool LFilesReadAhead::AwaitedRead() const {
    for (size_t i = m_awaited; i < m_awaitedEnd; ++i)
        if (m_states[i] == State::reading)
            return false;
    return m_awaitedEnd <= m_next || m_stop || m_heldBytes >= kMaxHeldBytes;
}

bool LFilesReadAhead::Next(size_t& index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_threadsWaiting;
    m_moved.wait(lock, [this] {
        return m_stop || m_next >= m_names.size() ||
               (m_next < m_reader + m_window && m_heldBytes < kMaxHeldBytes);
    });
    --m_threadsWaiting;
    if (m_stop || m_next >= m_names.size())
        return false;
    index = m_next++;
    m_states[index] = State::reading;
    return true;
}

void LFilesReadAhead::Finish(size_t index, std::unique_ptr<LFileReadAhead> file) {
    bool wake;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (file)
            m_heldBytes += file->text.GetLength();
        m_states[index] = file ? State::read : State::failed;
        m_files[index] = std::move(file);
        wake = m_readerWaits && AwaitedRead();
    }
    if (wake)
        m_finished.notify_one();
}

void LFilesReadAhead::Run() {
    size_t index = 0;
    while (Next(index)) {
        auto file = std::make_unique<LFileReadAhead>();
        if (!ReadRegularFile(m_folder, m_names[index], *file))
            file.reset();
        Finish(index, std::move(file));
    }
}
