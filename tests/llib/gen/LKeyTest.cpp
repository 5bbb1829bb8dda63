/*
 * Tests keys that are packed into a 32-bit word: the shifted flag derived from it, its
 * description, its character, and the search for the key of a command. Modifiers are bits added to
 * the word of a character or special key, so the tables can combine them freely. The last test
 * covers the owning pointer LPtr, using a class that counts its deletions.
 */
#include "llib/gen/LKey.h"
#include "llib/gen/LPtr.h"

#include <gtest/gtest.h>

namespace {

// The constructor works out bShifted from the word and caps lock. Overwriting it gives keys with
// flags the constructor would not choose, so a lookup that built a new key from the word alone
// would be noticed.
LKey WithFlags(uint32_t word, bool capsLock, bool shifted) {
    LKey key(word, capsLock);
    key.bShifted = shifted;
    return key;
}

TEST(LQVMapCommandToKey, AnswersTheFirstKeyOfTheCommand) {
    // Command 100 stands in two rows on purpose, so that the order of the rows decides between
    // them.
    const LKeyToCommandMap rows[] = {
        {WithFlags(0x1004E, false, true), 100},
        {WithFlags(0x30050, true, false), 200},
        {WithFlags(0x24080000, false, false), 100},
        {WithFlags(0x1002C, false, true), 300},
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
    EXPECT_TRUE((WithFlags(0x1004E, true, false) == WithFlags(0x1004E, false, true)));
    EXPECT_FALSE((LKey(0x1004E, false) == LKey(0x1004F, false)));
}

TEST(LKey, ShiftedFollowsTheUSLayout) {
    // Caps lock cancels the shifted flag for letters only: A with caps lock is unshifted, while ?
    // stays shifted.
    struct Case {
        uint32_t word;
        bool capsLock;
        bool shifted;
    } cases[] = {
        {0x41, false, true},                             // A is a shifted a
        {0x10041, false, false},                         // any word with modifiers stays unshifted
        {0x21, false, true},                             // ! is Shift+1
        {0x31, false, false},    {0xC9, false, true},    // É
        {0xD7, false, false},                            // the multiplication sign is no letter
        {0x41, true, false},                             // with caps lock a letter is not shifted
        {0x3F, true, true},      {0x3042, false, false}, // あ
    };
    for (const Case& c : cases)
        EXPECT_EQ(LKey(c.word, c.capsLock).bShifted, c.shifted) << std::hex << c.word;
}

TEST(LKey, DescriptionsNameTheLinuxModifiers) {
    // The word 0x30041 is 0x10000 for Ctrl, 0x20000 for Shift and 0x41 for A. Names come in the
    // fixed order Ctrl, Alt, Shift, Meta. If Shift turns the character into another, as / into ?,
    // that character is shown and Shift is left out; a space has no such partner, so there Shift
    // is named.
    struct Case {
        uint32_t word;
        const char* text;
    } cases[] = {
        {0x1004E, "Ctrl+N"},
        {0x3002F, "Ctrl+?"}, // the shifted character implies Shift
        {0x30041, "Ctrl+Shift+A"},
        {0x24080000, "Alt+Return"},
        {0x62020000, "Shift+F7"},
        {0x33010000, "Ctrl+Backspace"},
        {0x1B0000, "Ctrl+Alt+Shift+Meta"},
        {0x10000, "Ctrl"},
        {0, ""},
        {0x10020, "Ctrl+スペースバー"},
        {0x20020, "Shift+スペースバー"},
        {0x1F000000, "不明"},
        {0x10001, "Ctrl+不明"},
        {0x3042, "あ"},
        {0x1002C, "Ctrl+,"},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> text;
        LKey(c.word, false).GetDescription(text);
        EXPECT_STREQ(text.c_str(), c.text) << std::hex << c.word;
    }
    // The overload for a plain char array, here with a buffer of kLFixedBufferSize.
    char buffer[kLFixedBufferSize];
    LKey(0x80000 | 0x7A000000, false).GetDescription(buffer);
    EXPECT_STREQ(buffer, "Alt+F1");
}

TEST(LKey, OwnCharacterAndShiftableKeys) {
    // With a modifier a letter is lower case unless Shift is among them, whereas a word without
    // modifiers is the typed character itself and stays A.
    EXPECT_EQ(LKey(0x10041, false).GetCharUCS2(), u'a');
    EXPECT_EQ(LKey(0x30041, false).GetCharUCS2(), u'A');
    EXPECT_EQ(LKey(0x41, false).GetCharUCS2(), u'A');
    EXPECT_EQ(LKey(0x2002F, false).GetCharUCS2(), u'?');
    EXPECT_EQ(LKey(0x21, false).GetCharUCS2(), u'!');
    // Return has no printable character and answers the carriage return, 13.
    EXPECT_EQ(LKey(0x24000000, false).GetCharUCS2(), 13);
    char lower[8];
    LKey(0x30041, false).GetCharUTF8Lower(lower);
    EXPECT_STREQ(lower, "a");
    // True for a character that shares its key with another one, from either side of the pair;
    // letters, the space and special keys do not qualify.
    EXPECT_TRUE(LKey(0x2F, false).IsShiftableNonAlphaChar());
    EXPECT_TRUE(LKey(0x21, false).IsShiftableNonAlphaChar());
    EXPECT_FALSE(LKey(0x41, false).IsShiftableNonAlphaChar());
    EXPECT_FALSE(LKey(0x20, false).IsShiftableNonAlphaChar());
    EXPECT_FALSE(LKey(0x24000000, false).IsShiftableNonAlphaChar());
}

// Does not count in its own destructor. The counter goes up only when a deletion through a Counted
// pointer reaches the derived class, which needs the virtual destructor.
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
        // Setting the pointer it already holds must not delete the object, or the LPtr would keep
        // a dangling address.
        pointer.Set(same);
        EXPECT_EQ(deleted, 0);
        // Replacing the object deletes the old one at once.
        pointer.Set(new CountedClient(deleted));
        EXPECT_EQ(deleted, 1);
    }
    // The end of the scope deletes the second object; the empty LPtr adds nothing to the count.
    EXPECT_EQ(deleted, 2);
}

} // namespace
