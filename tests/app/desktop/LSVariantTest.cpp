// The variant record: a variant once decided keeps its form.
#include "app/desktop/LSVariant.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace tallion_test {
namespace {

class LSVariantTest : public TestWithTemporaryHome {
protected:
    // Reads the stored string itself, not through LSVariantApp, so the tests see exactly what a
    // question left behind.
    static std::string Record() {
        LStringLongTemplate<char> record;
        _LSettingGetString(kLSettingCurrentUser, "Software", "SVar", "", record);
        return record.c_str();
    }
};

TEST_F(LSVariantTest, AStoredTokenAnswersAndIsNotAddedAgain) {
    struct Case {
        const char* record;
        bool answer;
    };
    // The second record gives false because only the off form of the asked variant is in it,
    // behind an unrelated token. In the third both forms are stored and the on form wins, although
    // it comes later.
    for (const Case& c : {Case{"TALLIONWebacctbbtnon", true},
                          Case{"TALLIONShowPreviewV2offTALLIONWebacctbbtnoff", false},
                          Case{"TALLIONWebacctbbtnoffTALLIONWebacctbbtnon", true}}) {
        LUserSettingSetString("Software", "SVar", c.record);
        EXPECT_EQ(LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff"), c.answer)
            << c.record;
        EXPECT_EQ(Record(), c.record);
    }
}

TEST_F(LSVariantTest, AFirstQuestionAppendsItsChoiceAndKeepsIt) {
    LUserSettingSetString("Software", "SVar", "TALLIONShowPreviewV2off");
    const bool first =
        LSVariantApp("TALLIONInfobarRunRecurringon", "TALLIONInfobarRunRecurringoff");
    // Either choice is allowed, so the expected record is built from the answer just given: the
    // new token follows the old one without a separator.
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
        // Deleting the record makes every round a first question; otherwise the first choice would
        // be repeated.
        LUserSettingDeleteItem("Software", "SVar");
        // The answer is the index: false marks seen[0], true seen[1].
        seen[LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff")] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

} // namespace
} // namespace tallion_test
