#pragma once
// Per-address counters in a short (30 s) and a long (12 h) window, with a white list of
// addresses that earned higher limits. 64 sets of 64 entries, each set chosen by a keyed
// hash of the whole address, so that neither a neighbour nor a chosen address can push
// another out; every operation takes the table's mutex. Fixed size, no allocation.
// Times come from LClockGetTimeMs, cut to 32 bits and compared by wrap-around difference.

#include "llib/gen/LLockObject.h"

#include <cstddef>
#include <cstdint>

struct LNetIPRateLimitEntry {
    uint32_t address;
    uint32_t shortCount;
    uint32_t shortStart;
    uint32_t longCount;
    uint32_t longStart;
};

struct LNetIPRateLimitWhiteListSlot {
    uint32_t address;
    uint32_t time;
};

struct LNetIPRateLimitEntrySet {
    static constexpr size_t kEntries = 64;
    static constexpr size_t kWhiteListSlots = 96;
    LNetIPRateLimitEntry entries[kEntries];
    LNetIPRateLimitWhiteListSlot whiteList[kWhiteListSlots];
};

class LNetIPRateLimit {
public:
    static constexpr size_t kSets = 64;
    static constexpr uint32_t kShortWindowMs = 30000;
    static constexpr uint32_t kShortExpiryMs = 90000;
    static constexpr uint32_t kLongWindowMs = 43200000;
    static constexpr uint32_t kLongExpiryMs = 129600000;
    static constexpr uint32_t kWhiteListFactor = 5;
    static constexpr uint32_t kCapFactor = 8;
    static constexpr size_t kMaxExempt = 16;

    // honourExempt: whether the exemption list applies to this table (never to log-ons).
    explicit LNetIPRateLimit(bool honourExempt = true);

    // Addresses are IPv4, first octet first. Answers true when the limit is exceeded.
    bool IncrementCountAndTestExceedsRateThreshold(const uint8_t address[4], uint32_t shortLimit,
                                                   uint32_t longLimit);
    bool TestExceedsRateThreshold(const uint8_t address[4], uint32_t shortLimit,
                                  uint32_t longLimit);
    void IncrementCount(const uint8_t address[4]);
    void IPGreyListSet(const uint8_t address[4]);
    void IPWhiteListSet(const uint8_t address[4]);

    // Peers exempt from this table's limits (when it honours the list); replaces the list.
    void SetExemptAddresses(const uint32_t* addresses, size_t count);
    bool IsExempt(const uint8_t address[4]);
    // Parses a list of dotted IPv4 addresses (separated by commas, blanks or semicolons)
    // into out; answers how many were taken (at most kMaxExempt).
    static size_t ParseAddressList(const char* text, uint32_t* out, size_t capacity);

    // The counts of an address (0 when it has no entry); for tests and diagnostics.
    void GetCounts(const uint8_t address[4], uint32_t& shortCount, uint32_t& longCount);
    bool IsWhiteListed(const uint8_t address[4]);
    // Forgets every entry and the exemptions; a new hash key (tests).
    void Clear();

private:
    static uint32_t Pack(const uint8_t address[4]);
    LNetIPRateLimitEntrySet& SetOf(uint32_t address);
    // The caller holds m_lock.
    LNetIPRateLimitEntry& FindEntryOrAdd(LNetIPRateLimitEntrySet& set, uint32_t address,
                                         uint32_t now);
    LNetIPRateLimitEntry* FindEntry(LNetIPRateLimitEntrySet& set, uint32_t address);
    void _IncrementCount(LNetIPRateLimitEntry& entry, uint32_t now);
    bool _IsWhiteListed(LNetIPRateLimitEntrySet& set, uint32_t address);
    bool _IsExempt(uint32_t address);

    LLockObject m_lock;
    uint64_t m_key[2] = {};
    bool m_bHonourExempt;
    size_t m_exemptCount = 0;
    uint32_t m_exempt[kMaxExempt] = {};
    LNetIPRateLimitEntrySet m_sets[kSets] = {};
};

// New connections (75 and 3000), session look-ups (35 and 2000), log-ons (5 and 25), the
// lost-password and reset pages (5 and 50; a wrong password spends none of them). The
// exemption list never applies to the last two.
extern LNetIPRateLimit gNetIPRateLimitConnections;
extern LNetIPRateLimit gNetIPRateLimitSessions;
extern LNetIPRateLimit gNetIPRateLimitLogins;
extern LNetIPRateLimit gNetIPRateLimitResets;

inline constexpr uint32_t kLNetRateConnectionsShort = 75;
inline constexpr uint32_t kLNetRateConnectionsLong = 3000;
inline constexpr uint32_t kLNetRateSessionsShort = 35;
inline constexpr uint32_t kLNetRateSessionsLong = 2000;
inline constexpr uint32_t kLNetRateLoginsShort = 5;
inline constexpr uint32_t kLNetRateLoginsLong = 25;
inline constexpr uint32_t kLNetRateResetsShort = 5;
inline constexpr uint32_t kLNetRateResetsLong = 50;
