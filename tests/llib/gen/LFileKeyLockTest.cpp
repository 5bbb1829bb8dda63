/*
 * Checks a lock taken per key within one lock file: different keys do not hinder each other,
 * shared holds of a key go together, and an exclusive hold shuts others out. The rival is a forked
 * child where processes compete and a std::thread where threads of one process do. TryKey makes
 * the attempts, and the fixture's wait divisor keeps those that must fail short.
 */
#include "llib/gen/LFileKeyLock.h"

#include "llib/gen/LFileLock.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// A key held by a forked child until Release.
class KeyHeldByChild : public tallion_test::HeldByChild {
public:
    KeyHeldByChild(const std::string& path, uint64_t key, LFileKeyLock::Mode mode)
        : HeldByChild([&] {
              // Kept by the child until it ends.
              auto* lock = new LFileKeyLock;
              return lock->Lock(path.c_str(), key, mode, 1000);
          }) {}
};

class LFileKeyLockTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_path = Home().Path("claims.lock");
        // A held key makes the others give up in milliseconds.
        LFileLockSetWaitDivisor(100);
    }
    void TearDown() override {
        // The divisor belongs to no object, so it is set back to 1 for the tests that run later in
        // this process.
        LFileLockSetWaitDivisor(1);
        TestWithTemporaryHome::TearDown();
    }
    // The lock ends with this function, so the result only tells whether the key could be had at
    // that moment. The 1000 ms wait is divided by 100, so a refusal takes about 10 ms.
    bool TryKey(uint64_t key, LFileKeyLock::Mode mode) {
        LFileKeyLock lock;
        return lock.Lock(m_path.c_str(), key, mode, 1000);
    }
    std::string m_path;
};

TEST_F(LFileKeyLockTest, AKeyHeldElsewhereWaitsOnlyForThatKeyAndItsMode) {
    const uint64_t invoice = LFileKeyLock::KeyOf("Invoices", "1001");
    const uint64_t other = LFileKeyLock::KeyOf("Invoices", "1002");
    // With equal keys the attempt on the other key below would fail for the wrong reason.
    ASSERT_NE(invoice, other);
    {
        KeyHeldByChild child(m_path, invoice, LFileKeyLock::kExclusive);
        EXPECT_FALSE(TryKey(invoice, LFileKeyLock::kExclusive));
        EXPECT_FALSE(TryKey(invoice, LFileKeyLock::kShared));
        EXPECT_TRUE(TryKey(other, LFileKeyLock::kExclusive));
        child.Release();
        EXPECT_TRUE(TryKey(invoice, LFileKeyLock::kExclusive));
    }
    {
        KeyHeldByChild reader(m_path, 0, LFileKeyLock::kShared);
        EXPECT_TRUE(TryKey(0, LFileKeyLock::kShared));
        EXPECT_FALSE(TryKey(0, LFileKeyLock::kExclusive));
    }
}

TEST_F(LFileKeyLockTest, AThreadHoldsItsKeyAgainWhileOthersWait) {
    const uint64_t key = LFileKeyLock::KeyOf("Payments", "R1");
    LFileKeyLock outer;
    ASSERT_TRUE(outer.Lock(m_path.c_str(), key, LFileKeyLock::kExclusive, 1000));
    {
        // The same thread, in either mode, at once.
        LFileKeyLock nested;
        // Time-out 0 leaves no time to wait, so success shows that the thread's own exclusive hold
        // does not stand in its way.
        EXPECT_TRUE(nested.Lock(m_path.c_str(), key, LFileKeyLock::kShared, 0));
    }
    // The nested hold's end left the outer one standing: another thread still waits.
    std::atomic<bool> taken{false};
    // Needs a thread of its own, since this one would simply get the key again as a nested hold.
    // The join makes sure that the attempt is over before taken is read.
    std::thread other([&] { taken = TryKey(key, LFileKeyLock::kExclusive); });
    other.join();
    EXPECT_FALSE(taken);
    outer.Unlock();
    std::thread after([&] { taken = TryKey(key, LFileKeyLock::kExclusive); });
    after.join();
    EXPECT_TRUE(taken);
}

TEST_F(LFileKeyLockTest, KeysOfTextsDifferByEitherPartAndAreNeverZero) {
    EXPECT_NE(LFileKeyLock::KeyOf("Invoices", "1"), LFileKeyLock::KeyOf("Orders", "1"));
    // Both pairs join to "abc", so the border between the two parts has to count in the key.
    EXPECT_NE(LFileKeyLock::KeyOf("ab", "c"), LFileKeyLock::KeyOf("a", "bc"));
    EXPECT_EQ(LFileKeyLock::KeyOf("Invoices", "1"), LFileKeyLock::KeyOf("Invoices", "1"));
    EXPECT_NE(LFileKeyLock::KeyOf("", ""), 0u);
}

} // namespace
