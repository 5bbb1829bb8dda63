/*
 * Keeps repeated error messages from flooding the log. LogError looks the text up in a list under
 * gmtxLogErrorRateLimited, decides there whether to write it, and moves expired entries to a list
 * of its own. The log calls follow once the lock is released, so a slow file write does not hold
 * up other threads' lookups.
 */
#include "llib/gen/LLogRateLimited.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LLockObject.h"

#include <cstring>

LLogRateLimitedList glLogErrorRateLimited;

namespace {

constexpr uint64_t kMsPerSecond = 1000;

uint32_t NowMs32() {
    return static_cast<uint32_t>(LClockGetTimeMs());
}

} // namespace

LLogRateLimited::LLogRateLimited(const char* text, unsigned period)
    : m_strMessage(text), m_lastWriteMs(NowMs32()), m_periodSeconds(period) {}

void LLogRateLimitedList::LogError(LLog& log, unsigned periodSeconds, const char* text) {
    if (!text)
        return;
    LList<LLogRateLimited> forgotten;
    bool write = false;
    uint64_t suppressed = 0;
    {
        LLockObjectGuard guard(gmtxLogErrorRateLimited);
        // Now, in 32 bits.
        const uint32_t now = NowMs32();
        bool found = false;
        LListIterator<LLogRateLimited> it(m_list);
        while (!it.IsEnd()) {
            LLogRateLimited* entry = it.Get();
            // Unsigned subtraction stays right across the wrap of the 32-bit clock: now 5 and last
            // write 0xFFFFFFFB give 10 ms.
            const uint32_t elapsed = now - entry->m_lastWriteMs;
            // The same message: counted within the period, written after it.
            if (strcmp(entry->m_strMessage.c_str(), text) == 0) {
                found = true;
                if (elapsed < periodSeconds * kMsPerSecond) {
                    // The write time stays as it is, so a message repeated without pause still
                    // comes out once a period: with 10 seconds, written at 0, repeats at 3 and 7
                    // are counted and one at 12 is written with [2].
                    ++entry->m_suppressed;
                } else {
                    entry->m_lastWriteMs = now;
                    suppressed = entry->m_suppressed;
                    entry->m_suppressed = 0;
                    write = true;
                }
                // Entries behind the match are not checked for expiry in this call.
                break;
            }
            // Another message not seen for twice its period is forgotten.
            if (elapsed >= 2 * kMsPerSecond * entry->m_periodSeconds) {
                forgotten.AddTail(m_list.Detach(it));
                continue;
            }
            it.Next();
        }
        // A new message.
        if (!found) {
            m_list.AddHead(new LLogRateLimited(text, periodSeconds));
            write = true;
        }
    }

    for (LListIterator<LLogRateLimited> it(forgotten); !it.IsEnd(); it.Next()) {
        if (it->m_suppressed == 0)
            continue;
        char summary[kLLogFormattedSize];
        tplsnprintf(summary, sizeof summary, "%s [~%zu]", it->m_strMessage, it->m_suppressed);
        log.Log(summary, kLLogError);
    }
    if (!write)
        return;
    if (suppressed == 0) {
        log.Log(text, kLLogError);
        return;
    }
    LStringLongTemplate<char> counted;
    counted.sprintf("%s [%zu]", text, suppressed);
    log.Log(counted.c_str(), kLLogError);
}

void LOGERRORRATELIMITED(unsigned periodSeconds, const char* text) {
    glLogErrorRateLimited.LogError(gLLog, periodSeconds, text);
}
