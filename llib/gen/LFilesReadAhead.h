#pragma once
// Brings a folder's files into the kernel's page cache ahead of a reader that then reads
// them one after another in the same order: a few threads open and read the next files,
// at most a window of files ahead of the reader, so that cold disk reads wait side by
// side instead of one after another. Each thread holds one file open at a time and reads
// it through a small buffer; what it reads is dropped. A thread that finds file after file
// in the cache already ends. The destructor stops the threads and waits only for the files
// being read.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LFilesReadAhead {
public:
    // The names of the files in folder, in the order the reader takes them.
    LFilesReadAhead(const std::string& folder, std::vector<std::string> names, unsigned threads,
                    size_t window);
    ~LFilesReadAhead();
    LFilesReadAhead(const LFilesReadAhead&) = delete;
    LFilesReadAhead& operator=(const LFilesReadAhead&) = delete;

    // The reader is at names[index]: files up to index + window may be read.
    void ReaderAt(size_t index);

private:
    void Run();
    // The next file a thread is to read once the window allows; false when none is left
    // or the threads are to stop.
    bool Next(size_t& index);

    int m_folder = -1;
    const std::vector<std::string> m_names;
    const size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_moved;
    size_t m_next = 0;
    size_t m_reader = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
