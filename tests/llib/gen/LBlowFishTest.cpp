/*
 * Checks the Blowfish cipher against known blocks, then checks how much of a key counts and that
 * deciphering reverses enciphering. SetKey must come first, as it builds the schedule that both
 * directions use. A block is two 32-bit words passed by reference and overwritten in place, so the
 * tests keep the plain words aside to compare with.
 */
#include "llib/gen/LBlowFish.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string KeyFromHex(const char* hex) {
    std::string key;
    // Takes two digits at a time, so "F0E1" gives the bytes F0 and E1; a single digit left at the
    // end is ignored.
    for (; hex[0] && hex[1]; hex += 2)
        key += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
    return key;
}

TEST(LBlowFish, PublishedVectors) {
    // Keys without zero bytes, since the key is a text; blocks as left and right words.
    struct Case {
        const char* key;
        uint32_t left, right, cipherLeft, cipherRight;
    };
    const Case cases[] = {
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
        {"1111111111111111", 0x11111111, 0x11111111, 0x2466DD87, 0x8B963C9D},
        {"0123456789ABCDEF", 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
        {"FEDCBA9876543210", 0x01234567, 0x89ABCDEF, 0x0ACEAB0F, 0xC6A0A28D},
        {"7CA110454A1A6E57", 0x01A1D6D0, 0x39776742, 0x59C68245, 0xEB05282B},
        {"F0", 0xFEDCBA98, 0x76543210, 0xF9AD597C, 0x49DB005E},
        {"F0E1", 0xFEDCBA98, 0x76543210, 0xE91D21C1, 0xD961A6D6},
    };
    for (const Case& c : cases) {
        LBlowFish cipher;
        cipher.SetKey(KeyFromHex(c.key).c_str());
        uint32_t left = c.left, right = c.right;
        cipher.Blowfish_encipher(left, right);
        EXPECT_EQ(left, c.cipherLeft) << c.key;
        EXPECT_EQ(right, c.cipherRight) << c.key;
        // Works on the words just enciphered, so the block must come back to its start.
        cipher.Blowfish_decipher(left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// Enciphers one fixed block and returns its left word, as a short fingerprint by which two key
// schedules can be compared.
uint32_t EncipherLeft(const LBlowFish& cipher) {
    uint32_t left = 0x6D6F6E65, right = 0x79213132;
    cipher.Blowfish_encipher(left, right);
    return left;
}

TEST(LBlowFish, KeyBytesAfterTheSeventySecondHaveNoEffect) {
    std::string key(72, 'k');
    LBlowFish a, b, c;
    a.SetKey((key + "tail one").c_str());
    b.SetKey((key + "other").c_str());
    // Differs from the other keys at index 71, the 72nd byte and the last one that counts, so the
    // result must change.
    c.SetKey((key.substr(0, 71) + "x").c_str());
    EXPECT_EQ(EncipherLeft(a), EncipherLeft(b));
    EXPECT_NE(EncipherLeft(a), EncipherLeft(c));

    // An empty key leaves the schedule as it was.
    uint32_t before = EncipherLeft(a);
    a.SetKey("");
    EXPECT_EQ(EncipherLeft(a), before);
}

TEST(LBlowFish, DecipherUndoesEncipherOnRandomBlocks) {
    // The fixed seed gives the same blocks on each run, so a failure can be repeated.
    std::mt19937 random(7);
    LBlowFish cipher;
    cipher.SetKey("\xE7\xA7\x98\xE5\xAF\x86-setting-key");
    for (int i = 0; i < 1000; ++i) {
        uint32_t left = random(), right = random();
        uint32_t l = left, r = right;
        cipher.Blowfish_encipher(l, r);
        // Without this check, two functions that left the block untouched would pass the round
        // trip.
        EXPECT_FALSE(l == left && r == right);
        cipher.Blowfish_decipher(l, r);
        ASSERT_EQ(l, left);
        ASSERT_EQ(r, right);
    }
}

} // namespace
