#include "llib/gen/LHeapLimits.h"
#include "llib/gen/LSystemFigures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>

namespace {

constexpr size_t kBound = 8 * 1024 * 1024;

// Memory held in RAM outside the heaps, so the figure moves the same way whichever
// allocator the test runs with.
class HeldMemory {
public:
    explicit HeldMemory(size_t size)
        : m_size(size),
          m_bytes(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
        if (m_bytes != MAP_FAILED)
            memset(m_bytes, 1, size);
    }
    ~HeldMemory() {
        if (m_bytes != MAP_FAILED)
            munmap(m_bytes, m_size);
    }
    HeldMemory(const HeldMemory&) = delete;
    HeldMemory& operator=(const HeldMemory&) = delete;
    bool Held() const { return m_bytes != MAP_FAILED; }

private:
    size_t m_size;
    void* m_bytes;
};

TEST(LHeapGiveBack, OnlyAfterTheProcessGrewByTheBound) {
    EXPECT_GT(LMemoryGetOwnResidentSize(), 0u);
    // The first time sets the mark, whether or not it gave anything back.
    LHeapGiveBackWhenGrown(kBound);
    // A lull without growth (a single request) leaves the heaps as they are.
    EXPECT_FALSE(LHeapGiveBackWhenGrown(kBound));
    {
        HeldMemory little(kBound / 4);
        ASSERT_TRUE(little.Held());
        EXPECT_FALSE(LHeapGiveBackWhenGrown(kBound));
    }
    {
        HeldMemory load(3 * kBound);
        ASSERT_TRUE(load.Held());
        EXPECT_TRUE(LHeapGiveBackWhenGrown(kBound));
        // The mark is now what the process holds with the load's memory.
        EXPECT_FALSE(LHeapGiveBackWhenGrown(kBound));
    }
    // Once the memory went back otherwise the mark follows it down, so the next growth
    // counts from there.
    EXPECT_FALSE(LHeapGiveBackWhenGrown(kBound));
    HeldMemory again(3 * kBound);
    ASSERT_TRUE(again.Held());
    EXPECT_TRUE(LHeapGiveBackWhenGrown(kBound));
}

} // namespace
