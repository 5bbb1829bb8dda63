#include "llib/gen/LKey.h"
#include "llib/gen/LPtr.h"

#include <gtest/gtest.h>

namespace {

TEST(LQVMapCommandToKey, AnswersTheFirstKeyOfTheCommand) {
    const LKeyToCommandMap rows[] = {
        {{0x1004E, false, true}, 100},
        {{0x30050, true, false}, 200},
        {{0x24080000, false, false}, 100},
        {{0x1002C, false, true}, 300},
    };
    LKey found = LQVMapCommandToKey(200, rows, 4);
    EXPECT_EQ(found.uKey, 0x30050u);
    EXPECT_TRUE(found.bCapsLock);
    EXPECT_FALSE(found.bShifted);
    EXPECT_EQ(LQVMapCommandToKey(100, rows, 4).uKey, 0x1004Eu);
    EXPECT_TRUE(LQVMapCommandToKey(300, rows, 4).bShifted);
    // Beyond the count, absent, or no map: the empty key.
    for (LKey none : {LQVMapCommandToKey(300, rows, 3), LQVMapCommandToKey(999, rows, 4),
                      LQVMapCommandToKey(100, nullptr, 0)}) {
        EXPECT_EQ(none.uKey, 0u);
        EXPECT_FALSE(none.bCapsLock);
        EXPECT_FALSE(none.bShifted);
    }
    // Keys compare by their key word alone.
    EXPECT_TRUE((LKey{0x1004E, true, false} == LKey{0x1004E, false, true}));
    EXPECT_FALSE((LKey{0x1004E} == LKey{0x1004F}));
}

class Counted {
public:
    explicit Counted(int& deleted) : m_pDeleted(&deleted) {}
    virtual ~Counted() = default;

protected:
    int* m_pDeleted;
};

class CountedClient : public Counted {
public:
    using Counted::Counted;
    ~CountedClient() override { ++*m_pDeleted; }
};

TEST(LPtr, DeletesItsObjectThroughTheVirtualDestructor) {
    int deleted = 0;
    {
        LPtr<Counted> empty;
        EXPECT_FALSE(empty);
        LPtr<Counted> pointer(new CountedClient(deleted));
        EXPECT_TRUE(pointer);
        Counted* same = pointer.Get();
        pointer.Set(same);
        EXPECT_EQ(deleted, 0);
        pointer.Set(new CountedClient(deleted));
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace
