/*
 * Counts events per IPv4 address and answers whether either count has passed the limits the caller
 * hands in. A call about one address packs its octets into a number, takes the table's lock,
 * hashes the number to a set and works on the entry or white-list slot found there. Counting and
 * testing can be one step, or two with IncrementCount and TestExceedsRateThreshold. Nothing runs
 * in the background: a count fades only when a later call looks at it.
 */
#include "llib/web/LNetIPRateLimit.h"

#include "llib/gen/LClock.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>

LNetIPRateLimit gNetIPRateLimitConnections;
LNetIPRateLimit gNetIPRateLimitSessions;
LNetIPRateLimit gNetIPRateLimitLogins(false);
LNetIPRateLimit gNetIPRateLimitResets(false);

namespace {

// The low 32 bits wrap about every 49.7 days, so only the difference of two times means anything:
// from 0xFFFFFF00 to 0x00000100 is still 0x200, or 512 ms.
uint32_t NowMs() {
    return static_cast<uint32_t>(static_cast<unsigned long long>(LClockGetTimeMs()));
}

void NewKey(uint64_t key[2]) {
    if (getrandom(key, 2 * sizeof key[0], GRND_NONBLOCK) !=
        static_cast<ssize_t>(2 * sizeof key[0])) {
        // Early at boot: still keyed per process, if less secretly.
        key[0] = static_cast<uint64_t>(LClockGetTimeMs()) * 0x9E3779B97F4A7C15ull;
        key[1] = reinterpret_cast<uintptr_t>(&key) ^ 0xC2B2AE3D27D4EB4Full;
    }
}

// Multiplies in 64 bits and stops at UINT32_MAX; in 32 bits a limit of 2^30 times 5 would wrap
// back to 2^30.
uint32_t Scaled(uint32_t limit, uint32_t factor) {
    return static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(limit) * factor, UINT32_MAX));
}

} // namespace

LNetIPRateLimit::LNetIPRateLimit(bool honourExempt) : m_bHonourExempt(honourExempt) {
    NewKey(m_key);
}

// First octet in the top byte, so 1, 2, 3, 4 give 0x01020304. ParseAddressList writes the same
// form, which lets exempt addresses be compared directly.
uint32_t LNetIPRateLimit::Pack(const uint8_t address[4]) {
    return static_cast<uint32_t>(address[0]) << 24 | static_cast<uint32_t>(address[1]) << 16 |
           static_cast<uint32_t>(address[2]) << 8 | address[3];
}

LNetIPRateLimitEntrySet& LNetIPRateLimit::SetOf(uint32_t address) {
    // A keyed mix of all 32 bits: a neighbour on the LAN lands anywhere.
    uint64_t h = (address ^ m_key[0]) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
    // Made odd, since multiplying by an even number would lose a bit of the hash.
    h *= m_key[1] | 1;
    h ^= h >> 29;
    return m_sets[h % kSets];
}

LNetIPRateLimitEntry* LNetIPRateLimit::FindEntry(LNetIPRateLimitEntrySet& set, uint32_t address) {
    for (LNetIPRateLimitEntry& entry : set.entries)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

// Age is judged by shortStart, which a count leaves less than 60 s behind, so it serves as the
// time of last use. A new entry starts at zero; the caller adds the event.
LNetIPRateLimitEntry& LNetIPRateLimit::FindEntryOrAdd(LNetIPRateLimitEntrySet& set,
                                                      uint32_t address, uint32_t now) {
    if (LNetIPRateLimitEntry* found = FindEntry(set, address))
        return *found;
    // The first entry unused for 36 h, else the oldest.
    LNetIPRateLimitEntry* chosen = nullptr;
    for (LNetIPRateLimitEntry& entry : set.entries) {
        if (now - entry.shortStart > kLongExpiryMs) {
            chosen = &entry;
            break;
        }
        if (!chosen || now - entry.shortStart > now - chosen->shortStart)
            chosen = &entry;
    }
    *chosen = {address, 0, now, 0, now};
    return *chosen;
}

// Lets old counts fade by halves instead of dropping them at a window's end. In the short window,
// 40 events begun 35 s ago become 20, the start moves on by 30 s, and the new event makes 21. From
// an age of 90 s the count starts afresh. The long window does the same at 12 and 36 hours.
void LNetIPRateLimit::_IncrementCount(LNetIPRateLimitEntry& entry, uint32_t now) {
    uint32_t age = now - entry.shortStart;
    if (age >= kShortWindowMs) {
        if (age < kShortExpiryMs) {
            entry.shortCount /= 2;
            entry.shortStart += kShortWindowMs;
        } else {
            entry.shortCount = 0;
            entry.shortStart = now;
        }
    }
    if (entry.shortCount < UINT32_MAX)
        ++entry.shortCount;
    age = now - entry.longStart;
    if (age >= kLongWindowMs) {
        if (age < kLongExpiryMs) {
            entry.longCount /= 2;
            entry.longStart += kLongWindowMs;
        } else {
            entry.longCount = 0;
            entry.longStart = now;
        }
    }
    if (entry.longCount < UINT32_MAX)
        ++entry.longCount;
}

// A slot has no expiry: it holds until IPWhiteListSet reuses it or Clear wipes it. The time test
// keeps zeroed slots from matching address 0.
bool LNetIPRateLimit::_IsWhiteListed(LNetIPRateLimitEntrySet& set, uint32_t address) {
    for (const LNetIPRateLimitWhiteListSlot& slot : set.whiteList)
        if (slot.address == address && slot.time != 0)
            return true;
    return false;
}

bool LNetIPRateLimit::_IsExempt(uint32_t address) {
    if (!m_bHonourExempt)
        return false;
    for (size_t i = 0; i < m_exemptCount; ++i)
        if (m_exempt[i] == address)
            return true;
    return false;
}

// Counts first and compares after, so a limit of 5 lets five events through and refuses the sixth;
// refused events count too. An exempt address leaves before it takes up an entry.
bool LNetIPRateLimit::IncrementCountAndTestExceedsRateThreshold(const uint8_t address[4],
                                                                uint32_t shortLimit,
                                                                uint32_t longLimit) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    if (_IsExempt(packed))
        return false;
    const uint32_t now = NowMs();
    LNetIPRateLimitEntrySet& set = SetOf(packed);
    LNetIPRateLimitEntry& entry = FindEntryOrAdd(set, packed, now);
    _IncrementCount(entry, now);
    if (_IsWhiteListed(set, packed)) {
        shortLimit = Scaled(shortLimit, kWhiteListFactor);
        longLimit = Scaled(longLimit, kWhiteListFactor);
    }
    if (entry.shortCount > shortLimit) {
        // The cap bounds how long a flood is remembered: with a limit of 5 the count stops at 40,
        // and three halvings bring it back to 5.
        entry.shortCount = std::min(entry.shortCount, Scaled(shortLimit, kCapFactor));
        return true;
    }
    if (entry.longCount > longLimit) {
        entry.longCount = std::min(entry.longCount, Scaled(longLimit, kCapFactor));
        return true;
    }
    return false;
}

// Adds no event and makes no entry. Between window and expiry the count is read as it stands,
// without halving, so an address over its short limit stays refused until 90 s after shortStart
// unless a new event ages the count.
bool LNetIPRateLimit::TestExceedsRateThreshold(const uint8_t address[4], uint32_t shortLimit,
                                               uint32_t longLimit) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    if (_IsExempt(packed))
        return false;
    LNetIPRateLimitEntrySet& set = SetOf(packed);
    LNetIPRateLimitEntry* entry = FindEntry(set, packed);
    if (!entry)
        return false;
    const uint32_t now = NowMs();
    if (_IsWhiteListed(set, packed)) {
        shortLimit = Scaled(shortLimit, kWhiteListFactor);
        longLimit = Scaled(longLimit, kWhiteListFactor);
    }
    if (entry->longCount > longLimit) {
        if (now - entry->longStart < kLongExpiryMs) {
            entry->longCount = std::min(entry->longCount, Scaled(longLimit, kCapFactor));
            return true;
        }
        entry->longCount = 0;
        entry->longStart = now;
    }
    if (entry->shortCount <= shortLimit)
        return false;
    if (now - entry->shortStart >= kShortExpiryMs) {
        entry->shortCount = 0;
        entry->shortStart = now;
        return false;
    }
    entry->shortCount = std::min(entry->shortCount, Scaled(shortLimit, kCapFactor));
    return true;
}

void LNetIPRateLimit::IncrementCount(const uint8_t address[4]) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    const uint32_t now = NowMs();
    _IncrementCount(FindEntryOrAdd(SetOf(packed), packed, now), now);
}

// Lifts the counts to at least 16 and 64, past the log-on limits of 5 and 25; a short count of 10
// becomes 40. They fade afterwards as usual.
void LNetIPRateLimit::IPGreyListSet(const uint8_t address[4]) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    LNetIPRateLimitEntry& entry = FindEntryOrAdd(SetOf(packed), packed, NowMs());
    entry.shortCount = Scaled(std::max<uint32_t>(entry.shortCount, 4), 4);
    entry.longCount = Scaled(std::max<uint32_t>(entry.longCount, 16), 4);
}

void LNetIPRateLimit::IPWhiteListSet(const uint8_t address[4]) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    // Never 0, which marks an unused slot.
    const uint32_t now = NowMs() | 1;
    LNetIPRateLimitEntrySet& set = SetOf(packed);
    LNetIPRateLimitWhiteListSlot* oldest = nullptr;
    // The whole list is searched before a slot is reused, because the address may sit further on
    // and would then be listed twice. An unused slot wins over a used one, and among used ones the
    // greatest age.
    for (LNetIPRateLimitWhiteListSlot& slot : set.whiteList) {
        if (slot.address == packed && slot.time != 0) {
            slot.time = now;
            return;
        }
        if (!oldest || (slot.time == 0 && oldest->time != 0) ||
            (oldest->time != 0 && slot.time != 0 && now - slot.time > now - oldest->time))
            oldest = &slot;
    }
    *oldest = {packed, now};
}

void LNetIPRateLimit::SetExemptAddresses(const uint32_t* addresses, size_t count) {
    LLockObjectGuard guard(m_lock);
    m_exemptCount = std::min(count, kMaxExempt);
    std::copy_n(addresses, m_exemptCount, m_exempt);
}

bool LNetIPRateLimit::IsExempt(const uint8_t address[4]) {
    LLockObjectGuard guard(m_lock);
    return _IsExempt(Pack(address));
}

// Skips an item that is no address and goes on with the next. The longest dotted address has 15
// characters; dropping longer items before the copy keeps it within the 16 bytes of item. Null
// text gives 0.
size_t LNetIPRateLimit::ParseAddressList(const char* text, uint32_t* out, size_t capacity) {
    size_t count = 0;
    const char* p = text ? text : "";
    while (*p && count < capacity) {
        while (*p == ',' || *p == ';' || *p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        while (*p && *p != ',' && *p != ';' && *p != ' ' && *p != '\t')
            ++p;
        const size_t length = static_cast<size_t>(p - start);
        if (length == 0 || length > 15)
            continue;
        char item[16];
        memcpy(item, start, length);
        item[length] = 0;
        in_addr parsed;
        if (inet_pton(AF_INET, item, &parsed) != 1)
            continue;
        out[count++] = ntohl(parsed.s_addr);
    }
    return count;
}

void LNetIPRateLimit::GetCounts(const uint8_t address[4], uint32_t& shortCount,
                                uint32_t& longCount) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    LNetIPRateLimitEntry* entry = FindEntry(SetOf(packed), packed);
    shortCount = entry ? entry->shortCount : 0;
    longCount = entry ? entry->longCount : 0;
}

bool LNetIPRateLimit::IsWhiteListed(const uint8_t address[4]) {
    const uint32_t packed = Pack(address);
    LLockObjectGuard guard(m_lock);
    return _IsWhiteListed(SetOf(packed), packed);
}

// The key may change only together with the wipe: under a new key, old entries would lie in sets
// where their addresses are no longer looked for.
void LNetIPRateLimit::Clear() {
    LLockObjectGuard guard(m_lock);
    memset(m_sets, 0, sizeof m_sets);
    m_exemptCount = 0;
    NewKey(m_key);
}
