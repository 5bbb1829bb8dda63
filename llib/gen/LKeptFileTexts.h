#pragma once
// Small files kept in memory while this machine's change notices name no change of them: a
// file read once is answered from memory until a notice of its folder names it (written,
// replaced, removed or its time set, by any process here), then read again. At most a
// number of files and of bytes, the least recently used dropped first. Safe between threads.

#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <ctime>
#include <mutex>
#include <string>

// The whole file of descriptor from where it stands; false when it cannot be read.
bool LReadWholeDescriptor(int descriptor, std::string& out);

class LKeptFileTexts {
public:
    LKeptFileTexts(size_t maxCount, size_t maxBytes) : m_kept(maxCount, maxBytes) {}
    LKeptFileTexts(const LKeptFileTexts&) = delete;
    LKeptFileTexts& operator=(const LKeptFileTexts&) = delete;

    // The text and time of change of the regular file name in folder, opened without
    // following a link; false when there is none or it cannot be read.
    bool Read(const std::string& folder, const std::string& name, std::string& text,
              time_t& modified);

private:
    struct Kept {
        // Taken before the file was read: a change from then on is named at the next look.
        LFolderChangeMark mark;
        time_t modified = 0;
        std::string text;
    };
    bool FindUnchanged(const std::string& folder, const std::string& name, const std::string& path,
                       std::string& text, time_t& modified);

    std::mutex m_mutex;
    LBoundedLruMap<std::string, Kept> m_kept;
};
