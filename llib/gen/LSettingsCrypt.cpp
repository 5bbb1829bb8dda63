/*
 * Converts secret settings between plain text and their stored form. Both directions run the same
 * block loop and differ only in the cipher call, with Base64 applied after enciphering and removed
 * before deciphering. The variants without a key argument look the key up on each call, so a text
 * can be read back only while the key setting is the one it was stored under.
 */
#include "llib/gen/LSettingsCrypt.h"

#include "llib/gen/LBase64.h"
#include "llib/gen/LBlowFish.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUserSettings.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlockSize = 8;

// Builds the word byte by byte, so the stored form is the same on hosts of either byte order.
uint32_t LoadLittleEndian(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void StoreLittleEndian(unsigned char* bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

// Enciphers or deciphers every whole block of data in place.
void CipherBlocks(unsigned char* data, size_t length, const char* key, bool encipher) {
    LBlowFish cipher;
    cipher.SetKey(key);
    // A tail shorter than a block would be left as it is; both callers round the size up first.
    for (size_t offset = 0; offset + kBlockSize <= length; offset += kBlockSize) {
        uint32_t left = LoadLittleEndian(data + offset);
        uint32_t right = LoadLittleEndian(data + offset + 4);
        if (encipher)
            cipher.Blowfish_encipher(left, right);
        else
            cipher.Blowfish_decipher(left, right);
        StoreLittleEndian(data + offset, left);
        StoreLittleEndian(data + offset + 4, right);
    }
}

} // namespace

// out must hold kLFixedBufferSize bytes. The second step covers a setting that exists but is
// empty.
void LSettingGetSecretKey(char* out) {
    _LUserSettingGetString(kLSettingsSecretKeySection, kLSettingsSecretKeyName,
                           kLSettingsDefaultSecretKey, out);
    if (!out[0])
        utf8strlcpy(out, kLSettingsDefaultSecretKey, kLFixedBufferSize);
}

void LSettingEncrypt(LStringLongTemplate<char>& out, const char* plain) {
    char key[kLFixedBufferSize];
    LSettingGetSecretKey(key);
    LSettingEncryptWithKey(out, plain, key);
}

void LSettingDecrypt(char* text) {
    char key[kLFixedBufferSize];
    LSettingGetSecretKey(key);
    LSettingDecryptWithKey(text, key);
}

// out is emptied before plain is read, so plain must not point into out.
void LSettingEncryptWithKey(LStringLongTemplate<char>& out, const char* plain, const char* key) {
    out.Empty();
    if (!plain || !*plain)
        return;
    // The text, its NUL and NUL filler up to the next whole block.
    size_t length = strlen(plain);
    // Adding a whole block before rounding down always leaves room for a NUL: 5 characters take 8
    // bytes, and 8 characters take 16.
    std::vector<unsigned char> data((length + kBlockSize) / kBlockSize * kBlockSize, 0);
    memcpy(data.data(), plain, length);
    CipherBlocks(data.data(), data.size(), key, true);
    LBase64Encode(data.data(), data.size(), out, 0);
}

void LSettingDecryptWithKey(char* text, const char* key) {
    if (!text || !*text)
        return;
    size_t textLength = strlen(text);
    LSizedArray<unsigned char> decoded;
    LBase64Decode(text, textLength, decoded);
    // A count that is not a whole number of blocks is completed with zero bytes.
    size_t count = decoded.GetSize();
    if (count == 0) {
        text[0] = 0;
        return;
    }
    std::vector<unsigned char> data((count + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
    memcpy(data.data(), decoded.GetArray(), count);
    CipherBlocks(data.data(), data.size(), key, false);
    // The first NUL ends the text and drops the filler. A wrong key or corrupt data may leave
    // none, and then all the bytes count.
    const void* nul = memchr(data.data(), 0, data.size());
    size_t plainLength =
        nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - data.data())
            : data.size();
    // The old text's length is the only known size of the buffer. Rounding up to a block can
    // exceed it: two Base64 characters decode to one byte, which becomes eight deciphered ones.
    LCharsetsCopyCut(text, textLength + 1, reinterpret_cast<const char*>(data.data()), plainLength);
}
