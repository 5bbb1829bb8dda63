// The settings file's text form and the stored form of secrets on arbitrary bytes: what
// the writer gives parses back to the same keys, and decrypting never lengthens a text.
#include "llib/gen/LSettingsCrypt.h"
#include "llib/gen/LSettingsFile.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    LSettingsEntries entries = LSettingsFile::Parse(text.c_str());
    if (LSettingsFile::Parse(LSettingsFile::Format(entries).c_str()) != entries)
        __builtin_trap();

    size_t length = strlen(text.c_str());
    LSettingDecryptWithKey(text.data(), kLSettingsDefaultSecretKey);
    if (strlen(text.c_str()) > length)
        __builtin_trap();
    return 0;
}
