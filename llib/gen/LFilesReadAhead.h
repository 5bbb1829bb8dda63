#pragma once
// Reads a folder's files ahead of a reader that takes them one after another in the same
// order: a few threads open and read the next files, at most a window of files (and a bound
// of bytes held) ahead of the reader, so that cold disk reads wait side by side instead of
// one after another, and the reader is handed each file's text with its status as opened
// and after the read instead of opening it again. A name that is no regular file's (a pipe,
// a folder, a link), a file that does not open or read, and a name the reader reaches before
// any thread are left to the reader. The destructor stops the threads and waits only for the
// files being read.

#include "llib/gen/LString.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// One file as a thread read it.
struct LFileReadAhead {
    LStringLongTemplate<char> text;
    // The open file's status before and after its text was read: one file, unchanged while
    // it was read, when they agree.
    struct stat opened {};
    struct stat read {};
};

class LFilesReadAhead {
public:
    // The names of the files in folder, in the order the reader takes them.
    LFilesReadAhead(const std::string& folder, std::vector<std::string> names, unsigned threads,
                    size_t window);
    ~LFilesReadAhead();
    LFilesReadAhead(const LFilesReadAhead&) = delete;
    LFilesReadAhead& operator=(const LFilesReadAhead&) = delete;

    // names[index] as a thread read it, waited for while a thread reads it; false when the
    // reader is to read it itself. The reader takes the names in order, each once.
    bool Take(size_t index, LFileReadAhead& file);

private:
    enum class State : unsigned char { left, reading, read, failed };

    void Run();
    // The next file a thread is to read once the window allows; false when none is left
    // or the threads are to stop.
    bool Next(size_t& index);
    void Finish(size_t index, std::unique_ptr<LFileReadAhead> file);
    // Whether the reader waiting for m_awaited goes on: no file of the batch it waits for
    // is being read, and the rest of the batch is taken by threads or none can take it.
    bool AwaitedRead() const;

    int m_folder = -1;
    const std::vector<std::string> m_names;
    const size_t m_window;
    std::mutex m_mutex;
    // Threads wait for the reader to move; the reader waits for the file it takes.
    std::condition_variable m_moved;
    std::condition_variable m_finished;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<LFileReadAhead>> m_files;
    size_t m_next = 0;
    // The first name the reader has not taken.
    size_t m_reader = 0;
    size_t m_heldBytes = 0;
    // The batch the reader waits for, from m_awaited to m_awaitedEnd.
    bool m_readerWaits = false;
    size_t m_awaited = 0;
    size_t m_awaitedEnd = 0;
    unsigned m_threadsWaiting = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
