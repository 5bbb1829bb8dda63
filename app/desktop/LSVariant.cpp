/*
 * Settles a two-way choice with one random bit and finds it again on later calls by searching the
 * stored text for the token.
 */
#include "app/desktop/LSVariant.h"

#include "llib/gen/LUserSettings.h"

#include <cstring>
#include <string>
#include <sys/random.h>

namespace {

constexpr const char* kVariantSection = "Software";
constexpr const char* kVariantKey = "SVar";

bool RandomBit() {
    unsigned char byte = 0;
    // getrandom can fail when a signal interrupts it, so it is repeated until the byte has
    // arrived.
    while (getrandom(&byte, 1, 0) != 1) {
    }
    return byte & 1;
}

} // namespace

bool LSVariantApp(const char* onToken, const char* offToken) {
    LStringLongTemplate<char> record;
    _LSettingGetString(kLSettingCurrentUser, kVariantSection, kVariantKey, "", record);
    // A substring search: no token may be contained in another one.
    if (strstr(record.c_str(), onToken))
        return true;
    if (strstr(record.c_str(), offToken))
        return false;
    const bool on = RandomBit();
    std::string updated = std::string(record.c_str()) + (on ? onToken : offToken);
    LUserSettingSetString(kVariantSection, kVariantKey, updated.c_str());
    return on;
}
