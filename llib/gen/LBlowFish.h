#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds), used only block by block: callers
// loop over their 8-byte blocks and encipher or decipher each as two 32-bit words.

#include <cstddef>
#include <cstdint>

class LBlowFish {
public:
    static constexpr size_t kRounds = 16;
    static constexpr size_t kSBoxSize = 256;
    // Key bytes after these have no effect.
    static constexpr size_t kMaxKeyBytes = 4 * (kRounds + 2);

    // The key schedule with the bytes of the text (its NUL excluded); an empty text
    // changes nothing.
    void SetKey(const char* key);
    void Blowfish_encipher(uint32_t& left, uint32_t& right) const;
    void Blowfish_decipher(uint32_t& left, uint32_t& right) const;

private:
    uint32_t Round(uint32_t x) const;

    uint32_t m_p[kRounds + 2];
    uint32_t m_s[4][kSBoxSize];
};

// The standard initial tables, the hexadecimal digits of pi.
extern const uint32_t bf_P[LBlowFish::kRounds + 2];
extern const uint32_t bf_S[4 * LBlowFish::kSBoxSize];
