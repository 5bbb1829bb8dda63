#pragma once
// Error messages written at most once per period: a repeat within the period of its
// last write is only counted, and the count is appended (" [n]") when the message is
// written again. A message not seen for twice its period is forgotten, its count still
// written as a summary (" [~n]"). The process-wide list glLogErrorRateLimited is guarded
// by gmtxLogErrorRateLimited; the log is called only after that lock is released.

#include "llib/gen/LList.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

#include <cstdint>

class LLogRateLimited {
public:
    LLogRateLimited(const char* text, unsigned period);

    LLogRateLimited* pNext = nullptr;
    LStringLongTemplate<char> m_strMessage;
    // Milliseconds since 1970 kept in 32 bits: compared by wrap-around difference.
    uint32_t m_lastWriteMs;
    unsigned m_periodSeconds;
    uint64_t m_suppressed = 0;
};

// Every list is guarded by gmtxLogErrorRateLimited.
class LLogRateLimitedList {
public:
    // Writes text as an error through log unless it was written less than periodSeconds
    // ago; first writes the summaries of the messages it forgets on the way.
    void LogError(LLog& log, unsigned periodSeconds, const char* text);

private:
    LList<LLogRateLimited> m_list;
};

extern LLogRateLimitedList glLogErrorRateLimited;

void LOGERRORRATELIMITED(unsigned periodSeconds, const char* text);

template <class... A>
void LOGERRORRATELIMITEDF(unsigned periodSeconds, const char* format, const A&... args) {
    char text[kLLogFormattedSize];
    tplsnprintf(text, sizeof text, format, args...);
    LOGERRORRATELIMITED(periodSeconds, text);
}
