#pragma once
// The hang detector: a running-lock file in the caches folder, "_tallion_rl_<user>",
// created when the main window starts and removed when it ends normally, holding the
// run's start time under an exclusive lock. A start that finds the file left behind by a
// run that crashed, hung or was killed reads it, deletes it and answers that the user is
// to be asked; a file another running instance holds is left alone.
//
// The file is 16 bytes in the machine's byte order: the start in seconds since 1970
// (signed 64 bits), then the low 32 bits of the start in milliseconds, widened to 64.

#include "llib/gen/LString.h"

#include <atomic>
#include <cstdint>

// The current-command marker: 0 running, 2 main window started, 3 main window gone.
extern std::atomic<int> gwDebugCurrentCommand;
inline constexpr int kLHangMarkerRunning = 0;
inline constexpr int kLHangMarkerStarted = 2;
inline constexpr int kLHangMarkerEnded = 3;

class LHangDetector {
public:
    enum class Finding {
        kNone, // this run holds the file, or nothing is to be asked
        kAbnormalEnd,
    };

    LHangDetector() = default;
    // Closes the file and deletes it.
    ~LHangDetector();
    LHangDetector(const LHangDetector&) = delete;
    LHangDetector& operator=(const LHangDetector&) = delete;

    // Tests give their own file; "" goes back to the caches folder's.
    void SetPath(const char* path);
    // The start: takes the file for this run, or reads the one left behind. now is the
    // current time as seconds and microseconds since 1970.
    Finding InitAndTest(int64_t nowSeconds, int64_t nowMicroseconds);
    Finding InitAndTest();
    // The normal end: closes the descriptor and deletes the file.
    void Destroy();

    const char* GetPath();

private:
    char m_szPath[kLFixedBufferSize] = {};
    int m_descriptor = -1;
};

extern LHangDetector gLHangDetector;

void LDebugHangDetectorDestroy();
