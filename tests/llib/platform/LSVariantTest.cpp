// The variant record: a variant once decided keeps its form.
#include "llib/platform/LSVariant.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace tallion_test {
namespace {

// Reads back SVar, the one setting in which decided tokens stand end to end with no separator, so
// a test can check both the answer and what the question left stored.
class LSVariantTest : public TestWithTemporaryHome {
protected:
    static std::string Record() {
        LStringLongTemplate<char> record;
        _LSettingGetString(kLSettingCurrentUser, "Software", "SVar", "", record);
        return record.c_str();
    }
};

// The third record holds the off token first and the on token after it, and the answer is still
// true, so the on token wins wherever it stands. The record must read back unchanged, since a
// second token for a decided variant would pile up with each question.
TEST_F(LSVariantTest, AStoredTokenAnswersAndIsNotAddedAgain) {
    struct Case {
        const char* record;
        bool answer;
    };
    for (const Case& c : {Case{"TALLIONWebacctbbtnon", true},
                          Case{"TALLIONShowPreviewV2offTALLIONWebacctbbtnoff", false},
                          Case{"TALLIONWebacctbbtnoffTALLIONWebacctbbtnon", true}}) {
        LUserSettingSetString("Software", "SVar", c.record);
        EXPECT_EQ(LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff"), c.answer)
            << c.record;
        EXPECT_EQ(Record(), c.record);
    }
}

// The choice is random here, so the expected record is built from the first answer. The five
// repeats must agree with it and leave the record as it is.
TEST_F(LSVariantTest, AFirstQuestionAppendsItsChoiceAndKeepsIt) {
    LUserSettingSetString("Software", "SVar", "TALLIONShowPreviewV2off");
    const bool first =
        LSVariantApp("TALLIONInfobarRunRecurringon", "TALLIONInfobarRunRecurringoff");
    const std::string expected =
        std::string("TALLIONShowPreviewV2off") +
        (first ? "TALLIONInfobarRunRecurringon" : "TALLIONInfobarRunRecurringoff");
    EXPECT_EQ(Record(), expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LSVariantApp("TALLIONInfobarRunRecurringon", "TALLIONInfobarRunRecurringoff"),
                  first);
    EXPECT_EQ(Record(), expected);
}

TEST_F(LSVariantTest, BothFormsOccur) {
    bool seen[2] = {};
    for (int i = 0; i < 64 && !(seen[0] && seen[1]); ++i) {
        // Without this the token stored by the first round would answer the other 63, and only one
        // form could occur.
        LUserSettingDeleteItem("Software", "SVar");
        seen[LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff")] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

int gFills = 0;
// Bits are taken from the lowest up, so the first question after a fill gets 1 and the second 0.
int32_t AlternatingBits() {
    ++gFills;
    return 0x55555555; // 1, 0, 1, 0, ...
}

class LSVariantSeamTest : public LSVariantTest {
protected:
    void SetUp() override {
        LSVariantTest::SetUp();
        gFills = 0;
        LSVariantSetRandomBitsFunction(AlternatingBits);
    }
    void TearDown() override {
        // The random source is global, so it is put back before the home goes, or later tests
        // would get the fixed bits.
        LSVariantSetRandomBitsFunction(nullptr);
        LSVariantTest::TearDown();
    }
};

TEST_F(LSVariantSeamTest, AFirstBitOfOneStoresTheOnToken) {
    EXPECT_TRUE(LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff"));
    EXPECT_TRUE(LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff"));
    EXPECT_EQ(Record(), "TALLIONWebacctbbtnon");
    EXPECT_EQ(LSVariantGetReport(), "TALLIONWebacctbbtnon");
    // The repeated question above was answered from the record and used no bit; otherwise this one
    // would get the third bit, a 1, and answer true.
    EXPECT_FALSE(LSVariant("TALLIONShowPreviewV2")) << "the next bit is 0";
    EXPECT_EQ(Record(), "TALLIONWebacctbbtnonTALLIONShowPreviewV2off");
}

TEST_F(LSVariantSeamTest, TheNamedForm) {
    // Tokens start at an upper-case letter after one that is not: "Xyzon", "Qrsoff", "Abcp".
    LUserSettingSetString("Software", "SVar", "XyzonQrsoffAbcp");
    EXPECT_TRUE(LSVariant("Xyz"));
    EXPECT_FALSE(LSVariant("Qrs"));
    EXPECT_FALSE(LSVariant("Abcd")) << "d plus 12 is p";
    LUserSettingSetString("Software", "SVar", "Abcd");
    EXPECT_TRUE(LSVariant("Abcd"));
    // The answers so far came from stored tokens. Wxyz below draws the first bit, 1, and Klmn the
    // second, 0, which stores its off form: n plus 12 is z.
    EXPECT_EQ(gFills, 0);
    EXPECT_TRUE(LSVariant("Wxyz"));
    EXPECT_EQ(Record(), "AbcdWxyz") << "a 4-character name is its own on token";
    EXPECT_FALSE(LSVariant("Klmn"));
    EXPECT_EQ(Record(), "AbcdWxyzKlmz");
}

TEST_F(LSVariantSeamTest, ThirtyTwoQuestionsDrawOnTwoFills) {
    for (int i = 0; i < 32; ++i) {
        LUserSettingDeleteItem("Software", "SVar");
        LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff");
    }
    // Two fills for 32 questions means that one fill serves fewer than 32 of them, though at least
    // 16.
    EXPECT_EQ(gFills, 2);
}

TEST(LSVariantHash, HostNames) {
    EXPECT_EQ(LSVariantComputerNameHash(""), 0u);
    // That is 97 + 98 * 64 = 6369.
    EXPECT_EQ(LSVariantComputerNameHash("ab"), uint32_t('a') + (uint32_t('b') << 6));
    EXPECT_EQ(LSVariantComputerNameHash("\xff"), 0xFFFFFFFFu) << "bytes are signed";
}

} // namespace
} // namespace tallion_test
