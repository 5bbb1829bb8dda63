/*
 * Enciphers and deciphers one 64-bit block at a time with tables derived from a key. SetKey with a
 * non-empty key has to come first, as it fills the tables both directions read; deciphering walks
 * m_p backwards through the same Round.
 */
#include "llib/gen/LBlowFish.h"

#include <cstring>
#include <utility>

uint32_t LBlowFish::Round(uint32_t x) const {
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) +
           m_s[3][x & 0xFF];
}

void LBlowFish::Blowfish_encipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (size_t i = 0; i < kRounds; ++i) {
        l ^= m_p[i];
        r ^= Round(l);
        std::swap(l, r);
    }
    // The last round's swap is undone before the two remaining words are mixed in.
    std::swap(l, r);
    right = r ^ m_p[kRounds];
    left = l ^ m_p[kRounds + 1];
}

void LBlowFish::Blowfish_decipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (size_t i = kRounds + 1; i > 1; --i) {
        l ^= m_p[i];
        r ^= Round(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    right = r ^ m_p[1];
    left = l ^ m_p[0];
}

void LBlowFish::SetKey(const char* key) {
    size_t length = strlen(key);
    if (length == 0)
        return;
    memcpy(m_p, bf_P, sizeof m_p);
    memcpy(m_s, bf_S, sizeof m_s);

    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key);
    size_t next = 0;
    for (uint32_t& word : m_p) {
        uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            // The key repeats to fill 18 words: "abc" gives "abca", "bcab", "cabc" and so on.
            keyWord = keyWord << 8 | bytes[next];
            next = (next + 1) % length;
        }
        word ^= keyWord;
    }

    // Each result is the next input and enters the tables at once, so the order of these loops
    // matters.
    uint32_t left = 0, right = 0;
    for (size_t i = 0; i < kRounds + 2; i += 2) {
        Blowfish_encipher(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (size_t i = 0; i < kSBoxSize; i += 2) {
            Blowfish_encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}
