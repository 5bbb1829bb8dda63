/*
 * Answers on-or-off questions from a text record in the user settings, and settles a question the
 * record does not answer by drawing a random bit and appending a token. LSVariantApp and the named
 * LSVariant both read the record through LSVariantGetReport, draw with TakeBit and write with
 * Append. The store of bits is shared by all callers under gBitsMutex.
 */
#include "llib/platform/LSVariant.h"

#include "llib/gen/LUserSettings.h"

#include <cstring>
#include <mutex>
#include <sys/random.h>

namespace {

constexpr const char* kVariantSection = "Software";
constexpr const char* kVariantKey = "SVar";

std::mutex gBitsMutex;
// Negative means that the store is empty. The refills clear the sign bit, so a filled store stays
// at 0 or above while it is shifted.
int32_t gBits = -1;
int gBitsTaken = 0;
LSVariantBitsFunction gBitsFunction = nullptr;

// Hands out the lowest bit first: a store of 6, binary 110, gives false, true, true.
bool TakeBit() {
    std::lock_guard<std::mutex> lock(gBitsMutex);
    if (gBits < 0 || gBitsTaken >= 31) {
        gBits = gBitsFunction ? (gBitsFunction() & 0x7FFFFFFF) : LSVariantRandomBitsGenerate();
        gBitsTaken = 0;
    }
    const bool bit = gBits & 1;
    gBits >>= 1;
    ++gBitsTaken;
    return bit;
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

void Append(const std::string& token) {
    LUserSettingSetString(kVariantSection, kVariantKey, (LSVariantGetReport() + token).c_str());
}

} // namespace

std::string LSVariantGetReport() {
    LStringLongTemplate<char> record;
    _LSettingGetString(kLSettingCurrentUser, kVariantSection, kVariantKey, "", record);
    return record.c_str();
}

bool LSVariantApp(const char* onToken, const char* offToken) {
    const std::string record = LSVariantGetReport();
    if (record.find(onToken) != std::string::npos)
        return true;
    if (record.find(offToken) != std::string::npos)
        return false;
    const bool on = TakeBit();
    Append(on ? onToken : offToken);
    return on;
}

bool LSVariant(const char* onToken, const char* offToken) {
    return LSVariantApp(onToken, offToken);
}

bool LSVariant(const char* name) {
    const std::string record = LSVariantGetReport();
    const std::string wanted = name;
    for (size_t start = 0; start < record.size();) {
        size_t end = start + 1;
        // A run of capitals does not split: "FooXBaron" gives "Foo" and "XBaron".
        while (end < record.size() && !(IsUpper(record[end]) && !IsUpper(record[end - 1])))
            ++end;
        const std::string token = record.substr(start, end - start);
        start = end;
        if (token.size() == 4 && wanted.size() == 4 && token.compare(0, 3, wanted, 0, 3) == 0) {
            if (token[3] == wanted[3])
                return true;
            // The name "Tsta" is off when the record holds "Tstm", as 'a' + 12 is 'm'.
            if (token[3] == char(wanted[3] + 12))
                return false;
        }
        if (token.size() >= 5) {
            const std::string tail = token.substr(token.size() - 2);
            if (tail == "on" &&
                wanted.compare(0, token.size() - 2, token, 0, token.size() - 2) == 0)
                return true;
            // The tail "ff" stands for "off", so three characters are left out: "Themeoff" is
            // compared by "Theme".
            if (tail == "ff" &&
                wanted.compare(0, token.size() - 3, token, 0, token.size() - 3) == 0)
                return false;
        }
    }
    const bool on = TakeBit();
    if (wanted.size() == 4)
        Append(on ? wanted : wanted.substr(0, 3) + char(wanted[3] + 12));
    else
        Append(wanted + (on ? "on" : "off"));
    return on;
}

void LSVariantSetRandomBitsFunction(LSVariantBitsFunction function) {
    std::lock_guard<std::mutex> lock(gBitsMutex);
    gBitsFunction = function;
    // Drops the bits left from the earlier source, so the next TakeBit draws from the new
    // function.
    gBits = -1;
    gBitsTaken = 0;
}

int32_t LSVariantRandomBitsGenerate() {
    uint32_t value = 0;
    // getrandom can be interrupted by a signal, so it is repeated until the whole value is filled.
    while (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) {
    }
    return int32_t(value & 0x7FFFFFFF);
}

void LSVariantRandomBitsInit() {
    std::lock_guard<std::mutex> lock(gBitsMutex);
    gBits = gBitsFunction ? (gBitsFunction() & 0x7FFFFFFF) : LSVariantRandomBitsGenerate();
    gBitsTaken = 0;
}

uint32_t LSVariantComputerNameHash(const char* hostName) {
    uint32_t hash = 0;
    // "ab" gives 97 + (98 << 6) = 6369. Bytes from 0x80 up count as negative and wrap around.
    for (size_t i = 0; hostName[i] && i < 260; ++i)
        hash += uint32_t(int32_t(static_cast<signed char>(hostName[i]))) << ((6 * i) % 32);
    return hash;
}
