/*
 * Checks MD5 digests of memory and of files. Known messages are compared with their published
 * digests, split input with the digest of the whole, and files with the output of the md5sum
 * program. The last test covers a file that is missing and one that another process keeps locked.
 */
#include "llib/gen/LMD5.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <random>

namespace {

std::string Digest(const std::string& message) {
    LMD5 md5;
    md5.Update(message.data(), static_cast<uint32_t>(message.size()));
    char out[LMD5::kTextSize];
    md5.Final(out);
    return out;
}

TEST(LMD5, RFC1321TestSuite) {
    struct Case {
        std::string message, digest;
    };
    // The last two messages have 62 and 80 bytes, so with padding they need a second 64-byte
    // block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.message), c.digest) << c.message;
}

TEST(LMD5, PiecesGiveTheSameDigestAsTheWhole) {
    std::string message;
    for (int i = 0; i < 1000; ++i)
        message += static_cast<char>(i * 7);
    for (size_t first : {30u, 63u, 64u, 65u, 129u}) {
        // 30 and 34 bytes fill one block exactly; the other splits cover all 1000 bytes and fall
        // on, beside or beyond a block's edge. The empty update between the pieces must change
        // nothing.
        size_t second = first == 30 ? 34 : message.size() - first;
        LMD5 md5;
        md5.Update(message.data(), static_cast<uint32_t>(first));
        md5.Update(message.data() + first, 0);
        md5.Update(message.data() + first, static_cast<uint32_t>(second));
        char out[LMD5::kTextSize];
        md5.Final(out);
        EXPECT_EQ(out, Digest(message.substr(0, first + second))) << first;
    }
}

class LMD5FileTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LMD5FileTest, FileDigestsMatchMd5sum) {
    std::mt19937 random(1321);
    // Padding takes at least 9 bytes, so 55 is the largest size that fits one block and 56 needs
    // another.
    for (size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 1023u, 1024u, 1025u, 100000u}) {
        std::string bytes;
        for (size_t i = 0; i < size; ++i)
            bytes += static_cast<char>(random());
        std::string path = Home().Path("file " + std::to_string(size));
        tallion_test::WriteFileBytes(path, bytes);
        std::string expected;
        ASSERT_EQ(tallion_test::RunProgram({"md5sum", path}, "", &expected), 0);
        char out[LMD5::kTextSize];
        LMD5::GetMD5FromFile(path.c_str(), out);
        // md5sum prints the 32 hex digits first and the file name after them.
        EXPECT_EQ(out, expected.substr(0, 32)) << size;
    }
}

TEST_F(LMD5FileTest, MissingAndLockedFiles) {
    // The old content shows that a missing file empties the buffer.
    char out[LMD5::kTextSize] = "stale";
    LMD5::GetMD5FromFile(Home().Path("missing").c_str(), out);
    EXPECT_STREQ(out, "");

    // Another process writing the file keeps it; the digest is made after the wait.
    std::string path = Home().Path("agent");
    tallion_test::WriteFileBytes(path, "abc");
    // Shortens the lock waits before the digest is asked for; the minimum time below is divided by
    // the same number.
    tallion_test::ShortLockWaits shortWaits;
    tallion_test::LockHeldByChild writer(path, LOCK_EX);
    auto start = std::chrono::steady_clock::now();
    LMD5::GetMD5FromFile(path.c_str(), out);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_GE(tallion_test::MillisecondsSince(start), 4867 / shortWaits.kDivisor);
}

} // namespace
